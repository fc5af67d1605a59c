#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Gives an image widget a placeholder icon when its skin supplies no image. The icon is a child of the widget,
    drawn over the widget's own painting; this mix-in owns it. Used while the widget is built.
*/
class WidgetIcon
{
public:
    WidgetIcon();
    ~WidgetIcon();

    /** Replaces the icon (deleting the previous one) and shows it in the owner: an owner narrower or lower than
        1 pixel first takes the default width or height, then the icon is fitted into the owner's bounds, keeping
        its proportions, at the top-left corner. Nothing happens without an owner. */
    void setIcon (juce::Component* owner, std::unique_ptr<juce::Drawable> newIcon, int defaultWidth, int defaultHeight);

    /** The placeholder shown, or null. */
    juce::Drawable* getIcon() const noexcept { return icon.get(); }

private:
    std::unique_ptr<juce::Drawable> icon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WidgetIcon)
};
