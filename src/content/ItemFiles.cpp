#include "content/ItemFiles.h"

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

    if (exact.exists() || ! folder.isDirectory())
        return exact;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        if (entry.getFile().getFileName().equalsIgnoreCase (fileName))
            return entry.getFile();

    return exact;
}

bool ItemFiles::hasExtension (const juce::File& file, const juce::StringArray& extensions)
{
    const auto extension = file.getFileExtension();
    return extension.isNotEmpty() && extensions.contains (extension, true);
}
