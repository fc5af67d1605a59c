#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/*
    The value syntaxes that the elements of a GUI description share. Integers, floats, booleans and texts are read
    with juce::var's conversions; the readers below cover the rest. No reading fails: a malformed text reads as the
    partial value its syntax gives. Any thread, except the label setters, which follow the component's rules.
*/

/** Every hexadecimal digit of the text, in order, shifted in from the right; other characters are skipped, and only
    the last eight digits survive. */
juce::uint32 parseHexNumber (const juce::String& text);

/** The text's hexadecimal number as 0xAARRGGBB: without an alpha byte a colour is fully transparent. */
juce::Colour parseColour (const juce::String& text);

/** One of the sixteen justification names ("left", "centredTop", ...), matched exactly; anything else is top-left. */
juce::Justification parseJustification (const juce::String& text);

/** One integer for all four sides, or up to four ";"-separated integers: top, left, bottom, right (missing ones 0). */
juce::BorderSize<int> parseBorderSpec (const juce::String& text);

/** "a;b" gives the range between the smaller and the larger; one integer n gives the empty range at n. */
juce::Range<int> parseRangeSpec (const juce::String& text);

/** Sets the label's text, without notification, to the text with every ";" turned into a line break, and returns
    the number of lines (0 for an empty text; empty lines count). */
int setMultiLineLabelText (juce::Label& label, const juce::String& text);

/** As setMultiLineLabelText, and stores in widest the width of the widest line in the font (0 without lines). */
int measureMultiLineText (juce::Label& label, const juce::String& text, const juce::Font& font, float& widest);
