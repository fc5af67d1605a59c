/*
 * Collects files and memory blocks as entries and turns them into one ZIP archive when writeTo
 * runs. Each entry passes through copyCounting into a memory block, compressed or as is, while the
 * checksum and byte count build up. Its header goes out only after that, because it precedes the
 * data and holds sizes that are not known sooner, and the output stream cannot move back. The
 * headers are kept, since the directory after the last entry repeats their fields. Every early
 * return drops the AtomicFileWriter uncommitted, which leaves the target alone.
 */
#include "core/ArchiveWriter.h"

#include <array>

#include "core/AtomicFileWriter.h"
#include "core/RegularFile.h"

namespace
{
/** The checksum a ZIP archive keeps per entry (CRC-32, polynomial 0xEDB88320). */
class Crc32
{
public:
    void update (const void* data, size_t numBytes) noexcept
    {
        static const auto table = []
        {
            std::array<juce::uint32, 256> t {};

            // Each entry is the effect of one byte's eight shifts, so update needs one lookup per
            // byte. For i = 128, seven shifts bring the set bit down to 1 and the eighth gives
            // 0xedb88320.
            for (juce::uint32 i = 0; i < 256; ++i)
            {
                auto c = i;

                for (int k = 0; k < 8; ++k)
                    c = (c & 1) != 0 ? 0xedb88320u ^ (c >> 1) : c >> 1;

                t[i] = c;
            }

            return t;
        }();

        for (auto* p = static_cast<const juce::uint8*> (data); numBytes-- > 0; ++p)
            value = table[(value ^ *p) & 0xff] ^ (value >> 8);
    }

    // The final inversion pairs with the all-ones start value: no input gives 0, and the bytes
    // "123456789" give 0xcbf43926. The running value stays untouched, so update may go on
    // afterwards.
    juce::uint32 get() const noexcept { return value ^ 0xffffffffu; }

private:
    juce::uint32 value = 0xffffffffu;
};

struct EntryHeader
{
    juce::String storedName;
    juce::Time time;
    bool deflated = false;
    juce::uint32 checksum = 0;
    // Kept in 64 bits so that writeTo can notice a value beyond 32 bits before the casts cut it.
    juce::int64 compressedSize = 0, uncompressedSize = 0, offset = 0;

    // Writes the run of fields that the local header and the directory record have in common, so
    // the two cannot disagree. The order and widths are fixed by the ZIP format.
    void writeFlagsAndSizes (juce::OutputStream& out) const
    {
        out.writeShort (10);                // version needed
        out.writeShort ((short) (1 << 11)); // UTF-8 names
        out.writeShort (deflated ? (short) 8 : (short) 0);
        // Two-second steps fit the seconds into five bits: 13:45:30 becomes 15 + (45 << 5) + (13
        // << 11) = 28079.
        out.writeShort ((short) (time.getSeconds() / 2 + (time.getMinutes() << 5) + (time.getHours() << 11)));
        // getMonth() counts from 0, the format from 1. 5 March 2024 becomes 5 + (3 << 5) + (44 <<
        // 9) = 22629; years before 1980 are stored as 1980.
        out.writeShort ((short) (time.getDayOfMonth() + ((time.getMonth() + 1) << 5) +
                                 ((juce::jmax (time.getYear(), 1980) - 1980) << 9)));
        out.writeInt ((int) checksum);
        out.writeInt ((int) (juce::uint32) compressedSize);
        out.writeInt ((int) (juce::uint32) uncompressedSize);
        out.writeShort ((short) storedName.getNumBytesAsUTF8());
        out.writeShort (0); // extra field length
    }
};

/** Copies the input into out in blocks, keeping the checksum; false on abort or a read failure. */
bool copyCounting (juce::InputStream& input, juce::OutputStream& out, Crc32& crc, juce::int64& numBytes,
                   const std::atomic<bool>& abort)
{
    juce::HeapBlock<char> buffer (65536);

    for (;;)
    {
        if (abort.load())
            return false;

        const auto numRead = input.read (buffer, 65536);

        if (numRead < 0)
            return false;

        // Zero bytes mean success only at the input's end; a read that stalls earlier counts as a
        // failure.
        if (numRead == 0)
            return input.isExhausted();

        // Checksum and count cover the bytes before compression, whatever out does with them.
        crc.update (buffer, (size_t) numRead);
        numBytes += numRead;

        if (! out.write (buffer, (size_t) numRead))
            return false;
    }
}
} // namespace

ArchiveWriter::ArchiveWriter() = default;
ArchiveWriter::~ArchiveWriter() = default;

void ArchiveWriter::addFile (const juce::File& file, const juce::String& storedName, int compressionLevel)
{
    // The time is taken now but the bytes are read in writeTo, so a file changed in between keeps
    // the earlier stamp.
    entries.add ({ file, {}, storedName, file.getLastModificationTime(), compressionLevel });
}

void ArchiveWriter::addData (const juce::MemoryBlock& data, const juce::String& storedName, juce::Time time,
                             int compressionLevel)
{
    entries.add ({ {}, data, storedName, time, compressionLevel });
}

void ArchiveWriter::addText (const juce::String& text, const juce::String& storedName, int compressionLevel)
{
    addData (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()), storedName, juce::Time::getCurrentTime(),
             compressionLevel);
}

bool ArchiveWriter::writeTo (const juce::File& target, juce::Atomic<float>& progress, const std::atomic<bool>& abort,
                             juce::String& error) const
{
    // The plain ZIP format counts entries in 16 bits and sizes and offsets in 32 bits.
    if (entries.size() > 0xffff)
    {
        error = "Too many files for one archive.";
        return false;
    }

    AtomicFileWriter writer (target);
    auto* out = writer.getStream();

    if (out == nullptr)
    {
        error = "Couldn't open " + target.getFullPathName() + " for writing.";
        return false;
    }

    juce::Array<EntryHeader> headers;

    for (int i = 0; i < entries.size(); ++i)
    {
        progress = (float) ((i + 0.5) / entries.size());
        const auto& entry = entries.getReference (i);

        if (abort.load())
        {
            error = "The archive was cancelled.";
            return false;
        }

        std::unique_ptr<juce::InputStream> input;

        // An entry without a file was added as data.
        if (entry.file != juce::File())
        {
            // A link would put whatever it points at into the archive.
            if (! entry.file.isSymbolicLink() && RegularFile::exists (entry.file))
                input = entry.file.createInputStream();
        }
        else
        {
            // Reads the entry's block in place; entries outlives the stream.
            input = std::make_unique<juce::MemoryInputStream> (entry.data, false);
        }

        if (input == nullptr)
        {
            error = "Couldn't read " + entry.file.getFullPathName() + ".";
            return false;
        }

        // A level of 0 or less stores the bytes uncompressed.
        EntryHeader header { entry.storedName, entry.time, entry.compressionLevel > 0 };
        juce::MemoryBlock stored;
        Crc32 crc;
        bool copied = false;

        {
            // This scope must close before stored is used: the deflater writes its last bytes when
            // destroyed, and then storedOut trims the block to the length written.
            juce::MemoryOutputStream storedOut (stored, false);

            if (header.deflated)
            {
                // Raw deflate data, because a ZIP entry has no room for a zlib header and trailer.
                juce::GZIPCompressorOutputStream deflater (storedOut, entry.compressionLevel,
                                                           juce::GZIPCompressorOutputStream::windowBitsRaw);
                copied = copyCounting (*input, deflater, crc, header.uncompressedSize, abort);
            }
            else
            {
                copied = copyCounting (*input, storedOut, crc, header.uncompressedSize, abort);
            }
        }

        if (! copied)
        {
            error = abort.load() ? juce::String ("The archive was cancelled.")
                                 : "Couldn't read " + entry.file.getFullPathName() + ".";
            return false;
        }

        // The sum bounds both the entry's offset and its compressed size, as neither is negative.
        if (header.uncompressedSize > 0xffffffffLL ||
            out->getPosition() + (juce::int64) stored.getSize() > 0xffffffffLL)
        {
            error = "The archive would be too large.";
            return false;
        }

        header.checksum = crc.get();
        header.compressedSize = (juce::int64) stored.getSize();
        // Taken before the signature, since the directory must point at the header's first byte.
        header.offset = out->getPosition();

        // Results of these writes are not checked here: the stream remembers its first error, and
        // commit() then fails.
        out->writeInt (0x04034b50);
        header.writeFlagsAndSizes (*out);
        out->write (header.storedName.toRawUTF8(), header.storedName.getNumBytesAsUTF8());

        // An empty entry has no bytes to hand over, and the stream copies from the pointer it is given.
        if (! stored.isEmpty())
            out->write (stored.getData(), stored.getSize());

        headers.add (header);
    }

    const auto directoryStart = out->getPosition();

    for (const auto& header : headers)
    {
        out->writeInt (0x02014b50);
        out->writeShort (0x0014); // made by: version 2.0
        header.writeFlagsAndSizes (*out);
        out->writeShort (0); // comment length
        out->writeShort (0); // start disk
        out->writeShort (0); // internal attributes
        out->writeInt (0);   // external attributes
        out->writeInt ((int) (juce::uint32) header.offset);
        out->write (header.storedName.toRawUTF8(), header.storedName.getNumBytesAsUTF8());
    }

    const auto directoryEnd = out->getPosition();
    out->writeInt (0x06054b50);
    out->writeShort (0);
    out->writeShort (0);
    // Entries on this disk, then entries in all, equal in a one-part archive. The cast keeps the
    // bits, so 40000 is written as 0x9c40 and read back unsigned.
    out->writeShort ((short) headers.size());
    out->writeShort ((short) headers.size());
    out->writeInt ((int) (directoryEnd - directoryStart));
    out->writeInt ((int) directoryStart);
    out->writeShort (0);

    // The last look at abort comes before commit(), which would replace the target.
    if (abort.load() || ! writer.commit())
    {
        error = abort.load() ? juce::String ("The archive was cancelled.")
                             : "Couldn't write " + target.getFullPathName() + ".";
        return false;
    }

    progress = 1.0f;
    return true;
}
