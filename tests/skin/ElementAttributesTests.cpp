/*
 * Pins down how attribute strings from a skin become colours, justifications, borders, ranges and
 * multi-line label texts. Most tests run a table of texts through one parser and print the text on
 * failure. The malformed entries matter as much as the valid ones: they show that bad input gives
 * a fixed fallback value.
 */
#include <gtest/gtest.h>

#include "skin/ElementAttributes.h"

// Characters that are not hex digits are skipped, and of the rest the last eight count. So
// 0xFF00FF00 has nine digits and loses its leading 0, and 12FF00FF00 loses its 12. Six digits
// leave the alpha byte at 0, which makes D3D3D3 fully transparent.
TEST (ElementAttributes, ColoursNeedTheirAlphaByteAndKeepTheLastEightDigits)
{
    const struct
    {
        const char* text;
        juce::uint32 argb;
    } cases[] = {
        { "FF00FF00", 0xff00ff00 },
        { "ff00ff00", 0xff00ff00 },
        { "0xFF00FF00", 0xff00ff00 },
        { "#FF00FF00", 0xff00ff00 },
        { "00FF00", 0x0000ff00 },
        { "D3D3D3", 0x00d3d3d3 },
        { "12FF00FF00", 0xff00ff00 },
        { "FF-00 FF:00", 0xff00ff00 },
        { "", 0 },
        { "xyz", 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parseColour (c.text).getARGB(), c.argb) << "\"" << c.text << "\"";
}

// Combined names add their flags: centred is 4 + 32 = 36 and centredLeft 1 + 32 = 33. Wrong case,
// a leading space or an empty text falls back to topLeft, 1 + 8 = 9.
TEST (ElementAttributes, JustificationNamesMatchExactly)
{
    const struct
    {
        const char* text;
        int flags;
    } cases[] = {
        { "left", 1 },
        { "right", 2 },
        { "horizontallyCentred", 4 },
        { "top", 8 },
        { "bottom", 16 },
        { "verticallyCentred", 32 },
        { "horizontallyJustified", 64 },
        { "centred", 36 },
        { "centredLeft", 33 },
        { "centredRight", 34 },
        { "centredTop", 12 },
        { "centredBottom", 20 },
        { "topLeft", 9 },
        { "topRight", 10 },
        { "bottomLeft", 17 },
        { "bottomRight", 18 },
        { "Centred", 9 },
        { "", 9 },
        { " centred", 9 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parseJustification (c.text).getFlags(), c.flags) << "\"" << c.text << "\"";
}

// A lone number goes to all four sides, but once there is a semicolon, missing or unreadable parts
// are 0: 4 gives 4 everywhere, while 5; sets just the top. A fifth number is ignored.
TEST (ElementAttributes, BorderListsAreTopLeftBottomRight)
{
    const struct
    {
        const char* text;
        int top, left, bottom, right;
    } cases[] = {
        { "4", 4, 4, 4, 4 }, { "1;2;3;4", 1, 2, 3, 4 },  { "1;2", 1, 2, 0, 0 },       { "5;", 5, 0, 0, 0 },
        { "", 0, 0, 0, 0 },  { "12px", 12, 12, 12, 12 }, { "1;2;3;4;5", 1, 2, 3, 4 }, { "-2;x;3", -2, 0, 3, 0 },
    };

    for (const auto& c : cases)
    {
        const auto border = parseBorderSpec (c.text);
        EXPECT_EQ (border, juce::BorderSize<int> (c.top, c.left, c.bottom, c.right)) << "\"" << c.text << "\"";
    }
}

// A lone number is both ends. In 5; the second part reads as 0, and ordering then turns 5 to 0
// into 0 to 5.
TEST (ElementAttributes, RangesAreOrdered)
{
    const struct
    {
        const char* text;
        int min, max;
    } cases[] = {
        { "7;3", 3, 7 }, { "3;7", 3, 7 }, { "5", 5, 5 }, { "", 0, 0 }, { "5;", 0, 5 }, { "-4;-9", -9, -4 },
    };

    for (const auto& c : cases)
    {
        const auto range = parseRangeSpec (c.text);
        EXPECT_EQ (range.getStart(), c.min) << "\"" << c.text << "\"";
        EXPECT_EQ (range.getEnd(), c.max) << "\"" << c.text << "\"";
    }
}

TEST (ElementAttributes, MultiLineTextsKeepEmptyLines)
{
    juce::Label label;
    label.setText ("old", juce::dontSendNotification);

    // The result is the number of lines, with the empty one between the two semicolons counted.
    EXPECT_EQ (setMultiLineLabelText (label, "Low;;High"), 3);
    EXPECT_EQ (label.getText(), "Low\n\nHigh");

    EXPECT_EQ (setMultiLineLabelText (label, ""), 0);
    EXPECT_EQ (label.getText(), "");

    const juce::Font font (20.0f);
    // Starts at a value no width can have, so the measuring call must overwrite it.
    float widest = -1.0f;
    EXPECT_EQ (measureMultiLineText (label, "a;Widest line;mid", font, widest), 3);
    EXPECT_EQ (label.getText(), "a\nWidest line\nmid");
    EXPECT_FLOAT_EQ (widest, font.getStringWidthFloat ("Widest line"));

    EXPECT_EQ (measureMultiLineText (label, "", font, widest), 0);
    EXPECT_EQ (widest, 0.0f) << "no line is zero wide";
}

TEST (ElementAttributes, SettingAMultiLineTextSendsNoChange)
{
    struct Counter : juce::Label::Listener
    {
        void labelTextChanged (juce::Label*) override { ++changes; }
        int changes = 0;
    } counter;

    juce::Label label;
    label.addListener (&counter);
    setMultiLineLabelText (label, "a;b");
    label.removeListener (&counter);
    EXPECT_EQ (counter.changes, 0);
}
