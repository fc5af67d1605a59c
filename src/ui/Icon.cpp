/*
 * Keeps a drawing's present colour in iconColour, so that each recolouring knows which colour to
 * look for and swap.
 */
#include "ui/Icon.h"

Icon::Icon (std::unique_ptr<juce::Drawable> drawing, const juce::Colour& colour)
{
    setDrawable (std::move (drawing));
    setIconColour (colour);
}

void Icon::setDrawable (std::unique_ptr<juce::Drawable> drawing)
{
    drawable = std::move (drawing);

    if (drawable == nullptr)
    {
        repaint();
        return;
    }

    drawable->replaceColour (juce::Colours::black, iconColour);
    addAndMakeVisible (*drawable);
    // A drawing set after the component was laid out gets no resize of its own, so it is fitted
    // here.
    resized();
}

void Icon::setIconColour (const juce::Colour& colour)
{
    if (colour == iconColour)
        return;

    if (drawable != nullptr)
        drawable->replaceColour (iconColour, colour);

    iconColour = colour;
    repaint();
}

void Icon::resized()
{
    if (drawable != nullptr && ! getLocalBounds().isEmpty())
        drawable->setTransformToFit (getLocalBounds().toFloat(), juce::RectanglePlacement::centred);
}
