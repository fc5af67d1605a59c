#include "core/KeptChangesFiles.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <tuple>
#include <unistd.h>
#include <utility>

#include "core/AtomicFileWriter.h"
#include "core/DamagedFile.h"
#include "core/FileRename.h"
#include "core/FileStamp.h"
#include "core/FolderListingCache.h"
#include "core/OutsideXmlReader.h"
#include "core/RandomNameNumber.h"

namespace
{
const juce::Identifier keptChangesTag { "KeptChanges" }, fileAttribute { "file" }, partAttribute { "part" };
const juce::String keptSuffix { ".kept" }, claimSuffix { ".claim" };

// A name of at most 255 bytes with the random part, whatever the target's length.
constexpr int maxStemLength = 50;

// Random names of 64 bits collide next to never; a few tries more cost nothing.
constexpr int maxNameTries = 8;

juce::String keptPrefix (const juce::File& target)
{
    return "." + target.getFileName().substring (0, maxStemLength) + ".";
}

/** Writes the text whole under a kept name of the target that no other file has; false with errno when it could
    not. */
bool writeKeptFile (const juce::File& target, const juce::String& text, juce::Array<juce::File>& written)
{
    // Written whole under a name of its own first, the file then takes a kept name that no other file has: a kept
    // file of another instance is never replaced, and a reader never sees half of one.
    const auto staged = AtomicFileWriter::makeTemporarySibling (target);

    if (! AtomicFileWriter::replaceWithText (staged, text, false, false, "\n"))
        return false;

    for (int i = 0; i < maxNameTries; ++i)
    {
        const auto file = target.getSiblingFile (keptPrefix (target) + RandomNameNumber::draw() + keptSuffix);

        if (FileRename::withoutReplacing (staged, file))
        {
            FolderListingCache::fileAdded (file);
            written.add (file);
            return true;
        }

        if (errno != EEXIST)
            break;
    }

    const auto reason = errno;
    staged.deleteFile();
    errno = reason;
    return false;
}

/** The claim file of the target opened and locked without waiting, or -1 with errno set (EWOULDBLOCK: another
    holder has it). A claim file that this user may not create or write (a folder another user made, or a read-only
    one) locks as well as our own: flock() needs only read access. create: made when missing. */
int lockKeptClaim (const juce::File& target, bool create)
{
    // O_NOFOLLOW: a link planted in its place must not make us create or lock a file elsewhere.
    const auto claimPath =
        target.getSiblingFile (keptPrefix (target).dropLastCharacters (1) + claimSuffix).getFullPathName();
    const auto* path = claimPath.toRawUTF8();
    auto descriptor = create ? ::open (path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644) : -1;

    if (descriptor < 0)
        descriptor = ::open (path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);

    if (descriptor < 0)
        return -1;

    // flock() locks per open file, so two instances in one process exclude each other as two processes do.
    if (::flock (descriptor, LOCK_EX | LOCK_NB) != 0)
    {
        const auto reason = errno;
        ::close (descriptor);
        errno = reason;
        return -1;
    }

    return descriptor;
}

/** The root element's text, "<KeptChanges file=... part=...>", and its end: the changes go between. */
std::pair<juce::String, juce::String> rootTags (const juce::File& target, int part)
{
    juce::XmlElement root (keptChangesTag);
    root.setAttribute (fileAttribute, target.getFileName());
    root.setAttribute (partAttribute, part);

    // The element alone ends with "/>": its own escaping of the name, opened instead.
    const auto empty = root.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()).trimEnd();
    return { empty.dropLastCharacters (2) + ">", "</" + keptChangesTag.toString() + ">" };
}
} // namespace

bool KeptChangesFiles::keep (const juce::File& target, const juce::XmlElement& changes,
                             juce::Array<juce::File>* written)
{
    const juce::String header ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    const auto format = juce::XmlElement::TextFormat().singleLine().withoutHeader();
    juce::Array<juce::File> files;
    juce::StringArray lines;
    auto [open, close] = rootTags (target, 0);
    auto numBytes = 0;

    // Each change on a line of its own, the file's text as the lines' bytes tell.
    const auto startFile = [&]
    {
        lines = { header + open };
        numBytes = (int) (header + open + "\n" + close).getNumBytesAsUTF8();
    };

    const auto writeFile = [&]
    {
        lines.add (close);
        std::tie (open, close) = rootTags (target, files.size() + 1);
        return writeKeptFile (target, lines.joinIntoString ("\n"), files);
    };

    startFile();
    auto isKept = true;

    for (const auto* change : changes.getChildIterator())
    {
        auto text = change->toString (format).trimEnd();
        const auto changeBytes = (int) text.getNumBytesAsUTF8() + 1;

        if (lines.size() > 1 && numBytes + changeBytes > maxFileBytes)
        {
            if (isKept = writeFile(); ! isKept)
                break;

            startFile();
        }

        lines.add (std::move (text));
        numBytes += changeBytes;
    }

    if (isKept && (lines.size() > 1 || files.isEmpty()))
        isKept = writeFile();

    // Kept whole or not at all: the owner keeps what failed itself, and must not find some of it applied twice.
    if (! isKept)
    {
        const auto reason = errno;

        for (const auto& file : files)
            if (file.deleteFile())
                FolderListingCache::fileRemoved (file);

        errno = reason;
        return false;
    }

    if (written != nullptr)
        written->addArray (files);

    return true;
}

bool KeptChangesFiles::hasAny (const juce::File& target)
{
    return ! findAll (target).isEmpty();
}

juce::Array<juce::File> KeptChangesFiles::findAll (const juce::File& target)
{
    const auto folder = target.getParentDirectory();
    const auto prefix = keptPrefix (target);
    juce::Array<juce::File> files;

    for (const auto& name : FolderListingCache::getNames (folder))
        if (name.startsWith (prefix) && name.endsWith (keptSuffix) && folder.getChildFile (name).existsAsFile())
            files.add (folder.getChildFile (name));

    return files;
}

std::vector<KeptChangesFiles::Kept> KeptChangesFiles::read (const juce::File& target, const Check& check)
{
    // A holder of the claim applies them: what it has read is deleted once it is written.
    if (Claim::isHeldElsewhere (target))
        return {};

    return read (target, findAll (target), check);
}

std::vector<KeptChangesFiles::Kept> KeptChangesFiles::read (const juce::File& target,
                                                            const juce::Array<juce::File>& files, const Check& check)
{
    struct Read
    {
        Kept kept;
        juce::Time modified;
        int part;
    };

    std::vector<Read> found;

    for (const auto& file : files)
    {
        if (juce::Thread::currentThreadShouldExit())
            break;

        // The name is shortened, so the file says which target it belongs to.
        std::unique_ptr<juce::XmlElement> xml;
        juce::String error;
        const auto stamp = FileStamp::of (file);
        const auto modified = file.getLastModificationTime();

        if (OutsideXmlReader::parseFile (file, xml, error) && ! xml->hasTagName (keptChangesTag.toString()))
            error = "\"" + file.getFileName() + "\" does not hold kept changes.";

        if (error.isEmpty() && xml->getStringAttribute (fileAttribute) != target.getFileName())
            continue;

        // One change the owner refuses makes the whole file suspect: none of it is applied.
        if (error.isEmpty() && check != nullptr)
            if (const auto problem = check (*xml); problem.isNotEmpty())
                error = "\"" + file.getFileName() + "\" holds changes that cannot be applied: " + problem;

        if (error.isNotEmpty())
        {
            if (DamagedFile::setAside (file, stamp, error, true) == DamagedFile::Outcome::setAside)
                FolderListingCache::fileRemoved (file);

            continue;
        }

        const auto part = xml->getIntAttribute (partAttribute);
        found.push_back ({ { file, std::move (xml) }, modified, part });
    }

    // Older changes first, so that a later one of the same name wins; the files of one keep in their order.
    std::stable_sort (found.begin(), found.end(),
                      [] (const Read& a, const Read& b)
                      { return a.modified != b.modified ? a.modified < b.modified : a.part < b.part; });

    std::vector<Kept> kept;

    for (auto& read : found)
        kept.push_back (std::move (read.kept));

    return kept;
}

void KeptChangesFiles::remove (const std::vector<Kept>& kept)
{
    juce::Array<juce::File> files;

    for (const auto& [file, changes] : kept)
        files.add (file);

    remove (files);
}

void KeptChangesFiles::remove (const juce::Array<juce::File>& files)
{
    for (const auto& file : files)
    {
        if (file.deleteFile())
            FolderListingCache::fileRemoved (file);
        else
            juce::Logger::writeToLog ("\"" + file.getFullPathName() +
                                      "\" could not be deleted after its changes were "
                                      "written; they may be written again.");
    }
}

//======================================================================================================================
KeptChangesFiles::Claim::~Claim()
{
    release();
}

bool KeptChangesFiles::Claim::take (const juce::File& target)
{
    if (! isHeld())
        descriptor = lockKeptClaim (target, true);

    return isHeld();
}

void KeptChangesFiles::Claim::release()
{
    if (descriptor >= 0)
        ::close (std::exchange (descriptor, -1));
}

bool KeptChangesFiles::Claim::isHeldElsewhere (const juce::File& target)
{
    const auto descriptor = lockKeptClaim (target, false);

    if (descriptor >= 0)
    {
        ::close (descriptor);
        return false;
    }

    return errno == EWOULDBLOCK;
}
