#include "skin/CheckBox.h"

#include "ui/BuiltInIcons.h"
#include "ui/DrawingHelpers.h"
#include "ui/UiColourIds.h"

namespace
{
// The scheme names these after their first use; the box is outlined in the first and filled with the second.
constexpr int boxOutlineColourId = UiColourIds::checkBoxBox;
constexpr int boxFillColourId = UiColourIds::checkBoxTick;
constexpr float cornerSize = 4.0f;

float alphaFor (bool enabled)
{
    return enabled ? 1.0f : 0.5f;
}
} // namespace

CheckBox::CheckBox (const juce::String& captionText) : juce::TextButton (captionText), icon (createCheckMarkImage())
{
    setWantsKeyboardFocus (false);
    setClickingTogglesState (true);

    if (icon != nullptr)
    {
        icon->setInterceptsMouseClicks (false, false);
        icon->setMouseClickGrabsKeyboardFocus (false);
        addChildComponent (*icon);
    }

    updateIcon();
}

CheckBox::~CheckBox() = default;

bool CheckBox::isChecked() const
{
    return getToggleState();
}

void CheckBox::changeWidthToFitText (int height)
{
    const auto h = height < 0 ? getHeight() : height;
    const auto textWidth = getLookAndFeel().getTextButtonFont (*this, h).getStringWidthFloat (getButtonText());
    setSize ((int) (textWidth + 1.2f * (float) h), h);
}

void CheckBox::lookAndFeelChanged()
{
    juce::TextButton::lookAndFeelChanged();

    auto& laf = getLookAndFeel();

    if (icon == nullptr || ! laf.isColourSpecified (UiColourIds::mainText))
        return;

    // Recoloured from the colour it has now, so that every later theme finds it again.
    const auto colour = laf.findColour (UiColourIds::mainText);

    if (colour != iconColour)
    {
        icon->replaceColour (iconColour, colour);
        iconColour = colour;
    }
}

void CheckBox::resized()
{
    juce::TextButton::resized();

    const auto s = (float) juce::jmin (getWidth(), getHeight());

    if (icon != nullptr && s > 0.0f)
        icon->setTransformToFit ({ 0.1f * s, 0.2f * s, 0.6f * s, 0.6f * s }, juce::RectanglePlacement::centred);
}

void CheckBox::enablementChanged()
{
    juce::TextButton::enablementChanged();
    updateIcon();
}

void CheckBox::paintButton (juce::Graphics& g, bool, bool)
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto boxSize = juce::roundToInt (0.8f * (float) h);
    const juce::Rectangle<int> box (0, juce::roundToInt (0.1f * (float) h), boxSize, boxSize);
    const auto alpha = alphaFor (isEnabled());

    const auto fill = findColour (boxFillColourId);

    if (! fill.isTransparent())
        fillRoundedRect (g, box, fill.withAlpha (alpha), cornerSize);

    const auto outline = findColour (boxOutlineColourId);

    if (! outline.isTransparent())
        drawRoundedRect (g, box, outline.withAlpha (alpha), cornerSize, 1.0f);

    const auto caption = getButtonText();

    if (caption.isEmpty())
        return;

    auto& laf = getLookAndFeel();
    g.setFont (laf.getTextButtonFont (*this, h));
    g.setColour (laf.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
    g.drawFittedText (caption, { h, 0, juce::jmax (0, w - h), h }, juce::Justification::centredLeft, 1);
}

void CheckBox::buttonStateChanged()
{
    // Only a toggle made here reaches the parameter: hover and press changes, and the state taken from the
    // parameter, would otherwise overwrite a value still on its way or push a float parameter to an end.
    if (getToggleState() != mirroredState)
    {
        mirroredState = getToggleState();
        setBoolValue (mirroredState);
    }

    updateIcon();
}

void CheckBox::parameterValueChanged (Parameter* parameter)
{
    mirroredState = parameter->getBoolValue();
    setToggleState (mirroredState, juce::dontSendNotification);
}

void CheckBox::updateIcon()
{
    if (icon == nullptr)
        return;

    icon->setAlpha (alphaFor (isEnabled()));
    icon->setVisible (getToggleState());
}
