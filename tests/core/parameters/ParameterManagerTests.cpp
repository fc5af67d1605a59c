/*
 * Exercises ParameterManager from construction to typed value entry, mostly through small XML
 * documents passed in as text. A manager starts with nine common parameters and one group, and
 * initialise() then reads the document, adding those parameters that pass its checks on type, name
 * and index. The tests then look at the result through index, name, position and group lookups,
 * and through text, bool and normalised values. Value entry tests hand free-standing parameter
 * objects to the manager, since those queries work from the object and not from its registration.
 * The preset case shows how a slot's ranges limit what applying a preset may change.
 */
#include <gtest/gtest.h>

#include "BinaryData.h"
#include "core/parameters/CommonFloatParameters.h"
#include "core/parameters/EnumParameter.h"
#include "core/parameters/ParameterManager.h"
#include "core/parameters/Preset.h"
#include "core/parameters/PresetDescription.h"
#include "core/parameters/StateParameter.h"
#include "core/parameters/StringParameter.h"

namespace
{
/** A manager over a definition document given as text; the text lives as long as the manager. */
struct TestManager
{
    // The body runs once both members exist. The document is read in initialise(), so a manager
    // that is merely constructed still has just its common parameters.
    explicit TestManager (const juce::String& document) : text (document.toStdString()) { manager.initialise(); }

    // Must stay declared before manager, which takes a pointer into this buffer. Members are built
    // in declaration order and destroyed in reverse, so the characters exist before the manager
    // and outlive it.
    std::string text;
    ParameterManager manager { text.data(), (int) text.size() };
};

// Wraps the given elements in the root that the reader expects. Tests that need another root, or a
// damaged document, pass their own text to TestManager.
juce::String definition (const juce::String& children)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<PluginParameters application=\"Test\">\n" + children +
           "\n</PluginParameters>\n";
}
} // namespace

// With a null document and no call to initialise(), what is found here comes from the constructor
// alone.
TEST (ParameterManager, CommonParametersExistBeforeTheDefinition)
{
    ParameterManager manager { nullptr, 0 };

    EXPECT_EQ (manager.getNumParameters(), 9);
    EXPECT_EQ (manager.getParameterText (ParameterManager::presetNameIndex), "---");
    EXPECT_EQ (manager.getParameterName (100008), "Preset Save");
    EXPECT_EQ (manager.getIndexByName ("Preset Browse"), 100005);
    EXPECT_EQ (manager.getNumGroups(), 1);
    EXPECT_EQ (manager.getGroup (0).name, "Common parameters");
    // The range is half-open: nine parameters from 100000 to 100008 give an end of 100009. That is
    // why 100004 is found in group 0 below, while 100009 belongs to no group and yields -1.
    EXPECT_EQ (manager.getGroup (0).indices, juce::Range<int> (100000, 100009));
    EXPECT_EQ (manager.findGroupOf (100004), 0);
    EXPECT_EQ (manager.findGroupOf (100009), -1);
    // A group number past the end gives an empty group, so a caller can read its fields without
    // checking the count first.
    EXPECT_TRUE (manager.getGroup (5).name.isEmpty());
    EXPECT_TRUE (manager.getGroup (5).indices.isEmpty());
    // This lookup takes a position and not a parameter index. With nine parameters the valid
    // positions are 0 to 8, and both neighbours of that span give null.
    EXPECT_EQ (manager.getParameterAt (-1), nullptr);
    EXPECT_EQ (manager.getParameterAt (9), nullptr);
}

// Index and name must each be unique in a manager. A refused parameter leaves the existing one,
// the count and the lookups as they were.
TEST (ParameterManager, AddRejectsDuplicatesAndKeepsTheFirst)
{
    ParameterManager manager { nullptr, 0 };
    auto first = std::make_unique<FloatParameter> (1, "Gain", 0.0f, 1.0f, 0.25f);
    // Kept because ownership moves into the manager on the next call. The pointer stays valid as
    // long as the manager holds the parameter.
    auto* registered = first.get();

    EXPECT_TRUE (manager.addParameter (std::move (first)));
    // Index 1 is taken although the name is new; the next call reverses the case, with a free
    // index 2 but a name in use.
    EXPECT_FALSE (manager.addParameter (std::make_unique<FloatParameter> (1, "Other", 0.0f, 1.0f, 0.5f)));
    EXPECT_FALSE (manager.addParameter (std::make_unique<FloatParameter> (2, "Gain", 0.0f, 1.0f, 0.5f)));
    // Offers the very object that the manager already owns. The refusal must not delete it through
    // this second owner, because the checks below still read through registered.
    EXPECT_FALSE (manager.addParameter (std::unique_ptr<Parameter> (registered)));

    EXPECT_EQ (manager.getNumParameters(), 10);
    EXPECT_EQ (manager.getParameter (1), registered);
    EXPECT_EQ (manager.getParameterByName ("Gain"), registered);
    EXPECT_EQ (registered->getValue(), 0.25f);
    // Index 2 was refused for its name, so it must not be reachable by index either.
    EXPECT_EQ (manager.getParameter (2), nullptr);
}

TEST (ParameterManager, SettersAndToggle)
{
    ParameterManager manager { nullptr, 0 };
    manager.addParameter (std::make_unique<FloatParameter> (1, "Gain", 0.0f, 10.0f, 0.0f));

    // Toggling goes between the ends of the range: from the minimum 0 to the maximum 10, then back
    // to 0.
    manager.toggleParameter (1);
    EXPECT_EQ (manager.getParameter (1)->getValue(), 10.0f);
    manager.toggleParameter (1);
    EXPECT_EQ (manager.getParameter (1)->getValue(), 0.0f);

    manager.setParameterText (1, "2.5");
    EXPECT_EQ (manager.getParameterText (1), "2.5");
    manager.setParameterBool (ParameterManager::aboutIndex, true);
    EXPECT_TRUE (manager.getParameterBool (ParameterManager::aboutIndex));

    // No parameter has index 55. The setter does nothing and the bool getter answers false, so
    // callers need not test for existence.
    manager.setParameterText (55, "1");
    EXPECT_FALSE (manager.getParameterBool (55));
}

// Checks which kinds of parameter a user may edit as text and which a host may automate.
TEST (ParameterManager, PolicyDefaults)
{
    ParameterManager manager { nullptr, 0 };
    // These three are not added to the manager. The policy queries decide from the parameter
    // passed in.
    StateParameter state { 14, "Active", "On" };
    EnumParameter mode { 3, "Mode", "a;b", "a" };
    FloatParameter gain { 0, "Gain", 0.0f, 1.0f, 0.0f };

    EXPECT_FALSE (manager.isValueEditable (&state));
    EXPECT_FALSE (manager.isValueEditable (&mode));
    // Two common parameters get opposite answers: stepping to the next preset has no value to
    // edit, while the preset name is text.
    EXPECT_FALSE (manager.isValueEditable (manager.getParameter (ParameterManager::presetNextIndex)));
    EXPECT_TRUE (manager.isValueEditable (manager.getParameter (ParameterManager::presetNameIndex)));
    EXPECT_TRUE (manager.isValueEditable (&gain));

    EXPECT_FALSE (manager.isAutomatable (manager.getParameter (ParameterManager::settingsIndex)));
    EXPECT_TRUE (manager.isAutomatable (&gain));
    EXPECT_TRUE (manager.isFloatParameter (&gain));
    EXPECT_FALSE (manager.isFloatParameter (&mode));
}

// Keeps three values of one parameter apart: 2.5 from the document, 5 at the moment
// storeStartupDefaults() runs, and 7 as the current value.
TEST (ParameterManager, StartupAndDefinitionDefaults)
{
    TestManager t { definition ("<param index=\"0\" name=\"Gain\" min=\"0\" max=\"10\" value=\"2.5\"/>") };
    auto& manager = t.manager;

    manager.setParameterText (0, "5");
    manager.storeStartupDefaults();
    manager.setParameterText (0, "7");

    EXPECT_EQ (manager.getDefaultText (0), "2.5");
    EXPECT_EQ (manager.getDefaultText (100000), "---");
    // The startup default is normalised: 5 in the range 0 to 10 gives 0.5. The later change to 7
    // does not reach it, and the default text above still comes from the document.
    EXPECT_EQ (manager.getStartupDefaultValue (0), 0.5f);
    // An unknown index gives 0 here and an empty text below.
    EXPECT_EQ (manager.getStartupDefaultValue (42), 0.0f);
    EXPECT_EQ (manager.getDefaultText (42), "");
}

TEST (ParameterManager, ListenersOnRanges)
{
    TestManager t { definition ("<param index=\"0\" name=\"A\"/><param index=\"1\" name=\"B\"/>"
                                "<param index=\"5\" name=\"C\"/><param index=\"9\" name=\"D\"/>") };
    // The ranges are added in descending order, yet the walk below goes upwards, because a
    // SparseSet keeps its ranges sorted.
    juce::SparseSet<int> ranges;
    ranges.addRange ({ 5, 10 });
    ranges.addRange ({ 0, 2 });

    juce::Array<int> visited;
    t.manager.forEachParameterInRanges (ranges, [&] (Parameter* p) { visited.add (p->getIndex()); });
    // The ranges cover 0, 1 and 5 to 9. No parameter exists at 6, 7 or 8, so those are passed
    // over, and 9 is included because the range ends before 10.
    EXPECT_EQ (visited, juce::Array<int> ({ 0, 1, 5, 9 }));

    // Declared after the manager and therefore destroyed before it. It has to be removed from the
    // parameters while it is still alive, which removeListenerFromAll() does below.
    struct Counter : Parameter::Listener
    {
        void parameterChanged (Parameter*) override { ++changes; }
        int changes = 0;
    } counter;

    t.manager.addListenerToRanges (ranges, &counter, true);
    t.manager.setParameterText (1, "1");
    t.manager.setParameterText (9, "1");
    // This parameter lies outside the ranges, so the counter does not hear of it. Counted are the
    // changes to 1 and 9; the change to 5 comes after the removal, which leaves 2.
    t.manager.setParameterText (100001, "true");
    t.manager.removeListenerFromAll (&counter);
    t.manager.setParameterText (5, "1");
    EXPECT_EQ (counter.changes, 2);
}

//==============================================================================
TEST (ParameterDefinitionXml, ParamAttributes)
{
    // Each element tries a different mix of attributes: a full set, none beyond index and name,
    // loosely spelled flags, missing bounds, a negative index and the types whose value is text.
    TestManager t { definition (
        "<param name=\"Output Volume\" index=\"13\" type=\"float\" subtype=\"OutputVolume\" min=\"-320.0\" "
        "max=\"12.\" value=\"0.0\" format=\"decimal.1-inf\" unit=\"dB\" auto=\"true\"/>"
        "<param index=\"1\" name=\"Plain\"/>"
        "<param index=\"2\" name=\"Flags\" auto=\"yes\" meta=\"True\" affectLatency=\"on\" format=\"Decimal.1\"/>"
        "<param index=\"3\" name=\"Whole\" type=\"int\"/>"
        "<param index=\"-5\" name=\"Negative\" type=\"int\" min=\"0\" max=\"9\" value=\"4\"/>"
        "<param index=\"4\" name=\"Note\" type=\"note\" value=\"A#5\"/>"
        "<param index=\"6\" name=\"Answer\" type=\"answer\" value=\"yes\"/>"
        "<param index=\"7\" name=\"Text\" type=\"string\" value=\"hello\"/>") };
    auto& m = t.manager;

    EXPECT_EQ (m.getApplication(), "Test");

    // The subtype attribute selects the class. The cast fails with null if a plain FloatParameter
    // was made instead, and ASSERT then stops before the pointer is used.
    auto* volume = dynamic_cast<CommonFloatParameters::OutputVolume*> (m.getParameter (13));
    ASSERT_NE (volume, nullptr);
    EXPECT_EQ (volume->getMinimum(), -320.0f);
    // The document writes this bound as "12.", so a number with nothing after its decimal point
    // must parse.
    EXPECT_EQ (volume->getMaximum(), 12.0f);
    EXPECT_EQ (volume->getValue(), 0.0f);
    EXPECT_EQ (volume->getUnit(), "dB");
    EXPECT_EQ (volume->getDisplayFormat(), 11);
    EXPECT_TRUE (volume->isAuto());

    // A param without a type becomes a float, and without bounds it gets the range 0 to 1.
    auto* plain = dynamic_cast<FloatParameter*> (m.getParameter (1));
    ASSERT_NE (plain, nullptr);
    EXPECT_EQ (plain->getMinimum(), 0.0f);
    EXPECT_EQ (plain->getMaximum(), 1.0f);

    auto* flags = m.getParameter (2);
    // Flags accept "yes" and "True" as well as "true", but "on" counts as false, as affectLatency
    // shows below.
    EXPECT_TRUE (flags->isAuto());
    EXPECT_TRUE (flags->isMeta());
    EXPECT_FALSE (flags->affectsLatency());
    // The capitalised "Decimal.1" gives format 0, and the parameter is added all the same.
    EXPECT_EQ (flags->getDisplayFormat(), 0);

    auto* whole = dynamic_cast<IntParameter*> (m.getParameter (3));
    ASSERT_NE (whole, nullptr);
    // An int without bounds spans all of int, unlike a float, which falls back to 0 to 1.
    EXPECT_EQ (whole->getMinimum(), std::numeric_limits<int>::min());
    EXPECT_EQ (whole->getMaximum(), std::numeric_limits<int>::max());

    // Negative indices are usable. The exception is -1, which the next test shows being refused.
    EXPECT_EQ (m.getParameterText (-5), "4");
    EXPECT_EQ (m.getParameterText (4), "A#5");
    EXPECT_EQ (m.getParameterText (6), "yes");
    EXPECT_EQ (m.getParameterText (7), "hello");
}

// Eleven of the twelve param and knob elements here are dropped without stopping the reader, so
// one unusable entry does not cost the entries after it.
TEST (ParameterDefinitionXml, SkippedElements)
{
    // The reasons in turn: type names are case-sensitive, a name may not be empty, index -1 and a
    // missing index are refused, attribute names are case-sensitive, the type must be known, and
    // the tag must be param. The last four elements test clashes: with a common index, with a
    // common name, and with each other.
    TestManager t { definition ("<param index=\"1\" name=\"Capital\" type=\"Float\"/>"
                                "<param index=\"2\" name=\"\"/>"
                                "<param index=\"-1\" name=\"Minus one\"/>"
                                "<param name=\"No index\"/>"
                                "<param Index=\"3\" name=\"Wrong attribute case\"/>"
                                "<param index=\"4\" name=\"Unknown\" type=\"double\"/>"
                                "<knob index=\"5\" name=\"Other element\"/>"
                                "<!-- a comment -->"
                                "<param index=\"100000\" name=\"Taken index\" type=\"string\" value=\"x\"/>"
                                "<param index=\"6\" name=\"Preset Name\"/>"
                                "<param index=\"7\" name=\"First\" value=\"0.25\"/>"
                                "<param index=\"7\" name=\"Second\" value=\"0.75\"/>") };

    // Nine common parameters plus the first element with index 7.
    EXPECT_EQ (t.manager.getNumParameters(), 9 + 1);
    EXPECT_EQ (t.manager.getParameterText (7), "0.25");
    // The document cannot replace a common parameter: index 100000 keeps its own text and not "x".
    EXPECT_EQ (t.manager.getParameterText (100000), "---");
    EXPECT_EQ (t.manager.getParameterByName ("Second"), nullptr);
}

// Tags of the root, group and param elements match in any case, in contrast to attribute names and
// type values.
TEST (ParameterDefinitionXml, ElementNamesIgnoreCase)
{
    // Also leaves out the XML declaration that definition() would write, so the reader must manage
    // without it.
    TestManager t { "<pluginparameters application=\"Lower\"><Param index=\"0\" name=\"A\"/>"
                    "<GROUP name=\"G\"><PARAM index=\"1\" name=\"B\"/></GROUP></pluginparameters>" };

    EXPECT_NE (t.manager.getParameter (0), nullptr);
    EXPECT_NE (t.manager.getParameter (1), nullptr);
    EXPECT_EQ (t.manager.getApplication(), "Lower");
}

// A failed read leaves a working manager holding its nine common parameters and their one group.
TEST (ParameterDefinitionXml, WrongRootOrBrokenDocumentAddsNothing)
{
    // Three ways to fail: a root with another tag, a document cut off inside an element, and no
    // text at all. The cut-off one holds a readable start of a param, yet nothing of it is added.
    for (const juce::String document : { "<Parameters application=\"X\"><param index=\"0\" name=\"A\"/></Parameters>",
                                         "<PluginParameters><param index=\"0\" name=\"A\"", "" })
    {
        TestManager t { document };
        EXPECT_EQ (t.manager.getNumParameters(), 9) << document;
        EXPECT_EQ (t.manager.getNumGroups(), 1) << document;
    }
}

// A group's range runs from its lowest to one past its highest index, whatever the order of its
// elements. Groups are then sorted by the start of their range, so their numbers differ from
// document order.
TEST (ParameterDefinitionXml, GroupRanges)
{
    TestManager t { definition ("<group name=\"Mid\"><param index=\"7\" name=\"A\"/><param index=\"3\" name=\"B\"/>"
                                "<param index=\"5\" name=\"C\"/><group name=\"Nested\"><param index=\"20\" "
                                "name=\"D\"/></group></group>"
                                "<group name=\"Skipped only\"><param index=\"9\" name=\"E\" type=\"Float\"/></group>"
                                "<group name=\"Low\"><param index=\"1\" name=\"F\"/>"
                                "<param index=\"7\" name=\"Duplicate\"/></group>") };
    auto& m = t.manager;

    ASSERT_EQ (m.getNumGroups(), 4);
    EXPECT_EQ (m.getGroup (0).name, "Low");
    // Index 7 is already taken by "A", so "Duplicate" is not added, yet it still widens this
    // range: 1 and 7 give 1 to 8.
    EXPECT_EQ (m.getGroup (0).indices, juce::Range<int> (1, 8));
    EXPECT_EQ (m.getGroup (1).name, "Mid");
    // Indices 7, 3 and 5 give a lowest of 3 and an end of 8. The nested group's 20 does not count.
    EXPECT_EQ (m.getGroup (1).indices, juce::Range<int> (3, 8));
    EXPECT_EQ (m.getGroup (2).name, "Common parameters");
    EXPECT_EQ (m.getGroup (3).name, "Skipped only");
    // The group's one element has an unknown type, so no index narrows the start from its largest
    // int value. That start also sorts the group behind the common one at 100000.
    EXPECT_EQ (m.getGroup (3).indices.getStart(), std::numeric_limits<int>::max());
    EXPECT_TRUE (m.getGroup (3).indices.isEmpty());
    // A group inside a group is not read, so its parameter does not exist.
    EXPECT_EQ (m.getParameter (20), nullptr);
    // Both Low, 1 to 8, and Mid, 3 to 8, contain 5. The search answers with the first match in
    // sorted order.
    EXPECT_EQ (m.findGroupOf (5), 0);
}

// Guards the definition embedded in the binary. A changed count, index, name or default in that
// document has to be matched here.
TEST (ParameterDefinitionXml, ProductDocument)
{
    ParameterManager manager { BinaryData::PluginParameters_xml, BinaryData::PluginParameters_xmlSize };
    manager.initialise();

    EXPECT_EQ (manager.getApplication(), "Tarnovex");
    EXPECT_EQ (manager.getNumParameters(), 21 + 9);
    // The 21 parameters of the document are not in a group, so the common group remains the only
    // one.
    EXPECT_EQ (manager.getNumGroups(), 1);

    // Indices run from 0 to 20 without a gap. Those up to 14 can be automated and the rest cannot.
    for (int i = 0; i < 21; ++i)
    {
        const auto* p = manager.getParameter (i);
        ASSERT_NE (p, nullptr) << "index " << i;
        EXPECT_EQ (p->isAuto(), i <= 14) << p->getName();
        EXPECT_FALSE (p->isMeta() || p->affectsLatency()) << p->getName();
    }

    // The expected defaults are compared as display text, so 8k and 10k appear in their short form
    // and enums by their entry name.
    const std::tuple<int, const char*, const char*> defaults[] = {
        { 0, "Low Boost", "0" },
        { 2, "Low Frequency", "100" },
        { 3, "Mid Low Mode", "Boost" },
        { 6, "Mid Low Frequency", "700" },
        { 10, "Mid High Frequency", "8k" },
        { 12, "High Frequency", "10k" },
        { 13, "Output Volume", "0" },
        { 14, "Active", "On" },
        { 15, "Amplifier Mode", "Clean" },
        { 16, "Analyzer Visible", "On" },
        { 17, "RTA Resolution", "Low" },
        { 20, "RTA Response", "On" },
    };

    for (const auto& [index, name, text] : defaults)
    {
        EXPECT_EQ (manager.getParameterName (index), name);
        EXPECT_EQ (manager.getDefaultText (index), text) << name;
    }

    auto* volume = manager.getParameter (13);
    EXPECT_NE (dynamic_cast<CommonFloatParameters::OutputVolume*> (volume), nullptr);
    // A straight mapping of 0 in the range -320 to 12 would give 320/332, about 0.96. A result of
    // 0.5 shows that this class uses a curve of its own, with 0 dB at the middle of the control.
    EXPECT_EQ (volume->getNormalisedValue(), 0.5f);
    EXPECT_EQ (Parameter::formatValueText (*volume), "0dB");
    volume->setNormalisedValue (1.0f, false);
    // Positive values carry a plus sign and one decimal, while zero is written above as a bare
    // "0dB".
    EXPECT_EQ (Parameter::formatValueText (*volume), "+12.0dB");
    EXPECT_EQ (Parameter::formatValueText (*manager.getParameter (4)), "0.00");
    // The two bytes are the UTF-8 form of the division sign. They need CharPointer_UTF8 because a
    // juce::String built directly from a char pointer expects ASCII.
    EXPECT_EQ (manager.getRangeText (volume), juce::String (juce::CharPointer_UTF8 ("-320 \xc3\xb7 12 [dB]")));
}

//==============================================================================
TEST (ValueEntry, FloatParameters)
{
    ParameterManager manager { nullptr, 0 };
    FloatParameter gain { 0, "Gain", 0.0f, 10.0f, 2.0f };
    CommonFloatParameters::OutputVolume volume { 13, "Output Volume", -320.0f, 12.0f, 0.0f };
    volume.setDisplayFormat (11);
    volume.setUnit ("dB");

    EXPECT_TRUE (manager.acceptsTypedValue (&gain));
    EXPECT_EQ (manager.getRangeText (&gain), juce::String (juce::CharPointer_UTF8 ("0 \xc3\xb7 10")));
    EXPECT_EQ (manager.getEditableValueText (&gain), "2.0");

    // Surrounding spaces are ignored and a comma works as the decimal point, so " 2,5 " becomes
    // 2.5.
    manager.setValueFromTypedText (&gain, " 2,5 ");
    EXPECT_EQ (gain.getValue(), 2.5f);
    // Text without a number leaves the value alone and does not turn it into 0.
    manager.setValueFromTypedText (&gain, "abc");
    EXPECT_EQ (gain.getValue(), 2.5f);

    const auto gainRestriction = manager.getInputRestriction (&gain);
    EXPECT_EQ (gainRestriction.maxLength, 10);
    EXPECT_EQ (gainRestriction.allowedCharacters, "0123456789.,");

    const auto volumeRestriction = manager.getInputRestriction (&volume);
    EXPECT_EQ (volumeRestriction.maxLength, 11);
    // The minus sign is offered because the minimum is -320. The gain above starts at 0 and does
    // not get one.
    EXPECT_EQ (volumeRestriction.allowedCharacters, "-0123456789.,");
}

// A parameter stored in seconds is shown and typed in milliseconds, so the factor of 1000 has to
// be applied in both directions.
TEST (ValueEntry, SecondsAreTypedInMilliseconds)
{
    ParameterManager manager { nullptr, 0 };
    FloatParameter release { 0, "Release", 0.001f, 0.25f, 0.0125f };
    release.setDisplayFormat (22);
    // The spaces are deliberate input: the unit must be recognised as seconds despite them.
    release.setUnit (" sec ");

    EXPECT_TRUE (manager.isUnitSeconds (&release));
    EXPECT_TRUE (manager.acceptsTypedValue (&release));
    EXPECT_EQ (manager.getRangeText (&release), juce::String (juce::CharPointer_UTF8 ("1 \xc3\xb7 250 [ms]")));
    // 0.0125 seconds times 1000 is 12.5. The range text scales the same way, from 0.001 and 0.25
    // to 1 and 250.
    EXPECT_EQ (manager.getEditableValueText (&release), "12.5");

    manager.setValueFromTypedText (&release, "20");
    // Typing 20 stores 20/1000. The comparison allows for rounding, as the scaled float need not
    // equal the literal bit for bit.
    EXPECT_FLOAT_EQ (release.getValue(), 0.02f);
    manager.setValueFromTypedText (&release, "ms");
    EXPECT_FLOAT_EQ (release.getValue(), 0.02f);

    // The same display format with a unit other than seconds no longer takes typed input, so the
    // unit takes part in the decision.
    release.setUnit ("ns");
    EXPECT_FALSE (manager.acceptsTypedValue (&release));
}

TEST (ValueEntry, IntegersAndOtherKinds)
{
    ParameterManager manager { nullptr, 0 };
    IntParameter velocity { 0, "Velocity", 0, 127, 64 };
    IntParameter wide { 1, "Wide", std::numeric_limits<int>::min(), 5, 0 };
    EnumParameter mode { 2, "Mode", "Attenuation;Boost", "Boost" };
    FloatParameter mix { 3, "Mix", 0.0f, 100.0f, 25.0f };
    mix.setDisplayFormat (20);
    mix.setUnit ("Mix (Dry/Wet)");

    EXPECT_EQ (manager.getRangeText (&velocity), juce::String (juce::CharPointer_UTF8 ("0 \xc3\xb7 127")));
    // Three characters are enough for 127, the longest value in the range.
    EXPECT_EQ (manager.getInputRestriction (&velocity).maxLength, 3);
    EXPECT_EQ (manager.getInputRestriction (&velocity).allowedCharacters, "0123456789");
    // The smallest int, -2147483648, takes ten digits and a sign, hence 11.
    EXPECT_EQ (manager.getInputRestriction (&wide).maxLength, 11);
    manager.setValueFromTypedText (&velocity, " 100 ");
    EXPECT_EQ (velocity.getIntValue(), 100);

    // An enum shows its current entry but takes no typing, so its range text is empty and its
    // length limit 0.
    EXPECT_FALSE (manager.acceptsTypedValue (&mode));
    EXPECT_EQ (manager.getEditableValueText (&mode), "Boost");
    EXPECT_EQ (manager.getRangeText (&mode), "");
    EXPECT_EQ (manager.getInputRestriction (&mode).maxLength, 0);

    // The range text does not show the unit as stored: "Mix (Dry/Wet)" comes out as "Mix Wet".
    EXPECT_EQ (manager.getRangeText (&mix), juce::String (juce::CharPointer_UTF8 ("0 \xc3\xb7 100 [Mix Wet]")));
}

// The slot covers indices 0 and 1, while the preset carries 0 and 14. Each parameter thus meets a
// different case: in both, in the slot alone, or in the preset alone.
TEST (ParameterManager, PresetEntriesOutsideTheSlotsRangesAreNeitherAppliedNorReset)
{
    TestManager t { definition (
        "<param index=\"0\" name=\"A\" value=\"0.1\"/><param index=\"1\" name=\"B\" value=\"0.1\"/>"
        "<param index=\"14\" name=\"Active\" value=\"0.1\"/>") };
    auto& manager = t.manager;
    PresetDescription slot;
    slot.ranges.addRange ({ 0, 2 });

    // 0.5 differs from the defaults and from the preset's values, so the final text tells whether
    // a parameter was applied, reset or left alone.
    for (const auto index : { 0, 1, 14 })
        manager.setParameterText (index, "0.5");

    // A preset that carries parameter 14, which belongs to another slot, but lacks parameter 1.
    const Preset preset ("<Preset><Parameters><param name=\"A\" value=\"0.7\"/>"
                         "<param name=\"Active\" value=\"0.9\"/></Parameters></Preset>",
                         manager, false, "p");
    // Without this check the test could pass for the wrong reason, with index 14 untouched simply
    // because the preset never held it.
    ASSERT_TRUE (preset.getIndices().contains (14));

    manager.applyPreset (preset, slot, true);

    EXPECT_EQ (manager.getParameterText (0), "0.7");
    // In the slot but absent from the preset, so it goes back to 0.1, its value in the definition.
    EXPECT_EQ (manager.getParameterText (1), "0.1");
    EXPECT_EQ (manager.getParameterText (14), "0.5");
}
