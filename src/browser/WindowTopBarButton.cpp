/*
 * Takes its two icon colours from the current look-and-feel whenever that changes. The base class
 * handles the change first, so the colours set afterwards have the last word.
 */
#include "browser/WindowTopBarButton.h"

#include "ui/UiColourIds.h"

WindowTopBarButton::WindowTopBarButton (std::unique_ptr<juce::Drawable> image,
                                        std::unique_ptr<juce::Drawable> toggledImage)
    : IconButton (std::move (image), std::move (toggledImage))
{
}

void WindowTopBarButton::lookAndFeelChanged()
{
    IconButton::lookAndFeelChanged();
    setColour (UiColourIds::iconButtonNormal, getLookAndFeel().findColour (UiColourIds::searchEmptyText));
    setColour (UiColourIds::iconButtonNormalOn, getLookAndFeel().findColour (UiColourIds::searchIcon));
}
