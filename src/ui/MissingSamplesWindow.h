#pragma once

#include <atomic>
#include <functional>

#include "content/SampleDesc.h"
#include "skin/CheckBox.h"
#include "ui/DialogButtonLF.h"
#include "ui/ExportReportWindow.h"
#include "ui/IconTextButton.h"
#include "ui/ProgressBarEx.h"

/**
    Lists samples whose files are missing and searches a chosen folder tree, on a worker thread, for files whose
    content has one of the wanted MD5 digests. A sample is matched by content, never by name, among files with the
    extensions the missing samples had. Found samples leave the list at once; when a search ends, foundSamples maps
    each found sample's stored location to the file found, and onSearchFinished is called.

    The search can be aborted; it stops cooperatively (hashing stops mid-file when asked) and never follows a
    symbolic link back into a folder it has already searched. The folder chooser is asynchronous and replaceable.
    The owner shows the window veiled (mode 2) and deletes it. Message thread, except the search itself.
*/
class MissingSamplesWindow : public WindowComponent, private juce::Timer
{
public:
    /** The two-column list of the samples still missing: file name and assumed folder. */
    class SampleList : public ExportReportWindow::ItemList
    {
    public:
        SampleList();

        /** Replaces the rows; "exp/" and "Factory/" locations are described by their source. */
        void setSamples (const juce::Array<SampleDesc>& samples);

    private:
        juce::Array<SampleDesc> samplesShown;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleList)
    };

    /** The worker: walks the folder tree depth-first and hashes candidate files. */
    class SearchingThread : public juce::Thread
    {
    public:
        /** Copies what it needs and starts at once. onFound is called on the worker after each match. */
        SearchingThread (const juce::Array<SampleDesc>& samples, const juce::File& folder,
                         std::function<void()> onFound, std::atomic<bool>* finishedFlag);
        ~SearchingThread() override;

        void run() override;

        /** Any thread. The folder being searched now. */
        juce::String getCurrentFolder() const;

        /** Any thread. Stored location -> path of the file found, so far. */
        juce::StringPairArray getFound() const;

        const juce::String& getWildcard() const noexcept { return wildcard; }

    private:
        std::atomic<bool>* finishedFlag;
        juce::File rootFolder;
        juce::String wildcard;
        juce::StringArray wantedDigests, wantedLocations;
        std::function<void()> onFound;
        juce::StringPairArray found { true };
        juce::ReadWriteLock foundLock;
        juce::String currentFolder;
        juce::ReadWriteLock statusLock;

        void recordMatch (int index, const juce::String& path);
        juce::String hashFile (const juce::File& file);

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SearchingThread)
    };

    /** Asks the user for a folder and calls back with it (or with an invalid File when cancelled). */
    using FolderChooser = std::function<void (const juce::File& startFolder, std::function<void (const juce::File&)>)>;

    explicit MissingSamplesWindow (const juce::Array<SampleDesc>& samples);
    ~MissingSamplesWindow() override;

    void setDontShowAgainVisible (bool shouldBeVisible);

    /** Searches the folder for the remaining samples with an absolute location, as if it had been chosen. */
    void startSearch (const juce::File& folder);

    /** Asks the worker to stop; the next timer tick completes the search with what was found. */
    void abortSearch();

    bool isSearching() const noexcept { return searchingThread != nullptr; }
    const juce::Array<SampleDesc>& getRemainingSamples() const noexcept { return remainingSamples; }

    //==============================================================================
    std::function<void (const juce::File&)> onFolderChosen;
    std::function<void()> onSearchFinished;
    std::function<void (bool dontShowAgain)> onIgnore;

    /** Replaces the native, asynchronous folder chooser (for tests and hosts without one). */
    FolderChooser chooseFolder;

    /** Where the chooser opens; a search replaces it with the chosen folder. */
    juce::File searchFolder;

    /** The result of the last search: stored location -> full path with "/" separators. */
    juce::StringPairArray foundSamples { true };

    //==============================================================================
    void lookAndFeelChanged() override;
    void resized() override;
    void getContentSize (int& width, int& height) override;

    /** Message thread, every 50 ms while searching; public so the search can be driven without waiting. */
    void timerCallback() override;

    juce::Label& getMessageLabel() noexcept { return messageLabel; }
    SampleList& getSampleList() noexcept { return sampleList; }
    juce::TextButton& getIgnoreButton() noexcept { return ignoreButton; }
    juce::TextButton& getOkButton() noexcept { return okButton; }
    CheckBox& getDontShowAgainToggle() noexcept { return dontShowAgain; }
    IconTextButton& getBrowseButton() noexcept { return browseButton; }
    ProgressBarEx& getProgressBar() noexcept { return progressBar; }

private:
    DialogButtonLF buttonLookAndFeel;
    juce::Array<SampleDesc> samples, remainingSamples;
    juce::StringArray foundLocations;
    Icon informationIcon, successIcon;
    juce::Label messageLabel;
    SampleList sampleList;
    juce::TextButton ignoreButton { "Ignore" }, okButton { "OK" };
    CheckBox dontShowAgain { "Don't show again" };
    IconTextButton browseButton;
    bool dontShowAgainVisible = true;
    ProgressBarEx progressBar { false, {}, "Abort" };
    std::unique_ptr<juce::FileChooser> fileChooser;
    std::unique_ptr<SearchingThread> searchingThread;
    std::atomic<bool> searchFinished { false }, resultsChanged { false };

    void updateSampleList (const juce::StringArray& newlyFound);
    void updateButtons();
    void browse();
    void stopSearchingThread();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MissingSamplesWindow)
};
