#include "content/ContentItem.h"

ContentItem::ContentItem (ContentSource* sourceToUse, const juce::String& nameToUse,
                          const ItemAttributes& attributesToUse)
    : source (sourceToUse), name (nameToUse), attributes (attributesToUse)
{
}

bool ContentItem::operator== (const ContentItem& other) const
{
    return matches (other.source, other.name);
}

bool ContentItem::matches (const ContentSource* otherSource, const juce::String& otherName) const
{
    return source == otherSource && name.equalsIgnoreCase (otherName);
}
