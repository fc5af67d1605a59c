#include "core/FolderListingCache.h"

#include <dirent.h>
#include <map>

namespace
{
/** This thread's listings while a scope lives. */
struct Listings
{
    int depth = 0;
    std::map<juce::String, juce::StringArray> namesByFolder;
};

Listings& thisThreadsListings()
{
    thread_local Listings listings;
    return listings;
}

juce::StringArray listNames (const juce::File& folder)
{
    juce::StringArray names;
    auto* directory = ::opendir (folder.getFullPathName().toRawUTF8());

    if (directory == nullptr)
        return names;

    while (const auto* entry = ::readdir (directory))
        if (const auto name = juce::String::fromUTF8 (entry->d_name); name != "." && name != "..")
            names.add (name);

    ::closedir (directory);
    return names;
}

/** The listing held for the file's folder in this thread's scope; nullptr when there is none. */
juce::StringArray* findHeldListing (const juce::File& file)
{
    auto& listings = thisThreadsListings();
    const auto held = listings.namesByFolder.find (file.getParentDirectory().getFullPathName());
    return listings.depth > 0 && held != listings.namesByFolder.end() ? &held->second : nullptr;
}
} // namespace

FolderListingCache::Scope::Scope()
{
    ++thisThreadsListings().depth;
}

FolderListingCache::Scope::~Scope()
{
    if (auto& listings = thisThreadsListings(); --listings.depth == 0)
        listings.namesByFolder.clear();
}

juce::StringArray FolderListingCache::getNames (const juce::File& folder)
{
    auto& listings = thisThreadsListings();

    if (listings.depth == 0)
        return listNames (folder);

    const auto [held, isNew] = listings.namesByFolder.try_emplace (folder.getFullPathName());

    if (isNew)
        held->second = listNames (folder);

    return held->second;
}

void FolderListingCache::fileAdded (const juce::File& file)
{
    if (auto* names = findHeldListing (file))
        names->addIfNotAlreadyThere (file.getFileName());
}

void FolderListingCache::fileRemoved (const juce::File& file)
{
    if (auto* names = findHeldListing (file))
        names->removeString (file.getFileName());
}

void FolderListingCache::forget (const juce::File& folder)
{
    thisThreadsListings().namesByFolder.erase (folder.getFullPathName());
}
