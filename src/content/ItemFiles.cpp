#include "content/ItemFiles.h"

#include "core/FolderListingCache.h"
#include "core/LetterCase.h"
#include "core/RegularFile.h"
#include "core/SafeFileName.h"

namespace
{
/** Whether the name itself names the folder's child: it exists, and no other spelling of it answers, as in a folder
    that heeds letter case. Where another spelling answers, the folder ignores case or holds several spellings, and
    only its listing tells which one it holds. */
bool isOnlySpelling (const juce::File& folder, const juce::String& fileName)
{
    if (! folder.getChildFile (fileName).exists())
        return false;

    const auto upper = LetterCase::toUpperCase (fileName);
    const auto otherSpelling = upper != fileName ? upper : LetterCase::toLowerCase (fileName);
    return otherSpelling == fileName || ! folder.getChildFile (otherSpelling).exists();
}
} // namespace

bool ItemFiles::isValidItemName (const juce::String& name)
{
    return getNameProblem (name).isEmpty();
}

juce::String ItemFiles::getNameProblem (const juce::String& name)
{
    return SafeFileName::getProblem (name, true, maxNameBytes);
}

juce::File ItemFiles::findChildFile (const juce::File& folder, const juce::String& fileName)
{
    const auto exact = folder.getChildFile (fileName);

    if (! folder.isDirectory() || isOnlySpelling (folder, fileName))
        return exact;

    const auto listed = FolderListingCache::findNameIgnoringCase (folder, fileName);
    return listed.isNotEmpty() ? folder.getChildFile (listed) : exact;
}

juce::File ItemFiles::findChildFileSpelledSo (const juce::File& folder, const juce::String& stem,
                                              const juce::String& extension)
{
    const auto fileName = stem + extension;

    if (isOnlySpelling (folder, fileName))
        return folder.getChildFile (fileName);

    for (const auto& name : FolderListingCache::getNames (folder))
        if (name.length() == fileName.length() && name.startsWith (stem) &&
            name.substring (stem.length()).equalsIgnoreCase (extension))
            return folder.getChildFile (name);

    return {};
}

bool ItemFiles::isRegularFileSpelledSo (const juce::File& folder, const juce::String& stem,
                                        const juce::String& extension)
{
    // A save checks every name it writes: the listing answers without three looks at the disk per name.
    return FolderListingCache::listsRegularFile (folder, stem + extension) ||
           RegularFile::exists (findChildFileSpelledSo (folder, stem, extension));
}

bool ItemFiles::hasExtension (const juce::File& file, const juce::StringArray& extensions)
{
    const auto extension = file.getFileExtension();
    return extension.isNotEmpty() && extensions.contains (extension, true);
}

juce::String ItemFiles::describeOtherKind (const juce::String& fileName, const juce::StringArray& extensions)
{
    // The extension is the part after the last dot of the name alone, as the list of files shows it.
    const auto name = fileName.fromLastOccurrenceOf ("/", false, false);
    const auto dot = name.lastIndexOfChar ('.');
    const auto kind = dot > 0 ? "a " + name.substring (dot) + " file" : juce::String ("a file without extension");
    return kind + ", not a " + extensions.joinIntoString (" or ") + " file";
}
