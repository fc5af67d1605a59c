#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

/**
    A rectangle with an optional background fill, a coloured border and a header caption in a strip on one side.
    Panels are made of it, and the frame decoration reuses it. Its colours are looked up on the component, so the
    look-and-feel or the skin element sets them. Built on the skin-loading thread, painted on the message thread.
*/
class FrameComponent : public juce::Component
{
public:
    /** Colour ids of the frame. */
    enum ColourIds
    {
        backgroundColourId = 0x1001f00,
        borderColourId = 0x1001f01,
        textColourId = 0x1001f02
    };

    /** Reads "name", "header", "hdrPos", "hdrJust", "border", "bkgCol", "borderCol" and "textCol", each only when
        present; an invalid element keeps every default (no header, no border, header at the top). */
    explicit FrameComponent (const juce::ValueTree& element);
    ~FrameComponent() override;

    //==================================================================================================================
    void setHeader (const juce::String& text);
    void setBorder (const juce::BorderSize<int>& newBorder);
    void setPaintBackground (bool shouldPaintBackground);

    const juce::String& getHeader() const noexcept { return headerText; }
    const juce::BorderSize<int>& getBorder() const noexcept { return border; }

    /** The border widened by the header strip on the header's side; the room a frame takes around its content. */
    const juce::BorderSize<int>& getEffectiveBorder() const noexcept { return effectiveBorder; }

    /** Justification flags: only left, right, top and bottom place a header. */
    int getHeaderPosition() const noexcept { return headerPosition; }
    int getHeaderJustification() const noexcept { return headerJustification; }

    //==================================================================================================================
    virtual bool hasHeader() const;

    /** The thickness of the header strip. */
    virtual int getHeaderHeight() const;

    /** The least distance of the header text from the frame's ends. */
    virtual int getHeaderMargin() const;

    void paint (juce::Graphics& g) override;

private:
    juce::BorderSize<int> effectiveBorder, border;
    juce::String headerText;
    int headerPosition = juce::Justification::top;
    int headerJustification = juce::Justification::left;
    bool paintBackground = true;

    void updateEffectiveBorder();
    void paintHeader (juce::Graphics& g) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrameComponent)
};
