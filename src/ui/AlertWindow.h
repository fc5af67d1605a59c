#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/DialogButtonLF.h"
#include "ui/MultiLineText.h"
#include "ui/WindowComponent.h"

namespace Vq7
{
/**
    The framework's message dialog: a title, a wrapped message and a row of typed buttons. The message is shown
    whole: the window grows with it as far as the component it is shown over allows, and beyond that the message
    scrolls. It never blocks: it is shown over the editor as a veiled front window, and the answer (the pressed button's
    type, or 0) reaches the Caller. The window never deletes itself; whoever asked for it deletes it, usually from
    Caller::alertWindowAnswer. Message thread only.
*/
class AlertWindow : public WindowComponent, public juce::AsyncUpdater
{
public:
    using Answer = int;

    /** Button types; each has a default text (see getButtonText). */
    enum ButtonType
    {
        cancelButton = 0,
        noButton,
        yesButton,
        okButton,
        overwriteButton,
        saveAsButton,
        discardButton,
        replaceButton,
        skipButton,
        noToAllButton,
        yesToAllButton,
        replaceAllButton,
        skipAllButton,
        renameButton,
        numButtonTypes
    };

    /** Receives the answers of the dialogs it opened. */
    class Caller
    {
    public:
        virtual ~Caller() = default;

        /** The window may be deleted inside this call. */
        virtual void alertWindowAnswer (AlertWindow* window, Answer answer) = 0;
    };

    /** Moves the keyboard focus through the window's buttons only, cyclically. */
    class FocusTraverser : public juce::KeyboardFocusTraverser
    {
    public:
        explicit FocusTraverser (AlertWindow& window) : owner (window) {}
        juce::Component* getNextComponent (juce::Component* current) override;
        juce::Component* getPreviousComponent (juce::Component* current) override;
        juce::Component* getDefaultComponent (juce::Component* parent) override;

    private:
        AlertWindow& owner;
    };

    AlertWindow (Caller* caller, const juce::String& title, const juce::String& message);
    ~AlertWindow() override;

    //==============================================================================
    /** Adds a button of the type; an empty text takes the type's default text. A later escape or default flag
        replaces the earlier button. */
    juce::TextButton* addButton (int type, bool isEscape, bool isDefault, const juce::String& text = {});

    /** The default text of a button type, or an empty string outside 0 to 13. */
    static juce::String getButtonText (int type);

    void setMessage (const juce::String& text, bool resize);

    /** Takes the window off its front-window stack, runs answerChosen and tells the caller, which may delete the
        window: nothing of the window is touched afterwards. */
    void closeWithAnswer (Answer answer);

    /** Tells the caller without closing anything. */
    void notifyCaller (Answer answer);

    int getNumButtons() const noexcept { return buttons.size(); }
    juce::TextButton* getButton (int index) const noexcept { return buttons[index]; }
    juce::TextButton* getDefaultButton() const noexcept { return defaultButton; }
    juce::TextButton* getEscapeButton() const noexcept { return escapeButton; }
    const MultiLineText& getMessageText() const noexcept { return message; }
    /** Where the message is shown in the window; it scrolls there when it is taller. */
    juce::Rectangle<int> getMessageBounds() const { return messageView.getBounds(); }
    const juce::Viewport& getMessageView() const noexcept { return messageView; }

    //==============================================================================
    /** Applies the parent's GUI scale, sizes the window and shows it centred, veiled (mode 3), in the parent's
        front-window stack; the default button gets the keyboard focus once it is on screen. */
    static void showWindow (AlertWindow* window, juce::Component* parent);

    /** Creates and shows a window with one button per type of the list (ended by a negative value; may be null).
        With a null parent the caller serves as parent when it is a component; with neither, the window is
        created but not shown. The window belongs to the one who called this. */
    static AlertWindow* show (Caller* caller, const juce::String& title, const juce::String& message,
                              const int* buttonTypes, int escapeType, int defaultType, juce::Component* parent);

    /** One "OK" button, escape and default. */
    static AlertWindow* showMessage (Caller* caller, const juce::String& title, const juce::String& message,
                                     juce::Component* parent);

    /** "Cancel" (escape) and "OK" (default). */
    static AlertWindow* showOkCancel (Caller* caller, const juce::String& title, const juce::String& message,
                                      juce::Component* parent);

    /** No buttons and no close button: only its owner can close it. */
    static AlertWindow* showWithoutButtons (Caller* caller, const juce::String& title, const juce::String& message);

    //==============================================================================
    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void resized() override;
    void childBoundsChanged (juce::Component* child) override;
    void buttonClicked (juce::Button* button) override;
    void getContentSize (int& width, int& height) override;

protected:
    /** Runs after the window has left the stack and before the caller is told. */
    virtual void answerChosen (Answer answer);

    /** The component that takes the keys when the window is shown or focused as a whole: the default button, or
        null for the window itself. */
    virtual juce::Component* getKeyboardTarget();

    /** The height the content area may take: most of the component the window is shown over, in the window's own
        scale; a fixed height before it is shown. */
    int getMaxContentHeight() const;

    void handleAsyncUpdate() override;

private:
    DialogButtonLF buttonLookAndFeel;
    juce::OwnedArray<juce::TextButton> buttons;
    juce::Array<int> answers;
    MultiLineText message;
    juce::Viewport messageView;
    juce::Component::SafePointer<juce::Component> shownOver; // what showWindow showed it over, while it lives
    Caller* caller = nullptr;                                // not owned; may be null
    juce::TextButton* defaultButton = nullptr;               // one of buttons, or none
    juce::TextButton* escapeButton = nullptr;                // one of buttons, or none
    bool isLayingOut = false;

    /** Wraps the message at the width and sizes its view: as tall as the message, or as tall as there is room for,
        with a scroll bar. */
    void layoutMessage (int width);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AlertWindow)
};
} // namespace Vq7
