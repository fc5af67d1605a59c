#include "content/ItemFiles.h"

bool ItemFiles::isValidItemName (const juce::String& name)
{
    if (name.isEmpty() || (int) name.getNumBytesAsUTF8() > maxNameBytes)
        return false;

    if (name.startsWithChar ('~') || name.startsWithChar ('.') || name.containsAnyOf ("/\\") || name.contains (".."))
        return false;

    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p < 0x20 || *p == 0x7f)
            return false;

    return true;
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
