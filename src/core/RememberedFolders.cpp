/*
 * Holds the key and path pairs in memory and, on a change, rewrites the whole text file from them.
 * Paths are judged when they are asked for, not when they are read or set, so an unusable entry
 * stays in the file and merely yields the fallback.
 */
#include "core/RememberedFolders.h"

#include "core/RegularFile.h"

void RememberedFolders::read()
{
    paths.clear();
    juce::StringArray lines;

    if (RegularFile::exists (file))
        file.readLines (lines);

    for (const auto& line : lines)
    {
        if (line.isEmpty())
            continue;

        // Only the first colon divides: "Samples:/a:b" gives the key "Samples" and the path
        // "/a:b".
        const auto colon = line.indexOfChar (':');
        paths.set (colon < 0 ? line : line.substring (0, colon),
                   colon < 0 ? juce::String() : line.substring (colon + 1));
    }
}

juce::File RememberedFolders::getLastPath (const juce::String& key, const juce::File& fallback) const
{
    const auto path = paths.getValue (key, {});

    // The file is outside input: a relative path would resolve against whatever folder the host runs in, and
    // a leading "~" against whichever home folder the host sees.
    return juce::File::isAbsolutePath (path) && ! path.startsWithChar ('~') ? juce::File (path) : fallback;
}

bool RememberedFolders::setLastPath (const juce::String& key, const juce::String& path)
{
    if (path.isEmpty())
        return forgetLastPath (key);

    paths.set (key, path);
    return save();
}

bool RememberedFolders::forgetLastPath (const juce::String& key)
{
    if (! paths.containsKey (key))
        return true;

    paths.remove (juce::StringRef (key));
    return save();
}

bool RememberedFolders::save() const
{
    // With no file set, a change lives in memory only.
    if (file == juce::File())
        return false;

    juce::StringArray lines;

    for (int i = 0; i < paths.size(); ++i)
        lines.add (paths.getAllKeys()[i] + ":" + paths.getAllValues()[i]);

    // The folder is made first, and the write is skipped if that fails. The last argument turns
    // the joining "\n" into "\r\n".
    return file.getParentDirectory().createDirectory().wasOk() &&
           file.replaceWithText (lines.joinIntoString ("\n"), false, false, "\r\n");
}
