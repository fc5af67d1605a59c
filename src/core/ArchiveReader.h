#pragma once

#include <atomic>
#include <memory>

#include <juce_core/juce_core.h>

/** Reads a ZIP archive that came from outside, one entry at a time, refusing what a plain file could not be:
    entries whose name is not UTF-8, link and folder entries, entries larger than a limit (checked on the declared
    size before anything is read, and again on the bytes that actually come out, which a damaged or hostile
    archive may make far more), and archives with too many entries or too many bytes in all. Entry names are the
    caller's to check (SafeFileName) before it chooses where an entry goes; nothing is written until the entry
    passed its checks, and a failed or aborted extraction leaves the target as it was. One reader per thread.
*/
class ArchiveReader
{
public:
    struct Limits
    {
        int maxEntries = 10000;
        juce::int64 maxEntryBytes = 4 * 1024 * 1024;    // each entry, unless a call names its own limit
        juce::int64 maxTotalBytes = 1024 * 1024 * 1024; // everything read or extracted through this reader
    };

    ArchiveReader (const juce::File& archive, const Limits& limits);
    ~ArchiveReader();

    //==============================================================================
    /** False for a missing file, a file that is not a ZIP archive, an archive without entries or one with more
        than maxEntries; the reader then has no entries.
    */
    bool isOpen() const noexcept { return numEntries > 0; }

    /** Why the archive is not open: "unreadable" or "too many entries". */
    const juce::String& getOpenError() const noexcept { return openError; }

    int getNumEntries() const noexcept { return numEntries; }

    /** The entry's name as stored; for a name that is not UTF-8, a stand-in with U+FFFD for every byte beyond
        ASCII, to report it by (the entry itself is refused).
    */
    juce::String getEntryName (int index) const;

    /** True for an entry that a zipper wrote for a folder (its name ends with "/") and that holds nothing. */
    bool isFolderEntry (int index) const;

    /** Empty when the entry may be read as a plain file of at most maxBytes (negative: the limits' maxEntryBytes);
        otherwise the reason: "unreadable name", "link entry", "folder entry", "too large". Reads nothing.
    */
    juce::String checkEntry (int index, juce::int64 maxBytes = -1) const;

    /** Checks the entry, then reads all of it into data. False with the reason when a check fails, the entry is
        damaged, holds more or fewer bytes than it declares, or the archive's total would exceed its limit.
    */
    [[nodiscard]] bool readEntry (int index, juce::MemoryBlock& data, juce::String& reason, juce::int64 maxBytes = -1);

    /** readEntry as UTF-8 text. */
    [[nodiscard]] bool readEntryAsText (int index, juce::String& text, juce::String& reason, juce::int64 maxBytes = -1);

    /** The MD5 digest of the entry's bytes as hexadecimal text, or an empty text when the entry fails its checks.
        Reads at most the declared size.
    */
    juce::String getEntryDigest (int index, juce::int64 maxBytes = -1);

    /** Checks the entry, then writes it over target (a file the caller chose inside a folder of its own) through
        an AtomicFileWriter. False with the reason when a check fails, abort is raised, the bytes differ from the
        declared size, the total limit is reached or the write fails; the target is then as it was before.
    */
    [[nodiscard]] bool extractEntry (int index, const juce::File& target, const std::atomic<bool>* abort,
                                     juce::String& reason, juce::int64 maxBytes = -1);

private:
    const Limits limits;
    std::unique_ptr<juce::ZipFile> zip;
    juce::StringArray names;
    juce::BigInteger unreadableNames; // names that are not UTF-8: those entries are refused
    int numEntries = 0;
    juce::String openError;
    juce::int64 totalBytes = 0;

    juce::int64 entryLimit (juce::int64 maxBytes) const noexcept;
    std::unique_ptr<juce::InputStream> openEntry (int index, juce::int64 maxBytes, juce::String& reason) const;
    bool countBytes (juce::int64 numBytes, juce::String& reason);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArchiveReader)
};
