#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/Icon.h"

/**
    Base of every framework window: background, a title bar with the title and a close button, a frame on the other
    three sides, and the content area that a subclass fills. A window is an ordinary child component shown through
    the editor's FrontWindow stack, never a desktop window. The close button only hides the window; the stack then
    takes it off the editor and tells its owner. Whoever created the window owns it. Message thread only.
*/
class WindowComponent : public juce::Component, public juce::Button::Listener
{
public:
    /** Drawing hooks that look-and-feels implement for windows. */
    class LookAndFeelMethods
    {
    public:
        virtual ~LookAndFeelMethods() = default;
        virtual juce::Font getWindowTitleFont() = 0;
        virtual void windowDecorationHook() = 0;
    };

    /** Builds the window without a size; the subclass calls updateSize() once its content exists. */
    WindowComponent();
    ~WindowComponent() override;

    //==============================================================================
    /** Sizes the window to the content size plus title bar, frame and margins, at least 150 x 80. */
    void updateSize();

    void setCloseButtonVisible (bool shouldBeVisible);
    void setBorderThickness (int newThickness);
    void setContentMargins (const juce::BorderSize<int>& newMargins);

    /** Replaces the title-bar icon's drawing; null removes it. */
    void setIcon (std::unique_ptr<juce::Drawable> drawing);

    const juce::Rectangle<int>& getContentArea() const noexcept { return contentArea; }
    const juce::BorderSize<int>& getContentMargins() const noexcept { return contentMargins; }
    int getBorderThickness() const noexcept { return borderThickness; }
    int getTitleBarHeight() const noexcept { return titleBarHeight; }
    juce::String getTitle() const { return title.getText(); }

    /** Called each time the window becomes invisible. */
    std::function<void()> onHidden;

    //==============================================================================
    void visibilityChanged() override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;

    /** The size the content area should have; 0 x 0 in the base. */
    virtual void getContentSize (int& width, int& height);

protected:
    juce::Label title;
    juce::DrawableButton closeButton { "CloseButton", juce::DrawableButton::ImageFitted };
    juce::Rectangle<int> contentArea;

private:
    bool closeButtonShown = true;
    Icon icon { nullptr, juce::Colours::black };
    juce::Colour closeIconColour { juce::Colours::black };
    juce::Colour closeIconOverColour { juce::Colours::black };
    juce::BorderSize<int> contentMargins { 10 };
    int borderThickness = 3;
    int titleBarHeight = 34;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowComponent)
};
