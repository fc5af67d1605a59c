/*
 * Paints the fixed artwork of the skin into two opaque images, the main faceplate and the analyser
 * panel below it. Both hand Canvas::paint a callback that draws from back to front in 1x pixels:
 * metal first, then bars or wells, then scales, captions and screws. Positions come from the
 * FaceplateLayout tables and angles from its functions, so a control moved there takes its printed
 * scale along. The helpers share one Graphics object and set its colour or gradient as they go, so
 * the order of those calls matters as much as the order of the shapes.
 */
#include "FaceplatePainter.h"

#include <cmath>

#include "Canvas.h"
#include "FaceplateLayout.h"

using namespace FaceplateLayout;

namespace FaceplatePainter
{
namespace
{
/** A brushed-metal sheen: each pixel row lightened or darkened a little, the same along the whole row, so the
    texture costs the PNG almost nothing. The fixed seed keeps every build's image the same. */
void drawBrushedPanel (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour top, juce::Colour bottom)
{
    g.setGradientFill (juce::ColourGradient::vertical (top, area.getY(), bottom, area.getBottom()));
    g.fillRect (area);

    juce::Random random (0x7a4d);
    // Rows are half a 1x pixel high, so at scale 2 each one covers a single row of the image. Each
    // pass draws two random values, strength first and then light or dark; adding, dropping or
    // swapping a draw changes the whole texture despite the fixed seed.
    for (auto y = area.getY(); y < area.getBottom(); y += 0.5f)
    {
        const auto strength = 0.035f * random.nextFloat();
        g.setColour (random.nextBool() ? juce::Colours::white.withAlpha (strength)
                                       : juce::Colours::black.withAlpha (strength));
        g.fillRect (area.getX(), y, area.getWidth(), 0.5f);
    }
}

void drawScrew (juce::Graphics& g, juce::Point<float> centre)
{
    const auto head = juce::Rectangle<float> (9.0f, 9.0f).withCentre (centre);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillEllipse (head.translated (0.0f, 0.8f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff8d8880), head.getTopLeft(), juce::Colour (0xff3b3934),
                                             head.getBottomRight(), false));
    g.fillEllipse (head);
    g.setColour (juce::Colour (0xff1c1b19));
    // The slot's ends lie half a turn apart on one circle, so it passes through the centre. At
    // radius 3.4 it stops 1.1 pixels short of the rim of the 9-pixel head.
    g.drawLine ({ onCircle (centre, 3.4f, 0.9f), onCircle (centre, 3.4f, 0.9f + juce::MathConstants<float>::pi) },
                1.3f);
}

void drawWell (juce::Graphics& g, juce::Rectangle<float> area, float corner)
{
    // The light shape goes down first, one pixel lower, so that the well drawn over it leaves just
    // a thin bright lip along the bottom edge.
    g.setColour (SkinColours::engraveLight.withAlpha (0.6f));
    g.fillRoundedRectangle (area.translated (0.0f, 1.0f), corner);
    g.setColour (SkinColours::well);
    g.fillRoundedRectangle (area, corner);
    // The shadow fades out within the top 5 pixels. A gradient keeps its end colour beyond its
    // last point, here transparent, so filling the whole shape darkens nothing further down and
    // still follows the rounded corners.
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::black.withAlpha (0.6f), area.getY(),
                                                       juce::Colours::transparentBlack, area.getY() + 5.0f));
    g.fillRoundedRectangle (area, corner);
}

/** A section caption, with a hairline running out to the section's edges on either side. */
void drawSectionCaption (juce::Graphics& g, const Section& section, const SkinFonts& fonts)
{
    const auto font = fonts.displayFont (21.0f);
    const auto centre = juce::Point<float> (0.5f * (float) (section.left + section.right), (float) barHeight + 17.0f);
    // Half the text's width plus a 9-pixel gap, which is where the hairlines stop. With the
    // 14-pixel margins at the section's edges, a caption must be more than 46 pixels narrower than
    // its section for the lines to have any length; the 140-pixel HIGH section allows less than
    // 94.
    const auto halfWidth = 0.5f * font.getStringWidthFloat (section.caption) + 9.0f;

    g.setColour (SkinColours::legendDim.withAlpha (0.45f));
    g.fillRect (juce::Rectangle<float>::leftTopRightBottom ((float) section.left + 14.0f, centre.y - 0.5f,
                                                            centre.x - halfWidth, centre.y + 0.5f));
    g.fillRect (juce::Rectangle<float>::leftTopRightBottom (centre.x + halfWidth, centre.y - 0.5f,
                                                            (float) section.right - 14.0f, centre.y + 0.5f));
    g.setColour (SkinColours::legend);
    Canvas::drawTextCentred (g, section.caption, font, centre.translated (0.0f, 1.0f));
}

void drawKnobScale (juce::Graphics& g, const Knob& knob, const SkinFonts& fonts)
{
    const auto centre = knob.centre.toFloat();
    const auto labelFont = fonts.textFont (11.5f);

    g.setColour (SkinColours::legendDim.withAlpha (0.5f));
    juce::Path arc;
    // addCentredArc also measures clockwise from twelve o'clock, so the knob angles go in
    // unchanged. The arc spans 290 degrees and leaves a 70-degree gap at the bottom.
    arc.addCentredArc (centre.x, centre.y, knobTickInner, knobTickInner, 0.0f, knobAngle (0.0), knobAngle (1.0), true);
    g.strokePath (arc, juce::PathStrokeType (1.0f));

    // Draws one mark from the arc outwards, longer and stronger when major. An empty label skips
    // the text, and its colour is then unused, which is why the minor volume marks can pass empty
    // values for both.
    auto tick = [&] (double normalised, bool isMajor, const juce::String& label, juce::Colour labelColour)
    {
        const auto angle = knobAngle (normalised);
        g.setColour (SkinColours::legend.withAlpha (isMajor ? 0.95f : 0.6f));
        g.drawLine ({ onCircle (centre, knobTickInner, angle),
                      onCircle (centre, isMajor ? knobTickMajor : knobTickMinor, angle) },
                    isMajor ? 1.6f : 1.0f);

        if (label.isNotEmpty())
        {
            g.setColour (labelColour);
            Canvas::drawTextOutside (g, label, labelFont, centre, knobLabelRadius, angle);
        }
    };

    if (knob.isOutputVolume)
    {
        // Travel zero is given directly because outputVolumeNormalised approaches 0 without
        // reaching it. The label goes through fromUTF8 because it holds bytes outside ASCII, which
        // juce::String's plain char constructor does not accept.
        tick (0.0, true, juce::String::fromUTF8 ("-\xe2\x88\x9e"), SkinColours::legend);
        // The marks are even in decibels but not in angle: -24 lands near -109 degrees, -6 near
        // -42, 0 straight up and +12 near 144. The "+" is added by hand because juce::String
        // writes a sign for negative numbers alone.
        for (auto db : { -24, -12, -6, 0, 6, 12 })
            tick (outputVolumeNormalised (db), true, (db > 0 ? "+" : "") + juce::String (db),
                  db == 0 ? SkinColours::accent : SkinColours::legend);
        for (auto db : { -18, -9, -3, 3, 9 })
            tick (outputVolumeNormalised (db), false, {}, {});

        g.setColour (SkinColours::legendDim);
        // 42.5 pixels below the centre, the unit sits in the gap that the arc leaves open at the
        // bottom.
        Canvas::drawTextCentred (g, "dB", labelFont, centre.translated (0.0f, knobTickMajor + 4.0f));
    }
    else
    {
        // Even steps are major and numbered, odd ones short and bare: step 4 is travel 0.4, a
        // labelled mark at -29 degrees, while step 3 is a plain one at -58.
        for (int step = 0; step <= 10; ++step)
            tick (step / 10.0, step % 2 == 0, step % 2 == 0 ? juce::String (step) : juce::String(),
                  SkinColours::legend);
    }

    g.setColour (SkinColours::legend);
    Canvas::drawTextCentred (g, knob.caption, fonts.displayFont (17.0f), centre.translated (0.0f, 58.0f));
}

void drawSwitchScale (juce::Graphics& g, const RotarySwitch& rotary, const SkinFonts& fonts)
{
    const auto centre = rotary.centre.toFloat();
    const auto count = rotary.labels.size();

    for (int i = 0; i < count; ++i)
    {
        // The angle depends on the count as well as the index, so adding a label moves the
        // existing marks too. The selector strip has to be drawn for the same count for its
        // pointer to meet them.
        const auto angle = switchAngle (i, count);
        g.setColour (SkinColours::legend.withAlpha (0.9f));
        g.drawLine ({ onCircle (centre, switchTickInner, angle), onCircle (centre, switchTickOuter, angle) }, 1.6f);
        g.setColour (SkinColours::legend);
        Canvas::drawTextOutside (g, rotary.labels[i], fonts.textFont (11.5f), centre, switchLabelRadius, angle);
    }

    // No colour is set for the caption: it relies on the full-strength legend colour from the
    // loop's last pass, not the fainter one used for the marks.
    Canvas::drawTextCentred (g, rotary.caption, fonts.displayFont (15.0f), centre.translated (0.0f, 46.0f));
}

void drawControlCaption (juce::Graphics& g, const juce::String& caption, juce::Rectangle<int> control,
                         const SkinFonts& fonts)
{
    g.setColour (SkinColours::legend);
    // The anchor is 10 pixels above the control's top edge, so the space above a switch must stay
    // free. For the Mid Low Mode switch it is (316, 105).
    Canvas::drawTextCentred (g, caption, fonts.displayFont (15.0f),
                             { (float) control.getCentreX(), (float) control.getY() - 10.0f });
}

void drawMeterFace (juce::Graphics& g, const Meter& meter, const SkinFonts& fonts)
{
    const auto face = meter.bounds.toFloat();
    const auto pivot = meterPivot (face);

    g.setColour (juce::Colour (0xff0b0a09));
    g.fillRoundedRectangle (face.expanded (3.0f), 5.0f);
    // A radial gradient: bright around a point 20 pixels below the top edge, darkening to its
    // outer colour at the distance of the bottom left corner, as if lit from behind.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff8e3b0), { face.getCentreX(), face.getY() + 20.0f },
                                             SkinColours::meterFace.darker (0.12f), face.getBottomLeft(), true));
    g.fillRoundedRectangle (face, 2.5f);

    juce::Path arc, redArc;
    // The pivot lies below the face, so the scale is a shallow arc whose highest point is 62
    // pixels above it: for a face from y 80 to 160, the pivot is at 174 and the top of the arc at
    // 112.
    arc.addCentredArc (pivot.x, pivot.y, meterScaleRadius, meterScaleRadius, 0.0f, meterAngle (-20.0), meterAngle (0.0),
                       true);
    // The red zone is 3 pixels thick and centred 1.5 further out, so its inner edge lies on the
    // scale radius and it continues the black line from 0 to +3.
    redArc.addCentredArc (pivot.x, pivot.y, meterScaleRadius + 1.5f, meterScaleRadius + 1.5f, 0.0f, meterAngle (0.0),
                          meterAngle (3.0), true);
    g.setColour (SkinColours::meterInk);
    g.strokePath (arc, juce::PathStrokeType (1.0f));
    g.setColour (SkinColours::meterRed);
    g.strokePath (redArc, juce::PathStrokeType (3.0f));

    const auto labelFont = fonts.textFont (11.0f);
    for (auto db : { -20, -10, -7, -5, -3, -2, -1, 0, 1, 2, 3 })
    {
        const auto angle = meterAngle (db);
        const auto isMajor = db == -20 || db == -10 || db == -7 || db == -5 || db == -3 || db == 0 || db == 3;
        // 0 still counts as black. This colour also serves the label below, so a number matches
        // its mark.
        const auto colour = db > 0 ? SkinColours::meterRed : SkinColours::meterInk;
        g.setColour (colour);
        g.drawLine ({ onCircle (pivot, meterScaleRadius, angle),
                      onCircle (pivot, meterScaleRadius + (isMajor ? 6.0f : 4.0f), angle) },
                    isMajor ? 1.3f : 1.0f);

        // The sign is dropped, so 3 appears twice, black for -3 and red for +3. -7 keeps its long
        // mark but has no number; at the label radius it would be only about 8 pixels from the 5.
        if (isMajor && db != -7)
            Canvas::drawTextOutside (g, juce::String (std::abs (db)), labelFont, pivot, meterScaleRadius + 6.5f, angle);
    }

    g.setColour (SkinColours::meterInk);
    Canvas::drawTextCentred (g, "VU", fonts.displayFont (17.0f), { face.getCentreX(), face.getBottom() - 29.0f });

    // The band covers the lowest 17 pixels of the face, so it is painted after it. The "VU" legend
    // is anchored 12 pixels above the band's top edge and the channel letter is centred on the
    // band.
    const auto band = face.withTop (face.getBottom() - meterBandHeight);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff2a2825), band.getY(),
                                                       juce::Colour (0xff121110), band.getBottom()));
    g.fillRect (band);
    g.setColour (SkinColours::legend);
    Canvas::drawTextCentred (g, meter.channel, fonts.displayFont (15.0f), band.getCentre().translated (0.0f, 1.0f));
}
} // namespace

//======================================================================================================================
juce::Image faceplate (const SkinFonts& fonts, float scale)
{
    return Canvas::paint (
        juce::Image::RGB, width, mainHeight, scale,
        [&] (juce::Graphics& g)
        {
            // The image has no alpha channel, so this first fill has to cover the full area. The
            // bars come after it and hide the brushed texture where they lie.
            drawBrushedPanel (g, { 0.0f, 0.0f, (float) width, (float) mainHeight }, SkinColours::panelTop,
                              SkinColours::panelBottom);

            g.setColour (SkinColours::bar);
            g.fillRect (0, 0, width, barHeight);
            g.fillRect (0, bottomStripTop, width, mainHeight - bottomStripTop);
            Canvas::drawEngravedLine (g, { 0.0f, (float) barHeight, (float) width, (float) barHeight });
            Canvas::drawEngravedLine (
                g, { 0.0f, (float) bottomStripTop - 1.0f, (float) width, (float) bottomStripTop - 1.0f });

            for (const auto& section : sections())
            {
                // The first section starts at the edge of the faceplate and needs no divider. The
                // others get one at their left edge, from y 56 to 342, 10 pixels short of the
                // bars' inner edges.
                if (section.left > 0)
                    Canvas::drawEngravedLine (g, { (float) section.left, (float) barHeight + 10.0f,
                                                   (float) section.left, (float) bottomStripTop - 10.0f });
                drawSectionCaption (g, section, fonts);
            }

            for (const auto& knob : knobs())
                drawKnobScale (g, knob, fonts);
            for (const auto& rotary : rotarySwitches())
                drawSwitchScale (g, rotary, fonts);
            for (const auto& segment : segmentSwitches())
                drawControlCaption (g, segment.caption, segment.bounds, fonts);
            for (const auto& meter : meters())
                drawMeterFace (g, meter, fonts);

            // The well lies inside the top bar, so it must be painted after the bar or the bar's
            // fill would cover it.
            drawWell (g, presetWell.toFloat(), 4.0f);

            g.setColour (SkinColours::legendDim);
            g.setFont (fonts.textFont (11.0f));
            g.drawText ("ANALOG PASSIVE PROGRAM EQUALIZER",
                        juce::Rectangle<int> (30, bottomStripTop, 400, mainHeight - bottomStripTop),
                        juce::Justification::centredLeft, false);

            for (auto x : { 14.0f, (float) width - 14.0f })
                drawScrew (g, { x, 0.5f * (float) (bottomStripTop + mainHeight) });
        });
}

juce::Image analyserPanel (const SkinFonts& fonts, float scale)
{
    return Canvas::paint (
        juce::Image::RGB, width, analyserHeight, scale,
        [&] (juce::Graphics& g)
        {
            drawBrushedPanel (g, { 0.0f, 0.0f, (float) width, (float) analyserHeight },
                              SkinColours::panelBottom.darker (0.15f), SkinColours::bar);
            // This shadow is confined to the top 7 pixels, so the panel looks set back beneath the
            // faceplate that sits above it.
            g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::black.withAlpha (0.5f), 0.0f,
                                                               juce::Colours::transparentBlack, 7.0f));
            g.fillRect (0, 0, width, 7);

            drawWell (g, analyserWindow.toFloat(), 5.0f);
            g.setColour (SkinColours::analyserBackground);
            // The plot is inset 4 pixels from the well on each side and painted over it, which
            // leaves the well visible as a dark frame. Its corners are square.
            g.fillRect (analyserPlot);

            const auto column = analyserColumn.toFloat();
            g.setColour (SkinColours::legend);
            Canvas::drawTextCentred (g, "ANALYSER", fonts.displayFont (21.0f), { column.getCentreX(), 30.0f });

            const auto& resolution = analyserResolutionSwitch();
            // The resolution switch gets a printed caption, but the three lamp buttons above it do
            // not, since their words belong to their own strips.
            drawControlCaption (g, resolution.caption, resolution.bounds, fonts);

            // The column runs from x 1040 to 1170, so the screws land at 1054 and 1156, both at y
            // 282 and well below the switch, which ends at 210.
            for (auto x : { column.getX() + 14.0f, column.getRight() - 14.0f })
                drawScrew (g, { x, (float) analyserHeight - 16.0f });
        });
}
} // namespace FaceplatePainter
