/*
 * Paints basic shapes and button texts, and picks the colours that go with a button's state. The
 * rounded-rectangle forms that take a colour set it on the graphics context, then hand over to the
 * form that uses the current colour; it stays set after the call. Shapes rounded on one edge share
 * a single path builder. No state is kept here between calls; only styling a button leaves
 * something behind, as colours stored on that button.
 */
#include "ui/DrawingHelpers.h"

#include "ui/UiColourIds.h"

namespace
{
constexpr float disabledAlpha = 0.5f;

juce::Path makeRoundedOnEdge (juce::Rectangle<float> r, int edge, float cornerSize)
{
    const auto left = edge == roundedEdgeLeft;
    const auto right = edge == roundedEdgeRight;
    const auto bottom = edge == roundedEdgeBottom;
    // Top is the fallback and is not tested by value, so roundedEdgeTop, 0 or a combination such
    // as left | right (3) all round the top corners.
    const auto top = ! (left || right || bottom);

    juce::Path p;
    // The four flags go top-left, top-right, bottom-left, bottom-right. Each corner belongs to two
    // edges: for roundedEdgeLeft only the first and third are true, so both right corners stay
    // square.
    p.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), cornerSize, cornerSize, top || left,
                           top || right, bottom || left, bottom || right);
    return p;
}
} // namespace

void fillRoundedRect (juce::Graphics& g, juce::Rectangle<int> area, const juce::Colour& colour, float cornerSize)
{
    g.setColour (colour);
    fillRoundedRect (g, area, cornerSize);
}

void fillRoundedRect (juce::Graphics& g, juce::Rectangle<int> area, float cornerSize)
{
    juce::Path p;
    p.addRoundedRectangle (area.toFloat(), cornerSize);
    g.fillPath (p);
}

void drawRoundedRect (juce::Graphics& g, juce::Rectangle<int> area, const juce::Colour& colour, float cornerSize,
                      float thickness)
{
    g.setColour (colour);
    drawRoundedRect (g, area, cornerSize, thickness);
}

void drawRoundedRect (juce::Graphics& g, juce::Rectangle<int> area, float cornerSize, float thickness)
{
    const auto half = thickness * 0.5f;
    juce::Path p;
    // A stroke spreads half its thickness to either side of the path. With thickness 1 and corner
    // size 4, the path is inset by 0.5 with radius 3.5, so the line's outer side lies on the
    // area's border with radius 4.
    p.addRoundedRectangle (area.toFloat().reduced (half), cornerSize - half);
    g.strokePath (p, juce::PathStrokeType (thickness));
}

void fillRectWithColour (juce::Graphics& g, juce::Rectangle<int> area, const juce::Colour& colour)
{
    g.setColour (colour);
    g.fillRect (area);
}

void drawRectWithColour (juce::Graphics& g, juce::Rectangle<float> area, const juce::Colour& colour, float thickness)
{
    g.setColour (colour);
    g.drawRect (area, thickness);
}

void fillRoundedRectOnEdge (juce::Graphics& g, juce::Rectangle<int> area, int edge, const juce::Colour& colour,
                            float cornerSize)
{
    g.setColour (colour);
    g.fillPath (makeRoundedOnEdge (area.toFloat(), edge, cornerSize));
}

void drawRoundedRectOnEdge (juce::Graphics& g, juce::Rectangle<int> area, int edge, const juce::Colour& colour,
                            float cornerSize, float thickness)
{
    const auto half = thickness * 0.5f;
    g.setColour (colour);
    // Both the inset and the smaller radius are needed here too: without them the outer half of
    // the line would fall outside the area.
    g.strokePath (makeRoundedOnEdge (area.toFloat().reduced (half), edge, cornerSize - half),
                  juce::PathStrokeType (thickness));
}

void drawHorizontalLine (juce::Graphics& g, juce::Rectangle<int> area, const juce::BorderSize<int>& margins,
                         const juce::Colour& colour)
{
    g.setColour (colour);
    g.fillRect (margins.getLeft(), margins.getTop(), area.getWidth() - margins.getLeftAndRight(), 1);
}

void styleAsDefaultButton (juce::Button& button)
{
    // The background is looked up now and stored on the button as a fixed colour, so this has to
    // be called again after the look-and-feel changes.
    button.setColour (juce::TextButton::buttonColourId, button.findColour (UiColourIds::defaultButtonBackground));
    button.setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    button.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
}

juce::Colour highlightIf (const juce::Colour& colour, bool shouldHighlight)
{
    // JUCE divides each colour channel by 1.15 and keeps the alpha: white's 255 becomes about 221.
    return shouldHighlight ? colour.darker (0.15f) : colour;
}

juce::Colour getButtonTextColour (juce::Button& button)
{
    const auto colour = button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                                   : juce::TextButton::textColourOffId);
    // withAlpha replaces the alpha instead of scaling it, so a translucent colour also ends at 0.5
    // when the button is disabled.
    return button.isEnabled() ? colour : colour.withAlpha (disabledAlpha);
}

bool canFindColour (const juce::Component& component, int colourId)
{
    // Colours set on a parent component do not count; the look-and-feel, however, may be one
    // inherited from a parent.
    return component.isColourSpecified (colourId) || component.getLookAndFeel().isColourSpecified (colourId);
}

juce::Colour pickStateColour (bool isOn, bool isEnabled, const juce::Colour& onColour, const juce::Colour& offColour)
{
    const auto colour = isOn ? onColour : offColour;
    return isEnabled ? colour : colour.withAlpha (disabledAlpha);
}

void drawButtonTextInArea (juce::Graphics& g, juce::Button& button, const juce::Colour& colour,
                           juce::Rectangle<int> area, const juce::Font& font, juce::Justification justification)
{
    g.setColour (colour);
    g.setFont (font);
    g.drawText (button.getButtonText(), area, justification, false);
}

void drawButtonTextInArea (juce::Graphics& g, juce::Button& button, juce::Rectangle<int> area, const juce::Font& font,
                           juce::Justification justification)
{
    drawButtonTextInArea (g, button, getButtonTextColour (button), area, font, justification);
}
