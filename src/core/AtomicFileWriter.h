#pragma once

#include <atomic>
#include <memory>

#include <juce_core/juce_core.h>

/** Replaces a file whole or not at all. Everything goes into a hidden temporary file beside the target, which
    commit() renames over it; until then, and whenever a step fails or the writer is dropped uncommitted, the
    target keeps its previous content and the temporary file is deleted, so no partial file is ever left (a process
    killed mid-write leaves its temporary file, which removeLeftovers clears later). Every byte is written or the
    commit fails: a disk that fills up half-way never leaves a cut file in the target's place. On failure the
    system's error number is left in errno.
    One writer per thread; any thread.
*/
class AtomicFileWriter
{
public:
    /** Opens the temporary file at once, creating the target's folder when it is missing. */
    explicit AtomicFileWriter (const juce::File& target, int bufferSize = 16384);

    /** Deletes the temporary file unless it was committed. */
    ~AtomicFileWriter();

    //==============================================================================
    /** The stream to write, or nullptr when the temporary file could not be opened. Writes are appended only:
        the stream cannot move back. */
    juce::OutputStream* getStream() noexcept;

    /** Writes out what the stream holds, syncs it to the disk and renames it over the target. False, leaving the
        target as it was, when the stream failed at any point or the rename failed; errno then holds the reason. */
    [[nodiscard]] bool commit();

    //==============================================================================
    /** Replaces the target with the text, as juce::File::replaceWithText writes it. */
    [[nodiscard]] static bool replaceWithText (const juce::File& target, const juce::String& text,
                                               bool asUnicode = false, bool writeUnicodeHeaderBytes = false,
                                               const char* lineEndings = "\r\n");

    /** Replaces the target with the bytes. */
    [[nodiscard]] static bool replaceWithData (const juce::File& target, const void* data, size_t numBytes);

    /** Replaces the target with a copy of the source file; stops, leaving the target as it was, when abort is
        raised between blocks.
    */
    [[nodiscard]] static bool copyFile (const juce::File& source, const juce::File& target,
                                        const std::atomic<bool>* abort = nullptr);

    /** Copies at most maxBytes + 1 bytes of the input into the writer's stream in blocks, checking abort before
        each. False when abort was raised, the input held more than maxBytes (a negative limit means none) or the
        stream failed; the number of bytes copied goes into numCopied.
    */
    [[nodiscard]] bool writeFrom (juce::InputStream& input, juce::int64 maxBytes, const std::atomic<bool>* abort,
                                  juce::int64& numCopied);

    //==============================================================================
    /** Call with the update lock that every writer of the target holds (FileUpdateLock). Deletes the temporary
        files of the target that writers killed mid-write left beside it, once they are a minute old: no writer
        that holds the lock writes for that long. Given a folder, does so for every file inside it. Finds them in the
        folder's listing through FolderListingCache, so that one action lists a folder once and sweeps it once. */
    static void removeLeftovers (const juce::File& targetOrFolder);

    /** The same for the candidates, files whose names a listing read elsewhere gave (isLeftoverName): those that are
        temporary files of killed writers and a minute old go. */
    static void removeLeftovers (const juce::Array<juce::File>& candidates);

    /** Whether a file of that name may be a temporary file a killed writer left. */
    static bool isLeftoverName (const juce::String& fileName);

    /** A hidden name beside the target for a file that is written before it takes the target's name, as removeLeftovers
        knows it: the target's name, shortened so that this one stays within the file systems' 255 bytes, and a
        random number. */
    static juce::File makeTemporarySibling (const juce::File& target);

private:
    class Stream;

    const juce::File target;
    const juce::File temporary;
    std::unique_ptr<Stream> stream;
    int errorNumber = 0; // of the first step that failed
    bool committed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AtomicFileWriter)
};
