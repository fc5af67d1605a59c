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
    /** What a chip shows of its tag's state; its row keeps one for every tag, chip made or not. A plain value. */
    struct Marking
    {
        int state = -1, initialState = -1;
        bool locked = false;

        /** Takes the state, and with it the initial state, only when the state differs from the present one; true
            when it did. */
        bool setState (int newState, int newInitialState);

        /** The state a left click moves to: after off comes the wrap state that the initial state gives. */
        int getNextState() const;
    };

    FilterTagComp (FilterComp& owner, const juce::String& tag);
    ~FilterTagComp() override;

    /** The text a chip shows for the tag. */
    static juce::String textFor (const juce::String& tag);

    /** A chip's height, and what the marks add to its width. */
    static constexpr int chipHeight = 16, markAreaWidth = 12;

    /** Takes the state, and with it the initial state, only when the state differs from the present one. */
    void setState (int newState, int newInitialState);
    void setLocked (bool shouldBeLocked);
    void setShowMarks (bool shouldShowMarks);

    /** The width the chip takes when its row has room: its text, plus the mark area while marks are shown. */
    int getWidthToFit();

    const juce::String& getTag() const noexcept { return tag; }
    const Marking& getMarking() const noexcept { return marking; }
    int getState() const noexcept { return marking.state; }
    int getInitialState() const noexcept { return marking.initialState; }
    bool isLocked() const noexcept { return marking.locked; }
    bool isChangedMarkShown() const { return changedMark->isVisible(); }
    bool isLockedMarkShown() const { return lockedMark->isVisible(); }

    /** A left click moved the state; called before the owner hears of it. */
    std::function<void()> onStateChange;

    //==============================================================================
    void mouseUp (const juce::MouseEvent&) override;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void resized() override;
    void lookAndFeelChanged() override;

private:
    FilterComp& owner;
    juce::String tag;
    Marking marking;
    bool showMarks = false;
    std::unique_ptr<juce::Drawable> changedMark, lockedMark;
    juce::Rectangle<float> markArea;

    void updateSize();
    void updateMarks();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterTagComp)
};
