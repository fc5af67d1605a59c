#pragma once

#include <memory>
#include <vector>

#include "browser/FilterTagComp.h"
#include "browser/FilterTagsOperatorComp.h"
#include "ui/ClickableLabel.h"
#include "ui/IconButton.h"
#include "ui/TagButtonLAF.h"
#include "ui/VisibleAreaWatcher.h"

/**
    One row of a FilterComp: the group's title ("Unassigned", greyed, for the unnamed group), a menu button while
    the row is editable, an Any/All switch when allowed for a group of two tags or more, and one chip per tag laid
    out in lines of the row's width. The row refers to its group inside the owner's design, so the owner rebuilds
    its rows whenever that design changes. It keeps the place and the marking of every tag, but makes chips only for
    the lines its ancestors leave in view and makes or drops them as they scroll in or out, so that a group of
    thousands of tags costs what is on screen; each tag's text is measured once, when the chips are recreated.
    Message thread only.
*/
class FilterGroupComp : public juce::Component, private juce::AsyncUpdater
{
public:
    FilterGroupComp (FilterComp& owner, TagGroup& group);
    ~FilterGroupComp() override;

    void setLayoutWidth (int newWidth);
    void setEditable (bool shouldBeEditable);
    void setOperatorAllowed (bool allowed);

    /** Sets every chip: marks, enablement, state (mixed before on, else off), initial state and lock. Tags compare
        case-sensitively. */
    void configureChips (bool chipsEnabled, bool showMarks, const juce::StringArray& on, const juce::StringArray& mixed,
                         const juce::StringArray& locked, const juce::StringArray& initialOn,
                         const juce::StringArray& initialMixed);

    /** The tags in that state, each once, chip made or not. */
    juce::StringArray getTagsInState (int state) const;

    /** Recreates the chips from the group's tags, all unconfigured. */
    void rebuildChips();

    /** Asks for rebuildChips on the message thread later. */
    void scheduleChipsRebuild() { triggerAsyncUpdate(); }

    TagGroup& getGroup() const noexcept { return group; }
    bool isEditable() const noexcept { return editable; }

    /** The chips made: those of the tags on the lines in view, in the group's order; null out of range. */
    int getNumChips() const noexcept { return (int) chips.size(); }
    FilterTagComp* getChip (int index) const noexcept;
    /** The index, in the group's tags, of the first chip made's tag. */
    int getFirstChipTagIndex() const noexcept { return firstChipTag; }
    /** Where the chip of the tag at that index of the group's tags lies, made or not; empty before the layout. */
    juce::Rectangle<int> getChipBounds (int tagIndex) const;

    ClickableLabel& getTitle() noexcept { return title; }
    FilterTagsOperatorComp& getOperatorSwitch() noexcept { return operatorSwitch; }
    IconButton& getMenuButton() noexcept { return menuButton; }

    //==============================================================================
    void paint (juce::Graphics&) override;
    void lookAndFeelChanged() override;

private:
    /** One tag of the group, its chip made or not. */
    struct Slot
    {
        juce::String tag;
        int textWidth = 0; // the chip's width without marks
        FilterTagComp::Marking marking;
        juce::Rectangle<int> bounds;
    };

    FilterComp& owner;
    TagGroup& group;
    TagButtonLAF lookAndFeel; // before the chips, which use it until they go
    ClickableLabel title;
    std::vector<Slot> slots;                           // one per tag of the group, in its order
    std::vector<std::unique_ptr<FilterTagComp>> chips; // those of slots firstChipTag onwards
    int firstChipTag = 0;
    FilterTagComp measuringChip; // never shown: measures the tags' texts
    FilterTagsOperatorComp operatorSwitch;
    IconButton menuButton;
    int layoutWidth = 0;
    bool editable = false, chipsEnabled = true, showMarks = false;
    VisibleAreaWatcher visibleAreaWatcher; // last, so that it stops first

    void layout();
    /** Makes the chips of the lines in view and drops the others. */
    void updateShownChips();
    std::unique_ptr<FilterTagComp> makeChip (int tagIndex);
    void configureChip (FilterTagComp& chip, const Slot& slot);
    void handleAsyncUpdate() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterGroupComp)
};
