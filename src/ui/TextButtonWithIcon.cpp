/*
 * Keeps six recoloured copies of one drawing and has at most one of them as a child at a time.
 * State changes pass through showIconForState(), which picks the copy, and colour changes through
 * updateIconColours(), which replaces the colour each copy had last. Both the layout and the state
 * change fit the shown copy into iconArea. The toggle state travels both ways between button and
 * parameter: buttonStateChanged() writes it, parameterValueChanged() reads it.
 */
#include "ui/TextButtonWithIcon.h"

#include <cmath>

#include "ui/DrawingHelpers.h"

TextButtonWithIcon::TextButtonWithIcon (const juce::String& buttonText) : juce::TextButton (buttonText)
{
    for (auto& colour : iconColours)
        colour = juce::Colours::black;

    setWantsKeyboardFocus (false);
}

TextButtonWithIcon::~TextButtonWithIcon() = default;

void TextButtonWithIcon::setIcon (const juce::Drawable& icon)
{
    // The old copies are freed in the loop below, so the shown one is detached and forgotten
    // first; otherwise shownIcon would point to a deleted drawing.
    if (shownIcon != nullptr)
        removeChildComponent (shownIcon);

    shownIcon = nullptr;

    for (auto& copy : icons)
    {
        copy = icon.createCopy();
        // Presses and hovering over the icon must count as the button's own, also for the
        // isMouseOver (false) test in showIconForState().
        copy->setInterceptsMouseClicks (false, false);
        copy->setWantsKeyboardFocus (false);
    }

    buttonStateChanged();

    // The fresh copies are black again, and the recolouring finds its strokes and fills by the
    // colour recorded here.
    for (auto& colour : iconColours)
        colour = juce::Colours::black;

    updateIconColours();
}

void TextButtonWithIcon::setText (const juce::String& newText, bool fitWidth)
{
    setButtonText (newText);

    if (fitWidth)
        changeWidthToFitText (-1);
}

int TextButtonWithIcon::getIconAreaWidthFor (int height) const
{
    // Height 20 at the default ratios gives 15 for the icon, 10 for the gap (9.75 rounded up) and
    // 6 fixed: 31.
    return (int) ((float) height * iconSize) + (int) std::ceil ((float) height * marginRatio * 0.75f) + 6;
}

int TextButtonWithIcon::getIconAreaWidth() const
{
    return getIconAreaWidthFor (getHeight());
}

void TextButtonWithIcon::changeWidthToFitText (int height)
{
    const auto h = height < 0 ? getHeight() : height;
    const auto textWidth = getLookAndFeel().getTextButtonFont (*this, h).getStringWidth (getButtonText());
    // At height 20 a text 50 wide gives 50 + 31 + 13 = 94.
    setSize (textWidth + getIconAreaWidthFor (h) + (int) std::ceil ((float) h * marginRatio), h);
}

void TextButtonWithIcon::setIconSize (float newIconSize)
{
    if (newIconSize == iconSize)
        return;

    iconSize = newIconSize;
    // Called directly because the bounds have not changed; the button's width stays as it is until
    // changeWidthToFitText().
    resized();
}

void TextButtonWithIcon::updateIconColours()
{
    // Until the button has its text colours there is nothing to take; colourChanged() comes back once it does.
    if (! canFindColour (*this, juce::TextButton::textColourOffId) ||
        ! canFindColour (*this, juce::TextButton::textColourOnId))
        return;

    const auto off = findColour (juce::TextButton::textColourOffId);
    const auto on = findColour (juce::TextButton::textColourOnId);
    // The order must match IconState. The mouse-over copies take the same colours as the normal
    // ones.
    const juce::Colour targets[numIconStates] = {
        off, on, off, on, pickStateColour (false, false, on, off), pickStateColour (true, false, on, off)
    };

    for (int i = 0; i < numIconStates; ++i)
    {
        if (icons[i] != nullptr)
            icons[i]->replaceColour (iconColours[i], targets[i]);

        // Recorded so that the next colour change knows what to replace.
        iconColours[i] = targets[i];
    }
}

void TextButtonWithIcon::showIconForState()
{
    const auto on = getToggleState();
    IconState state;

    // Disabled wins over mouse-over.
    if (! isEnabled())
        state = on ? onDisabledIcon : offDisabledIcon;
    else if (isMouseOver (false))
        state = on ? onOverIcon : offOverIcon;
    else
        state = on ? onIcon : offIcon;

    // Null until setIcon() has been called.
    auto* wanted = icons[state].get();

    if (wanted != shownIcon)
    {
        if (shownIcon != nullptr)
            removeChildComponent (shownIcon);

        shownIcon = wanted;

        if (shownIcon != nullptr)
            addAndMakeVisible (shownIcon);
    }

    // Fitted on each call, since resized() fits only the copy shown at that time. Before the first
    // layout the area is empty, and resized() does the fitting later.
    if (shownIcon != nullptr && ! iconArea.isEmpty())
        shownIcon->setTransformToFit (iconArea.toFloat(), juce::RectanglePlacement::centred);
}

//==============================================================================
void TextButtonWithIcon::lookAndFeelChanged()
{
    juce::TextButton::lookAndFeelChanged();
    updateIconColours();
}

void TextButtonWithIcon::colourChanged()
{
    juce::TextButton::colourChanged();
    updateIconColours();
}

void TextButtonWithIcon::enablementChanged()
{
    juce::TextButton::enablementChanged();
    showIconForState();
}

void TextButtonWithIcon::buttonStateChanged()
{
    juce::TextButton::buttonStateChanged();
    showIconForState();
    // Runs on hover and press changes too, writing the unchanged toggle state again.
    setBoolValue (getToggleState());
}

void TextButtonWithIcon::resized()
{
    const auto h = getHeight();

    if (h == 0)
        return;

    // Height 20 gives a side of 15 and a margin of 2, so the icon sits at (8, 2).
    const auto side = (int) ((float) h * iconSize);
    const auto margin = (h - side) / 2;
    iconArea = { margin + 6, margin, side, side };

    if (shownIcon != nullptr)
        shownIcon->setTransformToFit (iconArea.toFloat(), juce::RectanglePlacement::centred);
}

void TextButtonWithIcon::paintButton (juce::Graphics& g, bool isHighlighted, bool isDown)
{
    auto& lf = getLookAndFeel();
    const auto background =
        findColour (getToggleState() ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId);
    lf.drawButtonBackground (g, *this, background, isHighlighted, isDown);

    // The trim is capped at the button's width, so a very narrow button gets an empty text area.
    const auto textArea = getLocalBounds().withTrimmedLeft (juce::jmin (getIconAreaWidth(), getWidth()));
    drawButtonTextInArea (g, *this, textArea, lf.getTextButtonFont (*this, getHeight()),
                          juce::Justification::centredLeft);
}

void TextButtonWithIcon::parameterValueChanged (Parameter* parameter)
{
    // Sends no notification, so listeners do not take a parameter change for a click; JUCE still
    // calls buttonStateChanged(), which updates the icon.
    setToggleState (parameter->getBoolValue(), juce::dontSendNotification);
}
