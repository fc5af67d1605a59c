#include "core/AtomicFileWriter.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/FolderListingCache.h"
#include "core/RandomNameNumber.h"
#include "core/RegularFile.h"

namespace
{
constexpr int maxStemLength = 50;
constexpr int leftoverAgeMs = 60000;

/** Whether the name is that of a temporary sibling: "." + a stem (the given one, or any) + "." + hex + ".tmp". */
bool isTemporaryName (const juce::String& name, const juce::String& stem)
{
    if (! name.startsWithChar ('.') || ! name.endsWith (".tmp"))
        return false;

    const auto inner = name.substring (1, name.length() - 4);
    const auto hex = inner.fromLastOccurrenceOf (".", false, false);
    const auto nameStem = inner.upToLastOccurrenceOf (".", false, false);

    return hex.isNotEmpty() && hex.length() <= 16 && hex.containsOnly ("0123456789abcdef") && nameStem.isNotEmpty() &&
           (stem.isEmpty() || nameStem == stem);
}

/** Keeps errno through the steps that clean up after a failure. */
struct ErrnoKeeper
{
    ~ErrnoKeeper() { errno = saved; }
    const int saved = errno;
};
} // namespace

//==============================================================================
/** Writes to the temporary file's descriptor in blocks, retrying short writes, and keeps the first error number:
    juce::FileOutputStream drops a short write when it flushes, which would let a full disk pass for success. */
class AtomicFileWriter::Stream : public juce::OutputStream
{
public:
    Stream (int descriptorToUse, size_t bufferSize) : descriptor (descriptorToUse) { buffer.reserve (bufferSize); }
    ~Stream() override { ::close (descriptor); }

    bool write (const void* data, size_t numBytes) override
    {
        if (errorNumber != 0)
            return false;

        if (buffer.size() + numBytes > buffer.capacity())
        {
            if (! writeBuffer())
                return false;

            if (numBytes >= buffer.capacity())
                return writeAll (static_cast<const char*> (data), numBytes);
        }

        buffer.insert (buffer.end(), static_cast<const char*> (data), static_cast<const char*> (data) + numBytes);
        position += (juce::int64) numBytes;
        return true;
    }

    void flush() override { writeBuffer(); }
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64 newPosition) override { return newPosition == position; }

    /** Writes out the buffer and syncs the file to the disk; false when any write failed. */
    bool finish()
    {
        if (! writeBuffer())
            return false;

        if (::fsync (descriptor) != 0)
            errorNumber = errno;

        return errorNumber == 0;
    }

    int getErrorNumber() const noexcept { return errorNumber; }

private:
    const int descriptor;
    std::vector<char> buffer;
    juce::int64 position = 0;
    int errorNumber = 0;

    bool writeBuffer()
    {
        const auto ok = errorNumber == 0 && writeAll (buffer.data(), buffer.size(), false);
        buffer.clear();
        return ok;
    }

    bool writeAll (const char* data, size_t numBytes, bool counts = true)
    {
        while (numBytes > 0)
        {
            const auto written = ::write (descriptor, data, numBytes);

            if (written < 0)
            {
                if (errno == EINTR)
                    continue;

                errorNumber = errno;
                return false;
            }

            data += written;
            numBytes -= (size_t) written;

            if (counts)
                position += (juce::int64) written;
        }

        return true;
    }
};

//==============================================================================
AtomicFileWriter::AtomicFileWriter (const juce::File& targetFile, int bufferSize)
    : target (targetFile), temporary (makeTemporarySibling (targetFile))
{
    if (target == juce::File() || target.isDirectory())
    {
        errorNumber = EISDIR;
        return;
    }

    if (! target.getParentDirectory().createDirectory())
    {
        errorNumber = errno != 0 ? errno : ENOENT;
        return;
    }

    // O_EXCL and O_NOFOLLOW: the temporary file is ours alone, never a file or link that was already there.
    const auto descriptor =
        ::open (temporary.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);

    if (descriptor < 0)
        errorNumber = errno;
    else
        stream = std::make_unique<Stream> (descriptor, (size_t) juce::jmax (bufferSize, 1));
}

AtomicFileWriter::~AtomicFileWriter()
{
    const ErrnoKeeper keepReason;
    stream.reset();

    if (! committed)
        temporary.deleteFile();
}

juce::OutputStream* AtomicFileWriter::getStream() noexcept
{
    return stream.get();
}

bool AtomicFileWriter::commit()
{
    if (stream == nullptr || committed)
    {
        errno = errorNumber != 0 ? errorNumber : EBADF;
        return false;
    }

    const auto ok = stream->finish();
    errorNumber = stream->getErrorNumber();
    stream.reset();

    // The new file keeps the old one's permissions: a file the user kept private stays private.
    struct stat info
    {
    };

    if (ok && ::stat (target.getFullPathName().toRawUTF8(), &info) == 0)
        ::chmod (temporary.getFullPathName().toRawUTF8(), info.st_mode & 07777);

    // rename() swaps the whole file in one step; a reader sees the old file or the new one, never a mix.
    if (ok && std::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        errorNumber = errno;

    errno = errorNumber;

    if (errorNumber != 0)
        return false;

    committed = true;
    return true;
}

bool AtomicFileWriter::writeFrom (juce::InputStream& input, juce::int64 maxBytes, const std::atomic<bool>* abort,
                                  juce::int64& numCopied)
{
    numCopied = 0;

    if (stream == nullptr)
        return false;

    juce::HeapBlock<char> buffer (65536);

    for (;;)
    {
        if (abort != nullptr && abort->load())
            return false;

        const auto numRead = input.read (buffer, 65536);

        if (numRead <= 0)
            break;

        numCopied += numRead;

        if (maxBytes >= 0 && numCopied > maxBytes)
            return false;

        if (! stream->write (buffer, (size_t) numRead))
            return false;
    }

    return stream->getErrorNumber() == 0;
}

bool AtomicFileWriter::replaceWithText (const juce::File& target, const juce::String& text, bool asUnicode,
                                        bool writeUnicodeHeaderBytes, const char* lineEndings)
{
    // A failed write makes the commit fail, with the reason in errno.
    AtomicFileWriter writer (target);

    if (auto* out = writer.getStream())
        out->writeText (text, asUnicode, writeUnicodeHeaderBytes, lineEndings);

    return writer.commit();
}

bool AtomicFileWriter::replaceWithData (const juce::File& target, const void* data, size_t numBytes)
{
    AtomicFileWriter writer (target);

    if (auto* out = writer.getStream())
        out->write (data, numBytes);

    return writer.commit();
}

bool AtomicFileWriter::copyFile (const juce::File& source, const juce::File& target, const std::atomic<bool>* abort)
{
    if (! RegularFile::exists (source))
        return false;

    juce::FileInputStream input (source);

    if (! input.openedOk())
        return false;

    AtomicFileWriter writer (target);
    juce::int64 numCopied = 0;
    return writer.writeFrom (input, -1, abort, numCopied) && numCopied == source.getSize() && writer.commit();
}

juce::File AtomicFileWriter::makeTemporarySibling (const juce::File& target)
{
    // Not ending in the target's extension, folder scans that match extensions never list it.
    return target.getSiblingFile ("." + target.getFileName().substring (0, maxStemLength) + "." +
                                  RandomNameNumber::draw() + ".tmp");
}

void AtomicFileWriter::removeLeftovers (const juce::File& targetOrFolder)
{
    // Once per action: a job that writes thousands of files into a folder of thousands would walk its names as often.
    if (! FolderListingCache::takeSweep (targetOrFolder))
        return;

    const auto isFolder = targetOrFolder.isDirectory();
    const auto folder = isFolder ? targetOrFolder : targetOrFolder.getParentDirectory();
    const auto stem = isFolder ? juce::String() : targetOrFolder.getFileName().substring (0, maxStemLength);

    // The action's listing of the folder: an action that writes many files of one folder, each after a sweep, lists
    // it once.
    juce::Array<juce::File> candidates;

    for (const auto& name : FolderListingCache::getNames (folder))
        if (isTemporaryName (name, stem))
            candidates.add (folder.getChildFile (name));

    removeLeftovers (candidates);
}

void AtomicFileWriter::removeLeftovers (const juce::Array<juce::File>& candidates)
{
    const auto oldest = juce::Time::getCurrentTime() - juce::RelativeTime::milliseconds (leftoverAgeMs);

    for (const auto& file : candidates)
        if (isTemporaryName (file.getFileName(), {}) && file.existsAsFile() &&
            file.getLastModificationTime() < oldest && file.deleteFile())
            FolderListingCache::fileRemoved (file);
}

bool AtomicFileWriter::isLeftoverName (const juce::String& fileName)
{
    return isTemporaryName (fileName, {});
}
