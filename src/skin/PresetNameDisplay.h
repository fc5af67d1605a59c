#pragma once

#include <functional>
#include <memory>

#include "skin/TextDisplay.h"

class IconButton;

/**
    The name of the loaded preset and the editor's small preset navigator: arrows to the previous and next preset
    (shown while the mouse is over the display, when the skin asks for them), a click on the name for the preset
    browser, and a menu of preset commands on a secondary click. The display carries nothing out itself: it
    reports every action as a number to its listeners. It binds a StringParameter and shows the part of its text
    after the last "/". Built on the skin-loading thread, used on the message thread.
*/
class PresetNameDisplay : public TextDisplay
{
public:
    /** The actions reported to the listeners; the same numbers are the bits of the enabled actions and the ids of
        the menu items. */
    enum Action
    {
        previousAction = 1,
        nextAction = 2,
        nameClickedAction = 4,
        saveAction = 8,
        initAction = 16,
        reloadAction = 32,
        setNameAction = 64
    };

    /** Hears the user's actions on a display, on the message thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** One of the Action numbers. */
        virtual void presetNameAction (PresetNameDisplay* display, int action) = 0;
    };

    /** Reads the attributes of a TextDisplay, then "prevNextNormalCol", "prevNextOverCol" and "showPrevNext". */
    PresetNameDisplay (const juce::ValueTree& element, Skin& skin);
    ~PresetNameDisplay() override;

    /** Called on a Shift or secondary press on the previous or the next arrow; empty by default. */
    std::function<void()> onPreviousSecondaryClick;
    std::function<void()> onNextSecondaryClick;

    /** Listeners are not owned, held once and called last added first. */
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** The Action bits on offer: 4 at construction, 1 and 2 with "showPrevNext"; the owner ORs in more. Arrow
        presses are reported whatever it holds; the arrows show only while both of their bits are set. */
    int enabledActions = nameClickedAction;

    IconButton* getPreviousArrow() const noexcept { return previousArrow.get(); }
    IconButton* getNextArrow() const noexcept { return nextArrow.get(); }

    /** The menu of the enabled commands: "Save", "Init", "Reload" and, after a separator, "Set Name". */
    juce::PopupMenu createActionMenu() const;

    /** Sets the arrows' colours from the display's arrow and text colours. */
    void updateArrowColours();

    //==================================================================================================================
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void resized() override;
    void colourChanged() override;
    juce::Rectangle<float> getTextArea() const override;

protected:
    void parameterValueChanged (Parameter* parameter) override;
    bool acceptsParameter (Parameter* parameter) override;

private:
    juce::Array<Listener*> listeners;
    std::unique_ptr<IconButton> previousArrow, nextArrow;
    std::unique_ptr<juce::Component> menuTarget; // kept while the menu is open: the menu closes when it goes

    void report (int action);
    void reportArrow (const juce::MouseEvent& e, int action, const std::function<void()>& secondaryClick);
    void showActionMenu();
    bool arrowsOffered() const noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetNameDisplay)
};
