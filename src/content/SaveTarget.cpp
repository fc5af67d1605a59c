/*
 * Carries a confirmed save over to the moment it is made. First of() notes the file's name and
 * digest; later findPlace() compares them with the folder as it then is, and either confirms the
 * typed name or picks a free one. Both calls need the same folder, extension and digestOf, or the
 * digests will not match.
 */
#include "content/SaveTarget.h"

#include "content/ItemFiles.h"
#include "core/FolderListingCache.h"
#include "core/LetterCase.h"
#include "ui/TextHelpers.h"

SaveTarget SaveTarget::of (const juce::File& folder, const juce::String& itemName, const juce::String& extension,
                           const Digest& digestOf)
{
    const auto file = ItemFiles::findChildFileSpelledSo (folder, itemName, extension);

    if (file == juce::File() || ! file.existsAsFile())
        return {};

    return { itemName, digestOf (file) };
}

SaveTarget::Place SaveTarget::findPlace (const juce::File& folder, const juce::String& extension,
                                         const juce::String& typedName, const Digest& digestOf,
                                         const std::function<bool (const juce::String&)>& isListed) const
{
    // One listing of the folder as it is now, for every name looked at.
    const FolderListingCache::Scope oneListing (true);
    const auto isAnyFileNamed = [&folder, &extension] (const juce::String& name)
    { return ItemFiles::findChildFile (folder, name + extension).exists(); };

    // With a file to replace, changed content fails the digest test. The last test concerns a new
    // spelling: saving "kick" as "Kick" is not confirmed while a separate file "Kick" exists.
    if (isNothing() ? ! isAnyFileNamed (typedName)
                    : digestOf (ItemFiles::findChildFileSpelledSo (folder, itemName, extension)) == digest &&
                          (typedName == itemName ||
                           ItemFiles::findChildFileSpelledSo (folder, typedName, extension) == juce::File()))
        return { typedName, Place::Outcome::confirmed };

    const auto freeName = makeUniqueName (typedName,
                                          [&] (const juce::String& name)
                                          {
                                              // typedName counts as used even when no file has it,
                                              // so a save whose target is gone gets "Kick (1)".
                                              return LetterCase::isSameIgnoringCase (name, typedName) ||
                                                     isAnyFileNamed (name) || (isListed != nullptr && isListed (name));
                                          });
    return { freeName, isAnyFileNamed (typedName) ? Place::Outcome::taken : Place::Outcome::gone };
}
