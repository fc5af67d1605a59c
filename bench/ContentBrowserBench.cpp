#include <benchmark/benchmark.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "HoldMeter.h"
#include "LoopTurnMeter.h"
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

/** One keystroke in the search field: the search over every source and the new results list. */
void contentBrowserKeystroke (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto processor = startPlugin();
    auto& browser = openBrowser (processor->getPlugin());
    const juce::String texts[] = { "Preset 1", "Preset 12", "Preset 1", "" };
    int index = 0;

    for (auto _ : state)
    {
        browser.getSearchInput().setText (texts[index++ % 4], false);
        browser.updateResults();
        benchmark::DoNotOptimize (browser.getResultsList().getResults().size());
    }
}

/** "Set favorite", then "Clear favorite", chosen in the item menu for all the user presets selected (as many as the
    argument): the time until the job has ended, and from the choice until a second after the job, when the marks are
    written and shown, the longest time one message held the message loop ("max_hold_ms") and the longest time the
    loop, which is the host's, had no turn of its own ("max_turn_ms"). */
void contentBrowserFavouriteJob (benchmark::State& state)
{
    constexpr int afterJobMs = 1000;
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto processor = startPlugin ((int) state.range (0));
    auto& plugin = processor->getPlugin();
    auto& browser = openBrowser (plugin);
    auto& list = browser.getResultsList();
    auto* user = plugin.getContentSlots().getUserContentSource (0);

    // As a folder the user filled long ago, once read: a folder changed in the last seconds is read anew at every
    // rescan.
    plugin.getUserContentDirectory (0).setLastModificationTime (juce::Time::getCurrentTime() -
                                                                juce::RelativeTime::hours (1));
    user->rebuildItems (false);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    auto maxHoldMs = 0.0, maxTurnMs = 0.0;
    juce::String entry = "Set favorite";

    for (auto _ : state)
    {
        state.PauseTiming();
        list.selectItems (user->getItems(), true);
        const auto menu = list.createItemMenu (list.findEntry (list.getCurrent()));
        state.ResumeTiming();

        const HoldMeter meter;
        const LoopTurnMeter turns;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().text == entry)
                list.itemMenuResult (it.getItem().itemID);

        while (browser.isJobRunning())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

        state.PauseTiming();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (afterJobMs);
        maxHoldMs = juce::jmax (maxHoldMs, meter.maxGapMs);
        maxTurnMs = juce::jmax (maxTurnMs, turns.maxGapMs);
        entry = entry == "Set favorite" ? "Clear favorite" : "Set favorite";
        state.ResumeTiming();
    }

    state.counters["max_hold_ms"] = maxHoldMs;
    state.counters["max_turn_ms"] = maxTurnMs;
}
} // namespace

BENCHMARK (contentBrowserFirstFill)->Unit (benchmark::kMillisecond);
BENCHMARK (contentBrowserKeystroke)->Unit (benchmark::kMillisecond);
BENCHMARK (contentBrowserFavouriteJob)->Unit (benchmark::kMillisecond)->Iterations (4)->Arg (3000)->Arg (10000);
