#include <benchmark/benchmark.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "HoldMeter.h"
#include "browser/ContentBrowser.h"
#include "content/ContentSource.h"
#include "core/BasePlugin.h"
#include "core/host/PluginAudioProcessor.h"
#include "editor/BasePluginEditor.h"

namespace
{
constexpr int numUserPresets = 2000;

/** 2000 presets in the user folder, each with two of eight tags and one of five authors, written once. */
void writeUserPresets (const juce::File& folder)
{
    if (folder.getChildFile ("Preset 1999.txprs").existsAsFile())
        return;

    folder.createDirectory();
    const juce::StringArray tags { "Bass", "Drums", "Vocals", "Keys", "Guitar", "Bus", "Warm", "Bright" };

    for (int i = 0; i < numUserPresets; ++i)
    {
        juce::XmlElement preset ("Preset");
        preset.setAttribute ("author", "Author " + juce::String (i % 5));
        preset.setAttribute ("desc", juce::String());
        preset.setAttribute ("tags", tags[i % 8] + "|" + tags[(i / 8) % 8]);
        auto* value = preset.createNewChildElement ("Parameters")->createNewChildElement ("param");
        value->setAttribute ("name", "Low Boost");
        value->setAttribute ("value", juce::String (i % 10));
        preset.writeTo (folder.getChildFile ("Preset " + juce::String (i) + ".txprs"));
    }
}

/** A started plug-in over the 2000 presets, its editor's GUI built; the presets are written once, before the first
    plug-in that scans them. */
std::unique_ptr<PluginAudioProcessor> startPlugin()
{
    static const bool written = []
    {
        const PluginAudioProcessor scout;
        writeUserPresets (scout.getPlugin().getUserContentDirectory (0));
        return true;
    }();

    juce::ignoreUnused (written);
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

/** "Set favorite", then "Clear favorite", chosen in the item menu for the 2,000 selected user presets: the time until
    the job has ended, and the longest time the message loop, which is the host's, waited from the choice until the
    marks are written ("max_hold_ms"). */
void contentBrowserFavouriteJob (benchmark::State& state)
{
    constexpr int afterJobMs = 1000;
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto processor = startPlugin();
    auto& plugin = processor->getPlugin();
    auto& browser = openBrowser (plugin);
    auto& list = browser.getResultsList();
    auto* user = plugin.getContentSlots().getUserContentSource (0);
    auto maxHoldMs = 0.0;
    juce::String entry = "Set favorite";

    for (auto _ : state)
    {
        state.PauseTiming();
        list.selectItems (user->getItems(), true);
        const auto menu = list.createItemMenu (list.findEntry (list.getCurrent()));
        state.ResumeTiming();

        const HoldMeter meter;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().text == entry)
                list.itemMenuResult (it.getItem().itemID);

        while (browser.isJobRunning())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

        state.PauseTiming();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (afterJobMs);
        maxHoldMs = juce::jmax (maxHoldMs, meter.maxGapMs);
        entry = entry == "Set favorite" ? "Clear favorite" : "Set favorite";
        state.ResumeTiming();
    }

    state.counters["max_hold_ms"] = maxHoldMs;
}
} // namespace

BENCHMARK (contentBrowserFirstFill)->Unit (benchmark::kMillisecond);
BENCHMARK (contentBrowserKeystroke)->Unit (benchmark::kMillisecond);
BENCHMARK (contentBrowserFavouriteJob)->Unit (benchmark::kMillisecond)->Iterations (4);
