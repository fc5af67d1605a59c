/*
 * Moves items between the browser and files: exports chosen items to an archive, imports dropped
 * item files and archives, and saves a source's list as CSV. Exports and imports go through
 * startJob as a pair of functions, one doing the work with progress and cancel, the other reading
 * the results and reporting them. Those results pass through archiveExport, archiveImport or a
 * shared DroppedFiles::Result, so a new job must not start while runningJob is set. A drop's
 * Answer travels along the import path, and each branch that refuses the drop tells it false. The
 * end of an import fills importedNames before selectImportedItems uses and clears it.
 */
#include "browser/ContentBrowser.h"
#include "browser/PresetListCsv.h"
#include "content/ContentArchiveExport.h"
#include "content/ContentArchiveImport.h"
#include "content/ContentSource.h"
#include "content/DroppedFiles.h"
#include "content/UserPathContent.h"
#include "core/ArchiveReader.h"
#include "core/BasePlugin.h"
#include "core/UserContentPaths.h"
#include "editor/BasePluginEditor.h"
#include "ui/ExportReportWindow.h"
#include "ui/FrontWindow.h"
#include "ui/ScaledGui.h"

namespace
{
constexpr int persistentWindowMode = 2;
// Separate keys, so choosing where to export does not move the folder offered for imported
// samples.
const juce::String exportFolderKey { "contentExport" }, samplesFolderKey { "addUserSamples" };

// Only exactly 1 takes the singular: 1 gives "1 sample", while 0 gives "0 samples" and 3 gives "3
// samples".
juce::String countOf (int n, const juce::String& singular, const juce::String& plural)
{
    return juce::String (n) + " " + (n == 1 ? singular : plural);
}

/** Tells a drop's source whether any of its files was taken once their import is over, by what it imported: at the
    import's end, or, where the browser's end cuts the import short and nothing else is left to tell it, when the
    import's job goes. Shared by the job and its end; told on the message thread. */
class ImportAnswer
{
public:
    // The function is kept, not called here. It is asked at the moment of telling, so whatever it
    // reads must still exist then.
    ImportAnswer (DesktopDropTarget::Answer answerToTell, std::function<bool()> isAnyImported)
        : answer (std::move (answerToTell)), isAnyTaken (std::move (isAnyImported))
    {
    }

    // Also runs after an explicit tell(), so a normal end tells the answer a second time and asks
    // isAnyTaken again. What that function reads must therefore outlive the last holder of this
    // object, not just the first telling.
    ~ImportAnswer() { tell(); }

    void tell() const { answer.tell (isAnyTaken()); }

private:
    const DesktopDropTarget::Answer answer;
    const std::function<bool()> isAnyTaken;

    JUCE_DECLARE_NON_COPYABLE (ImportAnswer)
};
} // namespace

juce::String ContentBrowser::getArchiveExtension() const
{
    return ContentArchiveExport::getArchiveExtension (plugin.getContentFileExtension (slot));
}

//==============================================================================
void ContentBrowser::exportToArchive (juce::Array<ContentItem> items)
{
    // Checked before the file dialog opens, so the user is not asked for a file that could not be
    // written. startExportJob checks again, because another job may start while the dialog is
    // open.
    if (items.isEmpty() || runningJob != nullptr)
        return;

    const auto extension = getArchiveExtension();
    const auto defaultName = ContentArchiveExport::getDefaultFileName (
        plugin.getName(), plugin.getContentTypeName (slot), extension, juce::Time::getCurrentTime());
    const auto folder = plugin.getRememberedFolders().getLastPath (
        exportFolderKey, juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
    const auto plural = resources.itemNounPlural.isNotEmpty() ? resources.itemNounPlural : juce::String ("items");

    // The chooser is a member because launchAsync returns at once, and the chooser has to live
    // until its callback has run.
    fileChooser = std::make_unique<juce::FileChooser> ("Export selected " + plural, folder.getChildFile (defaultName),
                                                       "*" + extension);
    // The items move into the callback, so the export packs what was chosen when the dialog
    // opened, even if the selection changes meanwhile. The SafePointer covers a browser deleted
    // before the callback runs.
    fileChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                                  juce::FileBrowserComponent::warnAboutOverwriting,
                              [safeThis = juce::Component::SafePointer<ContentBrowser> (this), extension,
                               items = std::move (items)] (const juce::FileChooser& chooser)
                              {
                                  const auto chosen = chooser.getResult();

                                  // A cancelled dialog gives an empty File.
                                  if (safeThis == nullptr || chosen == juce::File())
                                      return;

                                  // Replaces whatever follows the last dot of the typed name, or
                                  // adds the extension where there is none, so the archive ends in
                                  // the extension that drops are classified by.
                                  const auto archive = chosen.withFileExtension (extension);
                                  // The result is ignored on purpose: failing to remember the
                                  // folder must not stop the export.
                                  juce::ignoreUnused (safeThis->plugin.getRememberedFolders().setLastPath (
                                      exportFolderKey, archive.getParentDirectory().getFullPathName()));
                                  safeThis->startExportJob (archive, items);
                              });
}

bool ContentBrowser::startExportJob (const juce::File& archive)
{
    // Copies the items behind the selection's pointers, as the export outlasts this call and the
    // selection may change during it.
    juce::Array<ContentItem> selected;

    for (auto* item : resultsList.getSelection())
        selected.add (*item);

    return startExportJob (archive, std::move (selected));
}

// Returns whether the export was started, not whether it succeeded. The outcome is known only when
// showExportReport runs at the job's end.
bool ContentBrowser::startExportJob (const juce::File& archive, juce::Array<ContentItem> items)
{
    if (items.isEmpty() || runningJob != nullptr)
        return false;

    // The user tags and authors of the packed samples come from the folders of the samples browser.
    auto* samplesBrowser = editor.getSampleContentBrowser();
    // Kept in a member because both the job and the report at its end read it after this method
    // has returned. Without a samples browser the list of user folders is simply empty.
    archiveExport = std::make_unique<ContentArchiveExport> (
        plugin.getContentFileExtension (slot), samplesBrowser != nullptr
                                                   ? samplesBrowser->getSourcesManager().getUserPathSources()
                                                   : juce::Array<UserPathContent*>());

    // Copies, as the lists may change between the export's steps; one of them, shared as the job is handed on.
    const auto shared = std::make_shared<const juce::Array<ContentItem>> (std::move (items));
    const auto job = [this, archive, shared] (juce::Atomic<float>& progress, std::atomic<bool>& cancel)
    {
        // The list is marked busy only while collect goes through the items. write is given no
        // items, so the mark is lowered before the archive is written.
        resultsList.busy = 1;
        const auto collected = archiveExport->collect (*shared, progress, cancel);
        resultsList.busy = 0;

        // When collect returns false, for instance after a cancel, no archive is written at all.
        if (collected)
            archiveExport->write (archive, progress, cancel);
    };

    return startJob (
        job, [this, archive] { showExportReport (archive); }, "Export in Progress");
}

// Chooses one of three outcomes: a plain message, a report window with a row for each entry, or
// silence when everything went well.
void ContentBrowser::showExportReport (const juce::File& archive)
{
    const auto& skipped = archiveExport->getSkippedItems();
    const auto& packed = archiveExport->getPackedSamples();
    const auto& missing = archiveExport->getMissingItems();

    // Items whose files went are told as they are when chosen, unless the report has more to say.
    if (! missing.isEmpty() && missing.size() == skipped.size() && packed.isEmpty() &&
        ! archiveExport->hasWriteFailed())
    {
        // Reached only when the missing files account for all that was skipped. With 3 skipped and
        // 3 missing this message is enough; with 4 skipped and 3 missing, one item failed for
        // another reason and the full report is needed.
        showMissingItemFiles (missing);
        return;
    }

    // With nothing to list, only a failed write or an export of zero items is worth a message. A
    // complete export ends without one.
    if (skipped.isEmpty() && packed.isEmpty())
    {
        if (archiveExport->hasWriteFailed())
            showMessage (exportMessage, "Export",
                         "Export failed.\nCouldn't write the archive:\n" + archive.getFullPathName());
        else if (archiveExport->getExportedCount() == 0)
            showMessage (exportMessage, "Export", "Nothing was exported.");

        return;
    }

    // Every sample that left the machine is listed, so that nothing goes along unnoticed.
    auto entries = skipped;
    auto text = skipped.isEmpty() ? juce::String()
                                  : archiveExport->getReportText (resources.itemNoun, resources.itemNounPlural);

    if (! packed.isEmpty())
    {
        // The packed count follows the skipped text after a comma, or stands alone: two packed
        // samples with nothing skipped give "2 samples packed".
        text =
            (text.isEmpty() ? juce::String() : text + ", ") + countOf (packed.size(), "sample", "samples") + " packed";

        for (const auto& [entryName, path] : packed)
            entries.add ({ entryName, "packed from " + path });
    }

    showReport (exportReport, "Export", text, entries);
}

//==============================================================================
int ContentBrowser::classifyDroppedFiles (const juce::StringArray& paths)
{
    // The kind is returned as an int, so callers compare it with DroppedFiles::Kind values cast
    // the same way.
    return (int) DroppedFiles::classify (paths, plugin.getInstanceFolder(), canImportFiles(), getArchiveExtension(),
                                         getUserContentSource(), {});
}

bool ContentBrowser::importDroppedFiles (const juce::StringArray& paths)
{
    // The drop's answer is taken here, once, and handed on as a parameter, so that importDrop can
    // be run again later from the waiting queue with the same answer.
    return importDrop (paths, DesktopDropTarget::takeAnswerOfDrop());
}

// Returns true when the drop was taken on: started, queued or passed to the archive import. That
// does not mean anything was imported; the source learns this through the answer.
bool ContentBrowser::importDrop (const juce::StringArray& paths, const DesktopDropTarget::Answer& answer)
{
    // A queued drop comes through here again when its turn comes, so its files are classified
    // afresh rather than by what was true when they were dropped.
    const auto kind = classifyDroppedFiles (paths);

    if (kind == (int) DroppedFiles::Kind::none)
    {
        answer.tell (false);
        return false;
    }

    WaitingWork::Request request { WaitingWork::Kind::import };

    // The names serve the message that lists what was given up, so the bare file names are enough.
    for (const auto& path : paths)
        request.names.add (juce::File (path).getFileName());

    request.run = later ([paths, answer] (ContentBrowser& browser) { browser.importDrop (paths, answer); });
    // Given up, the drop's source hears that nothing was taken.
    request.giveUp = [answer] { answer.tell (false); };

    if (queueWhileFolderHeld (getUserContentSource(), std::move (request)))
        return true;

    if (kind == (int) DroppedFiles::Kind::contentArchive)
    {
        // Only the first path is used for an archive. True is returned even if the archive turns
        // out unreadable, as importContentArchive then tells the answer and the user itself.
        importContentArchive (juce::File (paths[0]), answer);
        return true;
    }

    auto* userSource = getUserContentSource();

    if (kind != (int) DroppedFiles::Kind::itemFiles || userSource == nullptr)
    {
        answer.tell (false);
        return false;
    }

    // Read on the message thread only once the job has returned.
    const auto result = std::make_shared<DroppedFiles::Result>();
    // The function shares ownership of the result, so the names can still be counted when the job
    // goes without its end having run.
    const auto told = std::make_shared<ImportAnswer> (answer, [result] { return ! result->importedNames.isEmpty(); });

    // told is captured though the body never uses it: holding it is what ties its destructor to
    // the job's life. Removing the capture as unused would change when a drop cut short gets its
    // answer.
    const auto job = [this, paths, userSource, result, told] (juce::Atomic<float>& progress, std::atomic<bool>& cancel)
    {
        resultsList.busy = 1;
        *result = DroppedFiles::importItemFiles (
            paths, plugin.getInstanceFolder(), *userSource, {},
            [this] (const juce::File& file)
            {
                // Both calls happen inside the running job, before the end function updates the
                // browser.
                importExtraFile (file);

                if (onExtraFileImported != nullptr)
                    onExtraFileImported (*this, file);
            },
            progress, cancel);
        resultsList.busy = 0;
    };

    // The source hears whether the files were taken once they are in.
    const auto finished = [this, result, told]
    {
        importedNames = result->importedNames;
        droppedFilesSkipped = result->skipped;
        // Counted now because selectImportedItems clears importedNames, and the report below still
        // needs the number.
        const auto numImported = importedNames.size();
        told->tell();
        updateFilterDesign();
        selectImportedItems();
        notifyContentChanged();

        if (! droppedFilesSkipped.isEmpty())
            showReport (importReport, "Import",
                        ContentArchiveImport::getReportText (droppedFilesSkipped.size(), numImported,
                                                             resources.itemNoun, resources.itemNounPlural),
                        droppedFilesSkipped);
    };

    if (startJob (job, finished, "Import in Progress"))
        return true;

    answer.tell (false);
    return false;
}

// Finds out whether the archive needs a samples folder before starting the import. Each way out
// either tells the answer false or passes it on to startImportJob, directly or through the folder
// dialog.
void ContentBrowser::importContentArchive (const juce::File& archive, const DesktopDropTarget::Answer& answer)
{
    if (! ArchiveReader (archive, {}).isOpen())
    {
        answer.tell (false);
        showMessage (importMessage, "Import",
                     "Import failed.\nCouldn't read the archive:\n" + archive.getFullPathName());
        return;
    }

    if (! ContentArchiveImport::hasSamples (archive))
    {
        // The empty File stands for no samples folder, which startImportJob tests for.
        startImportJob (archive, {}, answer);
        return;
    }

    // Samples need a samples browser to show them in; without one the archive stays out whole.
    if (editor.getSampleContentBrowser() == nullptr)
    {
        answer.tell (false);
        return;
    }

    const auto folder = plugin.getRememberedFolders().getLastPath (
        samplesFolderKey, juce::File::getSpecialLocation (juce::File::userDesktopDirectory));

    const auto chosen = [safeThis = juce::Component::SafePointer<ContentBrowser> (this), archive,
                         answer] (const juce::FileChooser& chooser)
    {
        const auto target = chooser.getResult();

        // A cancelled dialog gives up the whole archive, including its items, not only the
        // samples.
        if (safeThis == nullptr || target == juce::File())
        {
            answer.tell (false);
            return;
        }

        juce::ignoreUnused (
            safeThis->plugin.getRememberedFolders().setLastPath (samplesFolderKey, target.getFullPathName()));
        safeThis->startImportJob (archive, target, answer);
    };

    fileChooser = std::make_unique<juce::FileChooser> ("Choose folder for imported samples", folder);
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                              chosen);
}

// Makes the folder visible in this browser and returns the source that covers it, reusing an
// existing user folder where possible.
UserPathContent* ContentBrowser::selectOrAddSamplesFolder (const juce::File& folder)
{
    for (auto* source : sourcesManager.getUserPathSources())
    {
        const auto& root = source->getRootFolder();

        // With a user folder "Samples", importing into "Samples/Drums" activates that source and
        // moves it to "Drums" instead of adding a second, overlapping one. The first match in the
        // list wins.
        if (folder == root || folder.isAChildOf (root))
        {
            sourcesManager.setSourceActive (source, true);
            source->setCurrentDirectory (folder);
            return source;
        }
    }

    sourcesManager.addUserFolder (folder);
    return plugin.getUserContentPaths().findUserPathContent (folder);
}

// Returns true when the import was started or queued. A queued one runs this method again from the
// top, so all checks are repeated then.
bool ContentBrowser::startImportJob (const juce::File& archive, const juce::File& samplesTarget,
                                     const DesktopDropTarget::Answer& answer)
{
    auto* userSource = getUserContentSource();

    // Another job may have started while the folder dialog was open.
    if (userSource == nullptr || runningJob != nullptr)
    {
        answer.tell (false);
        return false;
    }

    WaitingWork::Request request { WaitingWork::Kind::import, { archive.getFileName() } };
    request.run = later ([archive, samplesTarget, answer] (ContentBrowser& browser)
                         { browser.startImportJob (archive, samplesTarget, answer); });
    request.giveUp = [answer] { answer.tell (false); };

    // Comes before anything is changed, so an import that waits, or is given up, leaves
    // archiveImport and the samples browser as they were.
    if (queueWhileFolderHeld (userSource, std::move (request)))
        return true;

    archiveImport = std::make_unique<ContentArchiveImport> (plugin.getContentFileExtension (slot),
                                                            plugin.getInstanceFolder(), ContentArchiveImport::Limits());

    // The samples browser shows the target folder and keeps the samples' user tags and authors.
    auto* samplesBrowser = samplesTarget != juce::File() ? editor.getSampleContentBrowser() : nullptr;
    auto* samplesSource =
        samplesBrowser != nullptr ? samplesBrowser->selectOrAddSamplesFolder (samplesTarget) : nullptr;

    // The raw pointer is read whenever the answer is told, so archiveImport must neither be
    // replaced nor reset while the job or its end still holds told.
    const auto told = std::make_shared<ImportAnswer> (answer, [import = archiveImport.get()]
                                                      { return import->getSuccessCount() > 0; });

    // As in importDrop, told is captured only to keep it alive with the job.
    const auto job = [this, archive, samplesTarget, userSource, samplesSource, told] (juce::Atomic<float>& progress,
                                                                                      std::atomic<bool>& cancel)
    {
        resultsList.busy = 1;
        archiveImport->run (archive, *userSource, samplesTarget, samplesSource, progress, cancel);
        resultsList.busy = 0;
    };

    // The order matters: the names must be set before selectImportedItems reads them, and the
    // report comes last, once the browser has been brought up to date.
    const auto finished = [this, archive, told]
    {
        told->tell();
        importedNames = archiveImport->getImportedNames();
        updateFilterDesign();
        selectImportedItems();
        notifyContentChanged();
        resized();
        activeSourcesChanged();
        showImportReport (archive);
    };

    if (startJob (job, finished, "Import in Progress"))
        return true;

    answer.tell (false);
    return false;
}

void ContentBrowser::showImportReport (const juce::File& archive)
{
    // A failed read is told alone, ahead of the lists of skipped entries and removed paths.
    if (archiveImport->hasReadFailed())
    {
        showMessage (importMessage, "Import",
                     "Import failed.\nCouldn't read the archive:\n" + archive.getFullPathName());
        return;
    }

    const auto& skipped = archiveImport->getSkippedEntries();
    const auto& dropped = archiveImport->getDroppedSamplePaths();

    // As with the export, a complete import shows no message; only an import of zero items is
    // mentioned.
    if (skipped.isEmpty() && dropped.isEmpty())
    {
        if (archiveImport->getSuccessCount() == 0)
            showMessage (importMessage, "Import", "Nothing was imported.");

        return;
    }

    auto entries = skipped;
    auto text = skipped.isEmpty() ? juce::String()
                                  : archiveImport->getReportText (resources.itemNoun, resources.itemNounPlural);

    if (! dropped.isEmpty())
    {
        // With one path removed and nothing skipped this reads "1 sample path not from the archive
        // removed".
        text = (text.isEmpty() ? juce::String() : text + ", ") +
               countOf (dropped.size(), "sample path", "sample paths") + " not from the archive removed";

        for (const auto& [entryName, path] : dropped)
            entries.add ({ entryName, "removed sample path: " + path });
    }

    showReport (importReport, "Import", text, entries);
}

void ContentBrowser::showReport (std::unique_ptr<ExportReportWindow>& owner, const juce::String& windowTitle,
                                 const juce::String& text,
                                 const juce::Array<std::pair<juce::String, juce::String>>& entries)
{
    juce::Array<ExportReportWindow::Entry> rows;

    for (const auto& [item, reason] : entries)
        rows.add ({ item, reason });

    // Assigning destroys the window this owner held, so a new report replaces the last one of its
    // kind, while export and import reports can stay open side by side.
    owner = std::make_unique<ExportReportWindow> (text, rows, windowTitle);
    owner->updateSize();

    // Size and scale are set before the window is centred, since centring depends on its final
    // size.
    if (auto* scaled = ScaledGui::find (this))
        scaled->applyScale (*owner);

    FrontWindow::showCentred (this, owner.get(), persistentWindowMode);
}

void ContentBrowser::selectImportedItems()
{
    auto* userSource = getUserContentSource();

    // With no imported names the user's selection is left as it is.
    if (importedNames.isEmpty() || userSource == nullptr)
        return;

    juce::Array<ContentItem*> items;

    // Each found by the source's search of its list: nothing is made of the hundred thousand items around them.
    for (const auto& importedName : importedNames)
        if (auto* item = userSource->findItemSpelledSo (importedName))
            items.add (item);

    // Cleared so that a later call does not select the same items again. Names the source no
    // longer finds are passed over above.
    importedNames.clear();
    resultsList.selectItems (items, true);
}

//==============================================================================
void ContentBrowser::exportPresetList (ContentSource* source)
{
    // Only an expansion's list is worth a spreadsheet: it documents a product's tags.
    if (source == nullptr || source->getSourceType() != 0)
        return;

    // The lines are made before the dialog opens, so the callback needs neither the browser nor
    // the source, and therefore no SafePointer. The file holds the list as it was when the export
    // was asked for.
    const auto lines = PresetListCsv::makeLines (filtersEditor.getMergedDesign(), source->getItems());

    fileChooser = std::make_unique<juce::FileChooser> ("Save Expansion List of Presets in CSV",
                                                       PresetListCsv::getDefaultFile (source->getName()), "*.csv");
    fileChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                                  juce::FileBrowserComponent::warnAboutOverwriting,
                              [lines] (const juce::FileChooser& chooser)
                              {
                                  if (const auto file = chooser.getResult(); file != juce::File())
                                      juce::ignoreUnused (PresetListCsv::write (file, lines));
                              });
}
