#include "core/SafeFileName.h"

bool SafeFileName::isValid (const juce::String& name, bool mayStartWithDash)
{
    if (name.isEmpty() || (int) name.getNumBytesAsUTF8() > maxBytes)
        return false;

    if (name == "." || name == ".." || name.containsAnyOf ("/\\"))
        return false;

    // "~" reads as a home folder, "-" as an option to a command, "." hides the file.
    if (name.startsWithChar ('~') || name.startsWithChar ('.') || (name.startsWithChar ('-') && ! mayStartWithDash))
        return false;

    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p < 0x20 || *p == 0x7f)
            return false;

    return true;
}

bool SafeFileName::isValidRelativePath (const juce::String& path)
{
    if (path.isEmpty())
        return false;

    for (const auto& part : juce::StringArray::fromTokens (path, "/", {}))
        if (! isValid (part))
            return false;

    return true;
}

juce::File SafeFileName::getChild (const juce::File& folder, const juce::String& name, bool mayStartWithDash)
{
    if (folder == juce::File() || ! isValid (name, mayStartWithDash))
        return {};

    const auto child = folder.getChildFile (name);
    return child.getParentDirectory() == folder ? child : juce::File();
}

juce::File SafeFileName::getDescendant (const juce::File& folder, const juce::String& relativePath)
{
    if (folder == juce::File() || ! isValidRelativePath (relativePath))
        return {};

    const auto file = folder.getChildFile (relativePath);
    return file.isAChildOf (folder) ? file : juce::File();
}
