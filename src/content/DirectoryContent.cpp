#include "content/DirectoryContent.h"

#include <cerrno>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "content/ContentHost.h"
#include "content/ItemAttributes.h"
#include "content/ItemFiles.h"
#include "core/AtomicFileWriter.h"
#include "core/DamagedFile.h"
#include "core/FileRename.h"
#include "core/FileUpdateLock.h"
#include "core/FolderListingCache.h"
#include "core/KeptChangesFiles.h"
#include "core/LetterCase.h"
#include "core/OutsideXmlReader.h"
#include "core/RegularFile.h"
#include "core/SafeFileName.h"

namespace
{
constexpr juce::int64 nanosecondsPerMillisecond = 1000000;

// How long one pass may write what other instances kept, so that it never holds the message loop for long.
constexpr double keptEditsPassMs = 50.0;
} // namespace

DirectoryContent::DirectoryContent (ContentHost& hostToUse, const juce::String& sourceName, int contentType,
                                    const juce::File& folderToUse, const juce::String& extension)
    : ContentSource (hostToUse, sourceName, contentType, false, true, true), folder (folderToUse),
      itemExtension (extension)
{
    keptEditsLeft.onNotify = [this]
    {
        if (const FileUpdateLock lock (folder, 0); lock.isLocked())
            writeKeptEdits();

        requestRescan (false);
    };
}

DirectoryContent::~DirectoryContent()
{
    // Here isItemThere still answers for this folder, so the marks and tags kept for gone names are not written.
    saveUserDataAtClose();
}

juce::String DirectoryContent::getLocation (const juce::String& itemName) const
{
    return "dir/" + folder.getFileName() + "/" + itemName;
}

juce::String DirectoryContent::getFileExtensions() const
{
    juce::StringArray extensions (itemExtension);
    extensions.addArray (extraExtensions);
    return extensions.joinIntoString (";");
}

juce::File DirectoryContent::getItemFile (const juce::String& itemName) const
{
    return isInFolder (itemName) ? ItemFiles::findChildFile (folder, itemName + itemExtension) : juce::File();
}

bool DirectoryContent::isItemThere (const juce::String& itemName) const
{
    return RegularFile::exists (findItemFileSpelledSo (itemName));
}

juce::File DirectoryContent::findItemFileSpelledSo (const juce::String& itemName) const
{
    return isInFolder (itemName) ? ItemFiles::findChildFileSpelledSo (folder, itemName, itemExtension) : juce::File();
}

bool DirectoryContent::isInFolder (const juce::String& itemName) const
{
    // Names come from other files too: one with a separator or "..", or an absolute path, names no file of the folder.
    const auto fileName = itemName + itemExtension;
    const auto child = folder.getChildFile (fileName);
    return itemName.isNotEmpty() && child.getParentDirectory() == folder && child.getFileName() == fileName;
}

juce::File DirectoryContent::getNewItemFile (const juce::String& itemName) const
{
    if (! ItemFiles::isValidItemName (itemName))
        return {};

    return SafeFileName::getChild (folder, itemName + itemExtension, true);
}

//======================================================================================================================
void DirectoryContent::scan (bool force)
{
    // Changes an instance kept beside the folder when it closed are written at the first chance, so this first read
    // shows them; while another instance holds the lock, its next write takes them.
    if (! std::exchange (keptEditsLookedFor, true) && KeptChangesFiles::hasAny (folder))
        if (const FileUpdateLock lock (folder, 0); lock.isLocked())
            writeKeptEdits();

    // Other instances add, rename and delete files too: a folder that changed since the last scan is read again.
    const auto stamp = FileStamp::of (folder);

    if (! force && stamp == scannedStamp)
        return;

    ItemList found;
    std::unordered_map<juce::String, ReadFile> read;

    // Only files that changed since they were last read are read again: a folder of thousands is read at each change.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
    {
        const auto file = entry.getFile();

        if (! ItemFiles::hasExtension (file, { itemExtension }) || ! RegularFile::exists (file))
            continue;

        const auto fileStamp = FileStamp::of (file);
        const auto known = readFiles.find (file.getFileName());
        auto item = known != readFiles.end() && known->second.stamp == fileStamp ? known->second.item : makeItem (file);
        found.add (item);
        read.insert_or_assign (file.getFileName(), ReadFile { fileStamp, std::move (item) });
    }

    readFiles.swap (read);

    // Changes not written yet show as they will be once written.
    for (auto& item : found)
        item.attributes = keptEdits.applyTo (item.name, item.attributes);

    // The results pane points into the list until its next search: while the folder holds the same files in the same
    // order, the items stay where they are and only take what their files hold now.
    auto isSameFileList = found.size() == items.size();

    for (int i = 0; isSameFileList && i < found.size(); ++i)
        isSameFileList = found.getReference (i).name == items.getReference (i).name;

    if (isSameFileList)
        for (int i = 0; i < found.size(); ++i)
            items.getReference (i) = found.getReference (i);
    else
        items.swapWith (found);

    // File times advance in clock ticks of a few milliseconds, so a change in the tick of this scan would leave the
    // time as it is: while the time is that recent, the next scan reads the folder again.
    const auto ageMs = juce::Time::currentTimeMillis() - stamp.modifiedNs / nanosecondsPerMillisecond;
    scannedStamp = ageMs > recentChangeMs ? stamp : FileStamp();
}

bool DirectoryContent::applyItem (ContentItem* item, juce::String& error)
{
    const auto file = findItemFileSpelledSo (item->name);

    // Gone meanwhile: no other spelling of the name is loaded instead, and the list shows the folder as it is.
    if (! RegularFile::exists (file))
    {
        requestRescan (true);
        return false;
    }

    return loadFile (file, error);
}

bool DirectoryContent::restoreSnapshot (const juce::String& snapshot)
{
    return restoreStateText (snapshot);
}

bool DirectoryContent::writeItemTags (const juce::String& itemName, const juce::StringArray& tags)
{
    return editItem (itemName, [&tags] (ItemAttributes& attributes) { attributes.tags = tags; });
}

bool DirectoryContent::writeItemAuthor (const juce::String& itemName, const juce::String& author)
{
    return editItem (itemName, [&author] (ItemAttributes& attributes) { attributes.author = author; });
}

bool DirectoryContent::writeItemDescription (const juce::String& itemName, const juce::String& description)
{
    return editItem (itemName, [&description] (ItemAttributes& attributes) { attributes.desc = description; });
}

bool DirectoryContent::renameItemData (const juce::String& oldName, const juce::String& newName)
{
    const auto newFile = getNewItemFile (newName);
    const auto oldFile = findItemFileSpelledSo (oldName);

    if (oldName == newName || newFile == juce::File() || ! RegularFile::exists (oldFile))
        return false;

    // A change of letter case only moves the file onto its own new spelling.
    if (! LetterCase::isSameIgnoringCase (oldName, newName) && getItemFile (newName).exists())
        return false;

    juce::File strayName;

    if (! FileRename::withoutReplacing (oldFile, newFile, &strayName))
    {
        writeReports.setProblem (describeFailedRename (errno, oldFile, newFile, strayName));
        FolderListingCache::forget (folder);
        return false;
    }

    FolderListingCache::fileRemoved (oldFile);
    FolderListingCache::fileAdded (newFile);
    keptEdits.rename (oldName, newName);
    return true;
}

WriteProblem DirectoryContent::describeFailedRename (int errorNumber, const juce::File& oldFile,
                                                     const juce::File& newFile, const juce::File& strayName)
{
    if (strayName == juce::File())
        return WriteProblem::fromErrorNumber (errorNumber, newFile);

    // The step back failed too: the list shows the file where it is, and the user learns how it came there.
    requestRescan (true);
    const auto where = juce::String (oldFile.existsAsFile() ? "It also has the name \"" : "It now has the name \"") +
                       strayName.getFileName() + "\".";
    return { WriteProblem::Kind::refused, folder, juce::String (std::strerror (errorNumber)) + ". " + where };
}

bool DirectoryContent::deleteItemData (ContentItem* item)
{
    const auto file = findItemFileSpelledSo (item->name);

    // Gone meanwhile: nothing is deleted, not another spelling of the name either, and the list shows the folder as it
    // is. (A missing file counts as deleted for juce::File::deleteFile.)
    if (file == juce::File())
    {
        requestRescan (true);
        return false;
    }

    if (! file.deleteFile())
    {
        writeReports.setProblem (WriteProblem::fromErrorNumber (errno, file));
        return false;
    }

    FolderListingCache::fileRemoved (file);
    keptEdits.remove (item->name);
    return true;
}

bool DirectoryContent::createItem (const juce::String& itemName)
{
    const auto file = getNewItemFile (itemName);

    if (file == juce::File() || getItemFile (itemName).exists())
        return false;

    if (! folder.createDirectory() || ! writeCurrentState (file, std::nullopt))
    {
        writeReports.setProblem (WriteProblem::fromErrorNumber (errno, file));
        return false;
    }

    FolderListingCache::fileAdded (file);
    items.add (makeItem (file));
    return true;
}

bool DirectoryContent::overwriteItem (const juce::String& itemName, const std::optional<ItemAttributes>& editedFrom)
{
    const auto file = findItemFileSpelledSo (itemName);

    if (! RegularFile::exists (file))
        return false;

    if (! writeCurrentState (file, editedFrom))
    {
        writeReports.setProblem (WriteProblem::fromErrorNumber (errno, file));
        return false;
    }

    if (auto* item = findItemSpelledSo (itemName))
    {
        const auto fresh = makeItem (file);
        item->name = fresh.name;
        item->attributes = fresh.attributes;
    }

    return true;
}

bool DirectoryContent::importItem (const juce::File& source, const juce::String& itemName)
{
    const auto target = getNewItemFile (itemName);

    if (target == juce::File() || findItem (itemName) != nullptr)
        return false;

    if (! folder.createDirectory())
    {
        writeReports.setProblem (WriteProblem::ofFolder (folder));
        return false;
    }

    // Written beside the target, then given its name without replacing anything: a file that took the name meanwhile,
    // from a program that does not take the folder's lock, stays as it is.
    const auto staged = AtomicFileWriter::makeTemporarySibling (target);
    juce::String error;
    const auto written = importFileAs (source, staged, error);

    if (written == FileWrite::refused)
    {
        refuseImport (error);
        return false;
    }

    if (written == FileWrite::failed || ! FileRename::withoutReplacing (staged, target))
    {
        const auto errorNumber = errno;
        staged.deleteFile();

        if (errorNumber != EEXIST)
        {
            writeReports.setProblem (WriteProblem::fromErrorNumber (errorNumber, target));
            return false;
        }

        requestRescan (true);
        refuseImport ("Another program added a file named \"" + target.getFileName() +
                      "\" to the folder while this one was written; that file is left as it is.");
        return false;
    }

    FolderListingCache::fileAdded (target);
    auto item = makeItem (target);
    items.add (item);
    readFiles.insert_or_assign (target.getFileName(), ReadFile { FileStamp::of (target), std::move (item) });
    return true;
}

juce::File DirectoryContent::exportItem (const juce::String& itemName, const juce::File& destination)
{
    const auto file = findItemFileSpelledSo (itemName);
    const auto target =
        ItemFiles::isValidItemName (itemName)
            ? SafeFileName::getChild (SafeFileName::getChild (destination, getName()), itemName + itemExtension, true)
            : juce::File();

    if (target == juce::File() || ! RegularFile::exists (file) || ! AtomicFileWriter::copyFile (file, target))
        return {};

    return target;
}

juce::String DirectoryContent::getItemText (const juce::String& itemName)
{
    juce::String text, error;
    return OutsideXmlReader::readTextFile (findItemFileSpelledSo (itemName), text, error) ? text : juce::String();
}

juce::String DirectoryContent::takeSnapshot()
{
    return getCurrentStateText();
}

bool DirectoryContent::cleanItem (const juce::String& itemName)
{
    const auto file = findItemFileSpelledSo (itemName);

    if (! RegularFile::exists (file))
        return false;

    juce::String text, error;

    if (! OutsideXmlReader::readTextFile (file, text, error))
        return false;

    // The modified marker "*" may have been saved into a value text or the name; it never belongs there.
    text = text.replace ("value=\"*", "value=\"").replace ("name=\"*", "name=\"");
    return AtomicFileWriter::replaceWithText (file, text);
}

//======================================================================================================================
void DirectoryContent::itemsLocked()
{
    writeKeptEdits();
}

juce::StringArray DirectoryContent::getNamesInUse()
{
    auto names = ContentSource::getNamesInUse();

    // A folder or any other entry of an item file's name keeps the name from a new file too. Read off the names
    // alone: an import asks this for every file it takes, of a folder that may hold thousands.
    for (const auto& fileName : FolderListingCache::getNames (folder))
        if (const auto dot = fileName.lastIndexOfChar ('.');
            dot >= 0 && fileName.substring (dot).equalsIgnoreCase (itemExtension))
            names.add (fileName.substring (0, dot));

    return names;
}

void DirectoryContent::writeKeptEditsAtClose()
{
    // After a restore, the restored files stay as they are.
    if (keptEdits.isEmpty() || host.isRestoredFromBackup())
        return;

    const FolderListingCache::Scope oneListing;

    // Nobody is left to tell what fails now.
    if (const FileUpdateLock lock (folder); lock.isLocked())
        writeKeptEdits();

    if (keptEdits.isEmpty())
        return;

    // Kept beside the folder, for the next instance that writes into it or the plug-in's next start.
    if (KeptChangesFiles::keep (folder, *keptEdits.toXml()))
    {
        juce::Logger::writeToLog ("The changes to presets of \"" + folder.getFullPathName() +
                                  "\" are kept beside it for its next write.");
        return;
    }

    const juce::String reason (std::strerror (errno));

    for (const auto& itemName : keptEdits.getItemNames())
        juce::Logger::writeToLog ("The changes to \"" + folder.getChildFile (itemName + itemExtension).getFullPathName() +
                                  "\" could not be kept for later either, and are lost: " + reason);
}

bool DirectoryContent::editItem (const juce::String& itemName, const std::function<void (ItemAttributes&)>& change)
{
    // Only what this instance changed goes to the file: the attributes as this instance shows them are the start.
    auto* item = findItemNamed (itemName, true);
    const auto before =
        item != nullptr ? item->attributes : keptEdits.applyTo (itemName, makeItem (getItemFile (itemName)).attributes);
    auto after = before;
    change (after);
    keptEdits.add (itemName, before, after);

    const FileUpdateLock lock (folder);

    if (! lock.isLocked())
    {
        tellKept ({ itemName }, lock.getProblem());
        return true;
    }

    return ! writeKeptEdits().contains (itemName);
}

juce::StringArray DirectoryContent::writeKeptEdits()
{
    const FolderListingCache::Scope oneListing;
    AtomicFileWriter::removeLeftovers (folder);

    // What instances kept when they closed is written with this instance's own changes, all in the order made.
    auto keptFiles = KeptChangesFiles::read (folder);
    auto elsewhere = readKeptElsewhere (keptFiles);
    auto all = keptEdits;
    all.merge (elsewhere);

    juce::StringArray refused, failed, goneOwn, goneElsewhere;
    WriteProblem problem;
    auto isElsewhereWritten = false, isElsewhereLeft = false;
    const auto startMs = juce::Time::getMillisecondCounterHiRes();

    for (const auto& itemName : all.getItemNames())
    {
        const auto isOwn = keptEdits.contains (itemName);

        // Another instance may have kept changes of thousands: what is left after this pass stays kept in its file.
        if (! isOwn && juce::Time::getMillisecondCounterHiRes() - startMs > keptEditsPassMs)
        {
            isElsewhereLeft = true;
            continue;
        }

        const auto file = findItemFileSpelledSo (itemName);

        // A file another instance renamed or deleted meanwhile is not brought back by a change of its tags.
        if (! RegularFile::exists (file))
        {
            (isOwn ? goneOwn : goneElsewhere).add (itemName);
        }
        else
        {
            juce::String error;
            const auto result = rewriteAttributes (
                file, [&all, &itemName] (const ItemAttributes& attributes) { return all.applyTo (itemName, attributes); },
                error);

            if (result == FileWrite::failed)
            {
                problem = WriteProblem::fromErrorNumber (errno, file);
                failed.add (itemName);
                continue;
            }

            if (result == FileWrite::refused)
            {
                juce::Logger::writeToLog (error + " Its change is not written.");

                if (isOwn)
                    refuseChanges ({ itemName }, error);
                else
                    refuseKeptChanges ({ itemName }, error);

                refused.add (itemName);
            }
        }

        keptEdits.remove (itemName);
        isElsewhereWritten = isElsewhereWritten || elsewhere.contains (itemName);
        elsewhere.remove (itemName);
    }

    // Told in one go: a kept file may name thousands of presets that are gone.
    if (const auto numGone = goneOwn.size() + goneElsewhere.size(); numGone > 0)
        juce::Logger::writeToLog (juce::String (numGone) + " files of \"" + folder.getFullPathName() +
                                  "\" were renamed or deleted meanwhile: their changes are not written.");

    refuseChanges (goneOwn);
    refuseKeptChanges (goneElsewhere);
    refused.addArray (goneOwn);
    refused.addArray (goneElsewhere);

    // A kept file goes only once all it held is written or refused; what is left of them stays kept as one file.
    const auto isKeptRewritten =
        isElsewhereWritten && (elsewhere.isEmpty() || KeptChangesFiles::keep (folder, *elsewhere.toXml()));

    if (isKeptRewritten)
        KeptChangesFiles::remove (keptFiles);

    // While the kept files cannot be rewritten, another pass would only write the same changes again.
    if (isElsewhereLeft && isKeptRewritten)
        keptEditsLeft.trigger();

    // What failed here of this instance's own stays kept by it, and is kept beside the folder if it closes first.
    if (! failed.isEmpty())
        tellKept (failed, problem);

    return refused;
}

KeptItemEdits DirectoryContent::readKeptElsewhere (std::vector<KeptChangesFiles::Kept>& keptFiles)
{
    KeptItemEdits elsewhere;

    for (auto kept = keptFiles.begin(); kept != keptFiles.end();)
    {
        KeptItemEdits read;
        juce::String found;

        // The files come oldest first: of edits made at the same time, the older file's go first.
        if (KeptItemEdits::fromXml (*kept->changes, read, found))
        {
            read.merge (elsewhere);
            elsewhere = std::move (read);
            ++kept;
            continue;
        }

        // Nothing of it is written, so that no file outside the folder, or beyond what the user can type, is.
        const auto reason = "The file that kept them, \"" + kept->file.getFileName() + "\", holds " + found +
                            "; it was set aside as damaged.";

        if (DamagedFile::setAside (kept->file, FileStamp::of (kept->file), reason, true) ==
            DamagedFile::Outcome::setAside)
            FolderListingCache::fileRemoved (kept->file);

        refuseKeptChanges (KeptItemEdits::readItemNames (*kept->changes), reason);
        kept = keptFiles.erase (kept);
    }

    return elsewhere;
}

void DirectoryContent::tellKept (const juce::StringArray& itemNames, const WriteProblem& problem)
{
    if (const auto untold = keptEdits.takeUntold (itemNames); ! untold.isEmpty())
        writeReports.notSaved (UserDataKind::itemChanges, untold, problem);
}
