#pragma once

#include <atomic>
#include <functional>
#include <utility>

#include <juce_core/juce_core.h>

class ContentSource;

/** What becomes of files dropped on a browser's results: item files of the user source's kinds are imported into
    it, and one content archive dropped alone is imported as an archive. Files from the plug-in instance's own
    temporary folder (where dragging items out of the browser puts them) are never imported.
*/
class DroppedFiles
{
public:
    enum class Kind
    {
        none = 0,
        itemFiles = 1,
        contentArchive = 2
    };

    /** Any thread. contentArchive for one path alone, a regular file outside the temporary folder with the archive
        extension, when archives can be imported; else itemFiles when a regular file outside the temporary folder has
        one of the user source's extensions or the extra extension; else none: a drop of missing files, folders and
        files of other kinds is refused before it is made. userSource may be null.
    */
    static Kind classify (const juce::StringArray& paths, const juce::File& temporaryFolder, bool canImportArchives,
                          const juce::String& archiveExtension, const ContentSource* userSource,
                          const juce::String& extraFileExtension);

    /** What an import of dropped files did. */
    struct Result
    {
        juce::StringArray importedNames;                            // the names the source gave the imports, in order
        juce::Array<std::pair<juce::String, juce::String>> skipped; // (file name, reason) of every file not imported
    };

    /** Worker thread of a progress job. Imports each dropped file with one of the source's extensions into it
        (ContentSource::importFile, under the message thread's lock), hands files with the extra extension to
        onExtraFile (on the worker, under that lock). Every other file is skipped with its reason: a file from the
        temporary folder, a missing one, a folder, a file of another kind, and one the source refused (it does not
        read as an item...). The source's items lock is taken once for the whole drop, before the message thread is
        held off, and its change notifications are held until the end.
    */
    static Result importItemFiles (const juce::StringArray& paths, const juce::File& temporaryFolder,
                                   ContentSource& userSource, const juce::String& extraFileExtension,
                                   const std::function<void (const juce::File&)>& onExtraFile,
                                   juce::Atomic<float>& progress, const std::atomic<bool>& abort);

private:
    DroppedFiles() = delete;
};
