/*
 * Stacks a caption over an icon button that swaps to a white copy of its icon under the mouse.
 */
#include "ui/IconTextButton.h"

IconTextButton::MyButton::MyButton (std::unique_ptr<juce::Drawable> icon)
    : IconButton (icon != nullptr ? icon->createCopy() : nullptr)
{
    auto over = icon != nullptr ? icon->createCopy() : nullptr;

    if (over != nullptr)
        over->replaceColour (juce::Colours::black, juce::Colours::white);

    setIconImages (std::move (icon), nullptr, std::move (over), nullptr);
    setEdgeIndent (0);
}

void IconTextButton::MyButton::resized()
{
    // IconButton::resized() is passed over on purpose: it would replace the zero indent with a
    // fraction of the height.
    juce::DrawableButton::resized();
}

//==============================================================================
IconTextButton::IconTextButton (std::unique_ptr<juce::Drawable> icon, const juce::String& text)
    : button (std::move (icon)), caption ({}, text)
{
    caption.setBorderSize (juce::BorderSize<int> (1, 0, 1, 0));
    caption.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (caption);
    addAndMakeVisible (button);
}

void IconTextButton::resized()
{
    const auto h = getHeight() / 2;
    caption.setBounds (0, 0, getWidth(), h);
    // A height of 60 gives h = 30, so the button starts at 33 and is 24 high.
    button.setBounds (3, h + 3, juce::jmax (getWidth() - 6, 0), juce::jmax (h, 6) - 6);
}
