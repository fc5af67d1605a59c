/*
 * Holds one tag's state, draws it as a chip and steps it when clicked. A new state comes in either
 * through setState or through a left click in mouseUp, which moves marking.state first, then calls
 * onStateChange and then the owner's setTagState. Both routes repaint and run updateMarks, since
 * paintButton and the two mark drawables each depend on marking. The width follows from the button
 * text, the look and showMarks, so a change of the latter two goes through updateSize.
 */
#include "browser/FilterTagComp.h"

#include "browser/BrowserIcons.h"
#include "browser/FilterComp.h"
#include "ui/DrawingHelpers.h"
#include "ui/UiColourIds.h"

namespace
{
constexpr float cornerSize = 4.0f;

// Takes the icon over and hands the same object back. Only exact black is replaced, and the icon
// must not be null.
std::unique_ptr<juce::Drawable> whiteMark (std::unique_ptr<juce::Drawable> mark)
{
    mark->replaceColour (juce::Colours::black, juce::Colours::white);
    return mark;
}
} // namespace

bool FilterTagComp::Marking::setState (int newState, int newInitialState)
{
    // An equal state drops the new initial state too: at state 1 with initial state 0, a call with
    // (1, 1) returns false and the changed mark stays.
    if (newState == state)
        return false;

    state = newState;
    initialState = newInitialState;
    return true;
}

int FilterTagComp::Marking::getNextState() const
{
    // A chip that started mixed cycles through all three states, one that started on or off only toggles.
    const auto wrapState = initialState == 2 ? 1 : initialState;
    // An initial 0 gives 0, 1, 2, 0; an initial 1 gives 1, 2, 1; an initial 2 gives 2, 1, 2, where
    // wrapping to 2 itself would leave the chip stuck at off.
    return state + 1 == 3 ? wrapState : state + 1;
}

FilterTagComp::FilterTagComp (FilterComp& ownerToUse, const juce::String& tagToUse)
    : owner (ownerToUse), tag (tagToUse), changedMark (whiteMark (createChangedMarkIcon())),
      lockedMark (whiteMark (createLockedMarkIcon())), markArea (4.0f, 4.0f, 8.0f, 8.0f)
{
    setButtonText (textFor (tag));
    setWantsKeyboardFocus (false);
    setColour (UiColourIds::buttonFrameOff, juce::Colours::transparentBlack);
    setColour (UiColourIds::buttonFrameOn, juce::Colours::transparentBlack);

    addChildComponent (*changedMark);
    addChildComponent (*lockedMark);
    // Clicks on a mark have to fall through to the chip, whose mouseUp handles them.
    changedMark->setInterceptsMouseClicks (false, false);
    lockedMark->setInterceptsMouseClicks (false, false);
    // Comes last, because the width is measured from the button text and the first setSize calls
    // resized, which needs both marks.
    updateSize();
}

FilterTagComp::~FilterTagComp() = default;

juce::String FilterTagComp::textFor (const juce::String& tag)
{
    // Only the shown text is shortened; the owner is still given the full tag.
    return TagGroup::isAuthorTag (tag) ? tag.substring (TagGroup::authorTagPrefix.length()) : tag;
}

void FilterTagComp::setState (int newState, int newInitialState)
{
    if (! marking.setState (newState, newInitialState))
        return;

    updateMarks();
    repaint();
}

void FilterTagComp::setLocked (bool shouldBeLocked)
{
    marking.locked = shouldBeLocked;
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
    return getLookAndFeel().getTextButtonWidthToFitText (*this, chipHeight) + (showMarks ? markAreaWidth : 0);
}

void FilterTagComp::updateSize()
{
    setSize (getWidthToFit(), chipHeight);
}

void FilterTagComp::updateMarks()
{
    // Both marks share markArea, so the locked mark takes precedence and at most one is visible.
    lockedMark->setVisible (showMarks && marking.locked);
    changedMark->setVisible (showMarks && ! marking.locked && marking.state != marking.initialState);
}

void FilterTagComp::mouseUp (const juce::MouseEvent& e)
{
    // As with any button, a press the user moved away from the chip, even out of the window, is taken back.
    const auto releasedOnChip = ! e.mouseWasDraggedSinceMouseDown() || getLocalBounds().toFloat().contains (e.position);

    if (isEnabled() && releasedOnChip)
    {
        // The owner's callbacks may rebuild the rows, and with them this chip.
        juce::Component::SafePointer<FilterTagComp> self (this);

        // Tested before the left button, because on macOS a Ctrl-click is a left click that counts
        // as a popup click.
        if (e.mods.isPopupMenu())
        {
            owner.showTagMenu (this);
        }
        else if (e.mods.isLeftButtonDown() && ! marking.locked && marking.state != -1)
        {
            marking.state = marking.getNextState();
            repaint();
            updateMarks();

            if (onStateChange != nullptr)
                onStateChange();

            owner.setTagState (tag, marking.state);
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

    const auto state = marking.state;

    if (state == 0)
    {
        // Mixed shows both colours: at height 16 the on colour covers the lower half, from y = 8.
        // When disabled, both colours are the same and the split disappears.
        fillRoundedRect (g, bounds, highlightIf (offColour, shouldDrawButtonAsDown), cornerSize);
        fillRoundedRectOnEdge (g, bounds.withTop (bounds.getHeight() / 2), roundedEdgeBottom, onColour, cornerSize);
    }
    else if ((state == 1 || state == 2) && enabled)
    {
        // State -1 gets no background, and a disabled on or off chip gets only the frame drawn
        // below.
        fillRoundedRect (g, bounds, highlightIf (state == 1 ? onColour : offColour, shouldDrawButtonAsDown),
                         cornerSize);
    }

    if (! enabled)
        drawRoundedRect (g, bounds, findColour (UiColourIds::tagChipFrame), cornerSize, 1.0f);

    const auto textColour = enabled ? findColour (UiColourIds::tagChipText)
                                    : findColour (UiColourIds::tagChipTextDisabled).withMultipliedAlpha (0.5f);
    const auto rightInset = getHeight() / 4;
    const auto leftInset = showMarks ? markAreaWidth : rightInset;
    g.setColour (textColour);
    g.setFont (getLookAndFeel().getTextButtonFont (*this, getHeight()));
    g.drawText (getButtonText(), bounds.withTrimmedLeft (leftInset).withTrimmedRight (rightInset),
                juce::Justification::centred, false);
}

void FilterTagComp::resized()
{
    juce::TextButton::resized();
    // The area spans 4 to 12 both ways: centred in the chip's height of 16, and ending where the
    // text area starts when marks are shown.
    changedMark->setTransformToFit (markArea, juce::RectanglePlacement::centred);
    lockedMark->setTransformToFit (markArea, juce::RectanglePlacement::centred);
}

void FilterTagComp::lookAndFeelChanged()
{
    juce::TextButton::lookAndFeelChanged();
    // Another look may measure the text differently, so the width is worked out again.
    updateSize();
}
