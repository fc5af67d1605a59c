#include <gtest/gtest.h>
#include <sys/stat.h>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_cryptography/juce_cryptography.h>

#include "content/ContentGroupList.h"
#include "content/SampleBuffer.h"
#include "content/SamplesBank.h"
#include "core/SampleSlots.h"
#include "core/UndoHistory.h"
#include "core/parameters/ParameterManager.h"
#include "support/FolderContentSource.h"
#include "support/TempFolder.h"
#include "support/TestBanks.h"
#include "support/TestContentHost.h"

namespace
{
const char* const definition = R"(<PluginParameters application="Test">
  <param index="0" name="Tune" type="int" min="0" max="99" value="10"/>
</PluginParameters>)";

// Returns a complete WAV file in memory, mono, 16 bit and silent. Only its length matters, as
// tests use it to recognise which sample they got back.
juce::MemoryBlock makeWav (int numSamples)
{
    juce::MemoryBlock data;
    juce::AudioBuffer<float> audio (1, numSamples);
    // AudioBuffer does not clear its memory, so without this the samples, and with them the
    // digest, would differ from run to run.
    audio.clear();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::MemoryOutputStream (data, false), 44100.0, 1, 16, {}, 0));
    writer->writeFromAudioSampleBuffer (audio, 0, numSamples);
    // Destroying the writer completes the header and closes the stream, which trims data to its
    // real size. It has to happen before data is returned.
    writer.reset();
    return data;
}

/** Three slots "A", "B", "C"; records what the plug-in hands over. */
struct ThreeSlots : public SampleSlots::Product
{
    // Follows numSlots, so setting that to 0 turns this into a product without samples.
    bool usesSamples() const override { return numSlots > 0; }
    int getNumSampleSlots() const override { return numSlots; }
    // Slot 1 is what a load into slot -1 ends up in.
    int getCurrentSampleSlot() const override { return 1; }
    juce::String getSampleSlotName (int slot) const override { return juce::String::charToString ('A' + slot); }
    int getSampleSlotIndex (const juce::String& name) const override
    {
        return name.length() == 1 ? juce::StringArray ({ "A", "B", "C" }).indexOf (name) : -1;
    }
    // Every slot reports parameter 0, "Tune", as its own. Its value is what a load passes on in
    // the snapshots.
    juce::Array<int> getSampleSlotParameters (int) const override { return { 0 }; }
    void setSampleBuffer (int slot, std::unique_ptr<SampleBuffer> buffer, bool commit) override
    {
        // Keeps a line of text and lets the buffer go at the end of the call. Slot 1 with a buffer
        // and commit gives "1 buffer commit"; a preview gives the same without "commit".
        handedOver.add (juce::String (slot) + (buffer != nullptr ? " buffer" : " null") + (commit ? " commit" : ""));
    }
    const ContentGroup* getFactorySampleContent() const override { return factory; }
    const ContentGroupList* getContentGroups() const override { return groups; }
    bool isLoadingContent() const override { return loadingContent; }

    int numSlots = 3;
    // Not owned, like groups below: a test points them at its local objects. Null stands for a
    // product without that content.
    ContentGroup* factory = nullptr;
    ContentGroupList* groups = nullptr;
    bool loadingContent = false;
    juce::StringArray handedOver;
};

class SampleSlotsTests : public TempFolderTest
{
protected:
    SampleSlotsTests()
    {
        // The sample parameters are added to a manager that already has its definition, and slots
        // is initialised last, when the parameters it works with exist.
        manager.initialise();
        manager.addSampleParameters();
        slots.initialise();
        wavFile.replaceWithData (wavData.getData(), wavData.getSize());
    }

    // Builds a list as a saved state holds it. The fixed crc keeps the reader from having to work
    // out a digest for paths that do not exist.
    juce::ValueTree samplesTree (std::initializer_list<std::pair<const char*, juce::String>> entries)
    {
        juce::ValueTree tree ("Samples");

        for (const auto& [slot, path] : entries)
            tree.appendChild (juce::ValueTree ("Sample", { { "slot", slot }, { "path", path }, { "crc", "c0ffee" } }),
                              nullptr);

        return tree;
    }

    juce::MemoryBlock wavData { makeWav (100) };
    juce::File wavFile { getFolder().getChildFile ("kick.wav") };
    ThreeSlots product;
    ParameterManager manager { definition, (int) std::strlen (definition) };
    UndoHistory undoHistory;
    // Declared last because it is built from product, manager and undoHistory; it is then also
    // destroyed first, while they still exist.
    SampleSlots slots { product, manager, &undoHistory };
};
} // namespace

TEST_F (SampleSlotsTests, ReadingSamplesLists)
{
    struct Case
    {
        const char* what;
        juce::ValueTree tree;
        juce::SparseSet<int> set;
        juce::StringArray expectedLocations;
    };

    juce::SparseSet<int> onlyB;
    // The end of a juce::Range is excluded, so this holds slot 1 alone.
    onlyB.addRange ({ 1, 2 });

    // An empty set means all slots, and a slot in the set that the list does not mention is
    // cleared. With onlyB, slots 0 and 2 keep their old paths even though the list has an entry
    // for A.
    const Case cases[] = {
        { "named slot", samplesTree ({ { "B", "/b.wav" } }), {}, { "", "/b.wav", "" } },
        { "unknown slot name", samplesTree ({ { "Z", "/z.wav" } }), {}, { "", "", "" } },
        { "other tree", juce::ValueTree ("Other"), {}, { "", "", "" } },
        { "slot outside the set",
          samplesTree ({ { "A", "/a.wav" }, { "B", "/b.wav" } }),
          onlyB,
          { "/old0", "/b.wav", "/old2" } },
    };

    // Fills all three slots before each case, so a cleared slot can be told from one that was
    // never set.
    for (const auto& c : cases)
    {
        for (int i = 0; i < 3; ++i)
            slots.readSamplesList (samplesTree ({ { "A", "/old0" }, { "B", "/old1" }, { "C", "/old2" } }), {});

        slots.readSamplesList (c.tree, c.set);

        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (slots.getDesc (i).location, c.expectedLocations[i]) << c.what << ", slot " << i;
    }
}

TEST_F (SampleSlotsTests, AMissingCrcIsTheFileDigest)
{
    juce::ValueTree tree ("Samples");
    // Leaves out crc, unlike samplesTree(), so the digest has to come from the file itself.
    tree.appendChild (juce::ValueTree ("Sample", { { "slot", "C" }, { "path", wavFile.getFullPathName() } }), nullptr);

    slots.readSamplesList (tree, {});

    EXPECT_EQ (slots.getDesc (2).digest, juce::MD5 (wavFile).toHexString());

    // Slots A and B are empty and get no entry, which leaves one child. It now carries the digest,
    // though the list that was read had none.
    const auto written = slots.writeSamplesList ({});
    ASSERT_EQ (written.getNumChildren(), 1);
    EXPECT_EQ (written.getChild (0)["slot"].toString(), "C");
    EXPECT_EQ (written.getChild (0)["crc"].toString(), slots.getDesc (2).digest);
}

TEST_F (SampleSlotsTests, AnAutoLoadedSampleIsCommittedAndRecorded)
{
    manager.setParameterBool (SampleSlots::sampleAutoLoadIndex, true);
    juce::Array<ParameterSnapshot> recordedValues;
    juce::String recordedNewLocation;
    // Called for a load that should become an undo step. It gets the descriptions before and
    // after, and the values of the slot's parameters.
    slots.onSampleLoaded =
        [&] (int, const SampleDesc&, const SampleDesc& newDesc, const juce::Array<ParameterSnapshot>& values)
    {
        recordedNewLocation = newDesc.location;
        recordedValues = values;
    };

    // Slot -1 stands for the product's current slot, which is 1 here.
    ASSERT_TRUE (slots.loadSampleWithAutoLoad (-1, ItemAttributes::forFile (wavFile), {}));

    EXPECT_EQ (product.handedOver, juce::StringArray ("1 buffer commit"));
    EXPECT_TRUE (slots.isLoaded (1));
    EXPECT_EQ (slots.getDesc (1).location, wavFile.getFullPathName());
    EXPECT_EQ (slots.getDesc (1).digest, juce::MD5 (wavFile).toHexString());
    EXPECT_EQ (recordedNewLocation, wavFile.getFullPathName());
    // One value, because the slot reports a single parameter, and it is "10", the default that
    // Tune has in the definition.
    ASSERT_EQ (recordedValues.size(), 1);
    EXPECT_EQ (recordedValues[0].valueText, "10");

    // A sample that comes with a preset is no undo step of its own.
    recordedNewLocation = {};
    // While content is loading, the callback must not run. It would have filled the text that was
    // just cleared, so that staying empty is the proof; the load itself still succeeds.
    product.loadingContent = true;
    ASSERT_TRUE (slots.loadSample (0, ItemAttributes::forFile (wavFile), true, {}));
    EXPECT_TRUE (recordedNewLocation.isEmpty());
}

TEST_F (SampleSlotsTests, WithoutAutoLoadTheSampleIsOnlyAPreview)
{
    manager.setParameterBool (SampleSlots::sampleAutoLoadIndex, false);

    ASSERT_TRUE (slots.loadSampleWithAutoLoad (2, ItemAttributes::forFile (wavFile), {}));

    // The buffer is handed over without commit and the description stays empty, so a preview
    // leaves no trace in the saved list.
    EXPECT_EQ (product.handedOver, juce::StringArray ("2 buffer"));
    EXPECT_TRUE (slots.getDesc (2).location.isEmpty());
}

TEST_F (SampleSlotsTests, AProductWithoutSlotsLoadsNothing)
{
    ThreeSlots none;
    none.numSlots = 0;
    // Has no sample parameters, unlike the fixture's manager, and there is no undo history either.
    // initialise() and both loads have to cope with that.
    ParameterManager bare { definition, (int) std::strlen (definition) };
    SampleSlots noSlots (none, bare, nullptr);
    noSlots.initialise();

    EXPECT_FALSE (noSlots.loadSampleWithAutoLoad (-1, ItemAttributes::forFile (wavFile), {}));
    EXPECT_FALSE (noSlots.loadSample (0, ItemAttributes::forFile (wavFile), true, {}));
    EXPECT_TRUE (none.handedOver.isEmpty());
    EXPECT_EQ (noSlots.getNumSlots(), 0);
    EXPECT_EQ (noSlots.writeSamplesList ({}).getNumChildren(), 0);
}

TEST_F (SampleSlotsTests, SampleIdsPickTheirSource)
{
    ContentGroup factory;
    // The bank holds wavData under the name "Kick", so a buffer of 100 samples shows that the id
    // reached this entry.
    factory.setSamplesBank (writeSamplesBank (getFolder().getChildFile ("Factory.vq7sbk"), { "Kick" }, { wavData }));
    ASSERT_NE (factory.getSamplesBank(), nullptr);

    const auto fifo = getFolder().getChildFile ("pipe.wav");
    // Opening this pipe would block the test for good, as nothing writes to it. The id below has
    // to be refused before the file is opened.
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    EXPECT_EQ (slots.createSampleBuffer ("Factory/Kick"), nullptr) << "no factory sample content yet";
    product.factory = &factory;

    const auto fromBank = slots.createSampleBuffer ("Factory/Kick");
    ASSERT_NE (fromBank, nullptr);
    EXPECT_EQ (fromBank->getNumSamples(), 100);

    EXPECT_EQ (slots.createSampleBuffer ("Factory/Snare"), nullptr);
    // From here on ids that must give null: an empty one, an expansion without a group list, a
    // relative path, a home path, a pipe and a missing file. An id that is no bank id has to be
    // the absolute path of an ordinary file.
    EXPECT_EQ (slots.createSampleBuffer (""), nullptr);
    EXPECT_EQ (slots.createSampleBuffer ("exp/Pack/Kick"), nullptr) << "no expansions";
    EXPECT_EQ (slots.createSampleBuffer ("kick.wav"), nullptr);
    EXPECT_EQ (slots.createSampleBuffer ("~/kick.wav"), nullptr);
    EXPECT_EQ (slots.createSampleBuffer (fifo.getFullPathName()), nullptr);
    EXPECT_EQ (slots.createSampleBuffer (getFolder().getChildFile ("missing.wav").getFullPathName()), nullptr);
    EXPECT_NE (slots.createSampleBuffer (wavFile.getFullPathName()), nullptr);
}

TEST_F (SampleSlotsTests, ExpansionIdsReadTheBankOfTheirGroup)
{
    TestContentHost host (getFolder());
    ContentGroupList groups;
    auto* pack = groups.add (std::make_unique<ContentGroup>());
    // The source gives the group its name, "Pack", which is the middle part of an id such as
    // "exp/Pack/Kick".
    pack->addSource (std::make_unique<FolderContentSource> (host, "Pack", getFolder(), FolderContentSource::Options()));
    // The two samples differ in length, 10 and 250, so the check below shows that "Kick" was found
    // by name and not by being first in the bank.
    pack->setSamplesBank (writeSamplesBank (getFolder().getChildFile ("Pack.vq7sbk"), { "Intro", "Kick" },
                                            { makeWav (10), makeWav (250) }));
    ASSERT_NE (pack->getSamplesBank(), nullptr);
    product.groups = &groups;

    const auto kick = slots.createSampleBuffer ("exp/pack/Kick");
    ASSERT_NE (kick, nullptr) << "the expansion's name compares ignoring case";
    EXPECT_EQ (kick->getNumSamples(), 250);
    EXPECT_EQ (slots.createSampleBuffer ("exp/Pack/Snare"), nullptr);
    EXPECT_EQ (slots.createSampleBuffer ("exp/Other/Kick"), nullptr);
    EXPECT_EQ (slots.createSampleBuffer ("Factory/Kick"), nullptr) << "an expansion bank is no factory bank";
}

TEST_F (SampleSlotsTests, RelinkingReloadsOnlyMissingSamples)
{
    manager.setParameterBool (SampleSlots::sampleAutoLoadIndex, true);
    // Neither file exists, so both slots hold a location without a loaded sample.
    slots.readSamplesList (samplesTree ({ { "A", "/moved/kick.wav" }, { "B", "/other.wav" } }), {});

    juce::StringPairArray newPaths;
    // Maps an old location to its new one. Slot B's path is not in the map, so B keeps its
    // location and nothing is handed over for it.
    newPaths.set ("/moved/kick.wav", wavFile.getFullPathName());
    slots.relinkSamples (newPaths);

    // Relinking goes through a normal committed load, which also replaces the slot's location by
    // the new path.
    EXPECT_EQ (product.handedOver, juce::StringArray ("0 buffer commit"));
    EXPECT_EQ (slots.getDesc (0).location, wavFile.getFullPathName());
    EXPECT_EQ (slots.getDesc (1).location, "/other.wav");
}
