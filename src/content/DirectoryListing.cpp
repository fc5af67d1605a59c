#include "content/DirectoryListing.h"

#include <algorithm>

#include "content/ItemFiles.h"
#include "core/AtomicFileWriter.h"
#include "core/FolderListingCache.h"
#include "core/RegularFile.h"

namespace
{
/** The results' order, and names that it takes as the same by their characters, so that a read gives one order. */
bool isBeforeInList (const ContentItem& a, const ContentItem& b)
{
    const auto order = ContentItem::compare (a, b);
    return order != 0 ? order < 0 : a.name.compare (b.name) < 0;
}
} // namespace

DirectoryListing::Read DirectoryListing::read (const Request& request, const std::function<bool()>& shouldStop)
{
    auto listing = std::make_shared<DirectoryListing>();
    Read found;

    // Before the listing: a file added or removed while the folder is read gives the folder another stamp.
    listing->folderStamp = FileStamp::of (request.folder);
    const juce::StringArray extensions (request.extension);

    // Only files that changed since they were last read are read again: one look at each file that did not, as the
    // same stamp is the same regular file read before.
    for (const auto& fileName : FolderListingCache::getNames (request.folder))
    {
        if (shouldStop())
            return {};

        const auto file = request.folder.getChildFile (fileName);

        if (AtomicFileWriter::isLeftoverName (fileName))
            found.leftovers.add (file);

        if (! ItemFiles::hasExtension (file, extensions))
            continue;

        const auto stamp = FileStamp::of (file);
        const ReadFile* known = nullptr;

        if (request.previous != nullptr)
            if (const auto before = request.previous->files.find (fileName); before != request.previous->files.end())
                known = &before->second;

        const auto isKnown = stamp != FileStamp() && known != nullptr && known->stamp == stamp;

        if (! isKnown && ! RegularFile::exists (file))
            continue;

        const auto& entry =
            listing->files
                .insert_or_assign (fileName, ReadFile { stamp, isKnown ? known->item : request.makeItem (file) })
                .first->second;
        listing->byName.try_emplace (entry.item.name, Named { &entry.item });
        listing->tally.add (entry.item.attributes);
        found.items.add (entry.item);
    }

    std::sort (found.items.begin(), found.items.end(), isBeforeInList);

    // The list that shows these items finds each of a store's thousands of names in it at once, on the host's thread.
    int index = 0;

    for (const auto& item : found.items)
    {
        if (auto& named = listing->byName[item.name]; named.index < 0)
            named.index = index;

        ++index;
    }

    found.listing = std::move (listing);
    return found;
}

const ItemAttributes* DirectoryListing::findAttributes (const juce::String& itemName) const
{
    const auto named = byName.find (itemName);
    return named != byName.end() ? &named->second.item->attributes : nullptr;
}

int DirectoryListing::findIndex (const juce::String& itemName) const
{
    const auto named = byName.find (itemName);
    return named != byName.end() ? named->second.index : -1;
}
