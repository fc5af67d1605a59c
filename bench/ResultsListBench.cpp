#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "BenchPresets.h"
#include "browser/ItemInfo.h"
#include "browser/ResultsList.h"
#include "content/ContentSource.h"
#include "core/BasePlugin.h"
#include "core/ContentSlots.h"
#include "core/FolderListingCache.h"
#include "core/host/PluginAudioProcessor.h"
#include "ui/DefaultLookAndFeel.h"

namespace
{
constexpr int numPresets = 2000;

/** The product's user preset folder holding 2,000 saved presets, with the browser's results pane over them. */
struct ResultsBench
{
    ResultsBench()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        auto& plugin = processor.getPlugin();
        const auto folder = plugin.getUserContentDirectory (0);
        folder.createDirectory();

        writeBenchPresets (folder, numPresets);

        auto& source = *plugin.getContentSlots().getUserContentSource (0);
        source.rebuildItems (true);
        items = source.getItems();
        window.setSize (1000, 500);
        window.addAndMakeVisible (info);
        window.addAndMakeVisible (list);
        info.setBounds (750, 0, 250, 500);
        list.setBounds (0, 0, 740, 500);
        window.sendLookAndFeelChange();
    }

    ~ResultsBench() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    // JUCE lives for one run only: a static one would outlive the counters of its leak detectors.
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;

    DefaultLookAndFeel lookAndFeel;
    PluginAudioProcessor processor;
    juce::Array<ContentItem*> items;
    juce::Component window;
    ItemInfo info { true };
    ResultsList list { info };
};

/** A new search result of 2,000 items: sorting, finding the selection again and building every entry. */
void resultsFill (benchmark::State& state)
{
    ResultsBench bench;

    for (auto _ : state)
        bench.list.setItems (bench.items);

    state.SetItemsProcessed (state.iterations() * numPresets);
}

/** One selection step in a list of 2,000: the marks, the information pane and the scroll position. */
void resultsSelectionStep (benchmark::State& state)
{
    ResultsBench bench;
    bench.list.setItems (bench.items);
    bench.list.selectItem (bench.list.getResults().getFirst(), true, false);
    int step = 1;

    for (auto _ : state)
    {
        if (bench.list.getCurrent() == bench.list.getResults().getLast())
            step = -1;
        else if (bench.list.getCurrent() == bench.list.getResults().getFirst())
            step = 1;

        bench.list.moveSelection (false, step, true);
    }
}
/** "Set favorite" and "Clear favorite" of 2,000 selected items, as the item menu does them on the message thread. */
void resultsFavouriteOfAll (benchmark::State& state)
{
    ResultsBench bench;
    bench.list.setItems (bench.items);
    bench.list.selectAll();
    auto shouldBeFavourite = true;

    for (auto _ : state)
    {
        const FolderListingCache::Scope oneListing;

        for (auto* item : bench.list.getSelection())
            item->setFavourite (shouldBeFavourite);

        shouldBeFavourite = ! shouldBeFavourite;
    }

    state.SetItemsProcessed (state.iterations() * numPresets);
}
} // namespace

BENCHMARK (resultsFill)->Unit (benchmark::kMillisecond);
BENCHMARK (resultsSelectionStep)->Unit (benchmark::kMillisecond);
BENCHMARK (resultsFavouriteOfAll)->Unit (benchmark::kMillisecond);
