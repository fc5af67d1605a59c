#pragma once

#include <juce_graphics/juce_graphics.h>

/** The faceplate's colours and typefaces, shared by everything the skin maker draws and writes. */
namespace SkinColours
{
inline const juce::Colour panelTop { 0xff37352f }, panelBottom { 0xff262522 }; // the faceplate's vertical gradient
inline const juce::Colour bar { 0xff1d1c1a };                                  // top bar and bottom strip
inline const juce::Colour engraveDark { 0xff121110 }, engraveLight { 0xff4a4741 };
inline const juce::Colour legend { 0xffe9e1cc }, legendDim { 0xff9d9685 };
inline const juce::Colour accent { 0xffffa32e }, accentDark { 0xffb8661a };
inline const juce::Colour lampOff { 0xff3a2a1a };
inline const juce::Colour well { 0xff0f0e0d }; // recessed displays and the analyser window
inline const juce::Colour meterFace { 0xfff1e6c8 }, meterInk { 0xff23201b }, meterRed { 0xffc2352b };

// The analyser draws its spectra in these colours; the lamps of its switches match them.
inline const juce::Colour analyserBackground { 0xff100601 }, analyserInput { 0xff00e5e5 },
    analyserOutput { 0xff20e020 }, analyserResponse { 0xffff4040 };
} // namespace SkinColours

/** The three faces the skin maker draws with: the display face for captions and the logo, the text face for
    values and legends, and its bold cut for switch legends. */
struct SkinFonts
{
    juce::Typeface::Ptr display, text, bold;

    juce::Font displayFont (float height) const { return juce::Font (display).withHeight (height); }
    juce::Font textFont (float height) const { return juce::Font (text).withHeight (height); }
    juce::Font boldFont (float height) const { return juce::Font (bold).withHeight (height); }
};
