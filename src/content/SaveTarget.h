#pragma once

#include <functional>

#include <juce_core/juce_core.h>

/**
    What a save the user confirmed may replace, taken at the moment it was confirmed: nothing (the name was free, or
    nobody could be asked), or one item file, by its name as the folder spells it and a digest of what a save over it
    replaces. A save made later, once the folder is free (HandedOverItemWrites, KeptItemWork), replaces that file only
    while it still holds what it held then, whatever its size, time and identity say: whatever else has the name by
    then stays, and the save is made under a free name. A plain value; any thread.
*/
struct SaveTarget
{
    /** What of an item file a save over it replaces, as a digest that differs for any other such content; empty for
        no file. Any thread, also once the source that made it is gone. */
    using Digest = std::function<juce::String (const juce::File& file)>;

    /** Where a save is made, with the folder's lock held. */
    struct Place
    {
        enum class Outcome
        {
            confirmed, // under the name typed: the folder holds what the save may replace there
            taken,     // under a free name: another file has the name typed
            gone       // under a free name: the file to replace was renamed or deleted, and nothing has the name
        };

        juce::String itemName;
        Outcome outcome = Outcome::confirmed;
    };

    /** The item's file spelled so, as the folder holds it now; nothing when it holds none. */
    static SaveTarget of (const juce::File& folder, const juce::String& itemName, const juce::String& extension,
                          const Digest& digestOf);

    /** With the folder's lock held: where a save of typedName is made. Under typedName while the folder holds what may
        be replaced there: no file of the name in any letter case for nothing, else the file meant as it was (and, for a
        save that changes the letter case of its name, no other file spelled as typed). Else under the first of
        "typedName (1)", "typedName (2)"... that no file of the folder has in any letter case and isListed does not
        list: never typedName itself, whose file is another's or went meanwhile. */
    Place findPlace (const juce::File& folder, const juce::String& extension, const juce::String& typedName,
                     const Digest& digestOf, const std::function<bool (const juce::String&)>& isListed) const;

    bool isNothing() const noexcept { return itemName.isEmpty(); }

    juce::String itemName; // the item meant, spelled as its file is; empty: nothing may be replaced
    juce::String digest;   // of that file when the save was confirmed
};
