#pragma once

#include <juce_core/juce_core.h>

/** The folders the user last picked in file choosers, by key (keys compare ignoring case), kept in a small text
    file: one "key:path" line per entry, lines separated by "\r\n". Message thread.
*/
class RememberedFolders
{
public:
    RememberedFolders() = default;

    /** The file the folders are read from and saved to; nothing is read or written until read() or a change. */
    void setFile (const juce::File& newFile) { file = newFile; }
    const juce::File& getFile() const noexcept { return file; }

    /** Forgets everything, then reads the file; a missing file gives no entries. A line without ":" is a key with
        an empty path; everything after the first ":" is the path; a later line replaces an earlier one. */
    void read();

    /** The remembered folder, else the fallback; a path that is empty, relative or starts with "~" counts as none. */
    juce::File getLastPath (const juce::String& key, const juce::File& fallback) const;

    /** Remembers the path (an empty one forgets the key) and saves the file. False when the file could not be
        written; the entry is kept in memory either way. */
    bool setLastPath (const juce::String& key, const juce::String& path);

    /** Removes the key and saves the file; nothing, and true, when the key is not present. */
    bool forgetLastPath (const juce::String& key);

    /** Writes every entry, in order, replacing the file through a temporary file. False when that failed. */
    bool save() const;

    const juce::StringPairArray& getEntries() const noexcept { return paths; }

private:
    juce::File file;
    juce::StringPairArray paths { true };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RememberedFolders)
};
