#include "core/FolderListingCache.h"

#include <dirent.h>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "core/LetterCase.h"

namespace
{
/** A folder's names as listed, and how many of them are each name in upper case, made when first asked for. */
struct Listing
{
    juce::StringArray names;
    std::optional<std::unordered_map<juce::String, int>> numByUpperCase;

    void countUpperCase (const juce::String& name, int change)
    {
        if (numByUpperCase.has_value())
            (*numByUpperCase)[LetterCase::toUpperCase (name)] += change;
    }

    bool isAbsentInAnyLetters (const juce::String& name) const
    {
        if (! numByUpperCase.has_value())
            return false;

        const auto counted = numByUpperCase->find (LetterCase::toUpperCase (name));
        return counted == numByUpperCase->end() || counted->second <= 0;
    }
};

/** This thread's listings while a scope lives. */
struct Listings
{
    int depth = 0;
    std::map<juce::String, Listing> byFolder;
    std::unordered_set<juce::String> swept; // the targets and folders swept of leftovers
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
Listing* findHeldListing (const juce::File& file)
{
    auto& listings = thisThreadsListings();
    const auto held = listings.byFolder.find (file.getParentDirectory().getFullPathName());
    return listings.depth > 0 && held != listings.byFolder.end() ? &held->second : nullptr;
}

/** The folder's listing held in this thread's scope, listed now when it is not held yet; nullptr outside a scope. */
Listing* holdListing (const juce::File& folder)
{
    auto& listings = thisThreadsListings();

    if (listings.depth == 0)
        return nullptr;

    const auto [held, isNew] = listings.byFolder.try_emplace (folder.getFullPathName());

    if (isNew)
        held->second.names = listNames (folder);

    return &held->second;
}
} // namespace

FolderListingCache::Scope::Scope()
{
    ++thisThreadsListings().depth;
}

FolderListingCache::Scope::~Scope()
{
    if (auto& listings = thisThreadsListings(); --listings.depth == 0)
    {
        listings.byFolder.clear();
        listings.swept.clear();
    }
}

juce::StringArray FolderListingCache::getNames (const juce::File& folder)
{
    const auto* held = holdListing (folder);
    return held != nullptr ? held->names : listNames (folder);
}

bool FolderListingCache::hasNameIgnoringCase (const juce::File& folder, const juce::String& name)
{
    auto* held = holdListing (folder);

    if (held == nullptr)
        return LetterCase::isAnySameIgnoringCase (listNames (folder), name);

    if (! held->numByUpperCase.has_value())
    {
        held->numByUpperCase.emplace();

        for (const auto& listed : held->names)
            held->countUpperCase (listed, 1);
    }

    return ! held->isAbsentInAnyLetters (name);
}

void FolderListingCache::fileAdded (const juce::File& file)
{
    auto* held = findHeldListing (file);
    const auto name = file.getFileName();

    // A name the counts show in no letters is added without a walk over thousands of names.
    if (held != nullptr && (held->isAbsentInAnyLetters (name) || ! held->names.contains (name)))
    {
        held->names.add (name);
        held->countUpperCase (name, 1);
    }
}

void FolderListingCache::fileRemoved (const juce::File& file)
{
    auto* held = findHeldListing (file);
    const auto name = file.getFileName();

    if (const auto index = held != nullptr ? held->names.indexOf (name) : -1; index >= 0)
    {
        held->names.remove (index);
        held->countUpperCase (name, -1);
    }
}

void FolderListingCache::forget (const juce::File& folder)
{
    thisThreadsListings().byFolder.erase (folder.getFullPathName());
}

bool FolderListingCache::takeSweep (const juce::File& targetOrFolder)
{
    auto& listings = thisThreadsListings();
    return listings.depth == 0 || listings.swept.insert (targetOrFolder.getFullPathName()).second;
}
