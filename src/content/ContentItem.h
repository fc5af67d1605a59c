#pragma once

#include "content/ItemAttributes.h"

class ContentSource;

/** One browsable entry of a ContentSource: a preset, a package entry, a file or sub-folder of a user folder,
    or the link to the parent folder. A plain record held by value in its source's item list; the source
    sets the marks and the kind. Changes are forwarded to the source, which decides whether they are allowed
    and stores them; the item's own copy changes only when the source reports success. Message thread.
*/
struct ContentItem
{
    enum class Kind
    {
        item = 0,
        subFolder = 1,
        parentLink = 2
    };

    ContentItem (ContentSource* source, const juce::String& name, const ItemAttributes& attributes);

    /** Sub-folders and the parent link are folder entries. */
    bool isFolderEntry() const noexcept { return kind != Kind::item; }

    /** Same source and the same name, spelled so: names that differ only in letter case are items of their own. */
    bool operator== (const ContentItem& other) const;

    /** The item among these that is the wanted one: of its source with its name spelled so, else, only when
        alsoInOtherLetters, the first whose name equals it ignoring case; nullptr when there is none. What the user
        chose never passes to an item of the name in other letters, which another instance may have left when it
        deleted the chosen one. */
    static ContentItem* findSame (const juce::Array<ContentItem*>& items, const ContentItem& wanted,
                                  bool alsoInOtherLetters = false);

    /** The order of the results list, negative when a comes first: the parent link, then sub-folders, then
        items; then the last parts of the names in natural order ignoring case ("item 2" before "item 10",
        apple before Banana); then packages before preset folders before user folders.
    */
    static int compare (const ContentItem& a, const ContentItem& b);
    /** compare (a, b) < 0: the order for sorts and searches. */
    static bool isBefore (const ContentItem& a, const ContentItem& b) { return compare (a, b) < 0; }

    //==============================================================================
    bool isReadOnly() const;
    bool canRename() const;
    bool canDelete() const;
    bool canExport() const;
    /** The source keeps user tags. */
    bool isTaggable() const;
    /** Plain items of a source that keeps favourites and pins; folder entries can be neither. */
    bool canSetAttributes() const;
    /** The description, or the source's default one when it is empty. */
    juce::String getDescription() const;

    //==============================================================================
    bool setTags (const juce::StringArray& newTags);
    /** Replaces the old tag by the new one in place, unless the item lacks the old one or already carries the
        new one; hands the tags to the source either way.
    */
    bool renameTag (const juce::String& oldTag, const juce::String& newTag);
    bool setAuthor (const juce::String& newAuthor);
    bool setDescription (const juce::String& newDescription);
    /** The mark operations return false when the source set no mark (ContentSource::setItemPinned). */
    bool setPinned (bool shouldBePinned);
    bool togglePinned();
    bool setFavourite (bool shouldBeFavourite);
    bool toggleFavourite();
    bool rename (const juce::String& newName);
    /** Deletes the item from its source; the item itself is gone afterwards when that succeeded. */
    bool remove();
    /** Loads the item into the plug-in; on failure, error says why when the item could not be read. */
    bool load (juce::String& error);
    juce::String getText() const;
    /** The written file, or an empty File when nothing was written. */
    juce::File exportTo (const juce::File& folder) const;

    ContentSource* source = nullptr; // the source whose list holds this item; not owned
    juce::String name;               // the key of all user data of the item within its source
    ItemAttributes attributes;
    bool pinned = false;
    bool favourite = false;
    Kind kind = Kind::item;
};
