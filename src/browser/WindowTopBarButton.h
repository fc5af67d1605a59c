#pragma once

#include "ui/IconButton.h"

/**
    A toggle in the content browser's title bar, drawn in the search field's icon colours: one for off, one for on.
    Takes the two drawings it is given. Message thread only.
*/
class WindowTopBarButton : public IconButton
{
public:
    WindowTopBarButton (std::unique_ptr<juce::Drawable> image, std::unique_ptr<juce::Drawable> toggledImage);

    void lookAndFeelChanged() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowTopBarButton)
};
