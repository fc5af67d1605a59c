#include "browser/FilterTagComp.h"

#include "browser/BrowserIcons.h"
#include "browser/FilterComp.h"
#include "ui/DrawingHelpers.h"
#include "ui/UiColourIds.h"

namespace
{
constexpr int chipHeight = 16;
constexpr int markAreaRight = 12;
constexpr float cornerSize = 4.0f;

std::unique_ptr<juce::Drawable> whiteMark (std::unique_ptr<juce::Drawable> mark)
{
    mark->replaceColour (juce::Colours::black, juce::Colours::white);
    return mark;
}

/** The state that follows "off": a chip that started mixed cycles through all three, one that started on or off
    only toggles. */
int wrapStateFor (int initial)
{
    return initial == 2 ? 1 : initial;
}
} // namespace

FilterTagComp::FilterTagComp (FilterComp& ownerToUse, const juce::String& tagToUse)
    : owner (ownerToUse), tag (tagToUse), changedMark (whiteMark (createChangedMarkIcon())),
      lockedMark (whiteMark (createLockedMarkIcon())), markArea (4.0f, 4.0f, 8.0f, 8.0f)
{
    setButtonText (TagGroup::isAuthorTag (tag) ? tag.substring (TagGroup::authorTagPrefix.length()) : tag);
    setWantsKeyboardFocus (false);
    setColour (UiColourIds::buttonFrameOff, juce::Colours::transparentBlack);
    setColour (UiColourIds::buttonFrameOn, juce::Colours::transparentBlack);

    addChildComponent (*changedMark);
    addChildComponent (*lockedMark);
    changedMark->setInterceptsMouseClicks (false, false);
    lockedMark->setInterceptsMouseClicks (false, false);
    updateSize();
}

FilterTagComp::~FilterTagComp() = default;

void FilterTagComp::setState (int newState, int newInitialState)
{
    if (newState == state)
        return;

    state = newState;
    initialState = newInitialState;
    wrapState = wrapStateFor (initialState);
    updateMarks();
    repaint();
}

void FilterTagComp::setLocked (bool shouldBeLocked)
{
    locked = shouldBeLocked;
    updateMarks();
}

void FilterTagComp::setShowMarks (bool shouldShowMarks)
{
    if (shouldShowMarks == showMarks)
        return;

    showMarks = shouldShowMarks;
    updateSize();
    updateMarks();
}

int FilterTagComp::getWidthToFit()
{
    return getLookAndFeel().getTextButtonWidthToFitText (*this, chipHeight) + (showMarks ? markAreaRight : 0);
}

void FilterTagComp::updateSize()
{
    setSize (getWidthToFit(), chipHeight);
}

void FilterTagComp::updateMarks()
{
    lockedMark->setVisible (showMarks && locked);
    changedMark->setVisible (showMarks && ! locked && state != initialState);
}

void FilterTagComp::mouseUp (const juce::MouseEvent& e)
{
    // As with any button, a press the user moved away from the chip, even out of the window, is taken back.
    const auto releasedOnChip = ! e.mouseWasDraggedSinceMouseDown() || getLocalBounds().toFloat().contains (e.position);

    if (isEnabled() && releasedOnChip)
    {
        // The owner's callbacks may rebuild the rows, and with them this chip.
        juce::Component::SafePointer<FilterTagComp> self (this);

        if (e.mods.isPopupMenu())
        {
            owner.showTagMenu (this);
        }
        else if (e.mods.isLeftButtonDown() && ! locked && state != -1)
        {
            state = state + 1 == 3 ? wrapState : state + 1;
            repaint();
            updateMarks();
            owner.setTagState (tag, state);
        }

        if (self == nullptr)
            return;
    }

    juce::TextButton::mouseUp (e);
}

void FilterTagComp::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    const auto bounds = getLocalBounds();
    const auto enabled = isEnabled();
    const auto offColour =
        findColour (enabled ? UiColourIds::tagChipBackground : UiColourIds::tagChipBackgroundDisabled);
    const auto onColour =
        findColour (enabled ? UiColourIds::tagChipBackgroundSelected : UiColourIds::tagChipBackgroundDisabled);

    if (state == 0)
    {
        fillRoundedRect (g, bounds, highlightIf (offColour, shouldDrawButtonAsDown), cornerSize);
        fillRoundedRectOnEdge (g, bounds.withTop (bounds.getHeight() / 2), roundedEdgeBottom, onColour, cornerSize);
    }
    else if ((state == 1 || state == 2) && enabled)
    {
        fillRoundedRect (g, bounds, highlightIf (state == 1 ? onColour : offColour, shouldDrawButtonAsDown),
                         cornerSize);
    }

    if (! enabled)
        drawRoundedRect (g, bounds, findColour (UiColourIds::tagChipFrame), cornerSize, 1.0f);

    const auto textColour = enabled ? findColour (UiColourIds::tagChipText)
                                    : findColour (UiColourIds::tagChipTextDisabled).withMultipliedAlpha (0.5f);
    const auto rightInset = getHeight() / 4;
    const auto leftInset = showMarks ? markAreaRight : rightInset;
    g.setColour (textColour);
    g.setFont (getLookAndFeel().getTextButtonFont (*this, getHeight()));
    g.drawText (getButtonText(), bounds.withTrimmedLeft (leftInset).withTrimmedRight (rightInset),
                juce::Justification::centred, false);
}

void FilterTagComp::resized()
{
    juce::TextButton::resized();
    changedMark->setTransformToFit (markArea, juce::RectanglePlacement::centred);
    lockedMark->setTransformToFit (markArea, juce::RectanglePlacement::centred);
}

void FilterTagComp::lookAndFeelChanged()
{
    juce::TextButton::lookAndFeelChanged();
    updateSize();
}
