/*
 * Gives a content entry its identity, its sorting order and its operations, with the ContentSource
 * behind it doing the work. Questions about what is allowed are put to the source on every call,
 * so the answers follow its present state. Edits of tags, author, description and name go to the
 * source under the current name first, and the item's own field follows on success. Pins and
 * favourites hand over the item itself, and the source sets the mark on it. Those calls need a
 * non-null source that is still alive.
 */
#include "content/ContentItem.h"

#include <cstring>

#include "content/ContentSource.h"
#include "core/LetterCase.h"

ContentItem::ContentItem (ContentSource* sourceToUse, const juce::String& nameToUse,
                          const ItemAttributes& attributesToUse)
    : source (sourceToUse), name (nameToUse), attributes (attributesToUse)
{
}

bool ContentItem::operator== (const ContentItem& other) const
{
    // Attributes, marks and kind are left out, so a copy taken earlier still equals the listed
    // item after an edit or a new pin.
    return source == other.source && name == other.name;
}

ContentItem* ContentItem::findSame (const juce::Array<ContentItem*>& items, const ContentItem& wanted,
                                    bool alsoInOtherLetters)
{
    // Only a fallback, as an exact match further on still wins: for "Pad" among "pad", "PAD" and
    // "Pad" the third is returned, and without it "pad".
    ContentItem* sameIgnoringCase = nullptr;

    for (auto* item : items)
    {
        if (item == nullptr || item->source != wanted.source)
            continue;

        if (item->name == wanted.name)
            return item;

        if (alsoInOtherLetters && sameIgnoringCase == nullptr &&
            LetterCase::isSameIgnoringCase (item->name, wanted.name))
            sameIgnoringCase = item;
    }

    return sameIgnoringCase;
}

int ContentItem::compare (const ContentItem& a, const ContentItem& b)
{
    // The higher kind comes first: a parent link (2) against an item (0) gives 0 - 2 = -2, which
    // puts the link ahead.
    if (a.kind != b.kind)
        return (int) b.kind - (int) a.kind;

    // Sorting a hundred thousand results compares as many names: the last parts are read in place, not copied, and
    // found in the bytes, not by decoding each character ("/" is never a byte of another character in UTF-8).
    const auto lastPart = [] (const juce::String& itemName)
    {
        const auto* text = itemName.toRawUTF8();
        const auto* slash = std::strrchr (text, '/');
        return juce::CharPointer_UTF8 (slash != nullptr ? slash + 1 : text);
    };
    // This points into a.name's own buffer, so equal pointers below mean that the name has no
    // slash and can be compared without building a String. "x/item 2" and "y/item 10" compare as
    // "item 2" and "item 10".
    const auto partOfA = lastPart (a.name);
    const auto byName = partOfA == a.name.getCharPointer()
                            ? a.name.compareNatural (juce::StringRef (lastPart (b.name)), false)
                            : juce::String (partOfA).compareNatural (juce::StringRef (lastPart (b.name)), false);

    if (byName != 0)
        return byName;

    // Zero does not mean the same item: "x/pad" and "y/pad" of one source tie here. Use operator==
    // for identity.
    return a.source->getSourceType() - b.source->getSourceType();
}

//==============================================================================
bool ContentItem::isReadOnly() const
{
    return source->isReadOnly();
}

bool ContentItem::canRename() const
{
    return source->canRenameItems();
}

bool ContentItem::canDelete() const
{
    return source->canDeleteItems();
}

bool ContentItem::canExport() const
{
    return source->canExportItems();
}

bool ContentItem::isTaggable() const
{
    return source->keepsUserTags();
}

bool ContentItem::canSetAttributes() const
{
    return source->keepsAttributes() && kind == Kind::item;
}

juce::String ContentItem::getDescription() const
{
    return attributes.desc.isNotEmpty() ? attributes.desc : source->getDefaultDescription();
}

//==============================================================================
bool ContentItem::setTags (const juce::StringArray& newTags)
{
    if (! source->setItemTags (name, newTags))
        return false;

    // The item takes the whole list, though a source that keeps tags beside its items stores only
    // those that are not content tags.
    attributes.tags = newTags;
    return true;
}

bool ContentItem::renameTag (const juce::String& oldTag, const juce::String& newTag)
{
    auto newTags = attributes.tags;

    if (const auto index = newTags.indexOf (oldTag); index >= 0 && ! newTags.contains (newTag))
        newTags.set (index, newTag);

    // The result tells whether the source took the list, not whether a tag changed: an unchanged
    // list can return true as well.
    return setTags (newTags);
}

bool ContentItem::setAuthor (const juce::String& newAuthor)
{
    if (! source->setItemAuthor (name, newAuthor))
        return false;

    attributes.author = newAuthor;
    return true;
}

bool ContentItem::setDescription (const juce::String& newDescription)
{
    if (! source->setItemDescription (name, newDescription))
        return false;

    attributes.desc = newDescription;
    return true;
}

bool ContentItem::setPinned (bool shouldBePinned)
{
    return source->setItemPinned (*this, shouldBePinned);
}

// The source flips what its store holds for the name, not this item's pinned field, which may be
// out of date in a copy.
bool ContentItem::togglePinned()
{
    return source->toggleItemPinned (*this);
}

bool ContentItem::setFavourite (bool shouldBeFavourite)
{
    return source->setItemFavourite (*this, shouldBeFavourite);
}

bool ContentItem::toggleFavourite()
{
    return source->toggleItemFavourite (*this);
}

bool ContentItem::rename (const juce::String& newName)
{
    if (! source->renameItem (name, newName))
        return false;

    // The source has moved the pin and favourite to the new name by now, so later calls must use
    // it as their key.
    name = newName;
    return true;
}

// Hands over a copy of the name, because deleteItem still needs it to drop the marks after the
// item has left the list.
bool ContentItem::remove()
{
    // The source frees this item on success, so nothing of it may be touched afterwards.
    return source->deleteItem (juce::String (name));
}

bool ContentItem::load (juce::String& error)
{
    return source->loadItem (name, error);
}

juce::String ContentItem::getText() const
{
    return source->getItemTextByName (name);
}

juce::File ContentItem::exportTo (const juce::File& folder) const
{
    return source->exportItemByName (name, folder);
}
