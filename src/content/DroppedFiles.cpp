#include "content/DroppedFiles.h"

#include "content/ContentSource.h"
#include "content/ItemFiles.h"
#include "core/WorkerMessageLock.h"

namespace
{
bool isFromTemporaryFolder (const juce::File& file, const juce::File& temporaryFolder)
{
    return temporaryFolder != juce::File() && file.isAChildOf (temporaryFolder);
}

juce::StringArray extensionsOf (const juce::String& list)
{
    auto extensions = juce::StringArray::fromTokens (list, ";", {});
    extensions.removeEmptyStrings();
    return extensions;
}
} // namespace

DroppedFiles::Kind DroppedFiles::classify (const juce::StringArray& paths, const juce::File& temporaryFolder,
                                           bool canImportArchives, const juce::String& archiveExtension,
                                           const ContentSource* userSource, const juce::String& extraFileExtension)
{
    if (paths.size() == 1 && canImportArchives)
    {
        const juce::File file (paths[0]);

        if (! isFromTemporaryFolder (file, temporaryFolder) && ItemFiles::hasExtension (file, { archiveExtension }))
            return Kind::contentArchive;
    }

    if (userSource == nullptr || ! userSource->canImportFiles())
        return Kind::none;

    auto extensions = extensionsOf (userSource->getFileExtensions());
    extensions.addArray (extensionsOf (extraFileExtension));

    for (const auto& path : paths)
    {
        const juce::File file (path);

        if (! isFromTemporaryFolder (file, temporaryFolder) && ItemFiles::hasExtension (file, extensions))
            return Kind::itemFiles;
    }

    return Kind::none;
}

DroppedFiles::Result DroppedFiles::importItemFiles (const juce::StringArray& paths, const juce::File& temporaryFolder,
                                                    ContentSource& userSource, const juce::String& extraFileExtension,
                                                    const std::function<void (const juce::File&)>& onExtraFile,
                                                    juce::Atomic<float>& progress, const std::atomic<bool>& abort)
{
    progress = 0.0f;
    Result result;
    const ContentSource::ScopedNotificationHold hold (userSource);
    const ContentSource::ScopedItemsLock itemsLock (userSource);
    const auto extensions = extensionsOf (userSource.getFileExtensions());
    const auto extraExtensions = extensionsOf (extraFileExtension);

    for (int i = 0; i < paths.size(); ++i)
    {
        if (abort.load())
            break;

        progress = (float) (i + 1) / (float) paths.size();
        const juce::File file (paths[i]);

        if (isFromTemporaryFolder (file, temporaryFolder))
            continue;

        const WorkerMessageLock lock;

        if (! lock.isHeld())
            break;

        if (ItemFiles::hasExtension (file, extensions))
        {
            if (const auto newName = userSource.importFile (file); newName.isNotEmpty())
                result.importedNames.add (newName);
            else
                result.skipped.add ({ file.getFileName(), userSource.getImportFailureReason() });
        }
        else if (ItemFiles::hasExtension (file, extraExtensions) && onExtraFile != nullptr)
        {
            onExtraFile (file);
        }
    }

    return result;
}
