#include "content/KeptItemWork.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <utility>
#include <vector>

#include "content/DirectoryContent.h"
#include "content/ItemFiles.h"
#include "core/EditOrder.h"
#include "core/KeptChangesFiles.h"
#include "core/WorkerMessageLock.h"

namespace
{
const juce::Identifier workTag { "Work" }, saveTag { "Save" }, renameTag { "Rename" }, editedFromTag { "EditedFrom" },
    tagTag { "Tag" }, nameAttribute { "name" }, targetAttribute { "target" }, digestAttribute { "digest" },
    contentAttribute { "content" }, timeAttribute { "time" }, fromAttribute { "from" }, toAttribute { "to" },
    authorAttribute { "author" }, descAttribute { "desc" }, numberAttribute { "number" }, keptAttribute { "kept" };

/** The files of kept work beside the folder: of a name of their own, apart from the edits kept beside it. */
juce::File getTarget (const juce::File& folder)
{
    return folder.getSiblingFile ("Work for " + folder.getFileName());
}

bool keep (const juce::File& folder, std::unique_ptr<juce::XmlElement> work, juce::Array<juce::File>* written)
{
    // Each in a file of its own, as it is handed over: the files of one moment are read back in the order kept.
    static std::atomic<juce::int64> lastNumber { 0 };
    work->setAttribute (numberAttribute, juce::String (++lastNumber));
    work->setAttribute (keptAttribute, juce::String (EditOrder::next()));
    juce::XmlElement changes (workTag);
    changes.addChildElement (work.release());
    return KeptChangesFiles::keep (getTarget (folder), changes, written);
}

/** What makes the kept work unfit to make through the source, as a sentence; empty when nothing. */
juce::String check (DirectoryContent& source, const juce::XmlElement& kept)
{
    for (const auto* work : kept.getChildIterator())
    {
        for (const auto& attribute : { nameAttribute, targetAttribute, fromAttribute, toAttribute })
            if (work->hasAttribute (attribute))
                if (const auto name = work->getStringAttribute (attribute); ! ItemFiles::isValidItemName (name))
                    return "It names a preset \"" + name.substring (0, 100) + "\" that cannot be a file's.";

        // Only what reads whole as a preset is written: anything else would leave an empty one in its place.
        juce::String error;

        if (work->hasTagName (saveTag) && ! source.readsAsItem (work->getStringAttribute (contentAttribute), error))
            return "Its save of \"" + work->getStringAttribute (nameAttribute).substring (0, 100) +
                   "\" holds what is not a preset. " + error;
    }

    return {};
}

HandedOverItemWrites::Save readSave (const juce::XmlElement& xml)
{
    HandedOverItemWrites::Save save;
    save.itemName = xml.getStringAttribute (nameAttribute);
    save.content = xml.getStringAttribute (contentAttribute);
    save.takenMs = xml.getStringAttribute (timeAttribute).getLargeIntValue();

    // Kept by an earlier version, a save does not say what it may replace: it replaces nothing.
    if (xml.hasAttribute (targetAttribute) && xml.hasAttribute (digestAttribute))
        save.target = { xml.getStringAttribute (targetAttribute), xml.getStringAttribute (digestAttribute) };

    if (const auto* edited = xml.getChildByName (editedFromTag))
    {
        ItemAttributes attributes;
        attributes.author = edited->getStringAttribute (authorAttribute);
        attributes.desc = edited->getStringAttribute (descAttribute);

        for (const auto* tag : edited->getChildWithTagNameIterator (tagTag.toString()))
            attributes.tags.add (tag->getStringAttribute (nameAttribute));

        save.editedFrom = attributes;
    }

    return save;
}

/** One kept work and the file that keeps it. */
struct KeptWork
{
    juce::File file;
    const juce::XmlElement* work;
};

/** The work of the files, in the order it was kept. */
std::vector<KeptWork> inOrder (const std::vector<KeptChangesFiles::Kept>& kept)
{
    std::vector<KeptWork> works;

    for (const auto& [file, changes] : kept)
        for (const auto* work : changes->getChildIterator())
            works.push_back ({ file, work });

    const auto key = [] (const KeptWork& one)
    {
        return std::pair (one.work->getStringAttribute (keptAttribute).getLargeIntValue(),
                          one.work->getStringAttribute (numberAttribute).getLargeIntValue());
    };

    std::stable_sort (works.begin(), works.end(), [&key] (auto& a, auto& b) { return key (a) < key (b); });
    return works;
}

/** Makes one kept work through its source; a refusal is told as a change made earlier. */
void makeKept (DirectoryContent& source, const HandedOverItemWrites::Origin& origin, const juce::XmlElement& work)
{
    if (work.hasTagName (saveTag))
    {
        auto save = readSave (work);
        EditOrder::seen (save.takenMs);

        if (const auto made = HandedOverItemWrites::makeSave (origin, &source, save, nullptr); made.failed())
            source.refuseKeptChanges ({ save.itemName }, "Its save, which waited for the folder when the plug-in "
                                                         "closed, could not be made: " +
                                                             made.getErrorMessage());
    }
    else if (work.hasTagName (renameTag))
    {
        const auto oldName = work.getStringAttribute (fromAttribute);
        const auto newName = work.getStringAttribute (toAttribute);

        // Told as any change of a preset that went meanwhile.
        if (! source.isItemThere (oldName))
            source.refuseKeptChanges ({ oldName });
        else if (const auto made = source.makeHandedOverRename (oldName, newName); made.failed())
            source.refuseKeptChanges ({ oldName }, "Its rename to \"" + newName +
                                                       "\", which waited for the folder when the plug-in closed, "
                                                       "could not be made: " +
                                                       made.getErrorMessage());
    }
}
} // namespace

bool KeptItemWork::keepSave (const juce::File& folder, const HandedOverItemWrites::Save& save,
                             juce::Array<juce::File>* written)
{
    auto xml = std::make_unique<juce::XmlElement> (saveTag);
    xml->setAttribute (nameAttribute, save.itemName);
    xml->setAttribute (timeAttribute, juce::String (save.takenMs));
    xml->setAttribute (contentAttribute, save.content);

    if (! save.target.isNothing())
    {
        xml->setAttribute (targetAttribute, save.target.itemName);
        xml->setAttribute (digestAttribute, save.target.digest);
    }

    if (save.editedFrom.has_value())
    {
        auto* edited = xml->createNewChildElement (editedFromTag);
        edited->setAttribute (authorAttribute, save.editedFrom->author);
        edited->setAttribute (descAttribute, save.editedFrom->desc);

        // One element each: a tag may hold any character.
        for (const auto& tag : save.editedFrom->tags)
            edited->createNewChildElement (tagTag)->setAttribute (nameAttribute, tag);
    }

    return keep (folder, std::move (xml), written);
}

bool KeptItemWork::keepRename (const juce::File& folder, const juce::String& oldName, const juce::String& newName,
                               juce::Array<juce::File>* written)
{
    auto rename = std::make_unique<juce::XmlElement> (renameTag);
    rename->setAttribute (fromAttribute, oldName);
    rename->setAttribute (toAttribute, newName);
    return keep (folder, std::move (rename), written);
}

bool KeptItemWork::isAnyKept (const juce::File& folder)
{
    return KeptChangesFiles::hasAny (getTarget (folder));
}

HandedOverWrites::Write KeptItemWork::make (const HandedOverItemWrites::Origin& origin)
{
    const auto make = [origin]
    {
        const auto target = getTarget (origin.folder);

        // With the message thread held off throughout: the source is there for all of it, and each is made as the
        // source makes work handed over. Read under the folder's lock, which whoever else makes them takes too.
        WorkerMessageLock::run (
            [&]
            {
                auto* source = origin.source->load();

                if (source == nullptr)
                    return true;

                const auto kept = KeptChangesFiles::read (target, [source] (const juce::XmlElement& work)
                                                          { return check (*source, work); });
                const auto works = inOrder (kept);

                // Each file goes once its work is made or told: a kill meanwhile leaves only what is left to do.
                std::map<juce::File, int> numLeft;

                for (const auto& one : works)
                    ++numLeft[one.file];

                for (const auto& [file, work] : works)
                {
                    makeKept (*source, origin, *work);

                    if (--numLeft[file] == 0)
                        KeptChangesFiles::remove (juce::Array<juce::File> { file });
                }

                return true;
            });

        return juce::Result::ok();
    };

    // Kept already: what is not made stays for the next start.
    return { origin.folder, "Making the work kept beside \"" + origin.folder.getFileName() + "\"", make, nullptr,
             [] { return true; } };
}
