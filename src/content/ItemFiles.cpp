#include "content/ItemFiles.h"

#include "core/LetterCase.h"
#include "core/SafeFileName.h"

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

    if (! folder.isDirectory())
        return exact;

    // Where no other spelling answers, the exact name is the file itself. Where one does, the folder ignores letter
    // case or holds several spellings, and only its listing tells which one it holds.
    if (exact.exists())
    {
        const auto upper = LetterCase::toUpperCase (fileName);
        const auto otherSpelling = upper != fileName ? upper : LetterCase::toLowerCase (fileName);

        if (otherSpelling == fileName || ! folder.getChildFile (otherSpelling).exists())
            return exact;
    }

    juce::File sameIgnoringCase;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
    {
        const auto name = entry.getFile().getFileName();

        if (name == fileName)
            return entry.getFile();

        if (sameIgnoringCase == juce::File() && LetterCase::isSameIgnoringCase (name, fileName))
            sameIgnoringCase = entry.getFile();
    }

    return sameIgnoringCase != juce::File() ? sameIgnoringCase : exact;
}

bool ItemFiles::hasExtension (const juce::File& file, const juce::StringArray& extensions)
{
    const auto extension = file.getFileExtension();
    return extension.isNotEmpty() && extensions.contains (extension, true);
}
