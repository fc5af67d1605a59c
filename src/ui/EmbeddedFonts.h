#pragma once

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

/** The typefaces the framework carries in its binary, and the shared fonts made from them.

    One process-wide object, built on first use, never changed afterwards and deleted when JUCE shuts down; it may
    be read and its fonts copied from any thread. The fonts have JUCE's default height: callers set the height they
    need with withHeight().
*/
class EmbeddedFonts : private juce::DeletedAtShutdown
{
public:
    ~EmbeddedFonts() override;

    /** Any thread. The shared object; built on the first call. */
    static const EmbeddedFonts& get();

    //==============================================================================
    /** Any thread. The embedded typeface that answers a request for this font.

        In-memory typefaces cannot be found by family name on every platform, so every request is answered here:
        the display family gives the display typeface, a bold request the bold typeface, and everything else,
        unknown family names included, the regular one.
    */
    juce::Typeface::Ptr findTypefaceFor (const juce::Font& font) const;

    //==============================================================================
    const juce::Typeface::Ptr regularTypeface, boldTypeface, displayTypeface;
    const juce::Font regularFont, boldFont, displayFont, labelBaseFont, buttonFont;

private:
    EmbeddedFonts();

    JUCE_DECLARE_SINGLETON (EmbeddedFonts, false)

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EmbeddedFonts)
};

/** Any thread. The framework's default text font: the embedded regular face at 0.8 times the given height. */
juce::Font makeDefaultFont (int height);
