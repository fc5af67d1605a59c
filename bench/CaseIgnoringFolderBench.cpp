#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "BenchPresets.h"
#include "browser/ItemInfo.h"
#include "browser/ResultsList.h"
#include "content/ContentSource.h"
#include "core/BasePlugin.h"
#include "core/ContentSlots.h"
#include "core/host/PluginAudioProcessor.h"
#include "support/CaseInsensitiveDisk.h"
#include "ui/DefaultLookAndFeel.h"

namespace
{
constexpr int numPresets = 500;
constexpr int setFavouriteMenuId = 5, clearFavouriteMenuId = 6; // the results list's item menu

juce::File userPresetsFolder()
{
    const PluginAudioProcessor scout;
    return scout.getPlugin().getUserContentDirectory (0);
}

/** The product's user preset folder on a folder that ignores letter case (an exFAT image through FUSE, as on a shared
    USB drive) holding 500 presets, with the browser's results pane over them, all selected. Without root, a loop
    device and exfat-fuse nothing is mounted, and the benchmarks skip. */
struct CaseIgnoringFolderBench
{
    CaseIgnoringFolderBench()
    {
        if (! disk.isMounted())
            return;

        writeBenchPresets (folder, numPresets);

        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        processor = std::make_unique<PluginAudioProcessor>();
        auto& source = getSource();
        source.rebuildItems (true);
        source.onFavouritesSaved = [this] (ContentSource*) { favouritesSaved = true; };
        window.setSize (1000, 500);
        window.addAndMakeVisible (info);
        window.addAndMakeVisible (list);
        info.setBounds (750, 0, 250, 500);
        list.setBounds (0, 0, 740, 500);
        window.sendLookAndFeelChange();
        list.setItems (source.getItems());
        list.selectAll();
    }

    ~CaseIgnoringFolderBench() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    ContentSource& getSource() { return *processor->getPlugin().getContentSlots().getUserContentSource (0); }

    /** The item menu's answer for the whole selection, as the user picks it, until the store wrote the marks. */
    void markAll (int menuId)
    {
        favouritesSaved = false;
        list.createItemMenu();
        list.itemMenuResult (menuId);

        while (! favouritesSaved)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    // JUCE lives for one run only: a static one would outlive the counters of its leak detectors.
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;

    const juce::File folder { userPresetsFolder() };
    const CaseInsensitiveDisk disk { folder };
    DefaultLookAndFeel lookAndFeel;
    std::unique_ptr<PluginAudioProcessor> processor; // closes before the folder goes, writing what it kept
    bool favouritesSaved = false;
    juce::Component window;
    ItemInfo info { true };
    ResultsList list { info };
};

/** A heart for each of 500 presets and its removal, by turns, from the item menu over the whole list: each preset's
    file is checked before its mark is set and again under the favourites' lock before the mark is written. */
void caseIgnoringFolderFavouriteAll (benchmark::State& state)
{
    CaseIgnoringFolderBench bench;

    if (! bench.disk.isMounted())
    {
        state.SkipWithError ("needs root, a loop device and exfat-fuse to mount a folder that ignores letter case");
        return;
    }

    auto favourite = true;

    for (auto _ : state)
    {
        bench.markAll (favourite ? setFavouriteMenuId : clearFavouriteMenuId);
        favourite = ! favourite;
    }

    state.SetItemsProcessed (state.iterations() * numPresets);
}
} // namespace

BENCHMARK (caseIgnoringFolderFavouriteAll)->Unit (benchmark::kMillisecond);
