#pragma once

#include <cstring>
#include <vector>

#include <juce_core/juce_core.h>

/** One entry of a hand-made ZIP archive. Everything a hostile archive may lie about is settable: the name as
    stored, the Unix file type in the external attributes, the declared size and whether the bytes are deflated.
*/
struct TestArchiveEntry
{
    juce::String name;
    juce::MemoryBlock data;
    juce::uint32 unixMode = 0100644u; // 0120777 makes a symbolic link, whose data is the link's target
    juce::int64 declaredSize = -1;    // -1: the real size of data
    bool deflate = false;

    static TestArchiveEntry text (const juce::String& name, const juce::String& text)
    {
        return { name, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()) };
    }
};

/** The bytes of a ZIP archive holding the entries as given (written by hand: JUCE's builder cannot make most of
    the lies above). Checksums are left 0, which JUCE's reader does not check.
*/
inline juce::MemoryBlock makeTestArchive (const std::vector<TestArchiveEntry>& entries)
{
    juce::MemoryOutputStream archive, directory;

    for (const auto& entry : entries)
    {
        juce::MemoryBlock stored;

        if (entry.deflate)
        {
            juce::MemoryOutputStream compressed (stored, false);
            juce::GZIPCompressorOutputStream deflater (compressed, 9, juce::GZIPCompressorOutputStream::windowBitsRaw);
            deflater.write (entry.data.getData(), entry.data.getSize());
            deflater.flush();
        }
        else
        {
            stored = entry.data;
        }

        const auto declared = entry.declaredSize >= 0 ? entry.declaredSize : (juce::int64) entry.data.getSize();
        const auto offset = (int) archive.getPosition();
        // The name's bytes as they are, counted without decoding them: some tests store names that are not UTF-8.
        const auto nameLength = (short) std::strlen (entry.name.toRawUTF8());
        const short method = entry.deflate ? 8 : 0;

        auto writeCommon = [&] (juce::OutputStream& out)
        {
            out.writeShort (0x0800); // flags: UTF-8 names
            out.writeShort (method);
            out.writeShort (0);  // time
            out.writeShort (33); // date: 1980-01-01
            out.writeInt (0);    // checksum
            out.writeInt ((int) stored.getSize());
            out.writeInt ((int) (juce::uint32) declared);
            out.writeShort (nameLength);
            out.writeShort (0); // extra field
        };

        archive.writeInt (0x04034b50);
        archive.writeShort (20);
        writeCommon (archive);
        archive.write (entry.name.toRawUTF8(), (size_t) nameLength);
        archive.write (stored.getData(), stored.getSize());

        directory.writeInt (0x02014b50);
        directory.writeShort (0x0314); // made on Unix
        directory.writeShort (20);
        writeCommon (directory);
        directory.writeShort (0); // comment
        directory.writeShort (0); // disk
        directory.writeShort (0); // internal attributes
        directory.writeInt ((int) (entry.unixMode << 16));
        directory.writeInt (offset);
        directory.write (entry.name.toRawUTF8(), (size_t) nameLength);
    }

    const auto directoryStart = (int) archive.getPosition();
    archive << directory.getMemoryBlock();
    archive.writeInt (0x06054b50);
    archive.writeShort (0);
    archive.writeShort (0);
    archive.writeShort ((short) entries.size());
    archive.writeShort ((short) entries.size());
    archive.writeInt ((int) directory.getDataSize());
    archive.writeInt (directoryStart);
    archive.writeShort (0);
    return archive.getMemoryBlock();
}

/** Writes makeTestArchive's bytes into the file and returns it. */
inline juce::File writeTestArchive (const juce::File& file, const std::vector<TestArchiveEntry>& entries)
{
    const auto bytes = makeTestArchive (entries);
    file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}
