#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Keeps the keyboard focus where a mouse press put it.

    Under a window manager a press in a plug-in's window can make that window lose the system focus just before the
    press and regain it just after. On the loss JUCE remembers the focused component; the press then focuses the
    component under the pointer (a text field, say); on the regain JUCE hands the focus back to the remembered one
    without telling the field, so the field shows its caret while the keys go elsewhere.

    This watches the presses and releases in one window's component and its children, and every focus change. When
    the first move of the focus away from where a press there left it comes shortly after the press and goes to the
    component the window remembered from its last loss, the focus goes back to the component the press left
    focused. Any other move of the focus is left alone, and so is every move after that first one.

    Each plug-in window holds one; it listens to that window's own components rather than to the whole desktop, so
    no desktop-wide pointer polling runs while it lives. Message thread, or a host's thread that builds the window
    while it holds the message thread off.
*/
class ClickFocusKeeper : private juce::MouseListener, private juce::FocusChangeListener
{
public:
    /** Watches the presses in the component and its children; the component must outlive this. */
    explicit ClickFocusKeeper (juce::Component& windowContent);
    ~ClickFocusKeeper() override;

    /** How long after a press or release a move of the focus to the window's remembered component counts as the
        window's focus regain. The regain follows the press within a few event-loop passes. */
    static constexpr juce::uint32 regainWindowMs = 500;

private:
    juce::Component& watched;
    juce::Component::SafePointer<juce::Component> focusedByClick; // what a press or release left focused, until the
                                                                  // focus first moves away from it
    juce::uint32 lastClickMs = 0;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void globalFocusChanged (juce::Component* focusedComponent) override;

    /** True when the component is the one its window hands the focus to on regaining it. */
    static bool isRememberedByItsWindow (juce::Component& component);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClickFocusKeeper)
};
