#pragma once

#include <atomic>

#include <juce_core/juce_core.h>

/** Writes a ZIP archive in the layout of JUCE's zip builder (deflated entries with UTF-8 names, no folder entries),
    but one that can be cancelled between blocks and that notices every failure: a file that cannot be read, a
    write that fails, or an abort. The archive replaces its target through an AtomicFileWriter, so the target is
    either the complete new archive or whatever it was before. Files are read when the archive is written, and
    links are never followed into an archive. One writer per thread.
*/
class ArchiveWriter
{
public:
    ArchiveWriter();
    ~ArchiveWriter();

    //==============================================================================
    /** Adds the file's bytes under the stored name, stamped with its modification time. */
    void addFile (const juce::File& file, const juce::String& storedName, int compressionLevel = 5);

    /** Adds the bytes under the stored name, stamped with the time. */
    void addData (const juce::MemoryBlock& data, const juce::String& storedName, juce::Time time,
                  int compressionLevel = 5);

    /** addData with the text's UTF-8 bytes, stamped with the current time. */
    void addText (const juce::String& text, const juce::String& storedName, int compressionLevel = 5);

    //==============================================================================
    /** Any thread. Writes the archive over the target; progress becomes (i + 0.5) / n before entry i of n and 1.0
        at the end. False, with the target as it was and a sentence in error, when abort is raised, a file cannot be
        read, is a link or is not a regular file (RegularFile), or the write fails.
    */
    [[nodiscard]] bool writeTo (const juce::File& target, juce::Atomic<float>& progress, const std::atomic<bool>& abort,
                                juce::String& error) const;

private:
    struct Entry
    {
        juce::File file;
        juce::MemoryBlock data;
        juce::String storedName;
        juce::Time time;
        int compressionLevel = 5;
    };

    juce::Array<Entry> entries;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArchiveWriter)
};
