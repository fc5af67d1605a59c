#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

/** A label that can act as a link or a header button.

    While clickable and enabled, its text takes UiColourIds::clickableLabelTextOver under the mouse and
    UiColourIds::clickableLabelText otherwise, and a press runs onClick. Both colours are read from the label itself.
    Message thread.
*/
class ClickableLabel : public juce::Label
{
public:
    explicit ClickableLabel (const juce::String& text = {});
    ~ClickableLabel() override = default;

    std::function<void()> onClick;
    bool clickable = false;

    //==============================================================================
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void lookAndFeelChanged() override;

private:
    bool isActive() const { return clickable && isEnabled(); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClickableLabel)
};
