#include "core/DamagedFile.h"

bool DamagedFile::moveAside (const juce::File& file, const juce::String& reason)
{
    const auto target = file.getSiblingFile (file.getFileName() + ".damaged").getNonexistentSibling();

    if (! file.moveFileTo (target))
    {
        juce::Logger::writeToLog (reason + " It could not be moved aside, so nothing is written over it.");
        return false;
    }

    juce::Logger::writeToLog (reason + " It was kept as " + target.getFullPathName() + ".");
    return true;
}
