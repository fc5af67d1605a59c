/*
 * Finds free names and shortens or rewrites text for display. The naming functions try the wanted
 * name first and then count n up from 1 through numbered() until a candidate is free, so gaps are
 * filled: with "A" and "A (2)" taken, "A" becomes "A (1)". The display functions build on one
 * another, listQuotedNames passing its names through showControlCharacters and abbreviateEnd.
 * Nothing is kept between calls.
 */
#include "ui/TextHelpers.h"

#include <cmath>
#include <unordered_set>

#include "core/LetterCase.h"
#include "core/SafeFileName.h"

namespace
{
juce::String numbered (const juce::String& base, int n, const juce::String& extension)
{
    return base + " (" + juce::String (n) + ")" + extension;
}
} // namespace

juce::String makeUniqueName (const juce::StringArray& existingNames, const juce::String& base, bool ignoreCase)
{
    return makeUniqueName (base,
                           [&] (const juce::String& name) {
                               return ignoreCase ? LetterCase::isAnySameIgnoringCase (existingNames, name)
                                                 : existingNames.contains (name);
                           });
}

juce::String makeUniqueName (const juce::String& base, const std::function<bool (const juce::String&)>& isTaken)
{
    if (! isTaken (base))
        return base;

    // The count has no upper limit, so isTaken must say no to some candidate or the loop does not
    // end.
    for (int n = 1;; ++n)
        if (const auto candidate = numbered (base, n, {}); ! isTaken (candidate))
            return candidate;
}

juce::String makeUniqueFileName (const juce::StringArray& existingNames, const juce::String& fileName)
{
    // Item names may start with a dash ("- Init -"), so file names made from them may too.
    if (! SafeFileName::isValid (fileName, true))
        return {};

    // Case is ignored because "Kick.wav" and "kick.wav" are one file on a file system that ignores
    // case.
    if (! LetterCase::isAnySameIgnoringCase (existingNames, fileName))
        return fileName;

    // Only the last dot splits the name: "a.tar.gz" becomes "a.tar (1).gz", and a name without a
    // dot gets the number at its end.
    const auto dot = fileName.lastIndexOfChar ('.');
    const auto base = dot < 0 ? fileName : fileName.substring (0, dot);
    const auto extension = dot < 0 ? juce::String() : fileName.substring (dot);

    for (int n = 1;; ++n)
        if (const auto candidate = numbered (base, n, extension);
            ! LetterCase::isAnySameIgnoringCase (existingNames, candidate))
            return candidate;
}

juce::File getUniqueChildFile (const juce::File& folder, const juce::String& name)
{
    const auto child = SafeFileName::getChild (folder, name);

    // An empty File marks a refused name and is passed on as it is, so the loop below numbers
    // accepted names only.
    if (child == juce::File() || ! child.exists())
        return child;

    const auto base = child.getFileNameWithoutExtension();
    const auto extension = child.getFileExtension();

    for (int n = 1;; ++n)
        if (const auto candidate = folder.getChildFile (numbered (base, n, extension)); ! candidate.exists())
            return candidate;
}

int getMaxTextWidth (const juce::Font& font, const juce::StringArray& strings)
{
    float widest = 0.0f;

    for (const auto& s : strings)
        widest = juce::jmax (widest, font.getStringWidthFloat (s));

    // Rounded up because a width of 40.2 cut to 40 would be too narrow for the text.
    return (int) std::ceil (widest);
}

juce::String toForwardSlashes (const juce::String& text)
{
    return text.replaceCharacter ('\\', '/');
}

juce::String makeWildcard (const juce::StringArray& extensions)
{
    juce::StringArray patterns;

    // The extensions bring their own dot: ".wav" and ".aif" give "*.wav;*.aif".
    for (const auto& extension : extensions)
        patterns.add ("*" + extension);

    return patterns.joinIntoString (";");
}

juce::String abbreviateMiddle (const juce::String& text, int maximumWidth, const juce::Font& font)
{
    const auto separator = juce::File::getSeparatorChar();
    juce::Array<int> positions;

    for (int i = 0; i < text.length(); ++i)
        if (text[i] == separator)
            positions.add (i);

    const auto n = positions.size();

    // With fewer than two separators there is no segment between two of them to drop.
    if (n < 2)
        return text;

    const auto half = n / 2;
    const auto odd = n % 2;

    // Both lists hold the middle separator, so the first cut removes one segment next to it.
    juce::Array<int> left, right;
    left.addArray (positions, 0, half + odd);
    right.addArray (positions, odd == 0 ? half - 1 : half);

    auto result = text;

    // Each pass drops one segment, from the right list unless the left is longer, so the gap grows
    // evenly around the middle. "a/b/c/d" becomes "a/b/[...]/d" and then "a/[...]/d". It stops
    // with one separator left in each list, which keeps the text before the first separator and
    // after the last.
    while (font.getStringWidthFloat (result) > (float) maximumWidth && left.size() + right.size() >= 3)
    {
        if (left.size() > right.size())
            left.removeLast();
        else
            right.remove (0);

        const auto head = left.isEmpty() ? juce::String() : text.substring (0, left.getLast());
        const auto tail = right.isEmpty() ? text : text.substring (right.getFirst());
        result = head + juce::String::charToString (separator) + "[...]" + tail;
    }

    return result;
}

juce::String abbreviateEnd (const juce::String& text, int maxLength)
{
    // The limit is on the text kept: with maxLength 10, eleven characters become nine and three
    // dots, twelve in all.
    return text.length() > maxLength ? text.substring (0, maxLength - 1) + "..." : text;
}

juce::String showControlCharacters (const juce::String& text)
{
    juce::String shown;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        // Covers the codes below U+0020 and U+007F: a tab becomes "[U+0009]". Codes from U+0080 up
        // pass through as they are.
        if (c < 0x20 || c == 0x7f)
            shown << "[U+" << juce::String::toHexString ((int) c).paddedLeft ('0', 4).toUpperCase() << "]";
        else
            shown << juce::String::charToString (c);
    }

    return shown;
}

juce::String listQuotedNames (const juce::StringArray& names, int maxNameLength)
{
    constexpr int maxNamesShown = 3;
    juce::StringArray quoted;

    // Control characters are written out before the cut, so a tab uses eight characters of
    // maxNameLength.
    for (int i = 0; i < juce::jmin (names.size(), maxNamesShown); ++i)
        quoted.add ("\"" + abbreviateEnd (showControlCharacters (names[i]), maxNameLength) + "\"");

    if (names.size() > maxNamesShown)
        quoted.add (juce::String (names.size() - maxNamesShown) + " more");

    // The last entry, a name or the "more" count, is taken off the list to follow " and ". A
    // single name stays in the list, and no names give an empty text.
    const auto last = quoted.size() > 1 ? " and " + quoted.strings.getLast() : juce::String();

    if (quoted.size() > 1)
        quoted.remove (quoted.size() - 1);

    return quoted.joinIntoString (", ") + last;
}

void addNewNames (juce::StringArray& names, const juce::StringArray& toAdd)
{
    // insert() reports false for a name already in the set, which skips repeats within toAdd as
    // well as names held before.
    std::unordered_set<juce::String> known (names.begin(), names.end());

    for (const auto& name : toAdd)
        if (known.insert (name).second)
            names.add (name);
}
