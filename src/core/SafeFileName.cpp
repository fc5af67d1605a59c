/*
 * Checks names and relative paths as text, then builds the File and checks where it landed. The
 * rules for a single name sit in getProblem; the other functions reach them through isValid, so a
 * rule changed there changes for all of them. A refusal is an empty File, and so is the answer for
 * an empty folder.
 */
#include "core/SafeFileName.h"

bool SafeFileName::isValid (const juce::String& name, bool mayStartWithDash)
{
    return getProblem (name, mayStartWithDash).isEmpty();
}

juce::String SafeFileName::getProblem (const juce::String& name, bool mayStartWithDash, int maxNameBytes)
{
    if (name.isEmpty())
        return "The name is empty.";

    // Bytes count, not characters: 200 letters "é" take 400 bytes and exceed 255.
    if ((int) name.getNumBytesAsUTF8() > maxNameBytes)
        return "The name is too long for a file name, which holds at most " + juce::String (maxNameBytes) +
               " bytes (a letter beyond A to Z takes two or more).";

    if (name.containsAnyOf ("/\\"))
        return "A file name may not hold \"/\" or \"\\\".";

    // "~" reads as a home folder, "-" as an option to a command, "." hides the file (and "." and ".." are folders).
    if (name.startsWithChar ('~') || name.startsWithChar ('.') || (name.startsWithChar ('-') && ! mayStartWithDash))
        return "A file name may not start with \"" + name.substring (0, 1) + "\".";

    // 0x7f is DEL, the one ASCII control character above 0x20.
    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p < 0x20 || *p == 0x7f)
            return "A file name may not hold control characters such as tabs or line breaks.";

    return {};
}

bool SafeFileName::isValidRelativePath (const juce::String& path)
{
    if (path.isEmpty())
        return false;

    // fromTokens keeps empty parts, so "a//b", "/a" and "a/" each yield an empty name and fail.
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
    // getChildFile resolves ".." and takes an absolute path as it is, so the result's parent is
    // compared too.
    return child.getParentDirectory() == folder ? child : juce::File();
}

juce::File SafeFileName::getDescendant (const juce::File& folder, const juce::String& relativePath)
{
    if (folder == juce::File() || ! isValidRelativePath (relativePath))
        return {};

    const auto file = folder.getChildFile (relativePath);
    return file.isAChildOf (folder) ? file : juce::File();
}
