#include <benchmark/benchmark.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "browser/ContentBrowser.h"
#include "core/BasePlugin.h"
#include "core/host/PluginAudioProcessor.h"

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

std::unique_ptr<PluginAudioProcessor> startPlugin()
{
    auto processor = std::make_unique<PluginAudioProcessor>();
    writeUserPresets (processor->getPlugin().getUserContentDirectory (0));
    return processor;
}

std::unique_ptr<ContentBrowser> openBrowser (BasePlugin& plugin)
{
    auto browser = std::make_unique<ContentBrowser> (*plugin.getEditor(), 0,
                                                     ContentBrowser::Resources { "main", "preset", "presets" });
    browser->setSize (1062, 500);
    browser->setState ({});
    return browser;
}

/** Opening the browser on a started plug-in: its panes, the sources' first scan and the first search. */
void contentBrowserFirstFill (benchmark::State& state)
{
    static const juce::ScopedJuceInitialiser_GUI juce;

    for (auto _ : state)
    {
        state.PauseTiming();
        const auto processor = startPlugin();
        state.ResumeTiming();

        const auto browser = openBrowser (processor->getPlugin());
        benchmark::DoNotOptimize (browser->getResultsList().getResults().size());

        state.PauseTiming();
        if (browser->getResultsList().getResults().size() < numUserPresets)
            state.SkipWithError ("the user presets were not found");
        state.ResumeTiming();
    }
}

/** One keystroke in the search field: the search over every source and the new results list. */
void contentBrowserKeystroke (benchmark::State& state)
{
    static const juce::ScopedJuceInitialiser_GUI juce;
    const auto processor = startPlugin();
    const auto browser = openBrowser (processor->getPlugin());
    const juce::String texts[] = { "Preset 1", "Preset 12", "Preset 1", "" };
    int index = 0;

    for (auto _ : state)
    {
        browser->getSearchInput().setText (texts[index++ % 4], false);
        browser->updateResults();
        benchmark::DoNotOptimize (browser->getResultsList().getResults().size());
    }
}
} // namespace

BENCHMARK (contentBrowserFirstFill)->Unit (benchmark::kMillisecond);
BENCHMARK (contentBrowserKeystroke)->Unit (benchmark::kMillisecond);
