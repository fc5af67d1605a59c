#include "core/RecentChangesFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "core/AtomicFileWriter.h"
#include "core/EditOrder.h"
#include "core/OutsideXmlReader.h"
#include "core/RandomNameNumber.h"

namespace
{
const juce::Identifier headerTag { "RecentChanges" }, latestTag { "latest" }, fileAttribute { "file" },
    idAttribute { "id" }, fromAttribute { "from" }, timeAttribute { "time" };

// The latest place is in the last line of a write; a tail this long holds it whatever the changes before it.
constexpr int latestTailBytes = 4096;

// A header line is short: the file's name, a number and a place.
constexpr int maxHeaderBytes = 1024;

juce::File oldOf (const juce::File& target)
{
    return RecentChangesFile::of (target).withFileExtension ("recent.old");
}

juce::String toLine (const juce::XmlElement& element)
{
    return element.toString (juce::XmlElement::TextFormat().withoutHeader().singleLine()) + "\n";
}

/** What a file's first line says, when it is this target's. */
struct Header
{
    juce::String id; // none when the file is missing or not one of these
    juce::int64 from = 0;
};

std::unique_ptr<juce::XmlElement> parseLine (const char* start, size_t numBytes)
{
    std::unique_ptr<juce::XmlElement> element;
    juce::String error;

    // Outside input, as any file beside the user's.
    if (! OutsideXmlReader::parse (start, numBytes, "A line of recent changes", element, error))
        return nullptr;

    return element;
}

Header readHeader (const juce::File& file, const juce::File& target)
{
    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return {};

    juce::MemoryBlock bytes;
    stream.readIntoMemoryBlock (bytes, maxHeaderBytes);
    const auto* data = static_cast<const char*> (bytes.getData());
    const auto* end = std::find (data, data + bytes.getSize(), '\n');

    if (end == data + bytes.getSize())
        return {};

    const auto header = parseLine (data, (size_t) (end - data));

    if (header == nullptr || ! header->hasTagName (headerTag) ||
        header->getStringAttribute (fileAttribute) != target.getFileName())
        return {};

    return { header->getStringAttribute (idAttribute), header->getStringAttribute (fromAttribute).getLargeIntValue() };
}

/** Reads the whole lines of the file from offset on: the changes into changes, the latest places into latest. Returns
    the offset after the last whole line. */
juce::int64 readLines (const juce::File& file, juce::int64 offset,
                       std::vector<std::unique_ptr<juce::XmlElement>>& changes, juce::int64& latest)
{
    juce::FileInputStream stream (file);

    if (! stream.openedOk() || ! stream.setPosition (offset))
        return offset;

    juce::MemoryBlock bytes;
    stream.readIntoMemoryBlock (bytes);
    const auto* data = static_cast<const char*> (bytes.getData());
    const auto* const end = data + bytes.getSize();
    auto* lineStart = data;

    for (auto* lineEnd = std::find (lineStart, end, '\n'); lineEnd != end; lineEnd = std::find (lineStart, end, '\n'))
    {
        if (auto element = parseLine (lineStart, (size_t) (lineEnd - lineStart)))
        {
            if (element->hasTagName (latestTag))
                latest = juce::jmax (latest, element->getStringAttribute (timeAttribute).getLargeIntValue());
            else if (! element->hasTagName (headerTag))
                changes.push_back (std::move (element));
        }

        lineStart = lineEnd + 1;
    }

    // A line cut short is read again once a later write has ended it: it stays unread till then.
    return offset + (lineStart - data);
}

juce::String latestLine (juce::int64 latest)
{
    juce::XmlElement element (latestTag);
    element.setAttribute (timeAttribute, juce::String (latest));
    return toLine (element);
}

/** Appends the text to the file, after a line break when the last write was cut short in a line; false with errno. */
bool appendText (const juce::File& file, const juce::String& text, juce::int64& newSize)
{
    // O_NOFOLLOW: a link planted in its place must not make us write elsewhere.
    const auto descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDWR | O_APPEND | O_CLOEXEC | O_NOFOLLOW);

    if (descriptor < 0)
        return false;

    juce::MemoryOutputStream bytes;
    struct stat info;
    char last = '\n';

    if (::fstat (descriptor, &info) != 0 || (info.st_size > 0 && ::pread (descriptor, &last, 1, info.st_size - 1) != 1))
    {
        const auto error = errno;
        ::close (descriptor);
        errno = error;
        return false;
    }

    if (last != '\n')
        bytes << "\n";

    bytes << text;
    auto* data = static_cast<const char*> (bytes.getData());
    auto numLeft = bytes.getDataSize();

    while (numLeft > 0)
    {
        const auto written = ::write (descriptor, data, numLeft);

        if (written < 0 && errno == EINTR)
            continue;

        if (written <= 0)
        {
            const auto error = written < 0 ? errno : ENOSPC;
            ::close (descriptor);
            errno = error;
            return false;
        }

        data += written;
        numLeft -= (size_t) written;
    }

    newSize = info.st_size + (juce::int64) bytes.getDataSize();
    return ::close (descriptor) == 0;
}
} // namespace

juce::File RecentChangesFile::of (const juce::File& target)
{
    return target.getSiblingFile ("." + target.getFileName() + ".recent");
}

std::vector<std::unique_ptr<juce::XmlElement>> RecentChangesFile::readOn (const juce::File& target, Position& position,
                                                                          juce::int64& latest)
{
    std::vector<std::unique_ptr<juce::XmlElement>> changes;
    const auto current = of (target);
    const auto header = readHeader (current, target);

    // The file read last was replaced: what it took after the position is in the old one, when that is still it.
    if (position.fileId.isEmpty() || position.fileId != header.id)
    {
        const auto old = oldOf (target);

        if (const auto oldHeader = readHeader (old, target); oldHeader.id.isNotEmpty())
        {
            latest = juce::jmax (latest, oldHeader.from);
            readLines (old, oldHeader.id == position.fileId ? position.offset : 0, changes, latest);
        }

        position = {};
    }

    if (header.id.isNotEmpty())
    {
        latest = juce::jmax (latest, header.from);
        position = { header.id, readLines (current, position.offset, changes, latest) };
    }

    EditOrder::seen (latest);
    return changes;
}

bool RecentChangesFile::append (const juce::File& target, const std::vector<std::unique_ptr<juce::XmlElement>>& changes,
                                juce::int64 latest, Position& position)
{
    const auto current = of (target);
    juce::String lines;

    for (const auto& change : changes)
        lines << toLine (*change);

    lines << latestLine (latest);

    if (const auto header = readHeader (current, target);
        header.id.isNotEmpty() && header.id == position.fileId && header.from >= latest - keptForMs)
    {
        if (appendText (current, lines, position.offset))
            return true;

        position = {};
        return false;
    }

    // The changes in the old file are older than any writer waits with its own: it goes, and this one takes its place.
    if (current.existsAsFile() &&
        ::rename (current.getFullPathName().toRawUTF8(), oldOf (target).getFullPathName().toRawUTF8()) != 0)
    {
        position = {};
        return false;
    }

    juce::XmlElement header (headerTag);
    header.setAttribute (fileAttribute, target.getFileName());
    header.setAttribute (idAttribute, RandomNameNumber::draw());
    header.setAttribute (fromAttribute, juce::String (latest));
    const auto text = toLine (header) + lines;

    if (! AtomicFileWriter::replaceWithText (current, text, false, false, "\n"))
    {
        position = {};
        return false;
    }

    position = { header.getStringAttribute (idAttribute), (juce::int64) text.getNumBytesAsUTF8() };
    return true;
}

juce::int64 RecentChangesFile::readLatest (const juce::File& target, Latest& seen)
{
    const auto current = of (target);
    const auto stamp = FileStamp::of (current);

    if (stamp == seen.stamp || stamp == FileStamp())
        return seen.order;

    seen.stamp = stamp;
    juce::FileInputStream stream (current);

    if (! stream.openedOk())
        return seen.order;

    const auto size = stream.getTotalLength();
    stream.setPosition (juce::jmax ((juce::int64) 0, size - latestTailBytes));
    juce::MemoryBlock bytes;
    stream.readIntoMemoryBlock (bytes, latestTailBytes);

    // Bytes, not text: the tail may begin inside a character.
    const std::string_view tail (static_cast<const char*> (bytes.getData()), bytes.getSize());
    const auto marker = "<" + latestTag.toString().toStdString() + " " + timeAttribute.toString().toStdString() + "=\"";

    // The last whole mark: a write cut short after its changes leaves the one before it.
    for (auto index = tail.rfind (marker); index != std::string_view::npos;
         index = index == 0 ? std::string_view::npos : tail.rfind (marker, index - 1))
    {
        const auto lineEnd = tail.find ('\n', index);

        if (lineEnd == std::string_view::npos)
            continue;

        const auto digits = tail.substr (index + marker.size(), lineEnd - index - marker.size());

        if (digits.size() > 3 && digits.substr (digits.size() - 3) == "\"/>")
        {
            seen.order = juce::jmax (
                seen.order, juce::String (std::string (digits.substr (0, digits.size() - 3))).getLargeIntValue());
            break;
        }
    }

    EditOrder::seen (seen.order);
    return seen.order;
}
