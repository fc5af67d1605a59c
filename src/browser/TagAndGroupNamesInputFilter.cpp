#include "browser/TagAndGroupNamesInputFilter.h"

#include "browser/TagGroup.h"

namespace
{
const juce::String refusedCharacters { "|;,/\\'\"<>" };
const juce::String separator { "|" }; // between the tags of a stored list
} // namespace

TagAndGroupNamesInputFilter::TagAndGroupNamesInputFilter() : CharactersInputFilter (refusedCharacters) {}

bool TagAndGroupNamesInputFilter::isTypedName (const juce::String& name)
{
    return name.isNotEmpty() && ! name.containsAnyOf (refusedCharacters);
}

bool TagAndGroupNamesInputFilter::isTypedTag (const juce::String& tag)
{
    return TagGroup::isAuthorTag (tag) ? ! tag.contains (separator) : isTypedName (tag);
}
