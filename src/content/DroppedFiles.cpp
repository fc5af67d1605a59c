/*
 * Sorts dropped paths into one archive, importable item files or nothing, and imports the item
 * files into a source. classify and importItemFiles judge each path by the same check, which gives
 * a reason to leave a file out or an empty text. classify stops at the first file that fits, while
 * the import goes through the paths in order and notes why it skipped one.
 */
#include "content/DroppedFiles.h"

#include "content/ContentSource.h"
#include "content/ItemFiles.h"
#include "core/RegularFile.h"
#include "core/WorkerMessageLock.h"

namespace
{
bool isFromTemporaryFolder (const juce::File& file, const juce::File& temporaryFolder)
{
    // An empty temporary folder matches no file; otherwise files at any depth below it do.
    return temporaryFolder != juce::File() && file.isAChildOf (temporaryFolder);
}

juce::StringArray extensionsOf (const juce::String& list)
{
    // ".a;;.b" gives two extensions, as the empty entry between them is dropped; spaces are not
    // trimmed.
    auto extensions = juce::StringArray::fromTokens (list, ";", {});
    extensions.removeEmptyStrings();
    return extensions;
}

/** Why the dropped file is not imported, whatever it holds; empty when it may be, being a regular file of one of the
    extensions. */
juce::String whyNotImported (const juce::File& file, const juce::File& temporaryFolder,
                             const juce::StringArray& extensions)
{
    // The first reason that applies wins, so a file from the temporary folder gets this one even
    // when it is already gone.
    if (isFromTemporaryFolder (file, temporaryFolder))
        return "dragged out of this plug-in";

    if (! file.exists())
        return "no longer there";

    if (file.isDirectory())
        return "a folder, not a file";

    if (! ItemFiles::hasExtension (file, extensions))
        return ItemFiles::describeOtherKind (file.getFileName(), extensions);

    if (! RegularFile::exists (file))
        return "not an ordinary file";

    return {};
}
} // namespace

DroppedFiles::Kind DroppedFiles::classify (const juce::StringArray& paths, const juce::File& temporaryFolder,
                                           bool canImportArchives, const juce::String& archiveExtension,
                                           const ContentSource* userSource, const juce::String& extraFileExtension)
{
    if (paths.size() == 1 && canImportArchives)
    {
        const juce::File file (paths[0]);

        // A lone file that fails here can still count as an item file below.
        if (whyNotImported (file, temporaryFolder, { archiveExtension }).isEmpty())
            return Kind::contentArchive;
    }

    if (userSource == nullptr || ! userSource->canImportFiles())
        return Kind::none;

    auto extensions = extensionsOf (userSource->getFileExtensions());
    extensions.addArray (extensionsOf (extraFileExtension));

    // One fitting file is enough for a mixed drop; no paths at all give none.
    for (const auto& path : paths)
        if (whyNotImported (juce::File (path), temporaryFolder, extensions).isEmpty())
            return Kind::itemFiles;

    return Kind::none;
}

DroppedFiles::Result DroppedFiles::importItemFiles (const juce::StringArray& paths, const juce::File& temporaryFolder,
                                                    ContentSource& userSource, const juce::String& extraFileExtension,
                                                    const std::function<void (const juce::File&)>& onExtraFile,
                                                    juce::Atomic<float>& progress, const std::atomic<bool>& abort)
{
    progress = 0.0f;
    Result result;
    // Declared before the items lock, so destroyed after it: the lock is released before the
    // notifications are let go.
    const ContentSource::ScopedNotificationHold hold (userSource);
    const ContentSource::ScopedItemsLock itemsLock (userSource);
    const auto extensions = extensionsOf (userSource.getFileExtensions());
    auto importedExtensions = extensions;

    // Without a callback, files of the extra extension are skipped as another kind, so onExtraFile
    // is never called empty.
    if (onExtraFile != nullptr)
        importedExtensions.addArray (extensionsOf (extraFileExtension));

    for (int i = 0; i < paths.size(); ++i)
    {
        if (abort.load())
            break;

        // Counts the file about to be handled: with four paths, 0.25 during the first and 1.0
        // during the last.
        progress = (float) (i + 1) / (float) paths.size();
        const juce::File file (paths[i]);

        if (const auto reason = whyNotImported (file, temporaryFolder, importedExtensions); reason.isNotEmpty())
        {
            result.skipped.add ({ file.getFileName(), reason });
            continue;
        }

        // An item is written with the message thread free: the import holds it off only to name the item and to list
        // it.
        if (ItemFiles::hasExtension (file, extensions))
        {
            // An empty name means no import; when the thread is to exit, the file is not listed as
            // skipped.
            if (const auto newName = userSource.importFile (file); newName.isNotEmpty())
                result.importedNames.add (newName);
            else if (juce::Thread::currentThreadShouldExit())
                break;
            else
                result.skipped.add ({ file.getFileName(), userSource.getImportFailureReason() });

            continue;
        }

        const WorkerMessageLock lock;

        if (! lock.isHeld())
            break;

        // Extra files appear in neither list of the result.
        onExtraFile (file);
    }

    return result;
}
