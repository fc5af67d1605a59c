#include <algorithm>
#include <utility>
#include <vector>

#include "browser/ContentBrowser.h"
#include "browser/SavedAtClose.h"
#include "content/ContentSource.h"
#include "content/DirectoryContent.h"
#include "content/ItemFiles.h"
#include "core/FolderListingCache.h"
#include "core/LetterCase.h"
#include "ui/FrontWindow.h"
#include "ui/TextHelpers.h"

// What the browser tells the user when something asked for did not happen, and why.

namespace
{
/** The data of a user-data store, as a message names them. */
juce::String nameOf (UserDataKind what)
{
    switch (what)
    {
        case UserDataKind::favourites:
            return "favorites";
        case UserDataKind::tags:
            return "tags";
        case UserDataKind::authors:
            return "authors";
        case UserDataKind::descriptions:
            return "descriptions";
        case UserDataKind::itemChanges:
        case UserDataKind::keptItemChanges:
            break;
    }

    return "changes";
}

/** When changes that could not be written are written after all: a store writes with its next change, a folder's
    kept changes go with any change written into that folder. What still cannot be written when the plug-in closes is
    kept in a file beside its own for the next start, when they are kept so already (isKept) or, when given, that
    folder can take one. */
juce::String keptChangesNote (const juce::String& nextChange, const juce::File& keptIn, bool isKept)
{
    // A file of kept changes takes a few kilobytes.
    constexpr juce::int64 minFreeBytes = 1 << 16;
    const auto canKeep = isKept || (keptIn.isDirectory() && WriteProblem::isWritableFolder (keptIn) &&
                                    keptIn.getBytesFreeOnVolume() >= minFreeBytes);
    const auto saved = "They are kept, and saved with " + nextChange + " or when the plug-in closes";

    if (canKeep)
        return saved + ", or else the next time it starts.";

    return saved + ". If they still cannot be saved when the plug-in closes, they are lost.";
}

juce::String keptChangesNote (UserDataKind what, bool isKept)
{
    // Those made earlier were kept beside their folder from the start, and are tried again as such.
    if (what == UserDataKind::keptItemChanges)
        return "They stay kept, and are saved with the next change you make in their folder, or else the next time the "
               "plug-in starts.";

    if (what == UserDataKind::itemChanges)
        return keptChangesNote ("the next change you make in their folder", {}, isKept);

    return keptChangesNote ("your next change to these " + nameOf (what), {}, isKept);
}

/** The folder that keeps the changes a problem kept from their file: the file's own. */
juce::File folderKeepingFor (const WriteProblem& problem)
{
    switch (problem.kind)
    {
        case WriteProblem::Kind::busy:
        case WriteProblem::Kind::stillBusy:
        case WriteProblem::Kind::busyWithJob:
        case WriteProblem::Kind::cannotOpen:
        case WriteProblem::Kind::readOnlyFile:
            return problem.file.getParentDirectory();
        case WriteProblem::Kind::none:
        case WriteProblem::Kind::noFolder:
        case WriteProblem::Kind::readOnly:
        case WriteProblem::Kind::diskFull:
        case WriteProblem::Kind::refused:
            break;
    }

    // The other kinds name the folder.
    return problem.file;
}

// How often a report that waits for a write looks again.
constexpr int writeSettleMs = 50;

const juce::String keptFromEarlier { " made earlier, in this or another instance of the plug-in, could not be saved" };

juce::String listQuoted (const juce::StringArray& names)
{
    return listQuotedNames (names, SavePresetWindow::maxShownNameLength);
}

const juce::String changedMeanwhile { " meanwhile, perhaps by another instance of the plug-in. The list now shows "
                                      "the folder as it is." };

juce::String describeGone (int numItems)
{
    return juce::String (numItems == 1 ? "Its file was" : "Their files were") + " renamed or deleted" +
           changedMeanwhile;
}

/** Why the source could not write an item's file: what it found, or else what the folder tells. */
juce::String describeWriteProblem (const ContentSource& source, const juce::File& folder)
{
    const auto problem = source.getWriteProblem();
    return (problem.isProblem() ? problem : WriteProblem::ofFolder (folder)).describe();
}
} // namespace

void ContentBrowser::showFailure (const juce::String& titleText, const juce::String& what, const juce::String& reason)
{
    // A preset found missing as it was chosen (a right-click chooses it too) and then refused the action on it is
    // told once: the failure, which answers what the user did last, says what became of it.
    missingFileMessage.reset();
    showMessage (failureMessage, titleText, what + ".\n\n" + reason);
}

juce::String ContentBrowser::describeItems (const juce::StringArray& names, const juce::String& article) const
{
    const auto noun = names.size() == 1 ? getNoun() : getNounPlural();
    return article + " " + noun + " " + listQuoted (names);
}

void ContentBrowser::showUserDataFailure (ContentSource& source, UserDataKind what, const juce::StringArray& itemNames,
                                          const WriteProblem& problem)
{
    // The sources report one by one; what one action could not write is told in one message.
    unsavedReports.push_back ({ source.getDisplayName(), source.getName(), what, itemNames, problem });
    unsavedReportsNotification.trigger (1);
}

void ContentBrowser::showUnsavedReports()
{
    // A job is one action however many sources it writes: what it could not write is told once it has ended.
    if (runningJob != nullptr)
        return;

    // What a write that runs now leaves is what there is to tell.
    const auto isWriting = [this] (const UnsavedReport& report)
    {
        auto* source = sourcesManager.findSourceByName (report.sourceKey);
        return source != nullptr && source->findUnsavedChanges (report.what) == UnsavedChanges::writing;
    };

    if (std::any_of (unsavedReports.begin(), unsavedReports.end(), isWriting))
    {
        juce::Timer::callAfterDelay (writeSettleMs,
                                     [safeThis = juce::Component::SafePointer<ContentBrowser> (this)]
                                     {
                                         if (safeThis != nullptr)
                                             safeThis->unsavedReportsNotification.trigger();
                                     });
        return;
    }

    struct Paragraph
    {
        UserDataKind what;
        juce::String reason;
        juce::StringArray sourceNames, itemNames;
    };

    std::vector<Paragraph> paragraphs;
    juce::StringArray notes;

    for (const auto& report : std::exchange (unsavedReports, {}))
    {
        // Told a pass after they were made, or once a job ended: a later write may have saved them meanwhile, and
        // what is still unwritten is kept on disk by then, if it could be.
        auto* source = sourcesManager.findSourceByName (report.sourceKey);
        auto isKept = false;

        if (const auto* folderSource = dynamic_cast<const DirectoryContent*> (source);
            report.what == UserDataKind::itemChanges)
        {
            isKept = folderSource != nullptr && folderSource->areEditsKept (report.itemNames);
        }
        else if (report.what != UserDataKind::keptItemChanges && source != nullptr)
        {
            const auto unsaved = source->findUnsavedChanges (report.what);

            if (unsaved == UnsavedChanges::none)
                continue;

            isKept = unsaved == UnsavedChanges::kept;
        }

        const auto reason = report.problem.describe();
        auto paragraph =
            std::find_if (paragraphs.begin(), paragraphs.end(),
                          [&] (const Paragraph& p) { return p.what == report.what && p.reason == reason; });

        if (paragraph == paragraphs.end())
            paragraph = paragraphs.insert (paragraphs.end(), { report.what, reason, {}, {} });

        paragraph->sourceNames.addIfNotAlreadyThere (report.sourceName);
        paragraph->itemNames.mergeArray (report.itemNames);
        notes.addIfNotAlreadyThere (keptChangesNote (report.what, isKept));
    }

    if (paragraphs.empty())
        return;

    juce::StringArray texts;

    for (auto& paragraph : paragraphs)
    {
        paragraph.sourceNames.sort (true);
        const auto& names = paragraph.itemNames;
        const auto items =
            names.size() == 1 ? describeItems (names, "the") : juce::String (names.size()) + " " + getNounPlural();

        if (paragraph.what == UserDataKind::itemChanges)
            texts.add ("Your changes to " + items + " could not be saved.\n\n" + paragraph.reason);
        else if (paragraph.what == UserDataKind::keptItemChanges)
            texts.add ("Changes to " + items + keptFromEarlier + ".\n\n" + paragraph.reason);
        else
            texts.add ("The " + nameOf (paragraph.what) + " of " + listQuoted (paragraph.sourceNames) +
                       " could not be saved.\n\n" + paragraph.reason);
    }

    showMessage (failureMessage, "Save failed", texts.joinIntoString ("\n\n") + "\n\n" + notes.joinIntoString (" "));
}

void ContentBrowser::showGroupsFailure (const WriteProblem& problem)
{
    showFailure ("Save failed", "The filter groups could not be saved",
                 problem.describe() + "\n\n" +
                     keptChangesNote ("your next change to the filter groups", folderKeepingFor (problem), false));
}

void ContentBrowser::showKeptGroupsRefused (const juce::String& reason)
{
    showFailure ("Change failed", "Changes to the filter groups" + keptFromEarlier, reason);
}

void ContentBrowser::showMissingItemFiles (const juce::Array<ContentItem>& items)
{
    juce::StringArray paths;

    for (auto item : items)
    {
        if (const auto file = getItemFile (&item); file != juce::File())
        {
            paths.add (file.getFullPathName());

            // Another instance may have renamed or deleted it: the list shows the folder as it is.
            item.source->requestRescan (true);
        }
    }

    if (paths.isEmpty())
        return;

    const auto capitalised = [] (const juce::String& noun)
    { return noun.substring (0, 1).toUpperCase() + noun.substring (1); };
    const auto several = paths.size() > 1;
    showMessage (missingFileMessage, "Missing " + capitalised (several ? getNounPlural() : getNoun()),
                 capitalised (getNoun()) + (several ? " files" : " file") + " not found:\n\n" +
                     paths.joinIntoString ("\n"));
}

void ContentBrowser::showRenameFailure (ContentItem& item, const juce::String& newName)
{
    const auto what = describeItems ({ item.name }) + " could not be renamed";
    showFailure ("Rename failed", what, findRenameProblem (item, newName));
}

void ContentBrowser::showItemsGone (const juce::StringArray& names, const juce::String& failureTitle,
                                    const juce::String& verb)
{
    showFailure (failureTitle, describeItems (names) + " could not be " + verb, describeGone (names.size()));
}

void ContentBrowser::showChangesRefused (const juce::StringArray& itemNames, const juce::String& reason)
{
    if (reason.isEmpty())
        showItemsGone (itemNames, "Change failed", "changed");
    else
        showFailure ("Change failed", describeItems (itemNames) + " could not be changed", reason);
}

void ContentBrowser::showKeptChangesRefused (const juce::StringArray& itemNames, const juce::String& reason)
{
    showFailure ("Change failed", "Changes to " + describeItems (itemNames, "the") + keptFromEarlier,
                 reason.isNotEmpty() ? reason : describeGone (itemNames.size()));
}

void ContentBrowser::showGivenUp (const std::vector<WaitingWork::Request>& requests, const juce::String& what,
                                  const juce::String& once)
{
    juce::StringArray lines;

    for (const auto& request : requests)
    {
        const auto& names = request.names;

        switch (request.kind)
        {
            case WaitingWork::Kind::save:
                lines.add ("Saving " + describeItems (names, "the"));
                break;
            case WaitingWork::Kind::import:
                lines.add ("Importing the " + juce::String (names.size() == 1 ? "file " : "files ") +
                           listQuoted (names));
                break;
            case WaitingWork::Kind::rename:
                lines.add (names.size() == 2
                               ? "Renaming " + describeItems ({ names[0] }, "the") + " to " + listQuoted ({ names[1] })
                               : "Renaming a " + getNoun());
                break;
            case WaitingWork::Kind::deletion:
                lines.add ("Deleting " + describeItems (names, "the"));
                break;
            case WaitingWork::Kind::marks:
                lines.add ("\"" + request.action + "\" for " + describeItems (names, "the"));
                break;
            case WaitingWork::Kind::notice:
                break;
        }
    }

    if (lines.isEmpty())
        return;

    showMessage (givenUpMessage, "Waiting cancelled",
                 "You stopped waiting for " + what + ", so " +
                     juce::String (lines.size() == 1 ? "this was" : "these were") + " not done:\n\n" +
                     lines.joinIntoString ("\n") + "\n\nAsk for " + (lines.size() == 1 ? "it" : "them") +
                     " again once " + once + ".");
}

void ContentBrowser::tellSavedAtClose()
{
    // Left for a browser that is in its editor, over which the message can show.
    if (FrontWindow::find (this) == nullptr)
        return;

    const auto added = SavedAtClose::take();

    if (added.empty())
        return;

    // Those made while the message shows join it.
    savedAtCloseTold.insert (savedAtCloseTold.end(), added.begin(), added.end());
    juce::StringArray taken, gone;

    for (const auto& save : savedAtCloseTold)
        (save.isTargetGone ? gone : taken)
            .add (listQuoted ({ save.typedName }) + " as " + listQuoted ({ save.savedName }));

    juce::StringArray paragraphs;

    if (! taken.isEmpty())
        paragraphs.add ("A window closed while it waited to save, and a " + getNoun() +
                        " of the name asked for was there already. Nobody confirmed that it may be replaced, so it "
                        "stays, and the sound was saved under a free name instead:\n\n" +
                        taken.joinIntoString ("\n"));

    if (! gone.isEmpty())
        paragraphs.add (
            "A window closed while it waited to save over a " + getNoun() +
            " that was renamed or deleted meanwhile, so the sound was saved under another name instead:\n\n" +
            gone.joinIntoString ("\n"));

    showMessage (savedAtCloseMessage, "Saved under Another Name", paragraphs.joinIntoString ("\n\n"));
}

juce::StringArray ContentBrowser::getNames (const juce::Array<ContentItem>& items)
{
    juce::StringArray names;

    for (const auto& item : items)
        names.add (item.name);

    return names;
}

void ContentBrowser::showDeleteFailure (const juce::Array<ContentItem>& undeleted)
{
    // A source deletes nothing of an item whose file went meanwhile, and then has no problem of the file system.
    juce::Array<ContentItem> gone, failed;

    {
        const FolderListingCache::Scope oneListing;

        for (const auto& item : undeleted)
        {
            const auto isGone = item.source != nullptr && ! item.source->isItemThere (item.name) &&
                                ! item.source->getWriteProblem().isProblem();
            (isGone ? gone : failed).add (item);
        }
    }

    if (failed.isEmpty())
    {
        showItemsGone (getNames (gone), "Delete failed", "deleted");
        return;
    }

    auto first = failed.getReference (0);
    const auto file = getItemFile (&first);
    auto reason = file != juce::File() ? describeWriteProblem (*first.source, file.getParentDirectory())
                                       : juce::String ("Its source did not allow it.");

    if (! gone.isEmpty())
        reason += "\n\n" + describeItems (getNames (gone)) + (gone.size() == 1 ? " was" : " were") +
                  " renamed or deleted" + changedMeanwhile;

    showFailure ("Delete failed", describeItems (getNames (failed)) + " could not be deleted", reason);
}

juce::String ContentBrowser::findSaveProblem (ContentSource& userSource, const juce::String& itemName)
{
    if (const auto problem = ItemFiles::getNameProblem (itemName); problem.isNotEmpty())
        return problem;

    if (const auto changed = findChangedFile (userSource, itemName); changed.isNotEmpty())
        return changed;

    return describeWriteProblem (userSource, userContentFolder);
}

juce::String ContentBrowser::findRenameProblem (ContentItem& item, const juce::String& newName)
{
    if (const auto problem = ItemFiles::getNameProblem (newName); problem.isNotEmpty())
        return problem;

    if (const auto clash = findNameClash (*item.source, newName, item.name); clash.isNotEmpty())
        return clash;

    if (const auto changed = findChangedFile (*item.source, item.name); changed.isNotEmpty())
        return changed;

    if (const auto changed = findChangedFile (*item.source, newName); changed.isNotEmpty())
        return changed;

    return describeWriteProblem (*item.source, getItemFile (&item).getParentDirectory());
}

juce::String ContentBrowser::findNameClash (ContentSource& source, const juce::String& itemName,
                                            const juce::String& ownName) const
{
    juce::StringArray clashing;

    for (const auto& other : source.getAllItemNames())
        if (other != ownName && LetterCase::isSameIgnoringCase (other, itemName))
            clashing.add (other);

    if (clashing.isEmpty())
        return {};

    return describeItems (clashing) + (clashing.size() == 1 ? " has" : " have") +
           " that name already (letter case aside).";
}

juce::String ContentBrowser::findChangedFile (ContentSource& source, const juce::String& itemName)
{
    // Another instance of the plug-in may have renamed, deleted or added the file since this list was read.
    auto* listed = source.findItem (itemName);
    ContentItem unlisted (&source, itemName, {});
    const auto file = getItemFile (listed != nullptr ? listed : &unlisted);

    // A listed item is there under its own spelling only, whatever the folder holds in other letters.
    if (file == juce::File() || (listed != nullptr ? source.isItemThere (listed->name) : ! file.exists()))
        return {};

    source.requestRescan (true);
    return juce::String (listed != nullptr ? "Its file was renamed or deleted" : "A file of that name was added") +
           changedMeanwhile;
}
