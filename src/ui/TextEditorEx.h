#pragma once

#include <functional>
#include <optional>
#include <utility>

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A one-line text field that selects all on focus and gives its focus away on Escape, on Return while
    unfocusOnReturn is set, and on a mouse press anywhere outside it while unfocusOnOutsideClick is set. Message
    thread only.
*/
class TextEditorEx : public juce::TextEditor
{
public:
    TextEditorEx();
    ~TextEditorEx() override;

    void setFontHeight (float height);

    /** Also sets the caret, focus wish and background colour for the editable or read-only state. */
    void setReadOnly (bool shouldBeReadOnly);

    /** Called each time the field has gained keyboard focus. */
    std::function<void()> onFocusGained;

    /** While focused, a press outside the field takes the focus away. */
    bool unfocusOnOutsideClick = true;

    /** Focus that comes back other than by a click (the window shown again) finds the caret and selection as they
        were when the field lost it, rather than all the text selected. */
    bool restoresSelectionOnRefocus = false;

    /** Return takes the focus away. A field whose Return may leave its window open clears this, so that the keys
        typed after Return still reach it, also those that arrive before the Return has been handled. */
    bool unfocusOnReturn = true;

    //==============================================================================
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;
    void enablementChanged() override;
    void lookAndFeelChanged() override;
    void returnPressed() override;
    void escapePressed() override;

private:
    /** Watches presses anywhere on the desktop while the field has focus. */
    struct OutsideClickWatcher : public juce::MouseListener
    {
        explicit OutsideClickWatcher (TextEditorEx& e) : editor (e) {}
        void mouseDown (const juce::MouseEvent& e) override;
        TextEditorEx& editor;
    };

    OutsideClickWatcher outsideClickWatcher { *this };
    // The selection and caret when the focus went, while restoresSelectionOnRefocus is set.
    std::optional<std::pair<juce::Range<int>, int>> lostSelection;

    void updateBackground();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextEditorEx)
};
