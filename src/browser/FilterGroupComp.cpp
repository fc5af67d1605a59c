#include "browser/FilterGroupComp.h"

#include "browser/BrowserIcons.h"
#include "browser/FilterComp.h"
#include "ui/UiColourIds.h"

namespace
{
constexpr int titleHeight = 17;
constexpr int firstLineY = 22, lineStep = 21, chipMargin = 5;
constexpr int menuButtonSize = 17, switchRightMargin = 8, titleGap = 28, shortTitleWidth = 40;
} // namespace

FilterGroupComp::FilterGroupComp (FilterComp& ownerToUse, TagGroup& groupToUse)
    : owner (ownerToUse), group (groupToUse), title (group.name.isEmpty() ? "Unassigned" : group.name),
      operatorSwitch (owner, group), menuButton (createGroupMenuIcon(), nullptr, false, createGroupMenuIcon())
{
    title.setBorderSize ({});
    title.setEnabled (group.name.isNotEmpty());
    addAndMakeVisible (title);

    operatorSwitch.setLookAndFeel (&lookAndFeel);
    addChildComponent (operatorSwitch);

    menuButton.onClick = [this] { owner.showGroupMenu (*this); };
    addChildComponent (menuButton);

    rebuildChips();
}

FilterGroupComp::~FilterGroupComp()
{
    cancelPendingUpdate();
    chips.clear();
    operatorSwitch.setLookAndFeel (nullptr);
}

void FilterGroupComp::rebuildChips()
{
    chips.clear();

    for (const auto& tag : group.tags)
    {
        auto* chip = chips.add (std::make_unique<FilterTagComp> (owner, tag));
        chip->setLookAndFeel (&lookAndFeel);
        addAndMakeVisible (chip);
    }

    layout();
}

void FilterGroupComp::handleAsyncUpdate()
{
    rebuildChips();
}

void FilterGroupComp::setLayoutWidth (int newWidth)
{
    if (newWidth == layoutWidth)
        return;

    layoutWidth = newWidth;
    layout();
}

void FilterGroupComp::setEditable (bool shouldBeEditable)
{
    if (shouldBeEditable == editable)
        return;

    editable = shouldBeEditable;
    menuButton.setVisible (editable && owner.groupMenusEnabled);
    sendLookAndFeelChange();
    layout();
}

void FilterGroupComp::setOperatorAllowed (bool allowed)
{
    const auto shouldShow = allowed && group.tags.size() >= 2;

    if (shouldShow == operatorSwitch.isVisible())
        return;

    operatorSwitch.setVisible (shouldShow);
    layout();
}

void FilterGroupComp::configureChips (bool chipsEnabled, bool showMarks, const juce::StringArray& on,
                                      const juce::StringArray& mixed, const juce::StringArray& locked,
                                      const juce::StringArray& initialOn, const juce::StringArray& initialMixed)
{
    const auto stateIn = [] (const juce::String& tag, const juce::StringArray& mixedTags,
                             const juce::StringArray& onTags) {
        return mixedTags.contains (tag) ? FilterComp::mixed : onTags.contains (tag) ? FilterComp::on : FilterComp::off;
    };

    for (auto* chip : chips)
    {
        chip->setShowMarks (showMarks);
        chip->setEnabled (chipsEnabled);
        chip->setState (stateIn (chip->getTag(), mixed, on), stateIn (chip->getTag(), initialMixed, initialOn));
        chip->setLocked (locked.contains (chip->getTag()));
        chip->repaint();
    }

    layout();
}

juce::StringArray FilterGroupComp::getTagsInState (int state) const
{
    juce::StringArray result;

    for (auto* chip : chips)
        if (chip->getState() == state)
            result.addIfNotAlreadyThere (chip->getTag());

    return result;
}

void FilterGroupComp::layout()
{
    const auto w = layoutWidth;

    if (w <= 0)
        return;

    auto x = chipMargin, y = firstLineY, maxRight = 0, lines = 0;

    for (auto* chip : chips)
    {
        // From the chip's own width each time, so a chip narrowed for a narrow row grows back in a wider one.
        chip->setSize (juce::jmin (chip->getWidthToFit(), w - 2 * chipMargin), chip->getHeight());

        if (lines == 0)
        {
            lines = 1;
        }
        else if (x + chip->getWidth() > w - chipMargin)
        {
            x = chipMargin;
            y += lineStep;
            ++lines;
        }

        chip->setTopLeftPosition (x, y);
        x = chip->getRight() + chipMargin;
        maxRight = juce::jmax (maxRight, chip->getRight());
    }

    const auto height = firstLineY + lineStep * lines;
    const auto switchVisible = operatorSwitch.isVisible(), menuVisible = menuButton.isVisible();

    if (switchVisible)
        operatorSwitch.setHeight (titleHeight);

    const auto titleWidth = title.getFont().withHeight ((float) titleHeight).getStringWidth (title.getText()) + 8;
    auto width = w;

    if (! owner.flowLayout)
    {
        if (switchVisible)
            operatorSwitch.setTopRightPosition (w - switchRightMargin, 0);

        const auto room =
            w - (switchVisible ? operatorSwitch.getWidth() : 0) - (menuVisible ? menuButtonSize : 0) - titleGap;
        title.setBounds (0, 0, juce::jmax (0, juce::jmin (titleWidth, room)), titleHeight);
    }
    else
    {
        const auto controls = (menuVisible ? menuButtonSize : 0) + (switchVisible ? operatorSwitch.getWidth() : 0) +
                              (menuVisible && switchVisible ? titleGap : 0);
        const auto shownTitleWidth =
            (controls + titleWidth <= maxRight || titleWidth < shortTitleWidth) ? titleWidth : shortTitleWidth;
        width = juce::jmax (controls + shownTitleWidth, maxRight);

        if (switchVisible)
            operatorSwitch.setTopRightPosition (width, 0);

        title.setBounds (0, 0, shownTitleWidth, titleHeight);
    }

    menuButton.setBounds (title.getRight(), title.getY(), menuButtonSize, menuButtonSize);
    setSize (width, height);
    repaint();
}

void FilterGroupComp::paint (juce::Graphics& g)
{
    const auto titleBounds = title.getBounds();
    auto left = titleBounds.getRight();

    if (menuButton.isVisible())
        left += juce::roundToInt (1.2 * menuButton.getWidth());

    const auto right = (operatorSwitch.isVisible() ? operatorSwitch.getX() : getWidth()) - titleBounds.getHeight() / 2;

    if (right <= left)
        return;

    g.setColour (findColour (UiColourIds::tagGroupFrame).withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));
    g.fillRect (left, titleBounds.getCentreY(), right - left, 1);
}

void FilterGroupComp::lookAndFeelChanged()
{
    const auto c1 = findColour (UiColourIds::tagGroupCaption);
    const auto c2 = findColour (UiColourIds::tagGroupOperatorIcon);
    const auto c3 = findColour (UiColourIds::tagGroupOperatorIconOver);

    title.setColour (UiColourIds::clickableLabelText, c1);
    menuButton.setColour (UiColourIds::iconButtonOver, c3);
    operatorSwitch.setColour (UiColourIds::anyAllSwitchText, c1);
    operatorSwitch.setColour (UiColourIds::anyAllSwitchIcon, c2);
    operatorSwitch.setColour (UiColourIds::anyAllSwitchIconOver, c3);
    repaint();
}
