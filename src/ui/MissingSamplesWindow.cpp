/*
 * Lists sample files that are missing and searches a chosen folder for files with the same MD5
 * digest, whatever they are called. browse() leads through the folder chooser to startSearch(),
 * which creates a SearchingThread. The worker stores its matches under a lock and signals through
 * two flags, leaving the window's components alone. timerCallback() polls those flags, fetches the
 * matches and passes their original locations to updateSampleList(), which rebuilds the list, the
 * message and the buttons. An aborted search ends the same way and still delivers what it had
 * found.
 */
#include "ui/MissingSamplesWindow.h"

#include <filesystem>
#include <set>

#include <juce_cryptography/juce_cryptography.h>

#include "core/RegularFile.h"
#include "ui/BuiltInIcons.h"
#include "ui/DrawingHelpers.h"
#include "ui/TextHelpers.h"
#include "ui/UiColourIds.h"

namespace
{
constexpr const char* successSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512">
<path fill="#000000" fill-rule="evenodd" d="M256 8a248 248 0 1 0 0.1 0zM370 160l38 36-182 176-106-100 38-38 68 64z"/>
</svg>)";

constexpr const char* openFolderSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 576 512">
<path fill="#000000" d="M64 64h144l48 48h176c26.5 0 48 21.5 48 48v32H144c-22 0-41 15-47 36L48 416V112c0-26.5 21.5-48 48-48zM144 224h400c21 0 36 20 30 40l-48 160c-4 14-17 24-31 24H32l82-200c5-14 17-24 30-24z"/>
</svg>)";

constexpr const char* waveformSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 640 512">
<path fill="#000000" d="M16 232h64v48H16zM96 176h32v160H96zM144 96h32v320h-32zM192 192h32v128h-32zM240 32h32v448h-32zM288 144h32v224h-32zM336 208h32v96h-32zM384 80h32v352h-32zM432 160h32v192h-32zM480 224h32v64h-32zM528 192h32v128h-32zM576 240h48v32h-48z"/>
</svg>)";

std::unique_ptr<juce::Drawable> drawableFrom (const char* svg)
{
    return createDrawableFromSvg (svg, (int) std::strlen (svg));
}

// Decides which samples a search covers: "/a/kick.wav" and "~/kick.wav" qualify, while
// "Factory/kick.wav" and "exp/Kit/kick.wav" do not.
bool isAbsoluteLocation (const juce::String& location)
{
    return location.startsWithChar ('/') || location.startsWithChar ('~');
}

/** Reads through to another stream until its thread is asked to exit, then reports the end: hashing a large file
    stops as soon as the search is aborted. */
class StoppingInputStream : public juce::InputStream
{
public:
    StoppingInputStream (juce::InputStream& sourceStream, juce::Thread& workerThread)
        : source (sourceStream), thread (workerThread)
    {
    }

    juce::int64 getTotalLength() override { return source.getTotalLength(); }
    bool isExhausted() override { return thread.threadShouldExit() || source.isExhausted(); }
    int read (void* destBuffer, int maxBytesToRead) override
    {
        // MD5 stops reading when it gets no bytes, so returning 0 ends the hash early. The digest
        // then covers only part of the file, which is why hashFile() throws it away.
        return thread.threadShouldExit() ? 0 : source.read (destBuffer, maxBytesToRead);
    }
    juce::int64 getPosition() override { return source.getPosition(); }
    bool setPosition (juce::int64 newPosition) override { return source.setPosition (newPosition); }

private:
    // Both are borrowed and must outlive this object; hashFile() keeps it on the stack beside its
    // source.
    juce::InputStream& source;
    juce::Thread& thread;
};

/** The real path of a folder, so that a folder reached again through a symbolic link is recognised. */
std::string canonicalPath (const juce::String& folder)
{
    std::error_code error;
    // The overload with an error code does not throw for a path that cannot be resolved, such as a
    // folder that has just vanished. The path as given then serves as the key.
    const auto path = std::filesystem::canonical (folder.toStdString(), error);
    return error ? folder.toStdString() : path.string();
}
} // namespace

//==============================================================================
MissingSamplesWindow::SampleList::SampleList() : ExportReportWindow::ItemList ("File", "Assumed path", 0.3f) {}

// Every sample adds one entry to files and one to paths, so the two columns stay in step by index.
void MissingSamplesWindow::SampleList::setSamples (const juce::Array<SampleDesc>& samplesToShow)
{
    samplesShown = samplesToShow;
    juce::StringArray files, paths;

    for (const auto& sample : samplesShown)
    {
        const auto& location = sample.location;
        const auto fileName = location.fromLastOccurrenceOf ("/", false, false);

        if (location.startsWith ("exp/"))
        {
            // "exp/Drums/Kit/kick.wav" loses its prefix and its file name and is shown as
            // Expansion 'Drums/Kit'.
            paths.add ("Expansion '" +
                       location.fromFirstOccurrenceOf ("/", false, false).upToLastOccurrenceOf ("/", false, false) +
                       "'");
        }
        else if (location.startsWith ("Factory/"))
        {
            paths.add ("Factory content");
        }
        else
        {
            // A location without a slash has no folder part, so the whole of it appears in both
            // columns.
            const auto folder =
                location.containsChar ('/') ? location.upToLastOccurrenceOf ("/", false, false) : location;
            paths.add (folder.replace ("/", juce::File::getSeparatorString()));
        }

        files.add (fileName);
    }

    getRows().setRows (files, paths);
    resized();
}

//==============================================================================
MissingSamplesWindow::SearchingThread::SearchingThread (const juce::Array<SampleDesc>& samplesToSearch,
                                                        const juce::File& folder, std::function<void()> foundCallback,
                                                        std::atomic<bool>* finished)
    : juce::Thread ("MissingSamplesWindow::SearchingThread"), finishedFlag (finished), rootFolder (folder),
      onFound (std::move (foundCallback))
{
    juce::StringArray extensions;

    for (const auto& sample : samplesToSearch)
    {
        const auto fileName = sample.location.fromLastOccurrenceOf ("/", false, false);
        // Without the test for a dot, fromLastOccurrenceOf() would return the whole name of a file
        // that has no extension.
        const auto extension =
            fileName.containsChar ('.') ? fileName.fromLastOccurrenceOf (".", true, false) : juce::String();
        extensions.addIfNotAlreadyThere (extension);
        // The digest and the location of a sample share one index in these two lists, and
        // recordMatch() relies on that.
        wantedDigests.add (sample.digest);
        wantedLocations.add (sample.location);
    }

    wildcard = makeWildcard (extensions);
    // Started last, because run() reads the lists and the wildcard filled in above.
    startThread();
}

MissingSamplesWindow::SearchingThread::~SearchingThread()
{
    // Hashing stops within one read once asked, so the wait is short; the thread is never killed.
    signalThreadShouldExit();
    waitForThreadToExit (-1);
}

juce::String MissingSamplesWindow::SearchingThread::getCurrentFolder() const
{
    const juce::ScopedReadLock lock (statusLock);
    return currentFolder;
}

juce::StringPairArray MissingSamplesWindow::SearchingThread::getFound() const
{
    // The worker may be adding a match at this moment, so the message thread gets a copy made
    // under the lock.
    const juce::ScopedReadLock lock (foundLock);
    return found;
}

juce::String MissingSamplesWindow::SearchingThread::hashFile (const juce::File& file)
{
    // A pipe or device would block the read and with it the search and its abort.
    if (! RegularFile::exists (file))
        return {};

    juce::FileInputStream input (file);

    if (! input.openedOk())
        return {};

    StoppingInputStream stream (input, *this);
    const juce::MD5 digest (stream);
    // An empty result means that there is no usable digest, whether the file could not be read or
    // the search was stopped; run() skips such files.
    return threadShouldExit() ? juce::String() : digest.toHexString();
}

void MissingSamplesWindow::SearchingThread::recordMatch (int index, const juce::String& path)
{
    {
        const juce::ScopedWriteLock lock (foundLock);
        // The location is read before its entry is removed. Removing both entries keeps the lists
        // aligned, and a later copy of the same file is no longer matched to this sample. Two
        // samples with equal digests need two files: the first found goes to the first sample, the
        // next to the second.
        found.set (wantedLocations[index], path);
        wantedLocations.remove (index);
        wantedDigests.remove (index);
    }

    // Called on the worker thread after the lock is released, so the callback may itself call
    // getFound().
    if (onFound != nullptr)
        onFound();
}

void MissingSamplesWindow::SearchingThread::run()
{
    // The list serves as the work queue: entries before i are done, those from i on are still to
    // be visited.
    juce::StringArray folders (rootFolder.getFullPathName());
    std::set<std::string> visited;
    auto i = 0;

    while (i < folders.size())
    {
        // The index moves on before the duplicate check, so a folder that is skipped does not
        // stall the loop.
        const juce::File dir (folders[i++]);

        // A symbolic link back to a folder already searched would otherwise repeat the walk without end.
        if (! visited.insert (canonicalPath (dir.getFullPathName())).second)
            continue;

        {
            const juce::ScopedWriteLock lock (statusLock);
            currentFolder = dir.getFullPathName();
        }

        juce::Array<juce::File> files;

        // This lists one folder without descending, since the outer loop handles subfolders.
        // Hidden files are left out here and hidden folders further down.
        for (const auto& entry : juce::RangedDirectoryIterator (dir, false, wildcard, juce::File::findFiles))
            if (! entry.isHidden())
                files.add (entry.getFile());

        for (const auto& file : files)
        {
            if (threadShouldExit())
                break;

            const auto digest = hashFile (file);

            if (digest.isEmpty())
                continue;

            // The comparison ignores letter case, as the same hexadecimal digest can be written in
            // capitals or small letters.
            const auto index = wantedDigests.indexOf (digest, true);

            if (index < 0)
                continue;

            recordMatch (index, toForwardSlashes (file.getFullPathName()));

            // With the last wanted sample found, the rest of the tree need not be walked.
            if (wantedDigests.isEmpty())
            {
                finishedFlag->store (true);
                return;
            }
        }

        if (threadShouldExit())
            break;

        juce::StringArray subfolders;

        for (const auto& entry : juce::RangedDirectoryIterator (dir, false, "*", juce::File::findDirectories))
            if (! entry.isHidden())
                subfolders.add (entry.getFile().getFullPathName());

        // Subfolders go directly behind the current folder, which makes the walk depth first. From
        // R with A and B the list becomes R, A, B; if A contains A1, it becomes R, A, A1, B, so A
        // is finished before B starts.
        for (int k = 0; k < subfolders.size(); ++k)
            folders.insert (i + k, subfolders[k]);
    }

    // An abort comes here too, so that timerCallback() learns of the end and cleans up.
    finishedFlag->store (true);
}

//==============================================================================
MissingSamplesWindow::MissingSamplesWindow (const juce::Array<SampleDesc>& missingSamples)
    : samples (missingSamples), informationIcon (ExportReportWindow::createInformationIcon(), juce::Colours::black),
      successIcon (drawableFrom (successSvg), juce::Colours::black),
      browseButton (drawableFrom (openFolderSvg), "Browse")
{
    title.setText ("Missing Samples", juce::dontSendNotification);
    setIcon (drawableFrom (waveformSvg));
    setContentMargins (juce::BorderSize<int> (0, 10, 0, 10));
    setCloseButtonVisible (false);

    addChildComponent (informationIcon);
    addChildComponent (successIcon);
    messageLabel.setBorderSize (juce::BorderSize<int> (1, 10, 1, 0));
    addAndMakeVisible (messageLabel);
    addAndMakeVisible (sampleList);

    ignoreButton.onClick = [this]
    {
        // triggerClick() only posts the click, so onIgnore is told before the window starts to
        // close.
        closeButton.triggerClick();

        if (onIgnore != nullptr)
            onIgnore (dontShowAgain.getToggleState());
    };
    okButton.onClick = [this] { closeButton.triggerClick(); };

    for (auto* button : { &ignoreButton, &okButton })
    {
        // The buttons only borrow this look-and-feel, so the destructor has to detach them.
        button->setLookAndFeel (&buttonLookAndFeel);
        button->setWantsKeyboardFocus (false);
        addAndMakeVisible (button);
    }

    addAndMakeVisible (dontShowAgain);
    addAndMakeVisible (browseButton);
    browseButton.button.onClick = [this] { browse(); };

    progressBar.setJustification (juce::Justification::centredLeft);
    progressBar.onAbort = [this] { abortSearch(); };
    addChildComponent (progressBar);

    chooseFolder = [this] (const juce::File& start, std::function<void (const juce::File&)> callback)
    {
        // The chooser works asynchronously and must stay alive until it answers, hence the member.
        // A cancelled dialog yields an empty file, which startSearch() turns down because it is
        // not a directory.
        fileChooser = std::make_unique<juce::FileChooser> ("Select directory to search", start, juce::String());
        fileChooser->launchAsync (juce::FileBrowserComponent::openMode |
                                      juce::FileBrowserComponent::canSelectDirectories,
                                  [callback] (const juce::FileChooser& chooser) { callback (chooser.getResult()); });
    };

    // Nothing has been found yet, so this fills the list with every sample and sets the first
    // state of icons and buttons.
    updateSampleList ({});
}

MissingSamplesWindow::~MissingSamplesWindow()
{
    stopTimer();
    // The worker writes to this window's flags, so it is stopped and joined while they still
    // exist.
    searchingThread.reset();

    for (auto* button : { &ignoreButton, &okButton })
        button->setLookAndFeel (nullptr);
}

void MissingSamplesWindow::setDontShowAgainVisible (bool shouldBeVisible)
{
    dontShowAgainVisible = shouldBeVisible;
    updateButtons();
}

void MissingSamplesWindow::updateSampleList (const juce::StringArray& newlyFound)
{
    // Locations add up over several searches. A later search reports only its own matches, and
    // replacing the list would bring earlier finds back as missing.
    for (const auto& location : newlyFound)
        foundLocations.addIfNotAlreadyThere (location);

    remainingSamples.clear();

    for (const auto& sample : samples)
        if (! foundLocations.contains (sample.location))
            remainingSamples.add (sample);

    sampleList.setSamples (remainingSamples);

    const auto n = remainingSamples.size();
    // One remaining sample reads "1 sample file missing", three read "3 sample files missing".
    messageLabel.setText (n == 0 ? juce::String ("All missing samples found")
                                 : juce::String (n) + " sample " + (n == 1 ? "file" : "files") + " missing",
                          juce::dontSendNotification);
    informationIcon.setVisible (n > 0);
    successIcon.setVisible (n == 0);
    updateButtons();
}

void MissingSamplesWindow::updateButtons()
{
    const auto searching = isSearching();
    const auto anyMissing = ! remainingSamples.isEmpty();
    // Browsing makes sense only if a remaining sample has a location that startSearch() would pass
    // on; with none, the button stays visible but disabled.
    const auto searchable = std::any_of (remainingSamples.begin(), remainingSamples.end(),
                                         [] (const SampleDesc& s) { return isAbsoluteLocation (s.location); });

    ignoreButton.setEnabled (! searching);
    ignoreButton.setVisible (anyMissing);
    dontShowAgain.setEnabled (! searching);
    dontShowAgain.setVisible (anyMissing && dontShowAgainVisible);
    browseButton.setEnabled (! searching && searchable);
    browseButton.setVisible (anyMissing);
    okButton.setVisible (! anyMissing);
    progressBar.setVisible (searching);
    resized();
}

void MissingSamplesWindow::browse()
{
    if (chooseFolder == nullptr || isSearching())
        return;

    // Starts where the last search was, or on the desktop if there was none or that folder has
    // gone.
    const auto start =
        searchFolder.isDirectory() ? searchFolder : juce::File::getSpecialLocation (juce::File::userDesktopDirectory);

    chooseFolder (start,
                  [safeThis = juce::Component::SafePointer<MissingSamplesWindow> (this)] (const juce::File& chosen)
                  {
                      // The window may be closed while the dialog is open; the safe pointer is
                      // then null and the answer is dropped.
                      if (safeThis != nullptr)
                          safeThis->startSearch (chosen);
                  });
}

void MissingSamplesWindow::startSearch (const juce::File& folder)
{
    if (! folder.isDirectory() || isSearching())
        return;

    searchFolder = folder;

    if (onFolderChosen != nullptr)
        onFolderChosen (folder);

    juce::Array<SampleDesc> toSearch;

    for (const auto& sample : remainingSamples)
        if (isAbsoluteLocation (sample.location))
            toSearch.add (sample);

    // Cleared before the thread is created, because the constructor starts it at once. Clearing it
    // afterwards could wipe out the signal of a very short search, and the timer would then wait
    // for ever.
    searchFinished = false;
    searchingThread = std::make_unique<SearchingThread> (
        toSearch, folder, [this] { resultsChanged = true; }, &searchFinished);
    updateButtons();
    startTimer (50);
}

void MissingSamplesWindow::abortSearch()
{
    if (searchingThread != nullptr)
    {
        searchingThread->signalThreadShouldExit();
        // The thread object is left in place: the next timer tick sees the finished flag, collects
        // the partial results and deletes it.
        searchingThread->waitForThreadToExit (5000);
    }
}

void MissingSamplesWindow::timerCallback()
{
    if (searchingThread == nullptr)
    {
        stopTimer();
        return;
    }

    progressBar.setText (searchingThread->getCurrentFolder());

    // The flag is cleared before the matches are read. A match that arrives in between raises it
    // again and is picked up on the next tick.
    if (resultsChanged.exchange (false))
        updateSampleList (searchingThread->getFound().getAllKeys());

    if (! searchFinished)
        return;

    // The finished flag is the worker's last write, so what it found is complete now.
    foundSamples = searchingThread->getFound();
    // Deleted before updateSampleList(), which ends in updateButtons() asking whether a search is
    // running.
    searchingThread.reset();
    stopTimer();
    updateSampleList (foundSamples.getAllKeys());

    // Told last, when foundSamples and the displayed list are up to date.
    if (onSearchFinished != nullptr)
        onSearchFinished();
}

//==============================================================================
void MissingSamplesWindow::getContentSize (int& width, int& height)
{
    width = 1000;
    height = 300;
}

void MissingSamplesWindow::lookAndFeelChanged()
{
    WindowComponent::lookAndFeelChanged();
    styleAsDefaultButton (okButton);
    informationIcon.setIconColour (findColour (UiColourIds::mainText));
    successIcon.setIconColour (findColour (UiColourIds::mainText));
    resized();
}

void MissingSamplesWindow::resized()
{
    WindowComponent::resized();

    const juce::Rectangle<int> inner (contentArea.getX() + 10, contentArea.getY() + 10,
                                      juce::jmax (contentArea.getWidth() - 20, 0),
                                      juce::jmax (contentArea.getHeight() - 20, 0));

    for (auto* statusIcon : { &informationIcon, &successIcon })
        statusIcon->setBounds (inner.getX(), inner.getY() + 5, 15, 15);

    messageLabel.setBounds (inner.getX() + 15, inner.getY(), inner.getWidth(), 25);

    const auto top = juce::jmin (inner.getHeight(), 25);
    const auto rest = inner.getHeight() - top;
    // The bottom strip is a gap of 7 plus the grid row of 44. An inner height of 280 leaves 280 -
    // 25 - 51 = 204 for the list; at 40 the strip shrinks to 15 and the list to 0.
    const auto bottom = juce::jmin (rest, 51);
    sampleList.setBounds (inner.getX(), inner.getY() + top, inner.getWidth(), rest - bottom);

    // Widths are fitted first, since the first grid column takes its size from the ignore button.
    ignoreButton.changeWidthToFitText (25);
    okButton.changeWidthToFitText (25);
    dontShowAgain.changeWidthToFitText (22);

    juce::Grid grid;
    grid.templateRows = { juce::Grid::TrackInfo (juce::Grid::Px (44)) };
    grid.templateColumns.add (juce::Grid::TrackInfo (juce::Grid::Px (ignoreButton.getWidth())));

    // The column and its item are added under the same condition. A column without its item would
    // shift the progress bar and the browse button one place to the left.
    if (dontShowAgainVisible)
        grid.templateColumns.add (juce::Grid::TrackInfo (juce::Grid::Px (150)));

    grid.templateColumns.add (juce::Grid::TrackInfo (juce::Grid::Fr (1)));
    grid.templateColumns.add (juce::Grid::TrackInfo (juce::Grid::Px (60)));
    grid.columnGap = juce::Grid::Px (16.5L);
    grid.alignItems = juce::Grid::AlignItems::center;

    grid.items.add (juce::GridItem (ignoreButton).withHeight (25));

    if (dontShowAgainVisible)
        grid.items.add (juce::GridItem (dontShowAgain).withHeight (22));

    grid.items.add (juce::GridItem (progressBar).withHeight (25));
    grid.items.add (juce::GridItem (browseButton).withJustifySelf (juce::GridItem::JustifySelf::end));
    grid.performLayout ({ inner.getX(), sampleList.getBottom() + 7, inner.getWidth(), bottom });

    // Takes its height on the page from the ignore button, so it has to follow performLayout().
    okButton.setTopRightPosition (inner.getRight(), ignoreButton.getY());
}
