#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The stack of windows that a component (the editor) shows over itself as its own children, never as desktop
    windows. Mode 0 is transient (closed by a click outside it, by another transient window or by the owner being
    hidden), mode 1 persistent, modes 2 and 3 persistent with the owner veiled behind them.

    The top veiled window also holds the keyboard: it takes the focus when it opens (a window that wants no focus
    leaves the keys with nobody), and while it is open a move of the focus to anything else in the owner's window is
    sent back into it, and a key that reaches anything else there goes to the window instead; so no key reaches what
    lies behind, in whatever order the focus changes and the keys arrive. A transient window that wants the keyboard
    focus itself holds it the same way while it is on top.

    The stack owns no window; whoever created a window deletes it, typically from
    Callback::frontWindowClosed. Message thread, or a host's thread that builds the editor while it holds the message
    thread off.
*/
class FrontWindow
{
public:
    /** Told when a window leaves the stack. May be deleted before the windows it asked for. */
    class Callback
    {
    public:
        virtual ~Callback() = default;

        /** The window has left the stack. clicked is the component whose mouse-down closed a transient window, or
            null. When the window is being deleted this runs during its deletion: the pointer is still valid, but
            the callback must not delete it again. */
        virtual void frontWindowClosed (juce::Component* window, juce::Component* clicked) = 0;

    private:
        JUCE_DECLARE_WEAK_REFERENCEABLE (Callback)
    };

    /** The veil behind windows of modes 2 and 3; it swallows clicks meant for the owner's other children, but where
        the owner lets them through (isReachableThroughVeil), and a click on it leaves the focus where it is. Files
        dropped onto it go to the top veiled window when that takes them (a juce::FileDragAndDropTarget), as if
        dropped onto that window. */
    class Cover : public juce::Component, public juce::FileDragAndDropTarget
    {
    public:
        explicit Cover (FrontWindow& frontWindow);
        void paint (juce::Graphics& g) override;
        bool hitTest (int x, int y) override;
        void parentSizeChanged() override;
        bool isInterestedInFileDrag (const juce::StringArray& files) override;
        void filesDropped (const juce::StringArray& files, int x, int y) override;

    private:
        FrontWindow& owner;

        /** The top veiled window when it takes dropped files, else null. */
        juce::FileDragAndDropTarget* findDropTarget() const;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Cover)
    };

    explicit FrontWindow (juce::Component& owner);
    virtual ~FrontWindow();

    //==============================================================================
    /** Shows the window at its current position. The same window with the same mode is ignored; with another
        mode its old entry is replaced. */
    void addWindow (juce::Component* window, int mode, Callback* callback);

    /** Positions the window by its justification relative to the anchor's (the owner when null), adds the offset,
        keeps it inside the owner and shows it. from is recorded as callback when it is one. */
    void placeAndShow (juce::Component* from, juce::Component* window, juce::Component* anchor,
                       const juce::Justification& windowJustification, const juce::Justification& anchorJustification,
                       const juce::Point<int>& offset, int mode);

    void showWindowCentred (juce::Component* from, juce::Component* window, int mode);

    /** Takes the window off the stack. Returns false when it was not on it. */
    bool removeWindow (juce::Component* window);

    /** Closes every window, top first. */
    void closeAll();

    /** The window that holds the keys, when one is open, takes them, unless a window of another owner has them: for
        when the owner comes into view in a window that does not have them, such as a host's window opened again. */
    void takeKeysIntoWindow();

    int getNumWindows() const noexcept { return stack.size(); }
    juce::Component* getWindow (int index) const noexcept;
    bool isVeiled() const noexcept { return cover.getParentComponent() != nullptr; }

    /** Whether a press at the point of the owner reaches what lies there behind the veil; none does by default. */
    virtual bool isReachableThroughVeil (juce::Point<int> point) const;

    //==============================================================================
    /** The component itself when it is a FrontWindow, else its nearest parent that is one, else null. */
    static FrontWindow* find (juce::Component* component);

    static void show (juce::Component* from, juce::Component* window, int mode);
    static void showCentred (juce::Component* from, juce::Component* window, int mode);
    static void showRelativeTo (juce::Component* from, juce::Component* window, juce::Component* anchor,
                                const juce::Justification& windowJustification,
                                const juce::Justification& anchorJustification, const juce::Point<int>& offset,
                                int mode);
    static bool close (juce::Component* window);

    /** True while a component of another top-level window of this process, such as another editor's, has the keyboard
        focus: what opens in this component's window then leaves the keys where the user is typing. */
    static bool areKeysInAnotherWindow (const juce::Component& component);

private:
    struct Entry
    {
        juce::Component::SafePointer<juce::Component> window;
        int mode = 0;
        juce::WeakReference<Callback> callback;
    };

    /**
        Keeps the keys in the window that holds them (indexOfKeyboardWindow).

        The window takes the focus when it opens, and a move of the focus to anything else in the owner's window is
        sent back into it: a window that regains the system focus (after a pop-up menu, or around a click under a
        window manager) hands it to the component it remembered, whatever opened since. JUCE tells focus listeners
        of that move only later, and a key may arrive first; it goes to the key listeners of the focused component
        before that component acts on it. So this also listens to the keys of every component in the owner's window
        that can take the focus, and a key that arrives while the focus is behind the window goes to the window
        instead (or nowhere, when the window takes no keys). Listens to the desktop and to those components only
        while such a window is open.
    */
    class KeyboardHolder : private juce::FocusChangeListener, private juce::KeyListener
    {
    public:
        explicit KeyboardHolder (FrontWindow& frontWindow) : owner (frontWindow) {}
        ~KeyboardHolder() override;

        void setActive (bool shouldBeActive);

        /** Called once a window that holds the keys is shown: listens to the keys of what can take the focus in the
            owner's window, and moves the focus into that window. */
        void windowShown();

        /** Moves the focus into the window that holds the keys when it is elsewhere in the owner's window. Nothing
            happens while the window has no focused component: the system focus is elsewhere and no key arrives. */
        void holdFocus();

        /** Once the window that held the keys has gone with them: gives them back to what had them behind it. */
        void giveKeysBack();

        /** Listens to the keys of what can take the focus in the owner's window as it is now, and moves the focus into
            the window that holds the keys unless it is there already or in another window. */
        void takeKeys();

    private:
        FrontWindow& owner;
        bool isActive = false;
        juce::Component::SafePointer<juce::Component> lastFocusedInside;       // in the keys' window, when seen
        juce::Component::SafePointer<juce::Component> focusedBehind;           // had the keys before that window
        std::vector<juce::Component::SafePointer<juce::Component>> listenedTo; // while such a window is open

        void globalFocusChanged (juce::Component* focusedComponent) override;
        bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

        /** True for a component of the owner's window outside the keys' window and those opened over it. */
        bool isBehind (juce::Component& component) const;
        void listenToKeysIn (juce::Component& component);

        /** Gives the focus to the keys' window, or to nobody when it takes none. */
        void moveFocusIntoWindow();

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyboardHolder)
    };

    class Hider : public juce::MouseListener, public juce::ComponentListener, public juce::AsyncUpdater
    {
    public:
        explicit Hider (FrontWindow& frontWindow) : owner (frontWindow) {}
        void mouseDown (const juce::MouseEvent& e) override;
        void handleAsyncUpdate() override;
        void componentBeingDeleted (juce::Component& component) override;
        void componentVisibilityChanged (juce::Component& component) override;
        void componentParentHierarchyChanged (juce::Component& component) override;

    private:
        FrontWindow& owner;
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Hider)
    };

    juce::Component& owner;
    Hider hider { *this };
    Cover cover { *this };
    std::vector<Entry> stack; // bottom first
    KeyboardHolder keyboardHolder { *this };

    int indexOf (juce::Component* window) const;

    /** The index of the top veiled entry, or -1. */
    int indexOfTopVeiled() const;

    /** The index of the entry whose window holds the keys: the top one that is veiled or wants the keyboard focus
        itself, or -1. */
    int indexOfKeyboardWindow() const;

    /** The index of the entry whose window is or holds the component, or -1. */
    int indexOfWindowHolding (juce::Component& component) const;
    void closeEntry (Entry entry, juce::Component* clicked);
    void closeTransients (juce::Component* clicked);
    void stopWatchingClicks();
    void updateCover();
    void updateKeyboardHolder();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrontWindow)
};
