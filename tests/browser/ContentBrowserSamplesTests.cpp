/*
 * Takes a sample of the user's through the sampler's two browsers: a preset that plays it is
 * exported to an archive, imported into another folder and loaded again, and the samples browser
 * has to show the folder it landed in. A second test adds a samples folder that lies inside one
 * already known. Export and import run as jobs, so the tests pump the message loop until the
 * browser reports none running before they look at files, tags or slots.
 */
#include <gtest/gtest.h>

#include "content/ContentItem.h"
#include "content/ContentSource.h"
#include "content/UserPathContent.h"
#include "core/ArchiveReader.h"
#include "core/UserContentPaths.h"
#include "core/parameters/Preset.h"
#include "support/MessageLoop.h"
#include "support/SamplerPlugin.h"
#include "support/TestSamples.h"

namespace
{
/** The sampler with its preset browser and its samples browser, both having run their first search. */
class BrowserSamples : public SamplerPluginTest
{
protected:
    void SetUp() override
    {
        processor = createSampler();

        for (auto* browser : { &presetBrowser(), &samplesBrowser() })
            browser->setState ({});

        MessageLoop::pump();
    }

    SamplerPlugin& plugin() const { return sampler (*processor); }
    ContentBrowser& presetBrowser() const { return *plugin().editor().getContentBrowser(); }
    ContentBrowser& samplesBrowser() const { return *plugin().editor().getSampleContentBrowser(); }

    // The pump after the wait delivers messages that the end of the job may have left in the
    // queue.
    void waitForJob (ContentBrowser& browser) const
    {
        ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return ! browser.isJobRunning(); }));
        MessageLoop::pump();
    }

    /** The preset "Kit" in the user folder, playing the sample in slot A; selected in the preset browser. */
    void saveKitWith (const juce::File& sample)
    {
        ASSERT_TRUE (plugin().getSampleSlots().loadSample (0, ItemAttributes::forFile (sample), true, {}));
        Preset kit;
        plugin().storeContent (&kit, 0);
        ASSERT_TRUE (kit.saveToFile (plugin().getUserContentDirectory (0).getChildFile ("Kit.spprs"),
                                     plugin().getParameterManager()));
        // The preset was written without the browser's help, so the order matters: the source
        // reads the folder, the browser takes its results from the source, and only then is there
        // an item to select.
        plugin().getUserContentSource (0)->rebuildItems (true);
        presetBrowser().updateResults();
        auto* item = plugin().getUserContentSource (0)->findItem ("Kit");
        ASSERT_NE (item, nullptr);
        // startExportJob() is given the archive alone, so this selection is how a test says that
        // "Kit" is to be exported.
        presetBrowser().getResultsList().selectItems ({ item }, true);
    }

    // Keeps the order of the archive, so a comparison with an expected array checks the order of
    // the entries as well as their names.
    static juce::StringArray entriesOf (const juce::File& archive)
    {
        ArchiveReader reader (archive, {});
        juce::StringArray names;

        for (int i = 0; i < reader.getNumEntries(); ++i)
            names.add (reader.getEntryName (i));

        return names;
    }

    std::unique_ptr<PluginAudioProcessor> processor;
};
} // namespace

TEST_F (BrowserSamples, AnArchiveCarriesItsSamplesWithTheirTagsIntoTheFolderTheSamplesBrowserShows)
{
    // The length of 1500 is met again at the end, as what the plug-in received for slot 0.
    const auto kick = writeTestWav (getFolder().getChildFile ("Library/Kick.wav"), 440.0f, 1500);
    auto* library = samplesBrowser().selectOrAddSamplesFolder (kick.getParentDirectory());
    ASSERT_NE (library, nullptr);
    ASSERT_TRUE (library->setUserTags (kick, { "Punchy" }));
    // The tags are set and flushed before the export, which has to put them in the archive as
    // "samples/.tagging".
    library->flushUserData();
    saveKitWith (kick);

    const auto archive = getFolder().getChildFile ("Kit.spprs_pack");
    ASSERT_TRUE (presetBrowser().startExportJob (archive));
    waitForJob (presetBrowser());
    EXPECT_EQ (entriesOf (archive), juce::StringArray ("Kit.spprs", "samples/Kick.wav", "samples/.tagging"));

    const auto imported = getFolder().getChildFile ("Imported");
    ASSERT_TRUE (imported.createDirectory());
    ASSERT_TRUE (presetBrowser().startImportJob (archive, imported));
    waitForJob (presetBrowser());

    // The sample lands directly in the chosen folder, without the "samples/" that leads its name
    // in the archive.
    const auto landed = imported.getChildFile ("Kick.wav");
    ASSERT_TRUE (landed.existsAsFile());
    auto* shown = plugin().getUserContentPaths().findUserPathContent (imported);
    ASSERT_NE (shown, nullptr) << "the samples browser adds the folder";
    EXPECT_TRUE (samplesBrowser().getSourcesManager().getUserPathSources().contains (shown));
    EXPECT_TRUE (shown->isActive());
    EXPECT_EQ (shown->getUserTags (landed), juce::StringArray ("Punchy"));

    Preset kit;
    juce::String error;
    // "Kit.spprs" is still in the user folder, so the imported preset gets the next free name,
    // "Kit (1).spprs".
    ASSERT_TRUE (kit.readFile (plugin().getUserContentDirectory (0).getChildFile ("Kit (1).spprs"),
                               plugin().getParameterManager(), false, error))
        << error;
    plugin().loadPresetIntoSlot (&kit, 0, true, false);
    // The first "Kick.wav" still exists and is just as long, so a preset that kept its old path
    // would pass the check of the length. Only the location shows that the path now leads to the
    // imported copy.
    EXPECT_EQ (plugin().getSampleSlots().getDesc (0).location, landed.getFullPathName());
    EXPECT_EQ (plugin().receivedLengths[0], 1500);
}

TEST_F (BrowserSamples, ASamplesFolderInsideAKnownOneIsShownThereRatherThanAddedAgain)
{
    const auto library = getFolder().getChildFile ("Library");
    const auto drums = library.getChildFile ("Drums");
    ASSERT_TRUE (drums.createDirectory());
    auto* source = samplesBrowser().selectOrAddSamplesFolder (library);
    ASSERT_NE (source, nullptr);

    // The same source comes back for the inner folder and merely moves its current folder there,
    // so the number of sources stays at one.
    EXPECT_EQ (samplesBrowser().selectOrAddSamplesFolder (drums), source);
    EXPECT_EQ (source->getCurrentFolder(), drums);
    EXPECT_EQ (samplesBrowser().getSourcesManager().getUserPathSources().size(), 1);
}
