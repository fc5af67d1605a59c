/*
 * Loads the same preset document into a fresh processor by three roads and compares parameter
 * texts before and after. instanceValues is applied first, then presetValues arrives as XML built
 * by createPresetXml and tries to put other texts in its place; textOf reads the outcome. Two of
 * the preset's own parameters must change, which proves that the load took place, while the seven
 * instance texts must stay. The rounds share the user folder, so the preset file is deleted before
 * the next processor is made.
 */
#include <functional>
#include <gtest/gtest.h>

#include "content/ContentSource.h"
#include "core/BasePlugin.h"
#include "core/host/PluginAudioProcessor.h"
#include "core/parameters/ParameterManager.h"
#include "core/parameters/Preset.h"

// "Active", "Amplifier Mode" and the analyser settings belong to the instance, not to the sound a preset stores:
// no way of loading a preset touches them, even when the preset document names them.
namespace
{
// Holds a parameter's value as the text it shows, such as "1k" or "Triode", so one table serves
// the XML, the setter and the comparison.
struct Value
{
    const char* name;
    const char* text;
};

// Parameters 14 to 20, away from the values a fresh instance has.
const Value instanceValues[] = {
    { "Active", "Off" },    { "Amplifier Mode", "Triode" }, { "Analyzer Visible", "On" }, { "RTA Resolution", "High" },
    { "RTA Input", "Off" }, { "RTA Output", "Off" },        { "RTA Response", "Off" },
};

// A preset that names every parameter: its own fourteen and, with other values again, parameters 14 to 20.
const Value presetValues[] = {
    { "Low Boost", "4" },
    { "Low Attenuation", "2" },
    { "Low Frequency", "30" },
    { "Mid Low Mode", "Attenuation" },
    { "Mid Low Strength", "6" },
    { "Mid Low Bandwidth", "5" },
    { "Mid Low Frequency", "1k" },
    { "Mid High Mode", "Attenuation" },
    { "Mid High Strength", "3" },
    { "Mid High Bandwidth", "7" },
    { "Mid High Frequency", "12k" },
    { "High Attenuation", "1" },
    { "High Frequency", "20k" },
    { "Output Volume", "-6" },
    { "Active", "On" },
    { "Amplifier Mode", "Clean" },
    { "Analyzer Visible", "Off" },
    { "RTA Resolution", "Low" },
    { "RTA Input", "On" },
    { "RTA Output", "On" },
    { "RTA Response", "On" },
};

std::unique_ptr<juce::XmlElement> createPresetXml (const juce::String& name)
{
    auto preset = std::make_unique<juce::XmlElement> ("Preset");
    preset->setAttribute ("name", name);
    // Child elements belong to their parent in JUCE, so the raw pointers stay valid while preset
    // lives and are not deleted here.
    auto* parameters = preset->createNewChildElement ("Parameters");

    for (const auto& value : presetValues)
    {
        auto* param = parameters->createNewChildElement ("param");
        param->setAttribute ("name", value.name);
        param->setAttribute ("value", value.text);
    }

    return preset;
}

// A name the plug-in does not know reads as "<missing>", so a comparison fails with a readable
// text.
juce::String textOf (BasePlugin& plugin, const char* name)
{
    auto* parameter = plugin.getParameterManager().getParameterByName (name);
    return parameter != nullptr ? parameter->getValueText() : juce::String ("<missing>");
}
} // namespace

TEST (TarnovexNotPresetable, LoadingAPresetNeverChangesActiveAmplifierModeOrTheAnalyserSettings)
{
    struct Road
    {
        const char* name;
        // Returns false when the road could not be taken to its end, which fails the test before
        // its values are compared.
        std::function<bool (BasePlugin&)> load;
    };

    const Road roads[] = {
        { "preset record loaded into the preset slot",
          [] (BasePlugin& plugin)
          {
              Preset preset;
              const auto xml = createPresetXml ("Everything");
              preset.readFromXml (xml.get(), plugin.getParameterManager(), false);
              plugin.loadPresetIntoSlot (&preset, 0, true, false);
              return true;
          } },
        { "preset file loaded from the user preset folder",
          [] (BasePlugin& plugin)
          {
              auto* user = plugin.getContentSlots().getUserContentSource (0);

              if (user == nullptr || ! user->saveItem ("Everything"))
                  return false;

              // An edit after the save, so that loading the item shown in the slot is not skipped.
              plugin.getParameterManager().setParameterText (0, "9");
              // saveItem has made "Everything" an item of the source; its file is now overwritten
              // with the full document, and loadItem runs only if that write succeeded.
              const auto file = plugin.getUserContentDirectory (0).getChildFile ("Everything.txprs");
              return createPresetXml ("Everything")->writeTo (file) && user->loadItem ("Everything");
          } },
        { "preset part of a host state",
          [] (BasePlugin& plugin)
          {
              plugin.setParametersStateXml (createPresetXml ("Everything").get());
              return true;
          } },
    };

    for (const auto& road : roads)
    {
        PluginAudioProcessor processor;
        auto& plugin = processor.getPlugin();

        for (const auto& value : instanceValues)
        {
            // The start must differ from the text set next, or the last check would prove nothing.
            // "Active" must not start at "Off"; it is set to "Off", the preset says "On", and
            // "Off" at the end means the preset left it alone.
            ASSERT_NE (textOf (plugin, value.name), value.text) << value.name << " starts elsewhere";
            plugin.getParameterManager().getParameterByName (value.name)->setValueFromText (value.text, true);
            ASSERT_EQ (textOf (plugin, value.name), value.text) << value.name;
        }

        ASSERT_TRUE (road.load (plugin)) << road.name;

        // Without these two checks a road that loaded nothing would pass, since the instance
        // values would be unchanged then too.
        EXPECT_EQ (textOf (plugin, "Low Frequency"), "30") << road.name << ": the preset itself was loaded";
        EXPECT_EQ (textOf (plugin, "Mid High Frequency"), "12k") << road.name;

        for (const auto& value : instanceValues)
            EXPECT_EQ (textOf (plugin, value.name), value.text) << road.name << ": " << value.name;

        const auto file = plugin.getUserContentDirectory (0).getChildFile ("Everything.txprs");
        file.deleteFile();
    }
}
