#pragma once

#include <juce_core/juce_core.h>

/** The names a folder lists, as it spells them. Where a folder ignores letter case only its listing tells how it
    spells a file, and a listing for every look-up of a long list stalls the host for seconds. While a Scope lives on
    a thread, that thread lists each folder once, and the changes it makes itself, noted here, keep that listing true;
    without a scope every call lists the folder anew. What others change during a scope is not seen, so a scope lasts
    one action. Any thread; each thread keeps its own listings.
*/
class FolderListingCache
{
public:
    /** The look-ups of one action on this thread share one listing of each folder. Scopes nest: the outermost one
        forgets the listings. */
    class Scope
    {
    public:
        Scope();
        /** With listsAnew, an action of its own inside another's scope (a write that checks its items under its lock):
            its look-ups list the folders as they are now, and the outer scope's listings come back at its end. */
        explicit Scope (bool listsAnew);
        ~Scope();

    private:
        const bool ownListings = false;

        JUCE_DECLARE_NON_COPYABLE (Scope)
    };

    /** The names of the folder's direct entries (files, folders and others), unsorted; none for a folder that cannot
        be read. Read through the system's directory listing alone: juce::RangedDirectoryIterator also reads the
        details of every entry, which on a FUSE file system costs as much again per file. */
    static juce::StringArray getNames (const juce::File& folder);

    /** The folder's entry of that name as the folder spells it: the name itself when an entry is spelled so, else the
        first entry of the name in other letters (LetterCase); empty when there is none. Outside a scope each entry is
        compared as the folder lists it, without a listing made of thousands of names for one look-up. */
    static juce::String findNameIgnoringCase (const juce::File& folder, const juce::String& name);

    /** Whether the folder has an entry of that name ignoring letter case (LetterCase). In a scope, a look-up in a set
        of the names made once, for an action that asks it for every file of thousands. */
    static bool hasNameIgnoringCase (const juce::File& folder, const juce::String& name);

    /** In a scope, whether the folder's listing holds a regular file (a link to one counts) spelled exactly so: a
        look-up in a table made once, for an action that asks it for every file of thousands. Always false outside a
        scope, where only a listing per look-up could tell the spelling; the caller then looks the other way. */
    static bool listsRegularFile (const juce::File& folder, const juce::String& name);

    /** This thread gave a file that name, or took it away: a listing of its folder held in a scope says so. */
    static void fileAdded (const juce::File& file);
    static void fileRemoved (const juce::File& file);
    /** After a change that may have failed halfway, the folder is listed anew at its next look-up. */
    static void forget (const juce::File& folder);

    /** Whether the file or folder is to be swept of what killed writers left beside it: once in this thread's scope,
        as what its listing shows was swept then; always outside a scope. */
    static bool takeSweep (const juce::File& targetOrFolder);

private:
    FolderListingCache() = delete;
};
