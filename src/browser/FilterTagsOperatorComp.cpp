/*
 * Places a toggle button between two labels and copies its state into the group's all flag. The
 * flag is read once, in the constructor; after that it flows only from the switch to the group, so
 * a change made to it elsewhere does not show here. Owner and group are held by reference and must
 * outlive any click. Layout has two steps: setHeight sizes the children, then resized lines them
 * up.
 */
#include "browser/FilterTagsOperatorComp.h"

#include "browser/BrowserIcons.h"
#include "browser/FilterComp.h"
#include "ui/DrawingHelpers.h"
#include "ui/UiColourIds.h"

namespace
{
int textWidth (const juce::Label& label, int h)
{
    return label.getFont().withHeight ((float) h).getStringWidth (label.getText());
}
} // namespace

FilterTagsOperatorComp::FilterTagsOperatorComp (FilterComp& ownerToUse, TagGroup& groupToUse)
    : owner (ownerToUse), group (groupToUse), normalImage (createSwitchIcon (false)),
      hoverImage (createSwitchIcon (false)), normalOnImage (createSwitchIcon (true)),
      hoverOnImage (createSwitchIcon (true))
{
    anyLabel.setJustificationType (juce::Justification::centredLeft);
    allLabel.setJustificationType (juce::Justification::centredRight);

    for (const int id :
         { (int) juce::DrawableButton::backgroundColourId, (int) juce::DrawableButton::backgroundOnColourId,
           UiColourIds::buttonFrameOff, UiColourIds::buttonFrameOn })
        switchButton.setColour (id, juce::Colours::transparentBlack);

    // The button flips its state before onClick runs, so the handler reads the new value and the
    // owner's callback already finds it in the group.
    switchButton.setClickingTogglesState (true);
    switchButton.setWantsKeyboardFocus (false);
    switchButton.setToggleState (group.all, juce::dontSendNotification);
    switchButton.onClick = [this]
    {
        group.all = switchButton.getToggleState();
        updateLabels();

        if (owner.onOperatorChanged != nullptr)
            owner.onOperatorChanged();
    };

    updateLabels();
    addAndMakeVisible (anyLabel);
    addAndMakeVisible (switchButton);
    addAndMakeVisible (allLabel);
}

FilterTagsOperatorComp::~FilterTagsOperatorComp() = default;

void FilterTagsOperatorComp::updateLabels()
{
    // Exactly one label is enabled, the one naming the current mode.
    anyLabel.setEnabled (! switchButton.getToggleState());
    allLabel.setEnabled (switchButton.getToggleState());
}

void FilterTagsOperatorComp::setHeight (int h)
{
    // Rounded down: a height of 16 gives 4 pixels of padding per label and a 16 by 16 switch.
    const auto padding = (int) (0.3f * (float) h);
    anyLabel.setSize (textWidth (anyLabel, h) + padding, h);
    allLabel.setSize (textWidth (allLabel, h) + padding, h);
    switchButton.setSize (h, h);
    setSize (anyLabel.getWidth() + h + allLabel.getWidth(), h);
    // setSize calls resized only when the total size changes, but the labels may have changed
    // within the same total.
    resized();
}

void FilterTagsOperatorComp::resized()
{
    // Goes left to right, as each position needs the right edge of the child before it.
    anyLabel.setTopLeftPosition (0, 0);
    switchButton.setTopLeftPosition (anyLabel.getRight(), 0);
    allLabel.setTopLeftPosition (switchButton.getRight(), 0);
}

void FilterTagsOperatorComp::lookAndFeelChanged()
{
    // Only the text id is tested, so the two icon ids must be set along with it.
    if (! canFindColour (*this, UiColourIds::anyAllSwitchText))
        return;

    const auto textColour = findColour (UiColourIds::anyAllSwitchText);
    anyLabel.setColour (juce::Label::textColourId, textColour);
    allLabel.setColour (juce::Label::textColourId, textColour);

    const auto newNormal = findColour (UiColourIds::anyAllSwitchIcon);
    const auto newHover = findColour (UiColourIds::anyAllSwitchIconOver);
    // replaceColour finds only the exact old colour, so the last one used is remembered below:
    // black becomes the first colour, and the next change searches for that one.
    normalImage->replaceColour (normalColour, newNormal);
    normalOnImage->replaceColour (normalColour, newNormal);
    hoverImage->replaceColour (hoverColour, newHover);
    hoverOnImage->replaceColour (hoverColour, newHover);
    normalColour = newNormal;
    hoverColour = newHover;

    // The button keeps its own copies of the images, so recoloured ones must be handed over again.
    switchButton.setImages (normalImage.get(), hoverImage.get(), nullptr, nullptr, normalOnImage.get(),
                            hoverOnImage.get());
}
