/*
 * Keeps a slot for each tag of the group, with its text width, place and marking, and turns only
 * the slots in view into chip components. A rebuild fills the slots, the layout places them line
 * by line and sizes the row, and a last step makes or drops chips to match the visible area. The
 * slots are the lasting record: chips are configured from them and write marking changes back, so
 * a chip can be dropped and made again without losing its state. Chip i belongs to slot
 * firstChipTag + i, so chips, slots and that index must change together. Until a positive width is
 * set, nothing is placed and no chip is made.
 */
#include "browser/FilterGroupComp.h"

#include <algorithm>
#include <unordered_set>

#include "browser/BrowserIcons.h"
#include "browser/FilterComp.h"
#include "ui/UiColourIds.h"

namespace
{
constexpr int titleHeight = 17;
// The row's height follows from these: 22 without tags, 22 + 21 = 43 with one line of chips and 64
// with two.
constexpr int firstLineY = 22, lineStep = 21, chipMargin = 5;
constexpr int menuButtonSize = 17, switchRightMargin = 8, titleGap = 28, shortTitleWidth = 40;

using TagSet = std::unordered_set<juce::String>;

TagSet setOf (const juce::StringArray& tags)
{
    return { tags.begin(), tags.end() };
}
} // namespace

FilterGroupComp::FilterGroupComp (FilterComp& ownerToUse, TagGroup& groupToUse)
    : owner (ownerToUse), group (groupToUse), title (group.name.isEmpty() ? "Unassigned" : group.name),
      measuringChip (owner, {}), operatorSwitch (owner, group),
      menuButton (createGroupMenuIcon(), nullptr, false, createGroupMenuIcon()),
      visibleAreaWatcher (*this, [this] { updateShownChips(); })
{
    measuringChip.setLookAndFeel (&lookAndFeel);

    title.setBorderSize ({});
    title.setEnabled (group.name.isNotEmpty());
    addAndMakeVisible (title);

    operatorSwitch.setLookAndFeel (&lookAndFeel);
    addChildComponent (operatorSwitch);

    menuButton.onClick = [this] { owner.showGroupMenu (*this); };
    addChildComponent (menuButton);

    // The layout width is still 0 here, so this only measures the tags; places and chips come with
    // the first setLayoutWidth.
    rebuildChips();
}

FilterGroupComp::~FilterGroupComp()
{
    // A rebuild still pending from scheduleChipsRebuild must not reach a row that is being
    // destroyed.
    cancelPendingUpdate();
    chips.clear();
    operatorSwitch.setLookAndFeel (nullptr);
}

void FilterGroupComp::rebuildChips()
{
    // The chips go before the slots, because layout finds a chip's slot by index and chips of the
    // old tags would point at wrong or missing ones.
    chips.clear();
    firstChipTag = 0;
    slots.clear();
    slots.reserve ((size_t) group.tags.size());

    for (const auto& tag : group.tags)
    {
        measuringChip.setButtonText (FilterTagComp::textFor (tag));
        // The marking starts at its defaults, while chipsEnabled and showMarks keep their last
        // values and apply to the new chips too.
        slots.push_back ({ tag, measuringChip.getWidthToFit(), {}, {} });
    }

    layout();
}

FilterTagComp* FilterGroupComp::getChip (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, (int) chips.size()) ? chips[(size_t) index].get() : nullptr;
}

juce::Rectangle<int> FilterGroupComp::getChipBounds (int tagIndex) const
{
    return juce::isPositiveAndBelow (tagIndex, (int) slots.size()) ? slots[(size_t) tagIndex].bounds
                                                                   : juce::Rectangle<int>();
}

// Requests made before this runs end in a single rebuild, and a chip whose own callback asked for
// one is not destroyed during that callback.
void FilterGroupComp::handleAsyncUpdate()
{
    rebuildChips();
}

// The width is the limit at which chips wrap; in flow layout the row itself may come out narrower
// or wider.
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
    // The tags are counted at this call only, so after the group's tags change the switch follows
    // at the next call.
    const auto shouldShow = allowed && group.tags.size() >= 2;

    if (shouldShow == operatorSwitch.isVisible())
        return;

    operatorSwitch.setVisible (shouldShow);
    layout();
}

void FilterGroupComp::configureChips (bool shouldEnableChips, bool shouldShowMarks, const juce::StringArray& on,
                                      const juce::StringArray& mixed, const juce::StringArray& locked,
                                      const juce::StringArray& initialOn, const juce::StringArray& initialMixed)
{
    // Sets make each slot cost a hash lookup per list instead of a scan, which matters with
    // thousands of tags.
    const auto onSet = setOf (on), mixedSet = setOf (mixed), lockedSet = setOf (locked);
    const auto initialOnSet = setOf (initialOn), initialMixedSet = setOf (initialMixed);
    const auto stateIn = [] (const juce::String& tag, const TagSet& mixedTags, const TagSet& onTags) {
        return mixedTags.count (tag) > 0 ? FilterComp::mixed
               : onTags.count (tag) > 0  ? FilterComp::on
                                         : FilterComp::off;
    };

    chipsEnabled = shouldEnableChips;
    showMarks = shouldShowMarks;

    for (auto& slot : slots)
    {
        slot.marking.setState (stateIn (slot.tag, mixedSet, onSet), stateIn (slot.tag, initialMixedSet, initialOnSet));
        slot.marking.locked = lockedSet.count (slot.tag) > 0;
    }

    for (size_t i = 0; i < chips.size(); ++i)
        configureChip (*chips[i], slots[(size_t) firstChipTag + i]);

    // Showing or hiding marks changes the chips' widths, so the lines may break elsewhere.
    layout();
}

void FilterGroupComp::configureChip (FilterTagComp& chip, const Slot& slot)
{
    chip.setShowMarks (showMarks);
    chip.setEnabled (chipsEnabled);
    chip.setState (slot.marking.state, slot.marking.initialState);
    chip.setLocked (slot.marking.locked);
    chip.repaint();
}

juce::StringArray FilterGroupComp::getTagsInState (int state) const
{
    juce::StringArray result;
    TagSet added;

    // A tag enters the set only once its state matches, so a repeated tag is still found when its
    // first slot is in another state.
    for (const auto& slot : slots)
        if (slot.marking.state == state && added.insert (slot.tag).second)
            result.add (slot.tag);

    return result;
}

void FilterGroupComp::layout()
{
    const auto w = layoutWidth;

    if (w <= 0)
        return;

    auto x = chipMargin, y = firstLineY, maxRight = 0, lines = 0;

    for (auto& slot : slots)
    {
        // From the tag's own width each time, so a chip narrowed for a narrow row grows back in a wider one.
        const auto width =
            juce::jmin (slot.textWidth + (showMarks ? FilterTagComp::markAreaWidth : 0), w - 2 * chipMargin);

        // Counting the first line here leaves lines at 0 for a group without tags. With w = 100
        // and chips 40 wide, the first two start at 5 and 50, and the second ends at 90, within
        // the limit of 95; the third would start at 95, so it wraps to x = 5, y = 43.
        if (lines == 0)
        {
            lines = 1;
        }
        else if (x + width > w - chipMargin)
        {
            x = chipMargin;
            y += lineStep;
            ++lines;
        }

        slot.bounds = { x, y, width, FilterTagComp::chipHeight };
        x = slot.bounds.getRight() + chipMargin;
        maxRight = juce::jmax (maxRight, slot.bounds.getRight());
    }

    for (size_t i = 0; i < chips.size(); ++i)
        chips[i]->setBounds (slots[(size_t) firstChipTag + i].bounds);

    const auto height = firstLineY + lineStep * lines;
    const auto switchVisible = operatorSwitch.isVisible(), menuVisible = menuButton.isVisible();

    if (switchVisible)
        operatorSwitch.setHeight (titleHeight);

    const auto titleWidth = title.getFont().withHeight ((float) titleHeight).getStringWidth (title.getText()) + 8;
    auto width = w;

    // In a row of fixed width the title gives way: with w = 200, a switch 60 wide and the menu
    // button, 200 - 60 - 17 - 28 leaves 95 for it.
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
        // In flow layout the row takes the wider of its header and its chips. With chips reaching
        // 100, a switch 50 wide and the menu button, controls are 17 + 50 + 28 = 95; a title of 60
        // does not fit and is cut to 40, giving a width of 135, while one of 30 is kept whole.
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
    // Comes last, because the visible part depends on the row's new size and the search on the
    // slots' new places.
    updateShownChips();
}

void FilterGroupComp::updateShownChips()
{
    const auto visible = layoutWidth > 0 ? VisibleAreaWatcher::getVisibleArea (*this) : juce::Rectangle<int>();
    auto first = 0, last = 0;

    if (! visible.isEmpty())
    {
        // Lines run top to bottom, so the tags on the lines in view are one run of them.
        const auto begin =
            std::partition_point (slots.begin(), slots.end(),
                                  [&visible] (const Slot& slot) { return slot.bounds.getBottom() <= visible.getY(); });
        const auto end = std::partition_point (
            begin, slots.end(), [&visible] (const Slot& slot) { return slot.bounds.getY() < visible.getBottom(); });
        first = (int) (begin - slots.begin());
        last = (int) (end - slots.begin());
    }

    // The same run is in view, and layout has already moved its chips.
    if (first == firstChipTag && last - first == (int) chips.size())
        return;

    std::vector<std::unique_ptr<FilterTagComp>> shown;
    shown.reserve ((size_t) (last - first));

    for (auto i = first; i < last; ++i)
    {
        // Position of this tag's chip in the old run, if it had one. With old chips for tags 5 to
        // 14, tag 10 gives 5 and its chip is moved over, while tag 15 gives 10, out of range, and
        // gets a new one.
        const auto made = i - firstChipTag;
        shown.push_back (juce::isPositiveAndBelow (made, (int) chips.size()) ? std::move (chips[(size_t) made])
                                                                             : makeChip (i));
    }

    // The chips no longer in view leave the row here.
    chips = std::move (shown);
    firstChipTag = first;
}

std::unique_ptr<FilterTagComp> FilterGroupComp::makeChip (int tagIndex)
{
    const auto& slot = slots[(size_t) tagIndex];
    auto chip = std::make_unique<FilterTagComp> (owner, slot.tag);
    chip->setLookAndFeel (&lookAndFeel);
    // Done before onStateChange is set, so configuring the chip cannot write back into the slot.
    configureChip (*chip, slot);
    chip->setBounds (slot.bounds);
    // The chips go before the slots are rebuilt, so the index stays that of the chip's tag while it lives.
    chip->onStateChange = [this, tagIndex, &made = *chip] { slots[(size_t) tagIndex].marking = made.getMarking(); };
    addAndMakeVisible (*chip);
    return chip;
}

void FilterGroupComp::paint (juce::Graphics& g)
{
    const auto titleBounds = title.getBounds();
    auto left = titleBounds.getRight();

    if (menuButton.isVisible())
        left += juce::roundToInt (1.2 * menuButton.getWidth());

    // The frame line stops half a title height before the switch or the row's edge. With the title
    // ending at 60, the menu button shown and a row 200 wide without a switch, it runs from 60 +
    // 20 = 80 to 200 - 8 = 192.
    const auto right = (operatorSwitch.isVisible() ? operatorSwitch.getX() : getWidth()) - titleBounds.getHeight() / 2;

    if (right <= left)
        return;

    g.setColour (findColour (UiColourIds::tagGroupFrame).withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));
    g.fillRect (left, titleBounds.getCentreY(), right - left, 1);
}

void FilterGroupComp::lookAndFeelChanged()
{
    // The colours are looked up on the row and handed to its children under the ids set below, so
    // a change of the row's look and feel reaches them through here.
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
