/*
 * Keeps real parameters in memory and passes presets in and out of them. Storing reads the
 * manager's parameters into a preset, while loading and applying both go through apply(), which
 * writes the values back and remembers the preset. That remembered copy decides whether a later
 * load may be skipped.
 */
#pragma once

#include <cstring>

#include "content/PresetContentHost.h"
#include "core/parameters/ParameterManager.h"
#include "core/parameters/Preset.h"
#include "core/parameters/PresetDescription.h"

/** The plug-in as the preset sources see it: three preset parameters, one settings folder, and content slots that
    only record what was loaded into them. */
struct TestPresetHost : public PresetContentHost
{
    explicit TestPresetHost (const juce::File& settings) : settingsFolder (settings)
    {
        manager.initialise();
        /* Has to cover the indexes declared in definition, since storeContent() visits only
           parameters in these ranges. */
        slot.ranges.addRange ({ 0, 3 });
    }

    juce::File getSettingsDirectory (int) const override { return settingsFolder; }
    bool isRestoredFromBackup() const override { return false; }
    ParameterManager& getParameterManager() const override { return manager; }
    const PresetDescription& getContentSlotDescription (int) const override { return slot; }

    void storeContent (Preset* preset, int) override
    {
        preset->clear();
        manager.forEachParameterInRanges (slot.ranges, [preset] (Parameter* p) { preset->addParameterValue (p); });
        preset->name = currentName;
    }

    /* Updates loaded but not numLoads, so a test can tell applying from loading. */
    void applyContent (Preset* preset, int, bool) override { apply (*preset); }

    void loadPresetIntoSlot (Preset* preset, int, bool, bool skipIfUnchanged) override
    {
        /* Compares name and location only, not values: reloading the same preset after a parameter
           was changed leaves that change in place. Before the first apply, loaded is empty and
           nothing is skipped. */
        if (skipIfUnchanged && loaded.has_value() && loaded->name == preset->name &&
            loaded->attributes.location == preset->attributes.location)
            return;

        ++numLoads;
        apply (*preset);
    }

    void apply (const Preset& preset)
    {
        /* Parameters without a record in the preset are not touched here. */
        for (const auto& record : preset.getValues())
            manager.setParameterText (record.index, record.valueText);

        currentName = preset.name;
        loaded = preset;
    }

    static constexpr const char* definition = R"(<PluginParameters application="Test">
  <param index="0" name="Low Boost" type="float" min="0" max="10" value="0"/>
  <param index="1" name="Mid Low Mode" type="enum" enum="Attenuation;Boost" value="Boost"/>
  <param index="2" name="Output Volume" type="float" min="-320" max="12" value="0"/>
</PluginParameters>)";

    juce::File settingsFolder;
    /* Mutable because the const getParameterManager() hands out a non-const reference. */
    mutable ParameterManager manager { definition, (int) std::strlen (definition) };
    PresetDescription slot;
    juce::String currentName;
    std::optional<Preset> loaded;
    int numLoads = 0;
};
