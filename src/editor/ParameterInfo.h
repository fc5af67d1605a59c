#pragma once

#include <utility>

#include <juce_gui_basics/juce_gui_basics.h>

#include "skin/ParameterController.h"
#include "ui/DialogButtonLF.h"
#include "ui/HorizontalLine.h"
#include "ui/Icon.h"
#include "ui/IconButton.h"
#include "ui/MultiLineText.h"
#include "ui/TextEditorEx.h"

class BasePlugin;
class MidiControl;
class ParameterManager;

/**
    The pop-up the editor shows beside a control on a right click: the parameter's name, a field to type its value
    (one undo step), its MIDI controller with Learn, Clear, OK and Cancel, and, for plug-ins that keep a host-automation
    map, a switch that puts the parameter on a host slot. A details toggle switches between the compact form (the
    controller field only) and the full one.

    A plain child component shown through the editor's front-window stack; the editor owns it and is its listener.
    Message thread only.
*/
class ParameterInfo : public juce::Component,
                      public ParameterController,
                      private juce::Button::Listener,
                      private juce::Timer
{
public:
    /** The pop-up's reports to its owner, called newest listener first; the telling stops when a listener deletes
        the pop-up. Message thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** Place the pop-up (again) beside its control: its size has changed. */
        virtual void showParameterInfo (ParameterInfo& info) = 0;
        /** "OK" was clicked. */
        virtual void parameterInfoConfirmed (ParameterInfo& info) = 0;
        /** Return (without Command) was pressed in the value or the controller field. */
        virtual void parameterInfoValueEntered (ParameterInfo& info) = 0;
    };

    /** A text field that takes the keyboard focus only from a click, selects everything on that first click and
        remembers whether the last Return came with Command. */
    class ClickFocusEditor : public TextEditorEx
    {
    public:
        ClickFocusEditor() = default;

        /** Whether the last Return came with Command; reading it clears it. */
        bool takeCommandReturn() noexcept { return std::exchange (commandReturn, false); }

        void mouseDown (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        bool keyPressed (const juce::KeyPress& key) override;

    private:
        bool focusTakenByClick = false;
        bool mouseUpHandled = false;
        bool commandReturn = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClickFocusEditor)
    };

    static constexpr int width = 214, margin = 8, rowHeight = 25, buttonWidth = 95, buttonHeight = 25;

    /** The plug-in and the parameter outlive the pop-up. expanded chooses the full form. */
    ParameterInfo (BasePlugin& plugin, Parameter* parameter, bool expanded);
    ~ParameterInfo() override;

    //==============================================================================
    /** The listener is held once and not owned. */
    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    Parameter* getShownParameter() const noexcept { return parameter; }
    bool isExpanded() const { return detailsButton.getToggleState(); }
    bool showsHostAutomationSection() const noexcept { return showsHostAutomation; }

    /** Sets the parameter from typed text as one undo step, as a control's gesture would; nothing is recorded when
        the value does not change. */
    void applyTypedValue (const juce::String& text);

    //==============================================================================
    ClickFocusEditor& getValueField() noexcept { return valueEditor; }
    ClickFocusEditor& getControllerField() noexcept { return controllerEditor; }
    juce::TextButton& getLearnButton() noexcept { return learnButton; }
    juce::TextButton& getClearButton() noexcept { return clearButton; }
    juce::TextButton& getOkButton() noexcept { return okButton; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }
    juce::Button& getDetailsButton() noexcept { return detailsButton; }
    juce::ToggleButton& getHostAutomationToggle() noexcept { return hostAutomationToggle; }
    const juce::Label& getHostSlotLabel() const noexcept { return hostSlotLabel; }
    const juce::Label& getRangeLabel() const noexcept { return rangeLabel; }
    const juce::Label& getControllerHint() const noexcept { return controllerHint; }
    const Icon& getMidiIcon() const noexcept { return midiIcon; }
    const Icon& getValueEditIcon() const noexcept { return valueEditIcon; }
    const Icon& getControllerEditIcon() const noexcept { return controllerEditIcon; }

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void lookAndFeelChanged() override;

private:
    BasePlugin& plugin;
    ParameterManager& parameterManager;
    MidiControl& midiControl;
    Parameter* parameter; // the plug-in's
    DialogButtonLF buttonLookAndFeel;
    MultiLineText nameLabel;
    ClickFocusEditor valueEditor;
    juce::Label rangeLabel;
    juce::String lastValueText;
    HorizontalLine valueSeparator;
    juce::Label controllerLabel { {}, "MIDI CC" };
    ClickFocusEditor controllerEditor;
    juce::Label controllerHint { {}, "0-127" };
    juce::TextButton learnButton { "Learn" }, clearButton { "Clear" }, okButton { "OK" }, cancelButton { "Cancel" };
    juce::Component buttonBox;
    HorizontalLine hostSeparator;
    IconButton detailsButton;
    HorizontalLine bottomSeparator;
    juce::ToggleButton hostAutomationToggle;
    juce::Label hostAutomationLabel { {}, "Enable Host Automation" };
    juce::Label hostSlotLabel;
    Icon parameterIcon, midiIcon, valueEditIcon, controllerEditIcon;
    juce::ListenerList<Listener> listeners;
    int savedController = -1;
    bool editingController = false;
    const bool showsHostAutomation;

    void parameterValueChanged (Parameter* changed) override;
    void buttonClicked (juce::Button* button) override;
    void timerCallback() override;

    void valueFieldFocusGained();
    void valueFieldFocusLost();
    void valueFieldReturn();
    void controllerFieldFocusGained();
    void controllerFieldFocusLost();
    void controllerFieldReturn();
    void controllerFieldEscape();
    void hostAutomationToggled();

    void learnClicked();
    void clearClicked();
    void okClicked();
    void cancelClicked();
    void stopLearnDisplay();

    void updateControllerText();
    void updateValueText();
    void loadEditableValue();
    void applyTypedController();
    void setEditMode (bool on);
    void updateEnablement();
    void updateLayout();
    void placeEditIcon (Icon& icon, const juce::Component& field);
    void tellListeners (void (Listener::*callback) (ParameterInfo&));

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterInfo)
};
