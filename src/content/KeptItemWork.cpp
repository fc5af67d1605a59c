#include "content/KeptItemWork.h"

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

#include "content/ContentSource.h"
#include "content/ItemFiles.h"
#include "core/KeptChangesFiles.h"
#include "core/WorkerMessageLock.h"

namespace
{
const juce::Identifier workTag { "Work" }, saveTag { "Save" }, renameTag { "Rename" }, editedFromTag { "EditedFrom" },
    tagTag { "Tag" }, nameAttribute { "name" }, meantAttribute { "meant" }, contentAttribute { "content" },
    timeAttribute { "time" }, fromAttribute { "from" }, toAttribute { "to" }, authorAttribute { "author" },
    descAttribute { "desc" }, numberAttribute { "number" }, keptAttribute { "kept" };

/** The files of kept work beside the folder: of a name of their own, apart from the edits kept beside it. */
juce::File getTarget (const juce::File& folder)
{
    return folder.getSiblingFile ("Work for " + folder.getFileName());
}

bool keep (const juce::File& folder, std::unique_ptr<juce::XmlElement> work)
{
    // Each in a file of its own, as it is handed over: the files of one moment are read back in the order kept.
    static std::atomic<juce::int64> lastNumber { 0 };
    work->setAttribute (numberAttribute, juce::String (++lastNumber));
    work->setAttribute (keptAttribute, juce::String (juce::Time::currentTimeMillis()));
    juce::XmlElement changes (workTag);
    changes.addChildElement (work.release());
    return KeptChangesFiles::keep (getTarget (folder), changes);
}

/** What makes the kept work unfit to make, as a sentence; empty when nothing. */
juce::String check (const juce::XmlElement& kept)
{
    for (const auto* work : kept.getChildIterator())
    {
        for (const auto& attribute : { nameAttribute, meantAttribute, fromAttribute, toAttribute })
            if (work->hasAttribute (attribute))
                if (const auto name = work->getStringAttribute (attribute); ! ItemFiles::isValidItemName (name))
                    return "It names a preset \"" + name.substring (0, 100) + "\" that cannot be a file's.";
    }

    return {};
}

std::optional<ItemAttributes> readEditedFrom (const juce::XmlElement& save)
{
    const auto* xml = save.getChildByName (editedFromTag);

    if (xml == nullptr)
        return std::nullopt;

    ItemAttributes attributes;
    attributes.author = xml->getStringAttribute (authorAttribute);
    attributes.desc = xml->getStringAttribute (descAttribute);

    for (const auto* tag : xml->getChildWithTagNameIterator (tagTag.toString()))
        attributes.tags.add (tag->getStringAttribute (nameAttribute));

    return attributes;
}

/** The work of the files, in the order it was kept. */
std::vector<const juce::XmlElement*> inOrder (const std::vector<KeptChangesFiles::Kept>& kept)
{
    std::vector<const juce::XmlElement*> works;

    for (const auto& [file, changes] : kept)
        for (const auto* work : changes->getChildIterator())
            works.push_back (work);

    const auto key = [] (const juce::XmlElement* work)
    {
        return std::pair (work->getStringAttribute (keptAttribute).getLargeIntValue(),
                          work->getStringAttribute (numberAttribute).getLargeIntValue());
    };

    std::stable_sort (works.begin(), works.end(), [&key] (auto* a, auto* b) { return key (a) < key (b); });
    return works;
}

/** Makes one kept work through its source; a refusal is told as a change made earlier. */
void makeKept (ContentSource& source, const juce::XmlElement& work)
{
    const auto nowMs = juce::Time::currentTimeMillis();

    if (work.hasTagName (saveTag))
    {
        const auto itemName = work.getStringAttribute (nameAttribute);
        const auto made = source.makeHandedOverSave (
            itemName, readEditedFrom (work), work.getStringAttribute (contentAttribute),
            std::min (work.getStringAttribute (timeAttribute).getLargeIntValue(), nowMs));

        if (made.failed())
            source.refuseKeptChanges ({ itemName }, "Its save, which waited for the folder when the plug-in "
                                                    "closed, could not be made: " + made.getErrorMessage());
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
                                                       "could not be made: " + made.getErrorMessage());
    }
}
} // namespace

bool KeptItemWork::keepSave (const juce::File& folder, const juce::String& itemName, const juce::String& meant,
                             const std::optional<ItemAttributes>& editedFrom, const juce::String& content,
                             juce::int64 takenMs)
{
    auto save = std::make_unique<juce::XmlElement> (saveTag);
    save->setAttribute (nameAttribute, itemName);
    save->setAttribute (meantAttribute, meant);
    save->setAttribute (timeAttribute, juce::String (takenMs));
    save->setAttribute (contentAttribute, content);

    if (editedFrom.has_value())
    {
        auto* xml = save->createNewChildElement (editedFromTag);
        xml->setAttribute (authorAttribute, editedFrom->author);
        xml->setAttribute (descAttribute, editedFrom->desc);

        // One element each: a tag may hold any character.
        for (const auto& tag : editedFrom->tags)
            xml->createNewChildElement (tagTag)->setAttribute (nameAttribute, tag);
    }

    return keep (folder, std::move (save));
}

bool KeptItemWork::keepRename (const juce::File& folder, const juce::String& oldName, const juce::String& newName)
{
    auto rename = std::make_unique<juce::XmlElement> (renameTag);
    rename->setAttribute (fromAttribute, oldName);
    rename->setAttribute (toAttribute, newName);
    return keep (folder, std::move (rename));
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

                const auto kept = KeptChangesFiles::read (target, check);

                for (const auto* work : inOrder (kept))
                    makeKept (*source, *work);

                KeptChangesFiles::remove (kept);
                return true;
            });

        return juce::Result::ok();
    };

    // Kept already: what is not made stays for the next start.
    return { origin.folder, "Making the work kept beside \"" + origin.folder.getFileName() + "\"", make, nullptr,
             [] { return true; } };
}
