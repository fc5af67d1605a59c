#pragma once

#include <juce_core/juce_core.h>

/** The names of the folder's files and folders, as the folder spells them, sorted. */
inline juce::StringArray namesInFolder (const juce::File& folder)
{
    juce::StringArray names;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        names.add (entry.getFile().getFileName());

    names.sort (false);
    return names;
}
