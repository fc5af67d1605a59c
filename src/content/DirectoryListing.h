#pragma once

#include <functional>
#include <memory>
#include <unordered_map>

#include "content/ContentItem.h"
#include "content/ItemTagTally.h"
#include "core/FileStamp.h"

/** One read of a folder of item files: the item each file held when it was read, and the tags and authors of them all.
    Made by read, off the message thread for a folder of thousands, then shared unchanged: the next read takes from it
    the items of the files that did not change since, so that it looks at each file and reads only those that changed.
    Immutable once made; any thread.
*/
class DirectoryListing
{
public:
    /** What a read needs. */
    struct Request
    {
        juce::File folder;
        juce::String extension;                                  // of the item files, with its dot
        std::shared_ptr<const DirectoryListing> previous;        // the last read; none at first
        std::function<ContentItem (const juce::File&)> makeItem; // the item a file holds; called on the reading thread
    };

    /** What a read found: the listing, and the items to show in the results' order (ContentItem::compare; names that
        compare the same, by their characters). No listing when the read was stopped. */
    struct Read
    {
        std::shared_ptr<const DirectoryListing> listing;
        juce::Array<ContentItem, juce::CriticalSection> items;
        juce::Array<juce::File> leftovers; // files of names that killed writers give their temporary files
    };

    DirectoryListing() = default;

    /** Any thread. Lists the folder, looks at each file of the extension (ignoring case; only regular files are
        items), reads the ones that changed since the previous read, and sorts the items. shouldStop is asked between
        files: true leaves the read unfinished, without a listing. */
    static Read read (const Request& request, const std::function<bool()>& shouldStop);

    /** The folder as it was before it was listed: a change made while it was read shows as another stamp. */
    const FileStamp& getFolderStamp() const noexcept { return folderStamp; }
    /** What the file of the item's name, spelled so, held when it was read; nullptr when no such file was read. */
    const ItemAttributes* findAttributes (const juce::String& itemName) const;
    /** Where the read put the item of that name, spelled so, among its items (Read::items): the first of that name in
        their order; -1 when no such file was read. A list that still holds those items as read finds one there. */
    int findIndex (const juce::String& itemName) const;
    /** The tags and authors of the items as their files hold them. */
    const ItemTagTally& getTally() const noexcept { return tally; }

private:
    /** An item file as it was when it was read, and the item read from it. */
    struct ReadFile
    {
        FileStamp stamp;
        ContentItem item;
    };

    /** An item name's first file, and its first place among the read's items. */
    struct Named
    {
        const ContentItem* item = nullptr; // into files
        int index = -1;
    };

    std::unordered_map<juce::String, ReadFile> files; // by file name
    std::unordered_map<juce::String, Named> byName;   // by item name
    FileStamp folderStamp;
    ItemTagTally tally;

    JUCE_DECLARE_NON_COPYABLE (DirectoryListing) // byName points into files
};
