/*
 * Feeds a juce::DrawableButton from four master drawings and repaints them whenever the
 * look-and-feel's colours change. setIconImages() stores the masters and notes each one's colour
 * as black; colourChanged() later swaps the noted colour for the one now wanted and hands the
 * images over again. Changes of parent or of look-and-feel both end in colourChanged(), so a
 * button built before it has a parent gets its colours once it is placed.
 */
#include "ui/IconButton.h"

#include "ui/DrawingHelpers.h"
#include "ui/UiColourIds.h"

IconButton::IconButton (std::unique_ptr<juce::Drawable> normal, std::unique_ptr<juce::Drawable> normalOn,
                        bool shouldBeWhiteWhenOn, std::unique_ptr<juce::Drawable> over,
                        std::unique_ptr<juce::Drawable> overOn)
    : juce::DrawableButton ({}, juce::DrawableButton::ImageFitted), whiteWhenOn (shouldBeWhiteWhenOn)
{
    // The copy is taken before normal is moved away below. A separate drawing is needed because
    // the on image is recoloured independently.
    auto on = normalOn != nullptr ? std::move (normalOn) : (normal != nullptr ? normal->createCopy() : nullptr);

    // setIconImages() notes this image as black although it is white, so the first recolouring
    // looks for black and leaves the white alone.
    if (whiteWhenOn && on != nullptr)
        on->replaceColour (juce::Colours::black, juce::Colours::white);

    if (! whiteWhenOn)
    {
        setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
        setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
        setColour (UiColourIds::buttonFrameOff, juce::Colours::transparentBlack);
        setColour (UiColourIds::buttonFrameOn, juce::Colours::transparentBlack);
    }

    setIconImages (std::move (normal), std::move (on), std::move (over), std::move (overOn));
    setWantsKeyboardFocus (false);
    setClickingTogglesState (false);
}

void IconButton::setIconImages (std::unique_ptr<juce::Drawable> normal, std::unique_ptr<juce::Drawable> normalOn,
                                std::unique_ptr<juce::Drawable> over, std::unique_ptr<juce::Drawable> overOn)
{
    images[normalIndex] = std::move (normal);
    images[normalOnIndex] = std::move (normalOn);
    images[overIndex] = std::move (over);
    images[overOnIndex] = std::move (overOn);

    // The notes describe the old drawings. Left as they were, colourChanged() would look for a
    // colour that the new drawings lack.
    for (auto& colour : imageColours)
        colour = juce::Colours::black;

    setImages (images[normalIndex].get(), images[overIndex].get(), nullptr, nullptr, images[normalOnIndex].get(),
               images[overOnIndex].get());
}

void IconButton::setIconScale (float newScale)
{
    iconScale = newScale;
    resized();
}

void IconButton::parentHierarchyChanged()
{
    juce::DrawableButton::parentHierarchyChanged();

    // Placed under a look, the button takes its colours; taken off, or not yet placed under one of ours, it keeps
    // those it has.
    if (canFindColour (*this, UiColourIds::mainText))
        lookAndFeelChanged();
}

void IconButton::lookAndFeelChanged()
{
    juce::DrawableButton::lookAndFeelChanged();
    colourChanged();
}

void IconButton::colourChanged()
{
    const int colourIds[numImages] = { UiColourIds::iconButtonNormal, UiColourIds::iconButtonNormalOn,
                                       UiColourIds::iconButtonOver, UiColourIds::iconButtonOverOn };
    auto changed = false;

    for (int i = 0; i < numImages; ++i)
    {
        // Before the button sits under a look-and-feel that has the colour there is none to take (JUCE would give
        // black); lookAndFeelChanged() comes back once it does.
        if (images[i] == nullptr || ! canFindColour (*this, colourIds[i]))
            continue;

        const auto wanted = findColour (colourIds[i]);

        if (wanted == imageColours[i])
            continue;

        // The swap works only from the colour the drawing has now, so the drawing and its note
        // change together.
        images[i]->replaceColour (imageColours[i], wanted);
        imageColours[i] = wanted;
        changed = true;
    }

    if (changed)
        setImages (images[normalIndex].get(), images[overIndex].get(), nullptr, nullptr, images[normalOnIndex].get(),
                   images[overOnIndex].get());

    repaint();
}

void IconButton::resized()
{
    // The fraction is cut off: a height of 24 at scale 0.2 gives 4.8, hence an indent of 4.
    const auto indent = (int) ((float) getHeight() * iconScale);

    // setEdgeIndent() calls resized() again; by then the indent is equal, so the second pass takes
    // the other branch and lays out the image instead of recursing.
    if (indent != getEdgeIndent())
        setEdgeIndent (indent);
    else
        juce::DrawableButton::resized();
}
