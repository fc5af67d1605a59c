#pragma once

#include <functional>

#include "ui/DialogButtonLF.h"

/**
    A bar with a text, an optional percentage and an optional abort button at its right end; bar and button read
    as one rounded box. Message thread only.
*/
class ProgressBarEx : public juce::Component
{
public:
    /** The abort button's look: rounded only on its right-hand side. */
    class AbortBtnLF : public DialogButtonLF
    {
    public:
        AbortBtnLF() = default;
        void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                   bool isMouseOverButton, bool isButtonDown) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AbortBtnLF)
    };

    /** An empty abortText means no abort button. */
    ProgressBarEx (bool showPercent, const juce::String& text, const juce::String& abortText);
    ~ProgressBarEx() override;

    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }
    void setJustification (const juce::Justification& newJustification);

    /** Sets the share done, 0 to 1. */
    void setProgress (float newProgress);

    /** The text as painted: shortened to fit, then the percentage when shown. */
    juce::String getDisplayedText() const;

    const juce::Rectangle<int>& getBarArea() const noexcept { return barArea; }
    juce::TextButton& getAbortButton() noexcept { return abortButton; }

    /** Called when the abort button is clicked. */
    std::function<void()> onAbort;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    AbortBtnLF abortButtonLookAndFeel;
    bool showPercent = false;
    juce::String text;
    juce::TextButton abortButton;
    float progress = 0.0f;
    juce::Rectangle<int> barArea;
    juce::Justification justification { juce::Justification::centred };

    int getTextMargin() const noexcept { return getHeight() / 3; }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgressBarEx)
};
