#include "core/ArchiveReader.h"

#include <cstring>

#include <juce_cryptography/juce_cryptography.h>

#include "core/AtomicFileWriter.h"
#include "core/OutsideXmlReader.h"
#include "core/RegularFile.h"

namespace
{
const juce::String damaged { "damaged" }, sizeMismatch { "size differs from the declared size" },
    archiveTooLarge { "archive too large" };

// Unix file types in the high bits of a zip entry's external attributes.
constexpr juce::uint32 fileTypeMask = 0170000u, regularFileType = 0100000u;

/** Reads until the input ends or more than maxBytes came, block by block: JUCE's stream copies stop at the size
    an entry declares, which would hide an entry that inflates to more.
*/
juce::int64 readAtMost (juce::InputStream& input, juce::int64 maxBytes, juce::MemoryBlock& data)
{
    constexpr int blockSize = 65536;
    juce::int64 numRead = 0;

    while (numRead <= maxBytes)
    {
        data.ensureSize ((size_t) (numRead + blockSize));
        const auto n = input.read (static_cast<char*> (data.getData()) + numRead, blockSize);

        if (n <= 0)
            break;

        numRead += n;
    }

    data.setSize ((size_t) numRead);
    return numRead;
}

/** A stand-in for a name that is not UTF-8: every byte beyond ASCII shown as U+FFFD. */
juce::String makeReadableName (const char* stored)
{
    juce::String name;

    for (auto* p = stored; *p != 0; ++p)
        name << juce::String::charToString ((juce::uint8) *p < 0x80 ? (juce::juce_wchar) *p : 0xfffd);

    return name;
}
} // namespace

ArchiveReader::ArchiveReader (const juce::File& archive, const Limits& limitsToUse) : limits (limitsToUse)
{
    if (RegularFile::exists (archive))
        zip = std::make_unique<juce::ZipFile> (archive);

    const auto found = zip != nullptr ? zip->getNumEntries() : 0;

    if (found <= 0)
        openError = "unreadable";
    else if (found > limits.maxEntries)
        openError = "too many entries";
    else
        numEntries = found;

    // An archive's name bytes come as they are; JUCE's string functions step past a cut UTF-8 sequence, and back
    // before the text's start from a stray continuation byte.
    for (int i = 0; i < numEntries; ++i)
    {
        const auto& stored = zip->getEntry (i)->filename;
        const auto* bytes = stored.toRawUTF8();
        const auto isUtf8 = juce::CharPointer_UTF8::isValidString (bytes, (int) std::strlen (bytes));
        names.add (isUtf8 ? stored : makeReadableName (bytes));
        unreadableNames.setBit (i, ! isUtf8);
    }
}

ArchiveReader::~ArchiveReader() = default;

juce::String ArchiveReader::getEntryName (int index) const
{
    if (! juce::isPositiveAndBelow (index, numEntries))
        return {};

    return names[index];
}

bool ArchiveReader::isFolderEntry (int index) const
{
    if (! juce::isPositiveAndBelow (index, numEntries))
        return false;

    const auto* entry = zip->getEntry (index);
    return ! unreadableNames[index] && names[index].endsWithChar ('/') && entry->uncompressedSize == 0 &&
           ! entry->isSymbolicLink;
}

juce::String ArchiveReader::checkEntry (int index, juce::int64 maxBytes) const
{
    if (! juce::isPositiveAndBelow (index, numEntries))
        return damaged;

    const auto* entry = zip->getEntry (index);
    const auto fileType = (entry->externalFileAttributes >> 16) & fileTypeMask;

    if (unreadableNames[index])
        return "unreadable name";

    if (entry->isSymbolicLink)
        return "link entry";

    if (names[index].endsWithChar ('/') || names[index].endsWithChar ('\\'))
        return "folder entry";

    // Archives written on Unix carry the file type; anything but a regular file (device, pipe...) is refused.
    if (fileType != 0 && fileType != regularFileType)
        return "not a plain file";

    if (entry->uncompressedSize < 0 || entry->uncompressedSize > entryLimit (maxBytes))
        return "too large";

    return {};
}

bool ArchiveReader::readEntry (int index, juce::MemoryBlock& data, juce::String& reason, juce::int64 maxBytes)
{
    data.reset();
    const auto input = openEntry (index, maxBytes, reason);

    if (input == nullptr)
        return false;

    const auto declared = zip->getEntry (index)->uncompressedSize;
    const auto numRead = readAtMost (*input, declared, data);

    if (! countBytes (numRead, reason))
        return false;

    if (numRead != declared)
    {
        data.reset();
        reason = sizeMismatch;
        return false;
    }

    return true;
}

bool ArchiveReader::readEntryAsText (int index, juce::String& text, juce::String& reason, juce::int64 maxBytes)
{
    juce::MemoryBlock data;

    if (! readEntry (index, data, reason, maxBytes))
        return false;

    juce::MemoryInputStream stream (data, false);
    return OutsideXmlReader::readTextStream (stream, "\"" + names[index] + "\"", text, reason);
}

juce::String ArchiveReader::getEntryDigest (int index, juce::int64 maxBytes)
{
    juce::String reason;
    const auto input = openEntry (index, maxBytes, reason);

    if (input == nullptr)
        return {};

    return juce::MD5 (*input, zip->getEntry (index)->uncompressedSize).toHexString();
}

bool ArchiveReader::extractEntry (int index, const juce::File& target, const std::atomic<bool>* abort,
                                  juce::String& reason, juce::int64 maxBytes)
{
    const auto input = openEntry (index, maxBytes, reason);

    if (input == nullptr)
        return false;

    const auto declared = zip->getEntry (index)->uncompressedSize;
    AtomicFileWriter writer (target);
    juce::int64 numCopied = 0;
    const auto copied = writer.writeFrom (*input, declared, abort, numCopied);

    if (! countBytes (numCopied, reason))
        return false;

    if (abort != nullptr && abort->load())
    {
        reason = "cancelled";
        return false;
    }

    // Reading stops past the declared size, so only a write error ends the copy early with fewer bytes.
    if (numCopied > declared || (copied && numCopied != declared))
    {
        reason = sizeMismatch;
        return false;
    }

    if (! copied || ! writer.commit())
    {
        reason = "couldn't write file";
        return false;
    }

    return true;
}

//==============================================================================
juce::int64 ArchiveReader::entryLimit (juce::int64 maxBytes) const noexcept
{
    return maxBytes >= 0 ? maxBytes : limits.maxEntryBytes;
}

std::unique_ptr<juce::InputStream> ArchiveReader::openEntry (int index, juce::int64 maxBytes,
                                                             juce::String& reason) const
{
    reason = checkEntry (index, maxBytes);

    if (reason.isNotEmpty())
        return nullptr;

    std::unique_ptr<juce::InputStream> input (zip->createStreamForEntry (index));

    if (input == nullptr)
        reason = damaged;

    return input;
}

bool ArchiveReader::countBytes (juce::int64 numBytes, juce::String& reason)
{
    totalBytes += numBytes;

    if (totalBytes <= limits.maxTotalBytes)
        return true;

    reason = archiveTooLarge;
    return false;
}
