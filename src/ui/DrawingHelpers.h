#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Small drawing helpers shared by the framework's look-and-feels and widgets. Message thread. */

/** Fills the area as a path with rounded corners; the second form uses the current colour. */
void fillRoundedRect (juce::Graphics& g, juce::Rectangle<int> area, const juce::Colour& colour, float cornerSize);
void fillRoundedRect (juce::Graphics& g, juce::Rectangle<int> area, float cornerSize);

/** Strokes a rounded rectangle inset by half the thickness, so the line stays inside the area; the second form uses
    the current colour.
*/
void drawRoundedRect (juce::Graphics& g, juce::Rectangle<int> area, const juce::Colour& colour, float cornerSize,
                      float thickness);
void drawRoundedRect (juce::Graphics& g, juce::Rectangle<int> area, float cornerSize, float thickness);

void fillRectWithColour (juce::Graphics& g, juce::Rectangle<int> area, const juce::Colour& colour);
void drawRectWithColour (juce::Graphics& g, juce::Rectangle<float> area, const juce::Colour& colour, float thickness);

/** Which edge of a rectangle carries the two rounded corners; any other value means the top edge. */
enum RoundedEdge
{
    roundedEdgeLeft = 1,
    roundedEdgeRight = 2,
    roundedEdgeTop = 4,
    roundedEdgeBottom = 16
};

/** Fills (or outlines, inset like drawRoundedRect) the area with only the two corners of one edge rounded. */
void fillRoundedRectOnEdge (juce::Graphics& g, juce::Rectangle<int> area, int edge, const juce::Colour& colour,
                            float cornerSize);
void drawRoundedRectOnEdge (juce::Graphics& g, juce::Rectangle<int> area, int edge, const juce::Colour& colour,
                            float cornerSize, float thickness);

/** Fills a line 1 pixel thick at (margins.left, margins.top), as long as the area's width less the left and right
    margins. The area's position is not used.
*/
void drawHorizontalLine (juce::Graphics& g, juce::Rectangle<int> area, const juce::BorderSize<int>& margins,
                         const juce::Colour& colour);

/** Gives the button the look of a dialog's default button: its button colour from UiColourIds::defaultButtonBackground
    and white text.
*/
void styleAsDefaultButton (juce::Button& button);

/** Whether the component has the colour to find: its own, or its look-and-feel's. A component not yet placed under one
    of the framework's looks has JUCE's default look, which lacks the framework's colours: it leaves its colours until
    the lookAndFeelChanged() that comes once it is placed.
*/
bool canFindColour (const juce::Component& component, int colourId);

/** The colour darkened by 0.15 when the flag is set, else unchanged. */
juce::Colour highlightIf (const juce::Colour& colour, bool shouldHighlight);

/** The button's on or off text colour by its toggle state, at alpha 0.5 when the button is disabled. */
juce::Colour getButtonTextColour (juce::Button& button);

/** The on or off colour by the flag, at alpha 0.5 when not enabled. */
juce::Colour pickStateColour (bool isOn, bool isEnabled, const juce::Colour& onColour, const juce::Colour& offColour);

/** Draws the button's text on one line without ellipsis; the second form uses getButtonTextColour. */
void drawButtonTextInArea (juce::Graphics& g, juce::Button& button, const juce::Colour& colour,
                           juce::Rectangle<int> area, const juce::Font& font, juce::Justification justification);
void drawButtonTextInArea (juce::Graphics& g, juce::Button& button, juce::Rectangle<int> area, const juce::Font& font,
                           juce::Justification justification);
