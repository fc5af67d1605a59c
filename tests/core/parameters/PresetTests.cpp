/*
 * Takes presets through reading, writing and sorting. In XML a value is stored under its
 * parameter's name and in memory under its index, so both directions need the manager to
 * translate. The name of a preset read here comes from its file name or from the constructor
 * argument, and not from the document. Files live in a temporary folder supplied by the base
 * fixture.
 */
#include <cstring>
#include <gtest/gtest.h>

#include "core/parameters/ParameterManager.h"
#include "core/parameters/Preset.h"
#include "core/parameters/StringParameter.h"
#include "support/TempFolder.h"

namespace
{
const char* const definition = R"(<PluginParameters application="Test">
  <param index="0" name="Gain" type="float" min="0" max="10" value="1"/>
  <param index="1" name="Mode" type="enum" enum="Boost;Attenuation" value="Boost"/>
  <param index="2" name="Steps" type="int" min="0" max="10" value="3"/>
</PluginParameters>)";

struct PresetTest : public TempFolderTest
{
    // The manager must have read the definition before a preset is built, because names in the XML
    // are looked up in it.
    PresetTest() { manager.initialise(); }

    // Writes each record as index=text in stored order, so a comparison also catches a changed
    // order.
    juce::StringArray valueTexts (const Preset& preset) const
    {
        juce::StringArray texts;

        for (const auto& record : preset.getValues())
            texts.add (juce::String (record.index) + "=" + record.valueText);

        return texts;
    }

    ParameterManager manager { definition, (int) std::strlen (definition) };
};
} // namespace

// Name and path depend on where a file lies, so they are not written. After a file is moved or
// renamed there is no stale copy inside it.
TEST_F (PresetTest, FileRoundTripKeepsValuesAndHeaderButNeverNameOrPath)
{
    Preset preset;
    preset.name = "Written name";
    preset.application = "Test";
    preset.category = "Bass";
    preset.version = "1.0";
    preset.attributes = ItemAttributes ({ "Warm", "Bass", "Wide" }, "Me", "A description", "dir/User/Pad");
    preset.addParameterValue (manager.getParameter (2));
    // Added after index 2 on purpose: the comparison after reading expects "2=3" before "0=1", so
    // saving must not sort.
    preset.addParameterValue (manager.getParameter (0));
    // A null parameter adds no record.
    preset.addParameterValue (nullptr);

    const auto file = getFolder().getChildFile ("My Pad.txprs");
    ASSERT_TRUE (preset.saveToFile (file, manager));

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml")) << text;
    EXPECT_TRUE (text.contains ("\r\n"));
    // With each pair removed, a remaining newline would be one written without its carriage
    // return.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n')) << "every line ends with \\r\\n";
    EXPECT_TRUE (text.contains ("tags=\"Warm|Bass|Wide\""));
    EXPECT_FALSE (text.contains ("name=\"Written name\""));
    EXPECT_FALSE (text.contains ("path="));

    const Preset readBack (file, manager, false);
    // The file name without its extension, and not "Written name".
    EXPECT_EQ (readBack.name, "My Pad");
    EXPECT_EQ (readBack.category, "Bass");
    EXPECT_EQ (readBack.version, "1.0");
    EXPECT_EQ (readBack.attributes.tags, preset.attributes.tags);
    EXPECT_EQ (readBack.attributes.author, "Me");
    EXPECT_EQ (readBack.attributes.location, "");
    EXPECT_EQ (valueTexts (readBack), valueTexts (preset));
    EXPECT_TRUE (readBack.getIndices().contains (2));
}

TEST_F (PresetTest, WritingLeavesOutUnknownIndicesAndAlwaysHasParameters)
{
    Preset preset;
    const auto empty = preset.createXml (manager, true, true);
    ASSERT_NE (empty->getChildByName ("Parameters"), nullptr);
    // Empty header fields produce no attributes.
    EXPECT_EQ (empty->getNumAttributes(), 0);

    Preset withUnknown (R"(<Preset><Parameters><param name="Gain" value="5"/></Parameters></Preset>)", manager, false,
                        "x");
    withUnknown.addParameterValue (manager.getParameter (1));
    // The manager has no index 77, so there is no name to write for this record. Of the three
    // records, two reach the XML.
    StringParameter orphan (77, "Orphan", "text");
    withUnknown.addParameterValue (&orphan);
    const auto xml = withUnknown.createXml (manager, true, true);
    EXPECT_EQ (xml->getChildByName ("Parameters")->getNumChildElements(), 2);
    // Here the name is written, unlike in a saved file.
    EXPECT_EQ (xml->getStringAttribute ("name"), "x");
}

TEST_F (PresetTest, ReadingTable)
{
    struct Case
    {
        const char* what;
        const char* xml;
        // Records are listed in the order in which they were read, not sorted.
        const char* expectedValues; // "index=text" joined by ","
        const char* expectedTags;   // joined by ","
    };
    // With a Parameters element, its children count whatever their tag, and param elements beside
    // it are ignored. Without one, param children of the root are read, so "other" is dropped. The
    // root must be a preset tag in any case. In grouped tags the part up to each colon is dropped,
    // so "Type:Bass|Lead;Mood:Warm" gives Bass, Lead and Warm.
    const Case cases[] = {
        { "grouped parameters",
          R"(<Preset><Parameters><param name="Gain" value="2"/><param name="Steps" value="4"/></Parameters></Preset>)",
          "0=2,2=4", "" },
        { "older flat layout",
          R"(<Preset><param name="Mode" value="Attenuation"/><other name="Gain" value="3"/></Preset>)", "1=Attenuation",
          "" },
        { "any child tag inside Parameters",
          R"(<Preset><Parameters><value name="Gain" value="7"/></Parameters></Preset>)", "0=7", "" },
        { "flat param next to Parameters is ignored",
          R"(<Preset><param name="Gain" value="9"/><Parameters><param name="Steps" value="1"/></Parameters></Preset>)",
          "2=1", "" },
        { "unknown names are dropped",
          R"(<Preset><Parameters><param name="Nope" value="1"/><param name="Gain" value="2"/></Parameters></Preset>)",
          "0=2", "" },
        { "a name twice gives two records",
          R"(<Preset><Parameters><param name="Gain" value="1"/><param name="Gain" value="2"/></Parameters></Preset>)",
          "0=1,0=2", "" },
        { "tag in another case",
          R"(<preset tags="A|B"><Parameters><param name="Gain" value="2"/></Parameters></preset>)", "0=2", "A,B" },
        { "grouped tags", R"(<Preset tags="Type:Bass|Lead;Mood:Warm"/>)", "", "Bass,Lead,Warm" },
        { "another tag", R"(<Patch><Parameters><param name="Gain" value="2"/></Parameters></Patch>)", "", "" },
        { "not XML", "Gain=2", "", "" },
    };

    for (const auto& c : cases)
    {
        const Preset preset (juce::String (c.xml), manager, false, "Given");
        EXPECT_EQ (valueTexts (preset).joinIntoString (","), c.expectedValues) << c.what;
        EXPECT_EQ (preset.attributes.tags.joinIntoString (","), c.expectedTags) << c.what;
        // The given name holds even when the text cannot be read as a preset.
        EXPECT_EQ (preset.name, "Given") << c.what;
    }
}

TEST_F (PresetTest, FileNameOverridesTheNameAttribute)
{
    const auto file = getFolder().getChildFile ("Real Name.txprs");
    ASSERT_TRUE (file.replaceWithText (
        R"(<Preset name="Stored"><Parameters><param name="Gain" value="3"/></Parameters></Preset>)"));
    EXPECT_EQ (Preset (file, manager, false).name, "Real Name");

    const auto missing = Preset (getFolder().getChildFile ("Missing.txprs"), manager, false);
    // A file that does not exist still gives a named preset, just without values.
    EXPECT_EQ (missing.name, "Missing");
    EXPECT_EQ (missing.getNumValues(), 0);

    const char* const storedText = R"(<Preset name="Stored"/>)";
    // The last argument tells the stream not to copy the text, which is a literal and outlives it.
    juce::MemoryInputStream stream (storedText, std::strlen (storedText), false);
    // Moves the read position into the middle of the text; the given name must hold regardless.
    stream.setPosition (10);
    EXPECT_EQ (Preset (stream, manager, false, "From stream").name, "From stream");
}

// The same text is read twice, in full and with the header flag set, so the differences come from
// the flag alone.
TEST_F (PresetTest, HeaderOnlyReadKeepsValuesAndTreesUntouched)
{
    const juce::String xml (
        R"(<Preset author="A"><Parameters><param name="Gain" value="2"/></Parameters><Samples><Sample/></Samples></Preset>)");

    Preset full (xml, manager, false, "Full");
    EXPECT_TRUE (full.samples.isValid());
    EXPECT_EQ (full.samples.getNumChildren(), 1);
    const auto written = full.createXml (manager, false, false);
    // The sample tree is written back along with the values.
    EXPECT_NE (written->getChildByName ("Samples"), nullptr);

    Preset header (xml, manager, true, "Header");
    EXPECT_EQ (header.getNumValues(), 0);
    EXPECT_FALSE (header.samples.isValid());
    // Header attributes are still read, which lets a caller show the author without loading values
    // or trees.
    EXPECT_EQ (header.attributes.author, "A");
}

TEST_F (PresetTest, SortOrdersByIndex)
{
    Preset preset;

    // Inserted as 2, 0, 1, so neither keeping nor reversing the order would give the expected 0,
    // 1, 2.
    for (const auto index : { 2, 0, 1 })
        preset.addParameterValue (manager.getParameter (index));

    preset.sortValues();
    EXPECT_EQ (valueTexts (preset).joinIntoString (","), "0=1,1=Boost,2=3");
}
