#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class FilterComp;

/**
    One tag chip of a tag group row. A left click moves it to its next state (mixed 0, on 1, off 2; after off comes
    the wrap state that its initial state gives) and reports the new state to the owner; a right click asks the
    owner for the tag menu. An author tag shows without its "author/" prefix. With marks shown, a chip shows a
    changed mark while its state differs from its initial state, or a locked mark while it ignores clicks.
    Message thread only.
*/
class FilterTagComp : public juce::TextButton
{
public:
    FilterTagComp (FilterComp& owner, const juce::String& tag);
    ~FilterTagComp() override;

    /** Takes the state, and with it the initial state, only when the state differs from the present one. */
    void setState (int newState, int newInitialState);
    void setLocked (bool shouldBeLocked);
    void setShowMarks (bool shouldShowMarks);

    /** The width the chip takes when its row has room: its text, plus the mark area while marks are shown. */
    int getWidthToFit();

    const juce::String& getTag() const noexcept { return tag; }
    int getState() const noexcept { return state; }
    int getInitialState() const noexcept { return initialState; }
    bool isLocked() const noexcept { return locked; }
    bool isChangedMarkShown() const { return changedMark->isVisible(); }
    bool isLockedMarkShown() const { return lockedMark->isVisible(); }

    //==============================================================================
    void mouseUp (const juce::MouseEvent&) override;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void resized() override;
    void lookAndFeelChanged() override;

private:
    FilterComp& owner;
    juce::String tag;
    int state = -1, initialState = -1, wrapState = -1;
    bool showMarks = false, locked = false;
    std::unique_ptr<juce::Drawable> changedMark, lockedMark;
    juce::Rectangle<float> markArea;

    void updateSize();
    void updateMarks();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterTagComp)
};
