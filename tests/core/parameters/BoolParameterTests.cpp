/*
 * Checks parameters that are either on or off, each kind with its own pair of words, and the
 * string parameter, which keeps a text and derives its number and on/off readings from it. Most
 * tests set a value one way, through text, number or bool, and read it back another way. A small
 * listener counts the changes that a string parameter reports.
 */
#include <gtest/gtest.h>

#include "core/parameters/AnswerParameter.h"
#include "core/parameters/LogicParameter.h"
#include "core/parameters/StateParameter.h"
#include "core/parameters/StringParameter.h"

namespace
{
// Counts notifications only, so a test can tell a real change from setting an equal value.
struct ChangeCounter : Parameter::Listener
{
    void parameterChanged (Parameter*) override { ++changes; }
    int changes = 0;
};
} // namespace

TEST (BoolParameter, TextParsesByKind)
{
    BoolParameter plain { 0, "plain", false };
    StateParameter state { 1, "state", "Off" };
    LogicParameter logic { 2, "logic", "0" };
    AnswerParameter answer { 3, "answer", "no" };

    struct ParseCase
    {
        Parameter& parameter;
        const char* text;
        bool expected;
    };

    // The kinds accept each other's words, but case matters differently: plain reads "TRUE" as
    // off, while state takes "ON" and "oFf" in any case. Numbers are split between 0.3, off, and
    // 0.7, on; "nan" and unknown words are off.
    const ParseCase cases[] = {
        { plain, "true", true }, { plain, "TRUE", false }, { plain, "yes", true },  { plain, "off", false },
        { plain, "0.7", true },  { plain, "0.3", false },  { plain, "nan", false }, { plain, "abc", false },
        { state, "ON", true },   { state, "oFf", false },  { state, "yes", true },  { logic, "1", true },
        { logic, "0", false },   { logic, "true", true },  { answer, "yes", true }, { answer, "no", false },
        { answer, "0.9", true },
    };

    for (const auto& c : cases)
    {
        // Starts from the opposite value, so a text that was simply ignored would fail.
        c.parameter.setBoolValue (! c.expected, false);
        c.parameter.setValueFromText (c.text, false);
        EXPECT_EQ (c.parameter.getBoolValue(), c.expected) << c.parameter.getName() << " \"" << c.text << "\"";
    }
}

TEST (BoolParameter, ValueTextsRoundTrip)
{
    BoolParameter plain { 0, "plain", true };
    StateParameter state { 1, "state", "On" };
    LogicParameter logic { 2, "logic", "1" };
    AnswerParameter answer { 3, "answer", "yes" };
    const std::pair<Parameter*, const char*> onTexts[] = {
        { &plain, "true" }, { &state, "On" }, { &logic, "1" }, { &answer, "yes" }
    };

    for (const auto& [p, onText] : onTexts)
    {
        EXPECT_EQ (p->getValueText(), onText);
        // The copy is switched off to supply the off text, while the original is still on. The
        // false read below can therefore only come from that text.
        const auto copy = p->clone (9, "copy");
        copy->setBoolValue (false, false);
        p->setValueFromText (copy->getValueText(), false);
        EXPECT_FALSE (p->getBoolValue()) << copy->getValueText();
    }
}

TEST (BoolParameter, NumericSetters)
{
    BoolParameter p { 0, "p", false };

    // A plain value is on when it is not zero, but a normalised one has to reach the upper part of
    // the range: the same 0.2 is on here and off two lines down.
    p.setValue (0.2f, false);
    EXPECT_TRUE (p.getBoolValue());
    p.setNormalisedValue (0.2f, false);
    EXPECT_FALSE (p.getBoolValue());
    p.setNormalisedValue (3.0f, false);
    EXPECT_TRUE (p.getBoolValue());
    p.setIntValue (0, false);
    EXPECT_FALSE (p.getBoolValue());
}

TEST (StringParameter, StoresTextAndReadsItAsNumbers)
{
    StringParameter name { 100000, "Preset Name", "---" };
    ChangeCounter counter;
    name.addListener (&counter);

    // Equal to the current text, so the listener hears nothing even though notification is asked
    // for.
    name.setValueFromText ("---", true);
    EXPECT_EQ (counter.changes, 0);

    name.setValueFromText ("12.5 dB", true);
    EXPECT_EQ (counter.changes, 1);
    // Only the leading number counts: 12.5 as a value, limited to 1 when normalised, and cut to 12
    // as an int.
    EXPECT_EQ (name.getValue(), 12.5f);
    EXPECT_EQ (name.getNormalisedValue(), 1.0f);
    EXPECT_EQ (name.getIntValue(), 12);

    name.setValue (0.25f, false);
    EXPECT_EQ (name.getValueText(), "0.25");

    // The counter is declared after the parameter and so is destroyed first; it has to be
    // unregistered before that.
    name.removeListener (&counter);
}

TEST (StringParameter, BoolRoundTrips)
{
    StringParameter p { 0, "p", "" };
    // Words are tried as well as numbers: "7 items" is on because its leading 7 is not zero.
    const std::pair<const char*, bool> readings[] = {
        { "true", true }, { "false", false }, { "1", true }, { "0", false }, { "", false }, { "7 items", true },
    };

    for (const auto& [text, expected] : readings)
    {
        p.setValueFromText (text, false);
        EXPECT_EQ (p.getBoolValue(), expected) << "text \"" << text << "\"";
    }

    // Whatever text the setter stores must read back as the same bool.
    for (const auto value : { true, false })
    {
        p.setBoolValue (value, false);
        EXPECT_EQ (p.getBoolValue(), value);
    }
}
