#include <benchmark/benchmark.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "HoldMeter.h"
#include "HostLockMeter.h"
#include "LoopTurnMeter.h"
#include "ResidentMemory.h"
#include "ResultsRows.h"
#include "browser/ContentBrowser.h"
#include "content/ContentSource.h"
#include "core/BasePlugin.h"
#include "core/host/PluginAudioProcessor.h"
#include "editor/BasePluginEditor.h"

namespace
{
constexpr int numUserPresets = 2000;

/** At least count presets in the user folder, each with two of eight tags and one of five authors, written once. */
void writeUserPresets (const juce::File& folder, int count)
{
    folder.createDirectory();
    const juce::StringArray tags { "Bass", "Drums", "Vocals", "Keys", "Guitar", "Bus", "Warm", "Bright" };

    for (int i = 0; i < count; ++i)
    {
        const auto file = folder.getChildFile ("Preset " + juce::String (i) + ".txprs");

        if (file.existsAsFile())
            continue;

        juce::XmlElement preset ("Preset");
        preset.setAttribute ("author", "Author " + juce::String (i % 5));
        preset.setAttribute ("desc", juce::String());
        preset.setAttribute ("tags", tags[i % 8] + "|" + tags[(i / 8) % 8]);
        auto* value = preset.createNewChildElement ("Parameters")->createNewChildElement ("param");
        value->setAttribute ("name", "Low Boost");
        value->setAttribute ("value", juce::String (i % 10));
        preset.writeTo (file);
    }
}

/** A started plug-in over at least numPresets presets, its editor's GUI built; the presets are written before the
    plug-in that scans them. */
std::unique_ptr<PluginAudioProcessor> startPlugin (int numPresets = numUserPresets)
{
    {
        const PluginAudioProcessor scout;
        writeUserPresets (scout.getPlugin().getUserContentDirectory (0), numPresets);
    }

    auto processor = std::make_unique<PluginAudioProcessor>();
    processor->getPlugin().getEditor()->buildGui();
    return processor;
}

/** The editor's preset browser, made again as at start-up, after its first search. */
ContentBrowser& openBrowser (BasePlugin& plugin)
{
    auto& editor = *plugin.getEditor();
    editor.createGenericPresetBrowser();
    auto& browser = *editor.getContentBrowser();
    browser.setSize (1062, 500);
    browser.setState ({});
    return browser;
}

/** Runs the message loop until the browser's list shows at least that many items: a folder's list is read off the
    message thread. */
void waitForResults (ContentBrowser& browser, int numItems)
{
    while (browser.getResultsList().getResults().size() < numItems)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}

/** Opening the browser as the plug-in does at start-up: the user folder's scan, the panes and the first search. */
void contentBrowserFirstFill (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;

    for (auto _ : state)
    {
        state.PauseTiming();
        const auto processor = startPlugin();
        auto& plugin = processor->getPlugin();
        state.ResumeTiming();

        plugin.getContentSlots().getUserContentSource (0)->rebuildItems (true);
        auto& browser = openBrowser (plugin);
        benchmark::DoNotOptimize (browser.getResultsList().getResults().size());

        state.PauseTiming();
        const auto found = browser.getResultsList().getResults().size();
        state.ResumeTiming();

        if (found < numUserPresets)
        {
            state.SkipWithError ("the user presets were not found");
            break;
        }
    }
}

/** One keystroke in the search field, over as many user presets as the argument: the search over every source and
    the new results list. */
void contentBrowserKeystroke (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto processor = startPlugin ((int) state.range (0));
    auto& browser = openBrowser (processor->getPlugin());
    waitForResults (browser, (int) state.range (0));
    const juce::String texts[] = { "Preset 1", "Preset 12", "Preset 1", "" };
    int index = 0;

    for (auto _ : state)
    {
        browser.getSearchInput().setText (texts[index++ % 4], false);
        browser.updateResults();
        benchmark::DoNotOptimize (browser.getResultsList().getResults().size());
    }
}

/** What the editor, its browser open over the argument's number of user presets, adds to the process's resident
    memory once the list shows them all ("editor_kB"), the folder's list already read; "rows" is the number of rows the
    results list holds. */
void contentBrowserEditorMemory (benchmark::State& state)
{
    const auto numPresets = (int) state.range (0);
    const juce::ScopedJuceInitialiser_GUI juce;

    {
        const PluginAudioProcessor scout;
        writeUserPresets (scout.getPlugin().getUserContentDirectory (0), numPresets);
    }

    for (auto _ : state)
    {
        PluginAudioProcessor processor;
        auto& plugin = processor.getPlugin();
        plugin.getContentSlots().getUserContentSource (0)->rebuildItems (true);
        const auto before = residentKilobytes();

        plugin.getEditor()->buildGui();
        auto& browser = openBrowser (plugin);
        waitForResults (browser, numPresets);
        waitForResultsRows (browser.getResultsList());
        state.counters["editor_kB"] = residentKilobytes() - before;
        state.counters["rows"] = browser.getResultsList().getNumEntries();
    }
}

/** How long a job of the browser (or another piece of work) kept the host, from its start until a second after its
    end, when what it set off (the stores' writes, the rebuilds) has run: the longest time one message held the message
    loop ("max_hold_ms"), the longest time the loop, which is the host's, had no turn of its own ("max_turn_ms"), and
    the longest time a host's thread that builds the editor meanwhile waited for the plug-in's message thread
    ("host_wait_ms"). */
class JobHolds
{
public:
    /** Starts the job and runs the loop until it has ended, timed, then for a second more with the timing paused,
        as the state is left. */
    void measure (benchmark::State& state, ContentBrowser& browser, const std::function<void()>& startJob)
    {
        measure (state, startJob, [&browser] { return browser.isJobRunning(); });
    }

    /** The same for work that runs while isRunning says so. */
    void measure (benchmark::State& state, const std::function<void()>& start, const std::function<bool()>& isRunning)
    {
        const HoldMeter meter;
        const LoopTurnMeter turns;
        HostLockMeter host;
        start();

        while (isRunning())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

        state.PauseTiming();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (afterJobMs);
        maxHoldMs = juce::jmax (maxHoldMs, meter.maxGapMs);
        maxTurnMs = juce::jmax (maxTurnMs, turns.maxGapMs);
        maxHostWaitMs = juce::jmax (maxHostWaitMs, host.stop());
    }

    void report (benchmark::State& state) const
    {
        state.counters["max_hold_ms"] = maxHoldMs;
        state.counters["max_turn_ms"] = maxTurnMs;
        state.counters["host_wait_ms"] = maxHostWaitMs;
    }

private:
    static constexpr int afterJobMs = 1000;
    double maxHoldMs = 0.0, maxTurnMs = 0.0, maxHostWaitMs = 0.0;
};

/** The user presets' source, its folder taken as one the user filled long ago, once read: a folder changed in the last
    seconds is read anew at every rescan. */
ContentSource& readAsFilledLongAgo (BasePlugin& plugin)
{
    auto& user = *plugin.getContentSlots().getUserContentSource (0);
    plugin.getUserContentDirectory (0).setLastModificationTime (juce::Time::getCurrentTime() -
                                                                juce::RelativeTime::hours (1));
    user.rebuildItems (false);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    return user;
}

/** Chooses the entry of the item menu, made before, of the list: it starts its job. */
void chooseItemMenuEntry (ResultsList& list, const juce::PopupMenu& menu, const juce::String& entry)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == entry)
            list.itemMenuResult (it.getItem().itemID);
}

/** "Set favorite", then "Clear favorite", chosen in the item menu for all the user presets selected (as many as the
    argument): the time until the job has ended, and how long it kept the host (JobHolds). */
void contentBrowserFavouriteJob (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto processor = startPlugin ((int) state.range (0));
    auto& plugin = processor->getPlugin();
    auto& browser = openBrowser (plugin);
    auto& list = browser.getResultsList();
    auto* user = &readAsFilledLongAgo (plugin);
    JobHolds holds;
    juce::String entry = "Set favorite";

    for (auto _ : state)
    {
        state.PauseTiming();
        list.selectItems (user->getItems(), true);
        const auto menu = list.createItemMenu();
        state.ResumeTiming();

        holds.measure (state, browser, [&] { chooseItemMenuEntry (list, menu, entry); });

        entry = entry == "Set favorite" ? "Clear favorite" : "Set favorite";
        state.ResumeTiming();
    }

    holds.report (state);
}

/** "Set favorite" chosen in the item menu for all the user presets selected (as many as the argument), then, once the
    job has ended, a heart clicked on one of them, as its row does; then the same with "Clear favorite". The time is the
    jobs' own ("Set favorite" then "Clear favorite"); "click_hold_ms" is the longest time one message held the host's
    loop from the click until its store's file holds it and a second after: the save of a file of as many names, and
    the rebuild it asks for. */
void contentBrowserHeartAfterJob (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto processor = startPlugin ((int) state.range (0));
    auto& plugin = processor->getPlugin();
    auto& browser = openBrowser (plugin);
    auto& list = browser.getResultsList();
    auto* user = &readAsFilledLongAgo (plugin);
    const auto favouritesFile = plugin.getSettingsDirectory (0).getChildFile (user->getName() + ".favorites");
    double clickHoldMs = 0.0;

    for (auto _ : state)
    {
        for (const juce::String entry : { "Set favorite", "Clear favorite" })
        {
            state.PauseTiming();
            list.selectItems (user->getItems(), true);
            const auto menu = list.createItemMenu();
            state.ResumeTiming();

            chooseItemMenuEntry (list, menu, entry);

            while (browser.isJobRunning())
                juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

            state.PauseTiming();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (300);

            // The click on one row's heart, and what it sets off, until the file holds it.
            auto* item = user->findItemSpelledSo ("Preset 1");
            const auto wasFavourite = item->favourite;
            const HoldMeter meter;
            item->toggleFavourite();

            const auto isWritten = [&]
            { return favouritesFile.loadFileAsString().contains ("\"Preset 1\"") != wasFavourite; };

            while (! isWritten())
                juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

            juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);
            clickHoldMs = juce::jmax (clickHoldMs, meter.maxGapMs);
            state.ResumeTiming();
        }
    }

    state.counters["click_hold_ms"] = clickHoldMs;
}

/** "Delete items" confirmed for all the user presets selected (as many as the argument): the time until the job has
    ended, and how long it kept the host (JobHolds). */
void contentBrowserDeleteJob (benchmark::State& state)
{
    const auto numPresets = (int) state.range (0);
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto processor = startPlugin (numPresets);
    auto& plugin = processor->getPlugin();
    auto& browser = openBrowser (plugin);
    auto& list = browser.getResultsList();
    auto* user = plugin.getContentSlots().getUserContentSource (0);
    JobHolds holds;

    for (auto _ : state)
    {
        state.PauseTiming();
        writeUserPresets (plugin.getUserContentDirectory (0), numPresets);
        user->rebuildItems (true);
        browser.updateResults();
        list.selectItems (user->getItems(), true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        state.ResumeTiming();

        holds.measure (state, browser, [&] { browser.startDeleteJob(); });

        if (! user->getItems().isEmpty())
        {
            state.SkipWithError ("the presets were not all deleted");
            break;
        }

        state.ResumeTiming();
    }

    holds.report (state);
}

/** The first argument's number of presets dropped onto the browser of a folder that holds as many as the second: the
    time until the job has ended, and how long it and its end kept the host (JobHolds). */
void contentBrowserImportJob (benchmark::State& state)
{
    const auto numDropped = (int) state.range (0);
    const auto numInFolder = (int) state.range (1);
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto processor = startPlugin (numInFolder);
    auto& plugin = processor->getPlugin();
    auto& browser = openBrowser (plugin);
    auto* user = plugin.getContentSlots().getUserContentSource (0);
    const auto dropped = juce::File::createTempFile ("-bench-drop");
    writeUserPresets (dropped, numDropped);
    juce::StringArray paths;

    for (const auto& entry : juce::RangedDirectoryIterator (dropped, false, "*.txprs"))
        paths.add (entry.getFile().getFullPathName());

    JobHolds holds;

    for (auto _ : state)
    {
        state.PauseTiming();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        state.ResumeTiming();

        holds.measure (state, browser, [&] { browser.importDroppedFiles (paths); });

        // The folder holds its presets again for the next drop.
        for (const auto& entry : juce::RangedDirectoryIterator (plugin.getUserContentDirectory (0), false, "*(*"))
            entry.getFile().deleteFile();

        user->rebuildItems (true);
        state.ResumeTiming();
    }

    dropped.deleteRecursively();
    holds.report (state);
}
/** Exactly count presets in the user folder, as writeUserPresets writes them. */
void setUserPresets (const juce::File& folder, int count)
{
    writeUserPresets (folder, count);

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "Preset *.txprs"))
        if (entry.getFile().getFileNameWithoutExtension().fromFirstOccurrenceOf (" ", false, false).getIntValue() >=
            count)
            entry.getFile().deleteFile();
}

/** A favourites file of count marks, of every third preset ("Preset 0", "Preset 3"...), as the product writes it;
    none for no marks. */
void setFavourites (const juce::File& file, int count)
{
    file.deleteFile();

    if (count == 0)
        return;

    juce::XmlElement marks ("UserAttributes");
    marks.setAttribute ("name", "favorites");

    // Prepended from the last: an append walks past all the children before it.
    for (int i = count; --i >= 0;)
        marks.prependChildElement (new juce::XmlElement ("item"));

    int number = 0;

    for (auto* item : marks.getChildIterator())
    {
        item->setAttribute ("name", "Preset " + juce::String (number));
        number += 3;
    }

    file.getParentDirectory().createDirectory();
    marks.writeTo (file);
}

/** The editor of a fresh instance built over as many user presets as the first argument, its browser closed, as a
    host shows it, with as many of them marked as favourites as the second (every third preset, and beyond the folder's
    presets, names of presets gone): the time from the editor's build until the user folder's first list, read off the
    message thread, is handed over, and how long that and what follows it (the browser's results) kept the host
    (JobHolds). */
void contentBrowserFirstList (benchmark::State& state)
{
    const auto numPresets = (int) state.range (0);
    const juce::ScopedJuceInitialiser_GUI juce;

    {
        const PluginAudioProcessor scout;
        setUserPresets (scout.getPlugin().getUserContentDirectory (0), numPresets);
        setFavourites (scout.getPlugin().getSettingsDirectory (0).getChildFile ("User.favorites"),
                       (int) state.range (1));
    }

    JobHolds holds;

    for (auto _ : state)
    {
        state.PauseTiming();
        PluginAudioProcessor processor;
        auto& plugin = processor.getPlugin();
        auto* user = plugin.getContentSlots().getUserContentSource (0);
        // Its read begins here; its list comes in a later message.
        plugin.getEditor()->buildGui();
        state.ResumeTiming();

        holds.measure (
            state, [] {}, [user] { return user->isFirstListPending(); });

        if (user->getItems().size() != numPresets)
        {
            state.SkipWithError ("the user presets were not all listed");
            break;
        }

        state.ResumeTiming();
    }

    holds.report (state);
}

/** A new preset saved through the save dialog of a browser open over as many user presets as the first argument, as
    many of them favourites as the second (setFavourites), as the user saves one: the time from the dialog's OK until
    the browser shows the preset selected, read again with the folder, and how long that kept the host (JobHolds). */
void contentBrowserSave (benchmark::State& state)
{
    const auto numPresets = (int) state.range (0);
    const juce::ScopedJuceInitialiser_GUI juce;

    {
        const PluginAudioProcessor scout;
        setFavourites (scout.getPlugin().getSettingsDirectory (0).getChildFile ("User.favorites"),
                       (int) state.range (1));
    }

    const auto processor = startPlugin (numPresets);
    auto& plugin = processor->getPlugin();
    auto& browser = openBrowser (plugin);
    waitForResults (browser, numPresets);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    JobHolds holds;
    int numSaved = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        const auto name = "Saved " + juce::String (numSaved++);
        browser.showSavePresetWindow ("Preset 1");
        browser.getSaveWindow()->getTextField().setText (name, true);
        state.ResumeTiming();

        holds.measure (
            state, [&browser] { browser.getSaveWindow()->closeWithAnswer (Vq7::AlertWindow::okButton); },
            [&browser, &name]
            {
                const auto* selected = browser.getSelectedItem();
                return selected == nullptr || selected->name != name;
            });

        state.ResumeTiming();
    }

    // The folder holds its presets alone again for the benchmarks after this one.
    for (const auto& entry : juce::RangedDirectoryIterator (plugin.getUserContentDirectory (0), false, "Saved *"))
        entry.getFile().deleteFile();

    holds.report (state);
}
} // namespace

BENCHMARK (contentBrowserFirstFill)->Unit (benchmark::kMillisecond);
BENCHMARK (contentBrowserKeystroke)->Unit (benchmark::kMillisecond)->Arg (numUserPresets)->Arg (100000);
BENCHMARK (contentBrowserEditorMemory)->Unit (benchmark::kMillisecond)->Iterations (1)->Arg (100000);
BENCHMARK (contentBrowserFavouriteJob)->Unit (benchmark::kMillisecond)->Iterations (4)->Arg (3000)->Arg (10000);
BENCHMARK (contentBrowserHeartAfterJob)
    ->Unit (benchmark::kMillisecond)
    ->Iterations (1)
    ->Arg (10000)
    ->Arg (20000)
    ->Arg (100000);
BENCHMARK (contentBrowserDeleteJob)->Unit (benchmark::kMillisecond)->Iterations (2)->Arg (10000);
BENCHMARK (contentBrowserImportJob)
    ->Unit (benchmark::kMillisecond)
    ->Iterations (2)
    ->Args ({ 3000, 10000 })
    ->Args ({ 3000, 100000 });
BENCHMARK (contentBrowserFirstList)
    ->Unit (benchmark::kMillisecond)
    ->Iterations (3)
    ->Args ({ 100, 0 })
    ->Args ({ 100, 33000 })
    ->Args ({ 1000, 0 })
    ->Args ({ 10000, 0 })
    ->Args ({ 100000, 0 })
    ->Args ({ 100000, 33334 });
BENCHMARK (contentBrowserSave)
    ->Unit (benchmark::kMillisecond)
    ->Iterations (3)
    ->Args ({ 100000, 0 })
    ->Args ({ 100000, 33334 });
