#include "core/FolderListingCache.h"

#include <cstring>
#include <dirent.h>
#include <functional>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/LetterCase.h"
#include "core/RegularFile.h"

namespace
{
/** A folder's names as listed with the kind of entry each is (the listing's d_type, DT_UNKNOWN where it does not
    say), and, made when first asked for, how many of them are each name in upper case and the kind of each name. */
struct Listing
{
    juce::StringArray names;
    std::vector<unsigned char> types; // one per name
    std::optional<std::unordered_map<juce::String, int>> numByUpperCase;
    std::optional<std::unordered_map<juce::String, unsigned char>> typeByName;

    void add (const juce::String& name, unsigned char type)
    {
        names.add (name);
        types.push_back (type);
        countUpperCase (name, 1);

        if (typeByName.has_value())
            (*typeByName)[name] = type;
    }

    void remove (int index)
    {
        const auto name = names[index];
        names.remove (index);
        types.erase (types.begin() + index);
        countUpperCase (name, -1);

        if (typeByName.has_value())
            typeByName->erase (name);
    }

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
    std::vector<Listings> setAside;         // of the outer scopes, while a scope that lists anew lives
};

Listings& thisThreadsListings()
{
    thread_local Listings listings;
    return listings;
}

/** Calls visit with the name and kind (d_type) of each of the folder's entries, as the system lists them, until it
    returns false; nothing for a folder that cannot be read. */
void visitEntries (const juce::File& folder, const std::function<bool (const char* name, unsigned char type)>& visit)
{
    auto* directory = ::opendir (folder.getFullPathName().toRawUTF8());

    if (directory == nullptr)
        return;

    while (const auto* entry = ::readdir (directory))
        if (std::strcmp (entry->d_name, ".") != 0 && std::strcmp (entry->d_name, "..") != 0 &&
            ! visit (entry->d_name, entry->d_type))
            break;

    ::closedir (directory);
}

Listing listFolder (const juce::File& folder)
{
    Listing listing;
    visitEntries (folder,
                  [&listing] (const char* name, unsigned char type)
                  {
                      listing.add (juce::String::fromUTF8 (name), type);
                      return true;
                  });
    return listing;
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
        held->second = listFolder (folder);

    return &held->second;
}
} // namespace

FolderListingCache::Scope::Scope() : Scope (false)
{
}

FolderListingCache::Scope::Scope (bool listsAnew) : ownListings (listsAnew)
{
    auto& listings = thisThreadsListings();

    if (ownListings)
    {
        listings.setAside.push_back ({ listings.depth, std::move (listings.byFolder), std::move (listings.swept), {} });
        listings.byFolder.clear();
        listings.swept.clear();
        listings.depth = 0;
    }

    ++listings.depth;
}

FolderListingCache::Scope::~Scope()
{
    if (auto& listings = thisThreadsListings(); --listings.depth == 0)
    {
        listings.byFolder.clear();
        listings.swept.clear();
    }

    if (auto& listings = thisThreadsListings(); ownListings)
    {
        auto& outer = listings.setAside.back();
        listings.depth = outer.depth;
        listings.byFolder = std::move (outer.byFolder);
        listings.swept = std::move (outer.swept);
        listings.setAside.pop_back();
    }
}

juce::StringArray FolderListingCache::getNames (const juce::File& folder)
{
    const auto* held = holdListing (folder);
    return held != nullptr ? held->names : listFolder (folder).names;
}

juce::String FolderListingCache::findNameIgnoringCase (const juce::File& folder, const juce::String& name)
{
    juce::String sameIgnoringCase;
    bool isSpelledSo = false;
    const auto compare = [&] (juce::CharPointer_UTF8 listed)
    {
        isSpelledSo = listed.compare (name.getCharPointer()) == 0;

        if (! isSpelledSo && sameIgnoringCase.isEmpty() &&
            LetterCase::isSameIgnoringCase (listed, name.getCharPointer()))
            sameIgnoringCase = juce::String (listed);

        return ! isSpelledSo;
    };

    if (const auto* held = holdListing (folder))
    {
        for (const auto& listed : held->names)
            if (! compare (listed.getCharPointer()))
                break;
    }
    else
    {
        visitEntries (folder, [&compare] (const char* listed, unsigned char)
                      { return compare (juce::CharPointer_UTF8 (listed)); });
    }

    return isSpelledSo ? name : sameIgnoringCase;
}

bool FolderListingCache::hasNameIgnoringCase (const juce::File& folder, const juce::String& name)
{
    auto* held = holdListing (folder);

    if (held == nullptr)
        return LetterCase::isAnySameIgnoringCase (listFolder (folder).names, name);

    if (! held->numByUpperCase.has_value())
    {
        held->numByUpperCase.emplace();

        for (const auto& listed : held->names)
            held->countUpperCase (listed, 1);
    }

    return ! held->isAbsentInAnyLetters (name);
}

bool FolderListingCache::listsRegularFile (const juce::File& folder, const juce::String& name)
{
    if (thisThreadsListings().depth == 0)
        return false;

    auto* held = holdListing (folder);

    if (! held->typeByName.has_value())
    {
        held->typeByName.emplace();

        for (int i = 0; i < held->names.size(); ++i)
            held->typeByName->emplace (held->names[i], held->types[(size_t) i]);
    }

    const auto found = held->typeByName->find (name);

    if (found == held->typeByName->end())
        return false;

    // Only a link, or an entry the listing gives no kind for, needs a look at the file itself.
    return found->second == DT_REG || ((found->second == DT_LNK || found->second == DT_UNKNOWN) &&
                                       RegularFile::exists (folder.getChildFile (name)));
}

void FolderListingCache::fileAdded (const juce::File& file)
{
    auto* held = findHeldListing (file);
    const auto name = file.getFileName();

    // A name the counts show in no letters is added without a walk over thousands of names.
    if (held != nullptr && (held->isAbsentInAnyLetters (name) || ! held->names.contains (name)))
        held->add (name, DT_UNKNOWN);
}

void FolderListingCache::fileRemoved (const juce::File& file)
{
    auto* held = findHeldListing (file);
    const auto name = file.getFileName();

    if (const auto index = held != nullptr ? held->names.indexOf (name) : -1; index >= 0)
        held->remove (index);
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
