#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "BenchPresets.h"
#include "ResultsRows.h"
#include "browser/ItemInfo.h"
#include "browser/ResultsList.h"
#include "content/ContentSource.h"
#include "core/BasePlugin.h"
#include "core/ContentSlots.h"
#include "core/FolderListingCache.h"
#include "core/host/PluginAudioProcessor.h"
#include "support/DisplayTests.h"
#include "ui/DefaultLookAndFeel.h"

namespace
{
constexpr int numPresets = 2000;

/** The product's user preset folder holding at least as many saved presets as the list shows (the first of them),
    with the browser's results pane over them in a window of the browser's size. */
struct ResultsBench
{
    explicit ResultsBench (int numShown = numPresets)
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        auto& plugin = processor.getPlugin();
        const auto folder = plugin.getUserContentDirectory (0);
        folder.createDirectory();

        // Written once for the largest list: the smaller ones show the first of them.
        if (! folder.getChildFile ("Preset " + juce::String (numShown - 1) + ".txprs").existsAsFile())
            writeBenchPresets (folder, numShown);

        auto& source = *plugin.getContentSlots().getUserContentSource (0);
        source.rebuildItems (true);
        items = source.getItems();
        items.removeRange (numShown, items.size());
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

/** One click of the mouse wheel over a list of as many presets as the argument, in a window on the screen, as the
    host hands it over, and the repaint of the list that follows: the hit test, the scroll and the painting. The
    longest step is "max_step_ms". Needs an X display. */
void resultsWheelStep (benchmark::State& state)
{
    if (! DisplayTests::prepare())
    {
        state.SkipWithError ("no X display");
        return;
    }

    ResultsBench bench ((int) state.range (0));
    bench.window.addToDesktop (0);
    bench.window.setVisible (true);
    bench.list.setItems (bench.items);
    waitForResultsRows (bench.list);
    auto* peer = bench.window.getPeer();
    auto& viewport = bench.list.getViewport();
    juce::MouseWheelDetails wheel { 0.0f, -50.0f / 256.0f, false, false, false };
    juce::Image image (juce::Image::ARGB, bench.window.getWidth(), bench.window.getHeight(), true);
    double maxStepMs = 0.0;

    for (auto _ : state)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, { 300.0f, 250.0f },
                                juce::Time::currentTimeMillis(), wheel);

        // What the window's repaint of the scrolled list does, without waiting for the X server to show it.
        juce::Graphics g (image);
        g.reduceClipRegion (bench.list.getBounds());
        bench.window.paintEntireComponent (g, true);
        maxStepMs = juce::jmax (maxStepMs, juce::Time::getMillisecondCounterHiRes() - start);

        // Back and forth through the whole list.
        const auto x = viewport.getViewPositionX();

        if ((wheel.deltaY < 0.0f && x + viewport.getViewWidth() >= viewport.getViewedComponent()->getWidth()) ||
            (wheel.deltaY > 0.0f && x == 0))
            wheel.deltaY = -wheel.deltaY;
    }

    state.counters["max_step_ms"] = maxStepMs;
    state.counters["rows"] = bench.list.getNumEntries();
}

/** A new search result of as many presets as the argument, every other one without its first preset, as a
    keystroke in the search field gives: sorting, finding the selection again and showing the rows. "rows" is the
    number of rows the list holds once it has made them. */
void resultsNewResult (benchmark::State& state)
{
    ResultsBench bench ((int) state.range (0));
    auto fewer = bench.items;
    fewer.remove (0);
    const juce::Array<ContentItem*>* results[] = { &bench.items, &fewer };
    bench.list.setItems (bench.items);
    bench.list.selectItem (bench.items[bench.items.size() / 2], true, false);
    size_t turn = 1;

    for (auto _ : state)
    {
        bench.list.setItems (*results[turn++ % 2]);

        state.PauseTiming();
        waitForResultsRows (bench.list);
        state.ResumeTiming();
    }

    state.counters["rows"] = bench.list.getNumEntries();
}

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

BENCHMARK (resultsWheelStep)->Unit (benchmark::kMillisecond)->Iterations (300)->Arg (1000)->Arg (10000)->Arg (100000);
BENCHMARK (resultsNewResult)->Unit (benchmark::kMillisecond)->Iterations (20)->Arg (1000)->Arg (10000)->Arg (100000);
BENCHMARK (resultsFill)->Unit (benchmark::kMillisecond);
BENCHMARK (resultsSelectionStep)->Unit (benchmark::kMillisecond);
BENCHMARK (resultsFavouriteOfAll)->Unit (benchmark::kMillisecond);
