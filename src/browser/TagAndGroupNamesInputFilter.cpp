/*
 * Checks tag and group names at two points: getProblem judges a finished name and words the
 * objection, while filterNewText trims text on its way into an editor. Both use the same control
 * character test and length limit, but typed text also passes through the base filter first.
 */
#include "browser/TagAndGroupNamesInputFilter.h"

namespace
{
const juce::String refusedCharacters { "|;,/\\'\"<>" };
const juce::String separator { "|" }; // between the tags of a stored list

bool isControlCharacter (juce::juce_wchar c)
{
    return c < 0x20 || c == 0x7f;
}
} // namespace

TagAndGroupNamesInputFilter::TagAndGroupNamesInputFilter() : CharactersInputFilter (refusedCharacters) {}

juce::String TagAndGroupNamesInputFilter::getProblem (const juce::String& name)
{
    if (name.isEmpty())
        return "is empty";

    if (name.length() > maxNameLength)
        return "is longer than " + juce::String (maxNameLength) + " characters";

    if (name.contains (separator))
        return "holds \"" + separator + "\", which separates the tags of a list";

    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
        if (isControlCharacter (*p))
            return "holds a control character";

    return {};
}

juce::String TagAndGroupNamesInputFilter::filterNewText (juce::TextEditor& editor, const juce::String& newInput)
{
    const auto allowed = CharactersInputFilter::filterNewText (editor, newInput);
    juce::String text;

    for (auto p = allowed.getCharPointer(); ! p.isEmpty(); ++p)
        if (! isControlCharacter (*p))
            text += *p;

    // Highlighted text is about to be replaced, so it counts as room: with 1020 characters in the
    // editor and 10 highlighted, 14 more fit. A negative room becomes 0.
    const auto room = maxNameLength - (editor.getTotalNumChars() - editor.getHighlightedRegion().getLength());
    return text.substring (0, juce::jmax (0, room));
}
