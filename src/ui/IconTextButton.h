#pragma once

#include "ui/IconButton.h"

/** A caption above an icon button; owners set the click handler of `button`. Message thread only. */
class IconTextButton : public juce::Component
{
public:
    /** The icon button under the caption: the icon, turning white under the mouse, with no edge indent. */
    class MyButton : public IconButton
    {
    public:
        explicit MyButton (std::unique_ptr<juce::Drawable> icon);
        void resized() override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyButton)
    };

    IconTextButton (std::unique_ptr<juce::Drawable> icon, const juce::String& text);

    void resized() override;

    MyButton button;

private:
    juce::Label caption;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconTextButton)
};
