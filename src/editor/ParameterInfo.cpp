/*
 * Builds and runs a small parameter pop-up in which a value or a MIDI controller number can be
 * typed, learned or cleared. The fields turn focus, Return and Escape into calls on this object,
 * which writes through the parameter manager or the MIDI control and then reads the result back
 * into the field. Learn and Clear switch to an edit mode that ends with OK or Cancel; whether
 * okButton is visible serves as the mark of that mode. Changes that add or remove a row go through
 * updateLayout, which rebuilds the grid and resizes the pop-up. Listeners are told last, because
 * one of them may delete the pop-up.
 */
#include "editor/ParameterInfo.h"

#include "BinaryData.h"
#include "core/BasePlugin.h"
#include "core/MidiControl.h"
#include "core/ParameterChangeAction.h"
#include "core/UndoHistory.h"
#include "core/parameters/ParameterManager.h"
#include "ui/BuiltInIcons.h"
#include "ui/DrawingHelpers.h"
#include "ui/EmbeddedFonts.h"
#include "ui/UiColourIds.h"

namespace
{
constexpr int chevronDownIcon = 9, chevronUpIcon = 10;
// In pixels. Inside the margins 214 - 2 * 8 = 198 remain; less the icon column (20) and the gap
// (5), that leaves 173 for the name, so nameWidth just fits its cell. A change to width, margin or
// the columns needs a matching nameWidth.
constexpr int columnGap = 5, rowGap = 6, iconColumnWidth = 20, nameWidth = 172, layoutHeight = 300;
constexpr float hintRowHeight = 14.5f;
constexpr int editIconSize = 16, editIconInset = 5;

// Brings a value text of several lines onto one line: "a\nb" becomes "a, b".
juce::String withCommas (const juce::String& text)
{
    return text.replace ("\n", ", ");
}

// The true flag counts a focused child component as well as the component itself.
bool hasFocusWithin (const juce::Component& component)
{
    return component.hasKeyboardFocus (true);
}

// A grid item that takes up a whole row, icon column included.
juce::GridItem both (juce::Component& component)
{
    return juce::GridItem (component).withColumn ({ juce::GridItem::Span (2), {} });
}
} // namespace

//==============================================================================
void ParameterInfo::ClickFocusEditor::mouseDown (const juce::MouseEvent& e)
{
    mouseUpHandled = false;

    // A read-only field is left without the focus. Wanting the focus has to be switched on before
    // grabbing it, since the field is kept unfocusable between clicks.
    if (! isReadOnly() && ! hasKeyboardFocus (true))
    {
        setWantsKeyboardFocus (true);
        grabKeyboardFocus();
        focusTakenByClick = true;
    }

    // The focus is grabbed first, so the focus callback has already put the editable text in place
    // when the base class sets the caret for this click.
    TextEditorEx::mouseDown (e);
}

void ParameterInfo::ClickFocusEditor::mouseUp (const juce::MouseEvent& e)
{
    // A further mouse-up belonging to the same press is ignored; mouseDown arms the flag again.
    if (std::exchange (mouseUpHandled, true))
        return;

    TextEditorEx::mouseUp (e);

    // Selecting has to wait until the base class is done with the click, as its caret placement
    // would undo a selection made on focus gain. Later clicks in a focused field place the caret
    // as usual.
    if (std::exchange (focusTakenByClick, false))
    {
        setCaretPosition (0);
        selectAll();
    }
}

bool ParameterInfo::ClickFocusEditor::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        // Stored before the base class runs, because the onReturnKey handler it calls reads the
        // flag through takeCommandReturn. The key is passed on without its modifiers, since
        // Command-Return does not compare equal to a plain Return.
        commandReturn = key.getModifiers().isCommandDown();
        return TextEditorEx::keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    }

    return TextEditorEx::keyPressed (key);
}

//==============================================================================
ParameterInfo::ParameterInfo (BasePlugin& owner, Parameter* shownParameter, bool expanded)
    : plugin (owner), parameterManager (owner.getParameterManager()), midiControl (owner.getMidiControl()),
      parameter (shownParameter), nameLabel (shownParameter->getName()),
      detailsButton (createBuiltInIcon (chevronDownIcon), createBuiltInIcon (chevronUpIcon), false,
                     createBuiltInIcon (chevronDownIcon), createBuiltInIcon (chevronUpIcon)),
      parameterIcon (createDrawableFromSvg (BinaryData::editor_icon_dial_svg, BinaryData::editor_icon_dial_svgSize),
                     juce::Colours::black),
      midiIcon (createDrawableFromSvg (BinaryData::editor_icon_midi_svg, BinaryData::editor_icon_midi_svgSize),
                juce::Colours::black),
      valueEditIcon (createDrawableFromSvg (BinaryData::editor_icon_pencil_svg, BinaryData::editor_icon_pencil_svgSize),
                     juce::Colours::black),
      controllerEditIcon (
          createDrawableFromSvg (BinaryData::editor_icon_pencil_svg, BinaryData::editor_icon_pencil_svgSize),
          juce::Colours::black),
      showsHostAutomation (owner.supportsHostAutomationMap() && shownParameter->isAuto())
{
    // The initialisers have already dereferenced the parameter, so it must not be null.
    nameLabel.setFont (makeDefaultFont (20));
    nameLabel.setJustificationType (juce::Justification::topLeft);
    nameLabel.setMaxLines (2);
    nameLabel.setBorderSize ({});
    addAndMakeVisible (nameLabel);
    addAndMakeVisible (parameterIcon);

    const auto editable = parameterManager.isValueEditable (parameter);
    const auto typeable = parameterManager.acceptsTypedValue (parameter);
    // Added hidden; a parameter whose value is not editable gets no value row in updateLayout.
    addChildComponent (valueEditor);
    valueEditor.setVisible (editable);
    valueEditor.setReadOnly (! typeable);

    // A filter made for the parameter takes precedence over the plain length and character limits,
    // and the editor takes ownership of it. A maxLength of 0 means no limit.
    if (auto filter = parameterManager.createInputFilter (parameter))
        valueEditor.setInputFilter (filter.release(), true);
    else if (const auto restriction = parameterManager.getInputRestriction (parameter); restriction.maxLength != 0)
        valueEditor.setInputRestrictions (restriction.maxLength, restriction.allowedCharacters);

    valueEditor.setWantsKeyboardFocus (false);
    valueEditor.onFocusGained = [this] { valueFieldFocusGained(); };
    valueEditor.onFocusLost = [this] { valueFieldFocusLost(); };
    valueEditor.onReturnKey = [this] { valueFieldReturn(); };

    addChildComponent (valueEditIcon);
    valueEditIcon.setVisible (editable && typeable);
    // The icon lies on top of the field, so clicks must pass through it to reach the text.
    valueEditIcon.setInterceptsMouseClicks (false, false);

    // For a read-only field the range text stays empty, and updateLayout then leaves out its row.
    if (! valueEditor.isReadOnly())
    {
        rangeLabel.setJustificationType (juce::Justification::left);
        rangeLabel.setBorderSize ({});
        rangeLabel.setText (parameterManager.getRangeText (parameter), juce::dontSendNotification);
        addChildComponent (rangeLabel);
    }

    for (auto* separator : { &valueSeparator, &hostSeparator, &bottomSeparator })
    {
        separator->setMargins ({ 5, 0, 5, 0 });
        addAndMakeVisible (separator);
    }

    addAndMakeVisible (midiIcon);

    controllerLabel.setJustificationType (juce::Justification::centredLeft);
    controllerLabel.setBorderSize ({});
    addAndMakeVisible (controllerLabel);
    addAndMakeVisible (controllerEditor);
    // Three digits at most and no minus sign, so typed numbers run from 0 to 999;
    // applyTypedController cuts them to the valid range. The limit applies to typing, so
    // updateControllerText can still set "#7" or "# ---".
    controllerEditor.setInputRestrictions (3, "0123456789");
    controllerEditor.setWantsKeyboardFocus (false);
    controllerEditor.onFocusGained = [this] { controllerFieldFocusGained(); };
    controllerEditor.onFocusLost = [this] { controllerFieldFocusLost(); };
    controllerEditor.onReturnKey = [this] { controllerFieldReturn(); };
    controllerEditor.onEscapeKey = [this] { controllerFieldEscape(); };

    controllerHint.setJustificationType (juce::Justification::left);
    controllerHint.setBorderSize ({});
    addChildComponent (controllerHint);
    addChildComponent (controllerEditIcon);
    controllerEditIcon.setInterceptsMouseClicks (false, false);

    for (auto* button : { &learnButton, &clearButton, &okButton, &cancelButton })
    {
        // The look-and-feel is a member of this object; the destructor takes it off the buttons
        // again.
        button->setLookAndFeel (&buttonLookAndFeel);
        button->setWantsKeyboardFocus (false);
        button->addListener (this);
        button->setSize (buttonWidth, buttonHeight);
        buttonBox.addChildComponent (button);
    }

    // OK and Cancel stay hidden until setEditMode shows them.
    learnButton.setVisible (true);
    clearButton.setVisible (true);
    addAndMakeVisible (buttonBox);

    detailsButton.setClickingTogglesState (true);
    // Set before the listener is added and without a notification, so building the pop-up does not
    // run buttonClicked and report to listeners.
    detailsButton.setToggleState (expanded, juce::dontSendNotification);
    detailsButton.addListener (this);
    addAndMakeVisible (detailsButton);

    updateControllerText();
    attachParameter (parameter, false);

    if (showsHostAutomation)
    {
        hostAutomationToggle.setToggleState (plugin.isParameterOnHostSlot (parameter), juce::dontSendNotification);
        hostAutomationToggle.onClick = [this] { hostAutomationToggled(); };
        addAndMakeVisible (hostAutomationToggle);
        hostAutomationLabel.setJustificationType (juce::Justification::centredLeft);
        hostAutomationLabel.setBorderSize ({});
        addAndMakeVisible (hostAutomationLabel);
        hostSlotLabel.setFont (juce::Font().boldened());
        hostSlotLabel.setJustificationType (juce::Justification::centredLeft);
        hostSlotLabel.setBorderSize ({});
        addAndMakeVisible (hostSlotLabel);
    }

    // Comes last because it measures the components set up above and gives the pop-up its first
    // size.
    updateLayout();
}

ParameterInfo::~ParameterInfo()
{
    // No more ticks, and no button left pointing at buttonLookAndFeel, before the members are
    // destroyed.
    stopTimer();

    for (auto* button : { &learnButton, &clearButton, &okButton, &cancelButton })
        button->setLookAndFeel (nullptr);
}

//==============================================================================
void ParameterInfo::paint (juce::Graphics& g)
{
    g.fillAll (findColour (UiColourIds::windowBackground));
    g.setColour (juce::Colours::black);
    g.drawRect (getLocalBounds().toFloat(), 1.0f);
}

void ParameterInfo::lookAndFeelChanged()
{
    const auto iconColour = findColour (UiColourIds::mainText);

    for (auto* icon : { &parameterIcon, &midiIcon, &valueEditIcon, &controllerEditIcon })
        icon->setIconColour (iconColour);

    // The loop above has just reset the colour, so the highlight is put back while this pop-up's
    // own learn runs. The timer runs from learnClicked to stopLearnDisplay.
    if (midiControl.getLearnParameter() == parameter && isTimerRunning())
        midiIcon.setIconColour (findColour (UiColourIds::popupIcon));

    const auto hintColour = findColour (UiColourIds::secondaryText);
    rangeLabel.setColour (juce::Label::textColourId, hintColour);
    controllerHint.setColour (juce::Label::textColourId, hintColour);

    detailsButton.setColour (UiColourIds::iconButtonNormal, findColour (UiColourIds::popupIcon));
    detailsButton.setColour (UiColourIds::iconButtonNormalOn, findColour (UiColourIds::popupIcon));
    detailsButton.setColour (UiColourIds::iconButtonOver, findColour (UiColourIds::popupIconOver));
    detailsButton.setColour (UiColourIds::iconButtonOverOn, findColour (UiColourIds::popupIconOver));

    styleAsDefaultButton (okButton);
}

//==============================================================================
void ParameterInfo::parameterValueChanged (Parameter*)
{
    // Automation may move the parameter while the user types; the typing is kept, and
    // valueFieldFocusLost brings the display up to date afterwards.
    if (! hasFocusWithin (valueEditor))
        updateValueText();
}

void ParameterInfo::buttonClicked (juce::Button* button)
{
    if (button == &learnButton)
        learnClicked();
    else if (button == &clearButton)
        clearClicked();
    else if (button == &okButton)
        okClicked();
    else if (button == &cancelButton)
        cancelClicked();
    else if (button == &detailsButton)
    {
        // The button has already flipped its toggle state when this arrives, so the layout reads
        // the new form. The owner then places the pop-up again at its new size.
        updateLayout();
        tellListeners (&Listener::showParameterInfo);
    }
}

void ParameterInfo::timerCallback()
{
    // During learn this shows a newly found controller in the field within about 50 ms.
    updateControllerText();
}

//==============================================================================
void ParameterInfo::valueFieldFocusGained()
{
    // Swaps the display text for the editable one, which can differ from it.
    loadEditableValue();
    rangeLabel.setVisible (true);
    updateLayout();
}

void ParameterInfo::valueFieldFocusLost()
{
    valueEditor.setWantsKeyboardFocus (false);
    // Text that was not confirmed with Return is dropped here and replaced by the parameter's
    // present value.
    updateValueText();
    valueEditor.setHighlightedRegion ({});
    rangeLabel.setVisible (false);
    updateLayout();
}

void ParameterInfo::valueFieldReturn()
{
    // Taken first, since reading clears the flag and it must not linger until a later Return.
    const auto withCommand = valueEditor.takeCommandReturn();
    const auto typed = valueEditor.getText();

    // Return on untouched text sets nothing, so a value whose shown text is rounded is not altered
    // by merely confirming it.
    if (typed != lastValueText)
        applyTypedValue (typed);

    // Reads back what the parameter accepted, which may differ from what was typed.
    loadEditableValue();
    updateLayout();

    if (! withCommand)
        tellListeners (&Listener::parameterInfoValueEntered);
}

void ParameterInfo::applyTypedValue (const juce::String& text)
{
    auto& history = plugin.getUndoHistory();
    const auto index = parameter->getIndex();
    auto* linked = parameterManager.getLinkedParameter (index);
    // Decided once up front, so that switching the recording on and off stays paired. Without
    // recording the value is still set, but no undo step is made.
    const auto recording = plugin.isUndoEnabled() && ! history.isReplaying() && ! history.isExcluded (index);
    // Old and new values are compared as precise text; both old texts must be taken before the
    // gesture changes anything.
    const auto oldText = parameter->getPreciseValueText();
    const auto linkedOldText = linked != nullptr ? linked->getPreciseValueText() : juce::String();

    if (recording)
    {
        // Pending work from before is flushed first, so it does not get mixed into this step.
        history.flushPendingAction();
        history.setGestureRecording (true, index);
    }

    parameter->beginGesture();
    parameterManager.setValueFromTypedText (parameter, text);
    const auto newText = parameter->getPreciseValueText();

    // The linked parameter follows only a real change, and still inside the gesture, so both
    // changes end up in one undo step.
    if (newText != oldText)
        parameterManager.syncLinkedParameter (index);

    parameter->endGesture();

    if (! recording)
        return;

    const auto linkedNewText = linked != nullptr ? linked->getPreciseValueText() : juce::String();
    const auto linkedChanged = linked != nullptr && linkedNewText != linkedOldText;

    // A step is also made when this parameter's own text stayed the same but the linked one or the
    // pending list changed.
    if (newText != oldText || linkedChanged || ! history.getPendingChanges().isEmpty())
    {
        auto action = std::make_unique<ParameterChangeAction> (parameterManager, ParameterSnapshot { index, oldText },
                                                               ParameterSnapshot { index, newText });

        if (linkedChanged)
            action->setLinkedChange ({ linked->getIndex(), linkedOldText }, { linked->getIndex(), linkedNewText });

        // The action must hold the pending changes before it is handed over; perform then receives
        // the released pointer.
        history.movePendingChangesInto (*action);
        history.perform (action.release());
    }
    else
    {
        history.getPendingChanges().clearQuick();
    }

    // Reached from both branches, after the pending changes have been moved or cleared.
    history.setGestureRecording (false);
}

//==============================================================================
void ParameterInfo::controllerFieldFocusGained()
{
    // Remembers what Escape and Cancel go back to. While OK is visible the value is left alone:
    // after Clear, savedController holds what assign returned, and reading the controller again
    // would replace it with the cleared state.
    if (! editingController && ! okButton.isVisible())
        savedController = midiControl.findController (parameter);

    editingController = true;
    const auto controller = midiControl.findController (parameter);
    // Bare digits for editing, without the "#" of the display form; empty when no controller is
    // assigned.
    controllerEditor.setText (controller >= 0 ? juce::String (controller) : juce::String(), false);
    controllerEditor.selectAll();
    controllerHint.setVisible (true);
    updateLayout();
}

void ParameterInfo::controllerFieldFocusLost()
{
    controllerEditor.setWantsKeyboardFocus (false);

    // A click on OK or Cancel follows this focus loss; that click decides what becomes of the typing.
    if (editingController && (okButton.isMouseOver (false) || cancelButton.isMouseOver (false)))
        return;

    editingController = false;
    // The tidying waits for the message queue, so that a focus that comes straight back is noticed
    // and the field left alone. The safe pointer covers a pop-up deleted in the meantime.
    // Unconfirmed digits are overwritten by the assigned controller.
    juce::MessageManager::callAsync (
        [safeThis = juce::Component::SafePointer<ParameterInfo> (this)]
        {
            if (safeThis == nullptr || safeThis->editingController || hasFocusWithin (safeThis->controllerEditor))
                return;

            safeThis->controllerHint.setVisible (false);
            safeThis->updateControllerText();
            safeThis->updateLayout();
        });
}

void ParameterInfo::controllerFieldReturn()
{
    const auto withCommand = controllerEditor.takeCommandReturn();
    applyTypedController();
    editingController = false;

    if (! withCommand)
        tellListeners (&Listener::parameterInfoValueEntered);
}

void ParameterInfo::controllerFieldEscape()
{
    // Goes back to the controller remembered in savedController, even if Return has assigned
    // another since.
    midiControl.assign (parameter, savedController);
    editingController = false;
}

void ParameterInfo::applyTypedController()
{
    const auto typed = controllerEditor.getText().trim();
    // An empty field takes the controller away (-1). "12" gives 12, while "999" is cut to
    // numControllers - 1.
    midiControl.assign (parameter,
                        typed.isEmpty() ? -1 : juce::jmin (typed.getIntValue(), MidiControl::numControllers - 1));
}

void ParameterInfo::hostAutomationToggled()
{
    if (hostAutomationToggle.getToggleState())
        plugin.assignParameterToFreeHostSlot (parameter, true);
    else
        plugin.removeParameterFromHostSlot (parameter);

    // The layout asks the plug-in for the slot again, so the slot row appears or goes with the
    // actual assignment.
    updateLayout();
}

//==============================================================================
void ParameterInfo::learnClicked()
{
    // Leaving the fields first ends any typing, whose text is dropped. The learn must start before
    // setEditMode, which locks the fields only if it finds a learn parameter.
    valueEditor.giveAwayKeyboardFocus();
    controllerEditor.giveAwayKeyboardFocus();
    midiControl.startLearn (parameter);
    midiIcon.setIconColour (findColour (UiColourIds::popupIcon));
    setEditMode (true);
    startTimer (50);
}

void ParameterInfo::clearClicked()
{
    // The controller is taken away at once, not on OK. The value returned by assign is kept for
    // Cancel.
    savedController = midiControl.assign (parameter, -1);
    updateControllerText();
    setEditMode (true);
}

void ParameterInfo::okClicked()
{
    // Three cases end here: a running learn is accepted, typed digits are applied, and after a
    // plain Clear nothing is left to do.
    if (midiControl.getLearnParameter() != nullptr)
    {
        midiControl.endLearn (true);
        stopLearnDisplay();
    }
    else if (editingController)
    {
        applyTypedController();
    }

    editingController = false;
    controllerHint.setVisible (false);
    updateControllerText();
    // The learn must have ended by now, or the fields would stay locked. updateLayout comes after
    // it because it reads okButton's visibility.
    setEditMode (false);
    updateLayout();
    tellListeners (&Listener::parameterInfoConfirmed);
}

void ParameterInfo::cancelClicked()
{
    if (midiControl.getLearnParameter() != nullptr)
    {
        midiControl.endLearn (false);
        stopLearnDisplay();
    }
    else
    {
        midiControl.assign (parameter, savedController);
    }

    // Reset before the focus is given away; otherwise controllerFieldFocusLost would return early
    // with the mouse over Cancel and skip its tidying.
    editingController = false;
    controllerEditor.giveAwayKeyboardFocus();
    controllerHint.setVisible (false);
    updateControllerText();
    setEditMode (false);
    updateLayout();
}

void ParameterInfo::stopLearnDisplay()
{
    midiIcon.setIconColour (findColour (UiColourIds::mainText));
    stopTimer();
}

//==============================================================================
void ParameterInfo::updateControllerText()
{
    const auto controller = midiControl.findController (parameter);
    // Controller 7 shows as "#7", none as "# ---". The false argument keeps the editor from
    // reporting a text change.
    controllerEditor.setText (controller >= 0 ? "#" + juce::String (controller) : juce::String ("# ---"), false);
}

void ParameterInfo::updateValueText()
{
    valueEditor.setText (withCommas (Parameter::formatValueText (*parameter)), false);
}

void ParameterInfo::loadEditableValue()
{
    // Kept in exactly the form put into the field, so valueFieldReturn can tell by comparison
    // whether anything was typed.
    lastValueText = withCommas (parameterManager.getEditableValueText (parameter));
    valueEditor.setText (lastValueText, false);
    valueEditor.setCaretPosition (0);
    valueEditor.selectAll();
}

void ParameterInfo::setEditMode (bool on)
{
    // Learn and Cancel share one place and Clear and OK the other, so swapping the pairs needs no
    // new layout. The details toggle is locked meanwhile, which keeps OK and Cancel from being
    // folded away.
    learnButton.setVisible (! on);
    clearButton.setVisible (! on);
    okButton.setVisible (on);
    cancelButton.setVisible (on);
    detailsButton.setEnabled (! on);
    updateEnablement();
}

void ParameterInfo::updateEnablement()
{
    // While a learn runs, both fields are read-only, their pencils hidden and the host switch
    // disabled.
    const auto learning = midiControl.getLearnParameter() != nullptr;
    controllerEditor.setReadOnly (learning);
    controllerEditIcon.setVisible (! learning);

    const auto typeable = ! learning && parameterManager.acceptsTypedValue (parameter);
    valueEditor.setReadOnly (! typeable);
    valueEditIcon.setVisible (parameterManager.isValueEditable (parameter) && typeable);

    hostAutomationToggle.setEnabled (! learning);
    hostAutomationLabel.setEnabled (! learning);

    // A field takes the focus only from a click, never from the pop-up being shown or tabbed through.
    for (auto* field : { &valueEditor, &controllerEditor })
        if (! hasFocusWithin (*field))
            field->setWantsKeyboardFocus (false);
}

void ParameterInfo::updateLayout()
{
    const auto expanded = detailsButton.getToggleState();
    controllerLabel.setVisible (expanded);
    learnButton.setVisible (expanded && ! okButton.isVisible());
    clearButton.setVisible (expanded && ! okButton.isVisible());
    // Settles which pencils are visible before placeEditIcon, which skips hidden ones.
    updateEnablement();

    // The hint rows depend on the actual focus, so they come and go as focus handlers call this
    // method.
    const auto valueHint = hasFocusWithin (valueEditor) && rangeLabel.getText().isNotEmpty();
    const auto controllerHintShown = hasFocusWithin (controllerEditor) && controllerHint.getText().isNotEmpty();

    // Sets the label's height, which becomes the first row's height below.
    nameLabel.fitToWidth (nameWidth);

    const auto hostSlot = plugin.getHostSlotOfParameter (parameter);
    // Slots count from 0 in the plug-in and from 1 on screen: slot 0 reads "Host Parameter Slot:
    // 1".
    hostSlotLabel.setText (hostSlot >= 0 ? "Host Parameter Slot: " + juce::String (hostSlot + 1) : juce::String(),
                           juce::dontSendNotification);

    using Px = juce::Grid::Px;
    using Margin = juce::GridItem::Margin;
    juce::Grid grid;
    grid.columnGap = Px (columnGap);
    grid.rowGap = Px (rowGap);
    grid.templateColumns = { juce::Grid::TrackInfo (Px (iconColumnWidth)), juce::Grid::TrackInfo (juce::Grid::Fr (1)) };
    grid.autoRows = grid.autoColumns = juce::Grid::TrackInfo (juce::Grid::Fr (1));
    grid.autoFlow = juce::Grid::AutoFlow::row;

    // Adds a row's height and its items together. Items are placed in order, so each row must fill
    // both columns, with one spanning item or two single ones; otherwise later items slide into
    // the wrong row.
    const auto addRow = [&grid] (float height, std::initializer_list<juce::GridItem> items)
    {
        grid.templateRows.add (juce::Grid::TrackInfo (Px (height)));

        for (const auto& item : items)
            grid.items.add (item);
    };

    const auto separatorHeight = (float) valueSeparator.getPreferredHeight();
    const auto hintItem = [] (juce::Component& hint) { return both (hint).withMargin (Margin (0, 0, 0, 10)); };

    addRow ((float) nameLabel.getHeight(), { juce::GridItem (parameterIcon), juce::GridItem (nameLabel) });

    if (valueEditor.isVisible())
        addRow ((float) rowHeight, { both (valueEditor) });

    if (valueHint)
        addRow (hintRowHeight, { hintItem (rangeLabel) });

    addRow (separatorHeight, { both (valueSeparator) });

    if (expanded)
    {
        addRow (20.0f, { juce::GridItem (midiIcon).withMargin (Margin (2)), juce::GridItem (controllerLabel) });
        addRow ((float) rowHeight, { both (controllerEditor) });

        if (controllerHintShown)
            addRow (hintRowHeight, { hintItem (controllerHint) });

        addRow ((float) (buttonHeight + 5), { both (buttonBox).withMargin (Margin (5, 0, 0, 0)) });
    }
    else
    {
        // In the compact form the controller field sits beside the icon, in place of the label.
        addRow ((float) rowHeight,
                { juce::GridItem (midiIcon).withMargin (Margin (2)), juce::GridItem (controllerEditor) });

        if (controllerHintShown)
            addRow (hintRowHeight, { hintItem (controllerHint) });
    }

    // The box has no grid row in the compact form, so it must be hidden or it would stay at its
    // old place.
    buttonBox.setVisible (expanded);

    if (showsHostAutomation)
    {
        addRow (separatorHeight, { both (hostSeparator) });
        // The negative left margin lets the switch reach 6 pixels out of its column.
        addRow (18.0f, { juce::GridItem (hostAutomationToggle).withMargin (Margin (0, 0, 0, -6)),
                         juce::GridItem (hostAutomationLabel) });

        // The empty item fills the icon column, so the slot text lines up under the switch's
        // label.
        if (hostSlot >= 0)
            addRow (18.0f, { juce::GridItem(), juce::GridItem (hostSlotLabel) });
    }

    hostSeparator.setVisible (showsHostAutomation);
    hostSlotLabel.setVisible (showsHostAutomation && hostSlot >= 0);

    addRow (separatorHeight, { both (bottomSeparator) });
    // The arrow reaches 5 pixels up into the gap above its 10-pixel row.
    addRow (10.0f, { both (detailsButton).withMargin (Margin (-5, 0, 0, 0)) });

    // Rows have fixed pixel heights, so layoutHeight is just a frame to lay out in; the real
    // height is set at the end.
    grid.performLayout ({ margin, margin, width - 2 * margin, layoutHeight - 2 * margin });

    // Clear and OK sit at the box's right edge, Learn and Cancel at its left.
    const auto rightX = width - buttonWidth - 2 * margin;
    // Positions are relative to buttonBox: 214 - 95 - 16 = 103, and 103 + 95 = 198 is the box's
    // full width.
    clearButton.setTopLeftPosition (rightX, 0);
    okButton.setTopLeftPosition (rightX, 0);
    learnButton.setTopLeftPosition (0, 0);
    cancelButton.setTopLeftPosition (0, 0);

    placeEditIcon (valueEditIcon, valueEditor);
    placeEditIcon (controllerEditIcon, controllerEditor);

    // The details button is the last row, so its bottom edge decides the height.
    setSize (width, detailsButton.getBottom() + margin);
}

void ParameterInfo::placeEditIcon (Icon& icon, const juce::Component& field)
{
    if (! icon.isVisible())
        return;

    // Centred vertically, 8 being half the icon size. A field ending at x = 206 puts the icon from
    // 185 to 201.
    icon.setBounds (field.getRight() - editIconInset - editIconSize, field.getY() + field.getHeight() / 2 - 8,
                    editIconSize, editIconSize);
}

void ParameterInfo::tellListeners (void (Listener::*callback) (ParameterInfo&))
{
    // The checker notices when a listener has deleted this component and stops the round. Callers
    // must not touch any member after this returns.
    const juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [this, callback] (Listener& l) { (l.*callback) (*this); });
}
