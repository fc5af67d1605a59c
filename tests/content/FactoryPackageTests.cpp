/*
 * Tests the factory package that the build points to, opened with the public key built into the
 * product. The first test checks the signature result, the description and the XML of the listed
 * presets; the second compares the initial preset with a table of default values. The last one
 * loads the presets through a ParameterManager, as Preset objects, and checks that each stored
 * text survives being set on its parameter.
 */
#include <gtest/gtest.h>

#include "BinaryData.h"
#include "content/ContentPackage.h"
#include "content/PackageKey.h"
#include "core/parameters/ParameterManager.h"
#include "core/parameters/Preset.h"

namespace
{
// The path comes from a macro set by the build, so these tests read the package file itself and
// fail if it was not built.
const juce::File factoryPackage { TARNOVEX_FACTORY_PACKAGE_PATH };
}

TEST (FactoryPackage, VerifiesWithTheBuiltInKeyAndListsItsPresets)
{
    const ContentPackage package (factoryPackage, PackageKey::getPublicKey());
    ASSERT_TRUE (package.isValid()) << package.getError();
    EXPECT_EQ (package.getDescription().name, "Presets");
    EXPECT_EQ (package.getDescription().product, "Tarnovex");

    const auto presets = package.findEntries ("*.txprs", false, 0);
    // A lower bound, so presets can be added without changing the test.
    EXPECT_GE (presets.size(), 12);
    EXPECT_TRUE (presets.contains ("- Init -.txprs"));

    for (const auto& name : presets)
    {
        const auto stream = package.createEntryStream (name);
        ASSERT_NE (stream, nullptr) << name;
        const auto xml = juce::parseXML (stream->readEntireStreamAsString());
        ASSERT_NE (xml, nullptr) << name;
        EXPECT_TRUE (xml->hasTagName ("Preset")) << name;
        // The XML may not carry a name of its own; the entry's file name is what identifies a
        // preset here.
        EXPECT_FALSE (xml->hasAttribute ("name")) << name;
        const auto* parameters = xml->getChildByName ("Parameters");
        ASSERT_NE (parameters, nullptr) << name;
        EXPECT_EQ (parameters->getNumChildElements(), 14) << name;

        // The initial preset is exempt from having tags and an author.
        if (name != "- Init -.txprs")
        {
            EXPECT_TRUE (xml->getStringAttribute ("tags").isNotEmpty()) << name;
            EXPECT_TRUE (xml->getStringAttribute ("author").isNotEmpty()) << name;
        }
    }
}

TEST (FactoryPackage, InitPresetHoldsTheDefaultValues)
{
    const ContentPackage package (factoryPackage, PackageKey::getPublicKey());
    const auto stream = package.createEntryStream ("- Init -.txprs");
    ASSERT_NE (stream, nullptr) << package.getError();
    const auto xml = juce::parseXML (stream->readEntireStreamAsString());
    ASSERT_NE (xml, nullptr);

    // The order matters: entries are compared by position with the children of "Parameters".
    // Frequencies are texts as the parameter shows them, such as "8k", and not numbers.
    const std::pair<const char*, const char*> expected[] = {
        { "Low Boost", "0" },           { "Low Attenuation", "0" },     { "Low Frequency", "100" },
        { "Mid Low Mode", "Boost" },    { "Mid Low Strength", "0" },    { "Mid Low Bandwidth", "0" },
        { "Mid Low Frequency", "700" }, { "Mid High Mode", "Boost" },   { "Mid High Strength", "0" },
        { "Mid High Bandwidth", "0" },  { "Mid High Frequency", "8k" }, { "High Attenuation", "0" },
        { "High Frequency", "10k" },    { "Output Volume", "0" },
    };

    const auto* parameters = xml->getChildByName ("Parameters");
    ASSERT_NE (parameters, nullptr);
    // Has to stop the test on a mismatch, since the loop below uses the child's index in the
    // expected table and would read past its end.
    ASSERT_EQ (parameters->getNumChildElements(), (int) std::size (expected));

    for (int i = 0; i < parameters->getNumChildElements(); ++i)
    {
        const auto* param = parameters->getChildElement (i);
        EXPECT_EQ (param->getStringAttribute ("name"), expected[i].first) << i;
        EXPECT_EQ (param->getStringAttribute ("value"), expected[i].second) << expected[i].first;
    }
}

TEST (FactoryPackage, EveryPresetSetsTheFourteenPresetParametersToValuesTheyTake)
{
    // Uses the parameter definitions embedded in the binary, so a preset that no longer fits them
    // is found here.
    ParameterManager manager { BinaryData::PluginParameters_xml, BinaryData::PluginParameters_xmlSize };
    manager.initialise();
    const ContentPackage package (factoryPackage, PackageKey::getPublicKey());

    for (const auto& name : package.findEntries ("*.txprs", false, 0))
    {
        const auto stream = package.createEntryStream (name);
        ASSERT_NE (stream, nullptr) << name;
        const Preset preset (*stream, manager, false, name);
        ASSERT_EQ (preset.getNumValues(), 14) << name;

        for (int i = 0; i < preset.getNumValues(); ++i)
        {
            const auto& record = preset.getValueRecord (i);
            // Values must be held in parameter order, with indexes 0 to 13 and no gaps.
            EXPECT_EQ (record.index, i) << name;
            // Setting a text and reading it back shows that the parameter takes exactly that
            // value: a text it had to limit, round or ignore would come back different.
            manager.setParameterText (record.index, record.valueText);
            EXPECT_EQ (manager.getParameterText (record.index), record.valueText) << name << ": " << record.index;
        }
    }
}
