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

    /** Any thread. contentArchive for one path alone, outside the temporary folder, with the archive extension,
        when archives can be imported; else itemFiles when a file outside the temporary folder has one of the user
        source's extensions or the extra extension; else none. userSource may be null.
    */
    static Kind classify (const juce::StringArray& paths, const juce::File& temporaryFolder, bool canImportArchives,
                          const juce::String& archiveExtension, const ContentSource* userSource,
                          const juce::String& extraFileExtension);

    /** What an import of dropped files did. */
    struct Result
    {
        juce::StringArray importedNames;                            // the names the source gave the imports, in order
        juce::Array<std::pair<juce::String, juce::String>> skipped; // (file name, reason) of files it refused
    };

    /** Worker thread of a progress job. Imports each dropped file with one of the source's extensions into it
        (ContentSource::importFile, under the message thread's lock), hands files with the extra extension to
        onExtraFile (on the worker, under that lock), passes over the rest and anything in the temporary folder. The
        source's items lock is taken once for the whole drop, before the message thread is held off, and its change
        notifications are held until the end.
    */
    static Result importItemFiles (const juce::StringArray& paths, const juce::File& temporaryFolder,
                                   ContentSource& userSource, const juce::String& extraFileExtension,
                                   const std::function<void (const juce::File&)>& onExtraFile,
                                   juce::Atomic<float>& progress, const std::atomic<bool>& abort);

private:
    DroppedFiles() = delete;
};
