#pragma once

#include "browser/FilterTagComp.h"
#include "browser/FilterTagsOperatorComp.h"
#include "ui/ClickableLabel.h"
#include "ui/IconButton.h"
#include "ui/TagButtonLAF.h"

/**
    One row of a FilterComp: the group's title ("Unassigned", greyed, for the unnamed group), a menu button while
    the row is editable, an Any/All switch when allowed for a group of two tags or more, and one chip per tag laid
    out in lines of the row's width. The row refers to its group inside the owner's design, so the owner rebuilds
    its rows whenever that design changes. Message thread only.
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

    /** The tags of its chips in that state, each once. */
    juce::StringArray getTagsInState (int state) const;

    /** Recreates the chips from the group's tags. */
    void rebuildChips();

    /** Asks for rebuildChips on the message thread later. */
    void scheduleChipsRebuild() { triggerAsyncUpdate(); }

    TagGroup& getGroup() const noexcept { return group; }
    bool isEditable() const noexcept { return editable; }
    int getNumChips() const noexcept { return chips.size(); }
    FilterTagComp* getChip (int index) const noexcept { return chips[index]; }
    ClickableLabel& getTitle() noexcept { return title; }
    FilterTagsOperatorComp& getOperatorSwitch() noexcept { return operatorSwitch; }
    IconButton& getMenuButton() noexcept { return menuButton; }

    //==============================================================================
    void paint (juce::Graphics&) override;
    void lookAndFeelChanged() override;

private:
    FilterComp& owner;
    TagGroup& group;
    TagButtonLAF lookAndFeel; // before the chips, which use it until they go
    ClickableLabel title;
    juce::OwnedArray<FilterTagComp> chips;
    FilterTagsOperatorComp operatorSwitch;
    IconButton menuButton;
    int layoutWidth = 0;
    bool editable = false;

    void layout();
    void handleAsyncUpdate() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterGroupComp)
};
