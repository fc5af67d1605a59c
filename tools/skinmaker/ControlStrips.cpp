/*
 * Paints the moving and switching controls as strips of frames stacked downwards, one strip per
 * control. Each public function moves the control's bounds to the origin or takes a fixed frame
 * size, then hands Canvas::paintStrip a callback that turns the frame number into an angle, a
 * chosen half or a ButtonLook and draws that state. The order of the frames is the contract with
 * whatever shows the strip, so reordering a list of looks changes which picture a state gets. The
 * callbacks run before paintStrip returns, which is why they may capture locals by reference.
 */
#include "ControlStrips.h"

#include <cmath>

#include "ButtonIcons.h"
#include "Canvas.h"

using namespace FaceplateLayout;

namespace ControlStrips
{
namespace
{
/** How one frame of a button looks. */
struct ButtonLook
{
    // The flags combine freely, as in a lit button that is also pressed. isDisabled fades the
    // complete frame, plate included.
    bool isLit = false, isPressed = false, isHovered = false, isDisabled = false;
    bool isDimmed = false; // only the pictogram faded: the undo history has no step that way
};

ButtonLook off()
{
    return {};
}
ButtonLook lit()
{
    // Fills the first field, so isLit has to stay first in ButtonLook.
    return { true };
}

// Takes a copy and adds one flag, so looks can be nested: pressed (lit()) keeps the lamp on.
ButtonLook pressed (ButtonLook look)
{
    look.isPressed = true;
    return look;
}

ButtonLook hovered (ButtonLook look)
{
    look.isHovered = true;
    return look;
}

ButtonLook disabled()
{
    ButtonLook look;
    look.isDisabled = true;
    return look;
}

/** A soft shadow under a round part: rings of falling darkness just outside it. */
void drawRoundShadow (juce::Graphics& g, juce::Point<float> centre, float radius)
{
    // The discs shrink from 3 to 0.5 pixels beyond the part and overlap, so their darkness adds
    // up: 9% at the outer edge, about 43% where all six lie on each other. The part has to be
    // drawn afterwards to cover the middle.
    for (int i = 0; i < 6; ++i)
    {
        const auto r = radius + 3.0f - 0.5f * (float) i;
        g.setColour (juce::Colours::black.withAlpha (0.09f));
        g.fillEllipse (juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (centre.translated (0.0f, 1.8f)));
    }
}

/** The body shared by every push button: a raised, rounded plate that sinks when pressed. */
void drawButtonBody (juce::Graphics& g, juce::Rectangle<float> area, const ButtonLook& look)
{
    const auto lift = look.isHovered ? 0.07f : 0.0f;
    auto top = juce::Colour (0xff3a3834).brighter (lift), bottom = juce::Colour (0xff22201d).brighter (lift);

    if (look.isPressed)
    {
        // A pressed plate is lit from below: its gradient turns over and darkens.
        const auto pressedTop = bottom.darker (0.1f);
        // The new top colour is derived from the old bottom, so it is worked out before this line
        // overwrites bottom.
        bottom = top.darker (0.35f);
        top = pressedTop;
    }

    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillRoundedRectangle (area.translated (0.0f, 1.0f), 4.0f);
    g.setGradientFill (juce::ColourGradient::vertical (top, area.getY(), bottom, area.getBottom()));
    g.fillRoundedRectangle (area.reduced (0.5f), 4.0f);
    g.setColour (juce::Colour (0xff0b0a09));
    // The outline runs half a pixel inside the edge, so its 1-pixel stroke fills the outermost
    // pixels and is not cut by the frame's clip.
    g.drawRoundedRectangle (area.reduced (0.5f), 4.0f, 1.0f);

    // Only a raised plate catches light on its upper edge; leaving the highlight out helps a
    // pressed one look sunk. The 3-pixel inset keeps it clear of most of the rounded corners.
    if (! look.isPressed)
    {
        g.setColour (juce::Colours::white.withAlpha (0.09f));
        g.drawHorizontalLine (0, area.getX() + 3.0f, area.getRight() - 3.0f);
        g.fillRect (area.getX() + 3.0f, area.getY() + 1.5f, area.getWidth() - 6.0f, 1.0f);
    }
}

void drawLamp (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, bool isLit)
{
    const auto disc = juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre);

    if (isLit)
    {
        // The glow fades to nothing at 2.6 radii, exactly the size of the ellipse filled below (1
        // radius plus 1.6), so no edge shows. For a radius of 5 that is 13 pixels.
        g.setGradientFill (juce::ColourGradient (colour.withAlpha (0.55f), centre, colour.withAlpha (0.0f),
                                                 centre.translated (2.6f * radius, 0.0f), true));
        g.fillEllipse (disc.expanded (1.6f * radius));
        // Replaces the glow as the current fill; the disc itself is painted with it after the
        // branches. The bright spot sits up and to the left of the centre.
        g.setGradientFill (juce::ColourGradient (colour.interpolatedWith (juce::Colours::white, 0.75f),
                                                 centre.translated (-0.3f * radius, -0.3f * radius), colour,
                                                 centre.translated (radius, radius), true));
    }
    else
    {
        // An unlit lamp keeps its hue, only duller and much darker, so its colour can still be
        // told.
        g.setColour (colour.withMultipliedSaturation (0.55f).withMultipliedBrightness (0.28f));
    }

    g.fillEllipse (disc);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.drawEllipse (disc, 1.0f);
}
} // namespace

//======================================================================================================================
juce::Image knob (float scale)
{
    const auto centre = juce::Point<float> (0.5f, 0.5f) * (float) knobFrameSize;

    return Canvas::paintStrip (
        knobFrameSize, knobFrameSize, knobFrames, scale,
        [centre] (juce::Graphics& g, int frame)
        {
            // Dividing by knobFrames - 1 makes the first frame 0 and the last exactly 1, so both
            // end stops are drawn; it needs at least two frames. The cast prevents an integer
            // division, which would give 0 for every frame but the last.
            const auto angle = knobAngle ((double) frame / (knobFrames - 1));
            const auto skirt = juce::Rectangle<float> (2.0f * knobCapRadius, 2.0f * knobCapRadius).withCentre (centre);
            // The face is 5 pixels smaller in radius than the skirt, which leaves a ring for the
            // knurls: they run from 4 to 0.8 pixels inside the skirt's edge.
            const auto face = skirt.reduced (5.0f);

            drawRoundShadow (g, centre, knobCapRadius);
            g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff45423e), skirt.getY(),
                                                               juce::Colour (0xff0f0e0d), skirt.getBottom()));
            g.fillEllipse (skirt);

            // The knurls turn with the knob, so the eye catches the movement at the rim as well as at the pointer.
            for (int i = 0; i < 40; ++i)
            {
                // Lines are 9 degrees apart and alternate light and dark, so the pattern repeats
                // every 18 degrees.
                const auto a = angle + juce::MathConstants<float>::twoPi * (float) i / 40.0f;
                g.setColour (i % 2 == 0 ? juce::Colours::white.withAlpha (0.10f)
                                        : juce::Colours::black.withAlpha (0.35f));
                g.drawLine ({ onCircle (centre, knobCapRadius - 4.0f, a), onCircle (centre, knobCapRadius - 0.8f, a) },
                            1.0f);
            }

            // The gradient and the rim light below do not use the angle: the light stays in place
            // while the knob turns.
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5a5752), centre.translated (-6.0f, -9.0f),
                                                     juce::Colour (0xff1b1a18), centre.translated (9.0f, 14.0f), true));
            g.fillEllipse (face);
            g.setColour (juce::Colours::black.withAlpha (0.65f));
            g.drawEllipse (face, 1.0f);
            g.setColour (juce::Colours::white.withAlpha (0.13f));
            juce::Path rim;
            // Angles count from the top, so the arc covers about 63 degrees to either side of it.
            rim.addCentredArc (centre.x, centre.y, face.getWidth() * 0.5f - 1.0f, face.getHeight() * 0.5f - 1.0f, 0.0f,
                               -1.1f, 1.1f, true);
            g.strokePath (rim, juce::PathStrokeType (1.0f));

            const juce::Line<float> pointer (onCircle (centre, 5.0f, angle),
                                             onCircle (centre, knobCapRadius - 1.5f, angle));
            g.setColour (juce::Colours::black.withAlpha (0.55f));
            // The same line is drawn twice: the dark one is 2 pixels wider and leaves a 1-pixel
            // border along each side of the light one.
            g.drawLine (pointer, 5.0f);
            g.setColour (SkinColours::legend);
            g.drawLine (pointer, 3.0f);
        });
}

// Draws one frame per position, so a strip fits only a switch with that many positions.
juce::Image selector (int numPositions, float scale)
{
    const auto centre = juce::Point<float> (0.5f, 0.5f) * (float) switchFrameSize;

    return Canvas::paintStrip (
        switchFrameSize, switchFrameSize, numPositions, scale,
        [centre, numPositions] (juce::Graphics& g, int frame)
        {
            const auto angle = switchAngle (frame, numPositions);
            juce::Path cap;
            cap.addEllipse (
                juce::Rectangle<float> (2.0f * switchCapRadius, 2.0f * switchCapRadius).withCentre (centre));
            // The nose starts 2 pixels inside the round cap, so the two merge into one silhouette
            // that shares a single gradient.
            cap.addTriangle (onCircle (centre, switchCapRadius - 2.0f, angle - 0.42f),
                             onCircle (centre, switchNoseRadius, angle),
                             onCircle (centre, switchCapRadius - 2.0f, angle + 0.42f));

            drawRoundShadow (g, centre, switchCapRadius);
            g.setColour (juce::Colour (0xff141312));
            // A copy enlarged by 9% around the centre shows as a dark edge. It grows with the
            // distance from the centre: 0.9 pixels at a radius of 10, more at the nose.
            g.fillPath (cap, juce::AffineTransform::scale (1.09f, 1.09f, centre.x, centre.y));
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd2cdc3), centre.translated (-5.0f, -10.0f),
                                                     juce::Colour (0xff6c6862), centre.translated (6.0f, 14.0f), true));
            g.fillPath (cap);

            g.setColour (juce::Colour (0xff1b1a18));
            g.drawLine ({ onCircle (centre, 3.5f, angle), onCircle (centre, switchNoseRadius - 2.5f, angle) }, 2.4f);
            g.setColour (juce::Colours::black.withAlpha (0.25f));
            g.fillEllipse (juce::Rectangle<float> (6.0f, 6.0f).withCentre (centre));
        });
}

// Paints the needle alone; the rest of each frame stays transparent, so the strip can lie over a
// separately drawn meter face.
juce::Image meterNeedle (const Meter& meter, float scale)
{
    const auto face = meter.bounds.withZeroOrigin().toFloat();
    const auto pivot = meterPivot (face);

    return Canvas::paintStrip (
        meter.bounds.getWidth(), meter.bounds.getHeight(), meterFrames, scale,
        [face, pivot] (juce::Graphics& g, int frame)
        {
            // The frame's share of the strip is turned into decibels first and then into an angle,
            // so the needle follows the same decibel-to-angle rule whatever the spacing of the
            // frames.
            const auto angle = meterAngle (meterDecibels ((double) frame / (meterFrames - 1)));
            // Cuts the needle off at the upper edge of the band along the bottom of the face.
            // paintStrip undoes this clip after each frame.
            g.reduceClipRegion (face.withTrimmedBottom (meterBandHeight).toNearestInt());

            const juce::Line<float> needle (pivot, onCircle (pivot, meterScaleRadius + 4.0f, angle));
            // The shadow is shifted by the same amount right and down at every angle, as light
            // from the upper left would cast it.
            g.setColour (juce::Colours::black.withAlpha (0.18f));
            g.drawLine (needle.getStartX() + 1.5f, needle.getStartY() + 1.5f, needle.getEndX() + 1.5f,
                        needle.getEndY() + 1.5f, 1.4f);
            g.setColour (SkinColours::meterInk);
            g.drawLine (needle, 1.4f);
            g.setColour (SkinColours::meterRed);
            // Repaints the outer 12 pixels of the needle in red, from 8 inside the scale's radius
            // to 4 beyond it.
            g.drawLine ({ onCircle (pivot, meterScaleRadius - 8.0f, angle), needle.getEnd() }, 1.4f);
        });
}

// Both words are visible in both frames: frame 0 lights the first half, frame 1 the second.
juce::Image segmentSwitch (const SegmentSwitch& segmentSwitch, const SkinFonts& fonts, float scale)
{
    const auto area = segmentSwitch.bounds.withZeroOrigin().toFloat();
    const auto font = fonts.boldFont (area.getHeight() >= 26.0f ? 12.0f : 11.0f);

    return Canvas::paintStrip (
        segmentSwitch.bounds.getWidth(), segmentSwitch.bounds.getHeight(), 2, scale,
        [&] (juce::Graphics& g, int frame)
        {
            g.setColour (SkinColours::well);
            g.fillRoundedRectangle (area, 5.0f);

            auto inner = area.reduced (2.0f);
            // removeFromLeft also shortens inner, and the list is evaluated from left to right, so
            // the second element is what remains. A switch 100 wide leaves 96 inside the well,
            // hence two halves of 48.
            const juce::Rectangle<float> halves[] = { inner.removeFromLeft (inner.getWidth() * 0.5f), inner };
            const juce::String words[] = { segmentSwitch.first, segmentSwitch.second };

            for (int i = 0; i < 2; ++i)
            {
                // Trims both halves where they meet, which shows 2 pixels of the well between
                // them: for a width of 100, the gap runs from 49 to 51.
                const auto half =
                    halves[i].reduced (i == 0 ? 0.0f : 1.0f, 0.0f).withTrimmedRight (i == 0 ? 1.0f : 0.0f);
                const auto isChosen = i == frame;

                if (isChosen)
                    g.setGradientFill (juce::ColourGradient::vertical (
                        juce::Colour (0xffffc46a), half.getY(), SkinColours::accent.darker (0.25f), half.getBottom()));
                else
                    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff36342f), half.getY(),
                                                                       juce::Colour (0xff23211e), half.getBottom()));

                g.fillRoundedRectangle (half, 3.5f);
                g.setColour (isChosen ? juce::Colour (0xff21160a) : SkinColours::legendDim);
                Canvas::drawTextCentred (g, words[i], font, half.getCentre().translated (0.0f, 0.5f));
            }
        });
}

juce::Image lampButton (const LampButton& button, const SkinFonts& fonts, float scale)
{
    const auto area = button.bounds.withZeroOrigin().toFloat();
    const auto font = fonts.boldFont (area.getHeight() >= 26.0f ? 12.0f : 11.0f);
    // The two kinds of button give different meanings to the same frame number: frame 1 is lit in
    // the first list but pressed in the second. Both lists hold four looks, and the strip's length
    // follows from the list.
    const std::vector<ButtonLook> looks =
        button.usesHoverFrames ? std::vector<ButtonLook> { off(), lit(), disabled(), hovered (lit()) }
                               : std::vector<ButtonLook> { off(), pressed (off()), lit(), pressed (lit()) };

    return Canvas::paintStrip (
        button.bounds.getWidth(), button.bounds.getHeight(), (int) looks.size(), scale,
        [&] (juce::Graphics& g, int frame)
        {
            const auto& look = looks[(size_t) frame];
            // Fades the finished frame as one picture. Fading each part by itself would let the
            // plate show through the lamp and the text. Each layer must be closed by
            // endTransparencyLayer before the callback ends.
            g.beginTransparencyLayer (look.isDisabled ? 0.45f : 1.0f);
            drawButtonBody (g, area, look);

            // Lamp and text move down together with a pressed plate.
            const auto shift = look.isPressed ? 0.75f : 0.0f;
            const auto radius = 0.2f * area.getHeight();
            // Sizes follow the height: a button 30 high gets a lamp of radius 6 centred at x = 18,
            // and its text area starts at 18 + 6 + 7 = 31.
            const juce::Point<float> lampCentre (area.getHeight() * 0.5f + 3.0f, area.getCentreY() + shift);
            drawLamp (g, lampCentre, radius, button.lamp, look.isLit);

            g.setColour (look.isLit ? SkinColours::legend : SkinColours::legendDim);
            g.setFont (font);
            const auto textLeft = lampCentre.x + radius + 7.0f;
            // The text is centred in the space to the right of the lamp, not in the button as a
            // whole.
            g.drawText (button.text, area.withLeft (textLeft).withTrimmedRight (6.0f).translated (0.0f, shift),
                        juce::Justification::centred, false);
            g.endTransparencyLayer();
        });
}

juce::Image barButton (const BarButton& button, float scale)
{
    const auto area = button.bounds.withZeroOrigin().toFloat();
    ButtonLook dim;
    dim.isDimmed = true;

    // The looks are listed in frame order. With undoState the first pair stands for a history
    // without a step and the second pair for one with a step; any order other than the two named
    // here gets just off and pressed.
    std::vector<ButtonLook> looks;
    if (button.order == FrameOrder::hover)
        looks = { off(), hovered (off()), disabled(), pressed (off()) };
    else if (button.order == FrameOrder::undoState)
        looks = { dim, pressed (dim), off(), pressed (off()) };
    else
        looks = { off(), pressed (off()) };

    return Canvas::paintStrip (
        button.bounds.getWidth(), button.bounds.getHeight(), (int) looks.size(), scale,
        [&] (juce::Graphics& g, int frame)
        {
            const auto& look = looks[(size_t) frame];
            g.beginTransparencyLayer (look.isDisabled ? 0.45f : 1.0f);
            drawButtonBody (g, area, look);

            // The first match wins, so pressed outranks hovered and dimmed. A pressed dim button
            // therefore gets the same accent colour as a pressed normal one.
            auto colour = SkinColours::legend;
            if (look.isPressed)
                colour = SkinColours::accent;
            else if (look.isHovered)
                colour = juce::Colours::white;
            else if (look.isDimmed)
                colour = SkinColours::legendDim.withAlpha (0.45f);

            g.setColour (colour);
            // The area is as large as the icon's own box, so fitInto only moves the path and its
            // shapes keep their drawn size.
            const auto iconArea = juce::Rectangle<float> (14.0f, 14.0f)
                                      .withCentre (area.getCentre().translated (0.0f, look.isPressed ? 0.75f : 0.0f));
            g.fillPath (ButtonIcons::create (button.icon), ButtonIcons::fitInto (iconArea));
            g.endTransparencyLayer();
        });
}

juce::Image logoButton (const juce::Drawable& logo, float scale)
{
    // The qualifier is needed: inside this function the plain name means the function itself, not
    // the layout's rectangle.
    const auto area = FaceplateLayout::logoButton.withZeroOrigin().toFloat();

    return Canvas::paintStrip (
        FaceplateLayout::logoButton.getWidth(), FaceplateLayout::logoButton.getHeight(), 2, scale,
        [&] (juce::Graphics& g, int frame)
        {
            // The 1-pixel margin leaves room for the pressed frame to move down by 1 without being
            // clipped. The logo keeps its proportions, sits at the left and is drawn at 70%
            // opacity while pressed.
            const auto target = area.reduced (1.0f).translated (0.0f, frame == 1 ? 1.0f : 0.0f);
            logo.drawWithin (g, target, juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid,
                             frame == 1 ? 0.7f : 1.0f);
        });
}
} // namespace ControlStrips
