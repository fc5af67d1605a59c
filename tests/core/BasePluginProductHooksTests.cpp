/*
 * Checks that a product can put its own content record and operations under the framework.
 * ColouringPlugin adds a colour to the record of slot 0, and the tests follow it through the host
 * state and a reload. It also restricts slot 0, which must change the browser options of that slot
 * and leave slot 1 alone.
 */
#include <gtest/gtest.h>

#include "core/host/PluginAudioProcessor.h"
#include "editor/BasePluginEditor.h"
#include "support/RecordingPlugin.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

namespace
{
/** A content record of the product's own, carrying a colour in its extra data. */
struct ColouredPreset : public Preset
{
    void writeExtraData (juce::XmlElement& extraData, const ParameterManager&) const override
    {
        // The colour is kept in a child element of its own, under the name that readExtraData
        // looks for.
        extraData.createNewChildElement ("Colour")->setAttribute ("name", colour);
    }

    void readExtraData (const juce::XmlElement& extraData, const ParameterManager&) override
    {
        // Without the element the colour stays as it was, so extra data that carries none is
        // accepted.
        if (const auto* element = extraData.getChildByName ("Colour"))
            colour = element->getStringAttribute ("name");
    }

    juce::String colour;
};

/** The recording product with content operations of its own: slot 0 keeps a colour, which its records carry. It
    counts how often the framework applies content through it, and restricts content slot 0. */
class ColouringPlugin : public RecordingPlugin
{
public:
    ColouringPlugin() { restrictedParameters.add (0); }

    std::unique_ptr<Preset> createContent() const override { return std::make_unique<ColouredPreset>(); }

    void storeContent (Preset* preset, int slot) override
    {
        // The base class fills in the common part first, then the colour is added. The cast lets a
        // plain Preset pass through without one.
        RecordingPlugin::storeContent (preset, slot);

        if (auto* coloured = dynamic_cast<ColouredPreset*> (preset); coloured != nullptr && slot == 0)
            coloured->colour = colour;
    }

    void applyContentToSlot (const Preset* preset, int slot) override
    {
        RecordingPlugin::applyContentToSlot (preset, slot);
        // Counts every call, for any slot and any kind of record, so tests compare it with an
        // earlier value.
        ++numApplied;

        if (const auto* coloured = dynamic_cast<const ColouredPreset*> (preset); coloured != nullptr && slot == 0)
            colour = coloured->colour;
    }

    juce::String colour;
    int numApplied = 0;
};

class BasePluginProductHooks : public TempFolderTest
{
protected:
    static ColouringPlugin& plugin (PluginAudioProcessor& processor)
    {
        // The cast holds because each processor in these tests is built around a ColouringPlugin.
        return static_cast<ColouringPlugin&> (processor.getPlugin());
    }

    // Set up with the fixture, before any processor exists, so that user data goes into the
    // temporary folder.
    ScopedEnvironment environment { "XDG_DATA_HOME", getFolder().getFullPathName().toRawUTF8() };
};
} // namespace

TEST_F (BasePluginProductHooks, TheHostStateAndReloadsGoThroughTheProductsContentOperations)
{
    PluginAudioProcessor first (std::make_unique<ColouringPlugin>());
    plugin (first).colour = "teal";
    juce::MemoryBlock state;
    first.getStateInformation (state);

    // The second plugin starts with an empty colour, so "teal" can only have come out of the
    // state.
    PluginAudioProcessor second (std::make_unique<ColouringPlugin>());
    second.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (plugin (second).colour, "teal") << "the product's record went into the state and came back";

    // This changes the live colour but not the captured record, so the reload has to bring "teal"
    // back. The count is taken first because restoring the state has already applied content.
    plugin (second).colour = "red";
    const auto appliedBefore = plugin (second).numApplied;
    plugin (second).reloadCurrentContent (0);
    EXPECT_EQ (plugin (second).numApplied, appliedBefore + 1);
    EXPECT_EQ (plugin (second).colour, "teal") << "a reload applies the captured record";
}

TEST_F (BasePluginProductHooks, ARestrictedSlotSwapsItsBrowsersSourcesPaneForTiles)
{
    PluginAudioProcessor processor (std::make_unique<ColouringPlugin>());
    const auto& editor = *plugin (processor).getEditor();

    ASSERT_TRUE (plugin (processor).isParameterRestricted (0));
    EXPECT_FALSE (editor.getBrowserOptions (0).sourcesInLeftPane);
    EXPECT_TRUE (editor.getBrowserOptions (0).allowSourceTiles);
    EXPECT_TRUE (editor.getBrowserOptions (1).sourcesInLeftPane);
    EXPECT_FALSE (editor.getBrowserOptions (1).allowSourceTiles);
}
