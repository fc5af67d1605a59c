#include "core/KeptChangesFiles.h"

#include <algorithm>
#include <cerrno>

#include "core/AtomicFileWriter.h"
#include "core/DamagedFile.h"
#include "core/FileRename.h"
#include "core/FileStamp.h"
#include "core/FolderListingCache.h"
#include "core/OutsideXmlReader.h"

namespace
{
const juce::Identifier keptChangesTag { "KeptChanges" }, fileAttribute { "file" };
const juce::String keptSuffix { ".kept" };

// A name of at most 255 bytes with the random part, whatever the target's length.
constexpr int maxStemLength = 50;

// Random names of 64 bits collide next to never; a few tries more cost nothing.
constexpr int maxNameTries = 8;

juce::String keptPrefix (const juce::File& target)
{
    return "." + target.getFileName().substring (0, maxStemLength) + ".";
}

juce::Array<juce::File> findFiles (const juce::File& target)
{
    const auto folder = target.getParentDirectory();
    const auto prefix = keptPrefix (target);
    juce::Array<juce::File> files;

    for (const auto& name : FolderListingCache::getNames (folder))
        if (name.startsWith (prefix) && name.endsWith (keptSuffix) && folder.getChildFile (name).existsAsFile())
            files.add (folder.getChildFile (name));

    return files;
}
} // namespace

bool KeptChangesFiles::keep (const juce::File& target, const juce::XmlElement& changes)
{
    juce::XmlElement root (keptChangesTag);
    root.setAttribute (fileAttribute, target.getFileName());

    for (const auto* change : changes.getChildIterator())
        root.addChildElement (new juce::XmlElement (*change));

    // Written whole under a name of its own first, the file then takes a kept name that no other file has: a kept
    // file of another instance is never replaced, and a reader never sees half of one.
    const auto staged = AtomicFileWriter::makeTemporarySibling (target);

    if (! AtomicFileWriter::replaceWithText (staged, root.toString()))
        return false;

    for (int i = 0; i < maxNameTries; ++i)
    {
        const auto random = juce::String::toHexString (juce::Random::getSystemRandom().nextInt64());
        const auto file = target.getSiblingFile (keptPrefix (target) + random + keptSuffix);

        if (FileRename::withoutReplacing (staged, file))
        {
            FolderListingCache::fileAdded (file);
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

bool KeptChangesFiles::hasAny (const juce::File& target)
{
    return ! findFiles (target).isEmpty();
}

std::vector<KeptChangesFiles::Kept> KeptChangesFiles::read (const juce::File& target, const Check& check)
{
    std::vector<Kept> kept;

    for (const auto& file : findFiles (target))
    {
        // The name is shortened, so the file says which target it belongs to.
        std::unique_ptr<juce::XmlElement> xml;
        juce::String error;
        const auto stamp = FileStamp::of (file);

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

        kept.push_back ({ file, std::move (xml) });
    }

    // Older changes first, so that a later one of the same name wins.
    std::stable_sort (kept.begin(), kept.end(),
                      [] (const Kept& a, const Kept& b)
                      { return a.file.getLastModificationTime() < b.file.getLastModificationTime(); });
    return kept;
}

void KeptChangesFiles::remove (const std::vector<Kept>& kept)
{
    for (const auto& [file, changes] : kept)
    {
        if (file.deleteFile())
            FolderListingCache::fileRemoved (file);
        else
            juce::Logger::writeToLog ("\"" + file.getFullPathName() +
                                      "\" could not be deleted after its changes were "
                                      "written; they may be written again.");
    }
}
