/*
 * Drives the mapping of MIDI controllers to parameters: assigning, learning, and storing maps as
 * XML and files. The fixture builds a parameter table and a map on it; controller messages enter
 * through handleController, and results are read from parameter values or from the lookups in both
 * directions. A parameter sits on one controller at most and a controller holds one parameter at
 * most, so a new assignment can undo an older one. Learning is a bracket of startLearn, incoming
 * controllers and endLearn, which either keeps the result or restores the earlier map.
 */
#include <gtest/gtest.h>

#include "BinaryData.h"
#include "core/MidiControl.h"
#include "core/parameters/Parameter.h"
#include "core/parameters/ParameterManager.h"

namespace
{
/** The product's own parameter table and a map named after the product, as the plug-in has them. */
struct MidiControlTest : public ::testing::Test
{
    MidiControlTest()
    {
        manager.initialise();
        // readXml compares this name with the one in a map, so without it the maps below would not
        // be recognised as the product's.
        map.setName ("Tarnovex");
    }

    Parameter& param (const char* parameterName)
    {
        auto* p = manager.getParameterByName (parameterName);
        EXPECT_NE (p, nullptr) << parameterName;
        return *p;
    }

    void sendController (int controller, int value)
    {
        map.handleController (juce::MidiMessage::controllerEvent (1, controller, value));
    }

    // Declared before the map, which is built on it: members are constructed in this order and
    // destroyed in reverse, so the manager outlives the map.
    ParameterManager manager { BinaryData::PluginParameters_xml, BinaryData::PluginParameters_xmlSize };
    MidiControl map { manager };
};

std::unique_ptr<juce::XmlElement> parse (const char* text)
{
    return juce::parseXML (juce::String (text));
}
} // namespace

TEST_F (MidiControlTest, ControllerValueSetsNormalisedValue)
{
    struct CcCase
    {
        int ccValue;
        float expected;
    };
    // The value is divided by 127, not 128, so that the highest controller value reaches exactly
    // 1.0; 64 therefore gives about 0.504 rather than one half.
    const CcCase cases[] = { { 0, 0.0f }, { 64, 64.0f / 127.0f }, { 127, 1.0f } };

    auto& lowBoost = param ("Low Boost");
    map.assign (&lowBoost, 7);
    for (const auto& c : cases)
    {
        sendController (7, c.ccValue);
        EXPECT_FLOAT_EQ (lowBoost.getNormalisedValue(), c.expected) << "controller value " << c.ccValue;
    }
}

TEST_F (MidiControlTest, AssignMovesAndReportsThePreviousController)
{
    auto& lowBoost = param ("Low Boost");
    auto& highAttenuation = param ("High Attenuation");

    // assign returns the controller the parameter was on before, or -1 if there was none.
    // Assigning the same controller again returns that controller and changes nothing.
    EXPECT_EQ (map.assign (&lowBoost, 1), -1);
    EXPECT_EQ (map.assign (&lowBoost, 7), 1);
    EXPECT_EQ (map.getParameterOn (1), nullptr);
    EXPECT_EQ (map.assign (&lowBoost, 7), 7);
    EXPECT_EQ (map.findController (&lowBoost), 7);

    // Taking an occupied controller unmaps whatever held it.
    map.assign (&highAttenuation, 7);
    EXPECT_EQ (map.findController (&lowBoost), -1);
    // A controller of -1 takes the parameter off the map; the return value still names the one it
    // left.
    EXPECT_EQ (map.assign (&highAttenuation, -1), 7);
    EXPECT_EQ (map.getParameterOn (7), nullptr);
}

TEST_F (MidiControlTest, LearnMovesWithTheControllerAndGivesBackWhatItLeaves)
{
    auto& lowBoost = param ("Low Boost");
    auto& midLow = param ("Mid Low Strength");
    map.assign (&midLow, 10);

    map.startLearn (&lowBoost);
    sendController (10, 0);
    EXPECT_EQ (map.getParameterOn (10), &lowBoost);
    // Learning follows the latest controller. Moving on to 11 frees 10, which goes back to the
    // parameter that held it when learning began.
    sendController (11, 0);
    EXPECT_EQ (map.getParameterOn (11), &lowBoost);
    EXPECT_EQ (map.getParameterOn (10), &midLow);
    map.endLearn (true);
    EXPECT_EQ (map.findController (&lowBoost), 11);
}

TEST_F (MidiControlTest, CancelledLearnRestoresTheWholeMap)
{
    auto& lowBoost = param ("Low Boost");
    auto& midLow = param ("Mid Low Strength");
    map.assign (&midLow, 10);
    map.assign (&lowBoost, 3);

    // Starts as true, so the check below passes only if the callback ran and reported a cancelled
    // learn.
    bool committed = true;
    map.onLearnEnded = [&committed] (bool c) { committed = c; };
    map.startLearn (&lowBoost);
    sendController (10, 0);
    // Two changes have to be undone: controller 10 was taken from its owner, and the learning
    // parameter left controller 3 to take it.
    map.endLearn (false);

    EXPECT_FALSE (committed);
    EXPECT_EQ (map.getParameterOn (10), &midLow);
    EXPECT_EQ (map.getParameterOn (3), &lowBoost);
}

TEST_F (MidiControlTest, RelearningTheSameParameterKeepsTheCommittedMap)
{
    auto& lowBoost = param ("Low Boost");
    auto& midLow = param ("Mid Low Strength");
    map.assign (&midLow, 10);

    map.startLearn (&lowBoost);
    sendController (10, 0);
    // Commits the loss as well: from here "Mid Low Strength" has no controller, and this is the
    // state a later learn starts from.
    map.endLearn (true);

    // No MIDI arrives between the two learns: the second must not hand controller 10 back to "Mid Low Strength".
    map.startLearn (&lowBoost);
    sendController (11, 0);
    map.endLearn (true);

    EXPECT_EQ (map.getParameterOn (11), &lowBoost);
    // When the second learn began, 10 belonged to the learning parameter itself, so moving to 11
    // leaves 10 empty.
    EXPECT_EQ (map.getParameterOn (10), nullptr);
    EXPECT_EQ (map.findController (&midLow), -1);
}

TEST_F (MidiControlTest, ReadsOnlyMapsOfThisProduct)
{
    struct MapCase
    {
        const char* xml;
        bool accepted;
    };
    // A map is taken when its root tag is one of the two known ones and either the name or the
    // application attribute matches the product. Letter case does not matter for tags or names.
    // The last row has the right name but the wrong root tag.
    const MapCase cases[] = {
        { "<MidiControlMap name=\"Tarnovex\"><assign CC=\"5\" param=\"Low Boost\"/></MidiControlMap>", true },
        { "<MidiCCMap name=\"TARNOVEX\"><assign CC=\"5\" param=\"Low Boost\"/></MidiCCMap>", true },
        { "<midicontrolmap name=\"Other\" application=\"tarnovex\"><ASSIGN CC=\"5\" param=\"Low "
          "Boost\"/></midicontrolmap>",
          true },
        { "<MidiControlMap name=\"Other\" application=\"Other\"><assign CC=\"5\" param=\"Low "
          "Boost\"/></MidiControlMap>",
          false },
        { "<PluginState name=\"Tarnovex\"/>", false },
    };

    for (const auto& c : cases)
    {
        // A marker on a controller that no case mentions: it vanishes if the map was replaced and
        // stays if the map was refused.
        map.assign (&param ("Output Volume"), 1);
        const auto element = parse (c.xml);
        EXPECT_EQ (map.readXml (element.get()), c.accepted) << c.xml;
        EXPECT_EQ (map.getParameterOn (5) == &param ("Low Boost"), c.accepted) << c.xml;
        // An accepted map replaces everything; a refused one leaves the map alone.
        EXPECT_EQ (map.getParameterOn (1) == nullptr, c.accepted) << c.xml;
        // An empty map of this product is accepted and clears everything. Without it, controller 5
        // would still hold "Low Boost" from an accepted case and the next refused case would fail.
        map.readXml (parse ("<MidiControlMap name=\"Tarnovex\"/>").get());
    }
}

TEST_F (MidiControlTest, SkipsBadAssignmentsAndRoundTrips)
{
    // Bad entries are skipped one by one without refusing the map: 200 and -1 lie outside 0 to
    // 127, and one parameter does not exist. "High Attenuation" appears twice, and the later entry
    // moves it from 9 to 2.
    const auto element = parse ("<MidiControlMap name=\"Tarnovex\">"
                                "<assign CC=\"200\" param=\"Low Boost\"/>"
                                "<assign CC=\"-1\" param=\"Low Boost\"/>"
                                "<assign CC=\"4\" param=\"No Such Parameter\"/>"
                                "<assign CC=\"9\" param=\"High Attenuation\"/>"
                                "<assign CC=\"2\" param=\"High Attenuation\"/>"
                                "<assign param=\"Output Volume\"/>"
                                "</MidiControlMap>");
    ASSERT_TRUE (map.readXml (element.get()));
    EXPECT_EQ (map.findController (&param ("Low Boost")), -1);
    EXPECT_EQ (map.getParameterOn (4), nullptr);
    EXPECT_EQ (map.findController (&param ("High Attenuation")), 2);
    // An assignment without a CC attribute is read as controller 0, which is a valid number.
    EXPECT_EQ (map.findController (&param ("Output Volume")), 0);

    const auto written = map.createXml();
    MidiControl second { manager };
    second.setName ("Tarnovex");
    ASSERT_TRUE (second.readXml (written.get()));
    // The false makes the order of attributes count too, so the second map has to write the same
    // XML as the first.
    EXPECT_TRUE (second.createXml()->isEquivalentTo (written.get(), false));
}

TEST_F (MidiControlTest, FilesRoundTripAndDamagedFilesAreRefused)
{
    // createTempFile only picks an unused path; the next call turns it into a folder.
    const auto folder = juce::File::createTempFile ({});
    folder.createDirectory();
    const auto file = folder.getChildFile ("map.txccmap");

    map.assign (&param ("Mid High Strength"), 21);
    juce::String error;
    ASSERT_TRUE (map.saveToFile (file, error)) << error;

    // Shares the manager with the first map, so both refer to the same parameter objects.
    MidiControl loaded { manager };
    loaded.setName ("Tarnovex");
    ASSERT_TRUE (loaded.loadFromFile (file, error)) << error;
    EXPECT_EQ (loaded.findController (&param ("Mid High Strength")), 21);

    // Cut off in the middle of an attribute. The failed load has to give a reason and leave the
    // earlier mapping on 21 in place.
    file.replaceWithText ("<MidiControlMap name=\"Tarnovex\"><assign CC=");
    EXPECT_FALSE (loaded.loadFromFile (file, error));
    EXPECT_TRUE (error.isNotEmpty());
    EXPECT_EQ (loaded.findController (&param ("Mid High Strength")), 21);

    folder.deleteRecursively();
}
