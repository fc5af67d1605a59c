#pragma once

#include <juce_core/juce_core.h>

/** File-name rules shared by the content sources that keep their items as files. File names on this platform
    are case-sensitive while item names are not, so every lookup of an item's file and every extension match
    goes through here. A look-up that needs the folder's listing takes it from FolderListingCache. Any thread.
*/
class ItemFiles
{
public:
    /** Longest item name, in UTF-8 bytes; leaves room for an extension and a " (n)" suffix in a file name. */
    static constexpr int maxNameBytes = 200;

    /** True when the name may become a file name inside a source's folder: a safe file name (SafeFileName, a
        leading dash allowed) of at most maxNameBytes. Check it where the file is created, whatever the dialogs already
       filtered.
    */
    static bool isValidItemName (const juce::String& name);

    /** Why the name cannot be an item name, as one sentence for the user; empty when it can. */
    static juce::String getNameProblem (const juce::String& name);

    /** The folder's child with that file name: the one spelled so when the folder holds it, else an existing child
        whose name differs only in letter case (as the folder spells it, also where the folder ignores letter case),
        else the exact (missing) one. Only direct children are considered.
    */
    static juce::File findChildFile (const juce::File& folder, const juce::String& fileName);

    /** The folder's child named stem plus extension with the stem spelled exactly so, as the folder spells it (the
        extension in any letter case); an empty File when the folder holds no such child, also where it holds the
        name in other letters only. What a change or removal of an item's file acts on: never another spelling. Only
        direct children are considered.
    */
    static juce::File findChildFileSpelledSo (const juce::File& folder, const juce::String& stem,
                                              const juce::String& extension);

    /** Whether findChildFileSpelledSo finds a regular file (a link to one counts): in a FolderListingCache scope, a
        look-up in the folder's listing where the name is listed spelled exactly so. */
    static bool isRegularFileSpelledSo (const juce::File& folder, const juce::String& stem,
                                        const juce::String& extension);

    /** True when the file's extension equals one of the extensions (each with its dot), ignoring case. */
    static bool hasExtension (const juce::File& file, const juce::StringArray& extensions);

    /** What a file of none of the extensions is, as the reason it is skipped: "a .txt file, not a .txprs file". */
    static juce::String describeOtherKind (const juce::String& fileName, const juce::StringArray& extensions);

private:
    ItemFiles() = delete;
};
