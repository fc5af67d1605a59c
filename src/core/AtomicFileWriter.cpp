#include "core/AtomicFileWriter.h"

#include <cstdio>
#include <sys/stat.h>

#include "core/RegularFile.h"

namespace
{
/** A hidden sibling whose name does not end in the target's extension, so folder scans that match extensions
    never list a temporary file that a crash left behind. The target's name is shortened so that the sibling's
    name stays within the file systems' 255 bytes.
*/
juce::File makeTemporarySibling (const juce::File& target)
{
    const auto random = juce::String::toHexString (juce::Random::getSystemRandom().nextInt64());
    return target.getSiblingFile ("." + target.getFileName().substring (0, 50) + "." + random + ".tmp");
}
} // namespace

AtomicFileWriter::AtomicFileWriter (const juce::File& targetFile, int bufferSize)
    : target (targetFile), temporary (makeTemporarySibling (targetFile))
{
    if (target == juce::File() || target.isDirectory() || ! target.getParentDirectory().createDirectory())
        return;

    stream = std::make_unique<juce::FileOutputStream> (temporary, (size_t) juce::jmax (bufferSize, 1));

    // An existing file would be appended to.
    if (! stream->openedOk() || ! stream->setPosition (0) || stream->truncate().failed())
        stream.reset();
}

AtomicFileWriter::~AtomicFileWriter()
{
    stream.reset();

    if (! committed)
        temporary.deleteFile();
}

bool AtomicFileWriter::commit()
{
    if (stream == nullptr || committed)
        return false;

    stream->flush();
    const auto ok = stream->getStatus().wasOk();
    stream.reset();

    // The new file keeps the old one's permissions: a file the user kept private stays private.
    struct stat info
    {
    };

    if (ok && ::stat (target.getFullPathName().toRawUTF8(), &info) == 0)
        ::chmod (temporary.getFullPathName().toRawUTF8(), info.st_mode & 07777);

    // rename() swaps the whole file in one step; a reader sees the old file or the new one, never a mix.
    if (! ok || std::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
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

    return stream->getStatus().wasOk();
}

bool AtomicFileWriter::replaceWithText (const juce::File& target, const juce::String& text, bool asUnicode,
                                        bool writeUnicodeHeaderBytes, const char* lineEndings)
{
    AtomicFileWriter writer (target);
    auto* out = writer.getStream();

    if (out == nullptr)
        return false;

    return out->writeText (text, asUnicode, writeUnicodeHeaderBytes, lineEndings) && writer.commit();
}

bool AtomicFileWriter::replaceWithData (const juce::File& target, const void* data, size_t numBytes)
{
    AtomicFileWriter writer (target);
    auto* out = writer.getStream();
    return out != nullptr && out->write (data, numBytes) && writer.commit();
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
