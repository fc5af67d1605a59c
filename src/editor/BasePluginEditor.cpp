/*
 * Runs a plug-in's editor: it installs skin panels, routes their controls and the parameters'
 * changes to actions and to the undo recorder, and saves and restores the editor's state. A skin
 * change starts in setChosenSkin, which notes the choice; handleAsyncUpdate or editorAttached then
 * starts the loader, and internalSkinChange puts the finished panel in and binds its controls. The
 * GUI is built late, by buildGui, at the first attach or the first action that needs it. State
 * that arrives earlier waits in pendingState and is applied at the end of the build. The empty
 * methods, such as editorInitialized and skinChanged, are hooks called at fixed points of these
 * sequences.
 */
#include "editor/BasePluginEditor.h"

#include "content/ContentSource.h"
#include "core/BasePlugin.h"
#include "core/ContentSlots.h"
#include "core/parameters/ParameterManager.h"
#include "skin/ImgAnim.h"
#include "skin/ImgButton.h"
#include "skin/Panel.h"
#include "skin/Skin.h"
#include "ui/ProgressAlert.h"
#include "ui/TimeLimitedAlert.h"

namespace
{
// Saved states contain these names, so changing one makes setStateXml miss what was written under
// the old one.
const juce::Identifier browsersTag { "Browsers" }, skinTag { "Skin" }, themeAttribute { "theme" },
    nameAttribute { "name" };
constexpr int sizeQuestionSeconds = 15, tooltipDelayMs = 400;

/** The parameters that a momentary skin button presses to make the editor act: About and the preset buttons. */
bool isActionParameter (const Parameter& parameter)
{
    const auto index = parameter.getIndex();
    // The preset parameters are tested as one range, so their indices must stay consecutive, from
    // previous to save.
    return index == ParameterManager::aboutIndex ||
           (index >= ParameterManager::presetPreviousIndex && index <= ParameterManager::presetSaveIndex);
}
} // namespace

// Sets up only callbacks, the parameter listener and a first size. Skins, look and feel and
// browser wait for buildGui, and the callbacks on the plug-in's slots for initializeEditor.
BasePluginEditor::BasePluginEditor (BasePlugin& pluginToUse)
    : FrontWindow (static_cast<juce::Component&> (*this)), plugin (pluginToUse),
      isHostAbletonLive (juce::PluginHostType().isAbletonLive()), undoRecorder (pluginToUse),
      undoRedoControls (pluginToUse)
{
    undoRecorder.onParameterReset = [this] (Parameter* parameter) { parameterWasReset (parameter); };
    undoRecorder.onSampleLoadReplayed = [this] (int sampleSlot) { sampleSlotChanged (sampleSlot); };
    // A replayed load changes the slot's content, so the browser's selection must follow. Passing
    // true clears the selection when the browser does not find the item, instead of leaving the
    // old one marked.
    undoRecorder.onContentLoadReplayed = [this] (int slot) { selectLoadedItem (slot, true); };
    skinSizeQuestionNotification.onNotify = [this] { showSkinSizeQuestion(); };
    // A dialog left open keeps the keys when the editor comes back in a host's window, which does not have them.
    shownAgainWatcher.onInView = [this] { takeKeysIntoWindow(); };

    // The notices are asynchronous: by the time parameterChanged runs, the parameter may already
    // have another value. takePress makes up for that with momentary buttons.
    plugin.getParameterManager().addAsyncListenerToAll (this);
    // Gives the editor a size before any skin exists; createGenericPresetBrowser derives the
    // browser's size from it during the build.
    setEditorSize (defaultWidth, defaultHeight);
}

BasePluginEditor::~BasePluginEditor()
{
    // A skin load that is still queued must not reach handleAsyncUpdate while the members it uses
    // are being taken down.
    cancelPendingUpdate();
    // Dialogs go before the stack closes: taken off the editor, a dialog would look for colours it no longer has.
    skinAlert.reset();
    skinSizeQuestion.reset();
    damagedFilesAlert.close();
    settingsMenu.closeDialog();
    closeAll();
    removeAllChildren();
    plugin.getParameterManager().removeAsyncListenerFromAll (this);
    contentBrowser.reset();

    // The plug-in outlives the editor: nothing may call back into it afterwards.
    auto& slots = plugin.getContentSlots();
    slots.onBeforeContentLoad = nullptr;
    slots.onAfterContentLoad = nullptr;
    plugin.getSampleSlots().onSampleLoaded = nullptr;

    // Components only refer to a look and feel and do not own it, so it is detached here, before
    // the lookAndFeel member is destroyed.
    setLookAndFeel (nullptr);
}

//==============================================================================
void BasePluginEditor::initializeEditor()
{
    // These lambdas hold a plain pointer to the editor. The destructor clears the same three
    // callbacks, so one added here needs its reset there.
    auto& slots = plugin.getContentSlots();
    slots.onBeforeContentLoad = [this] (int slot) { undoRecorder.beforeContentLoad (slot); };
    slots.onAfterContentLoad = [this] (int slot) { undoRecorder.afterContentLoad (slot); };
    plugin.getSampleSlots().onSampleLoaded = [this] (int sampleSlot, const SampleDesc& oldDesc,
                                                     const SampleDesc& newDesc,
                                                     const juce::Array<ParameterSnapshot>& oldValues)
    { undoRecorder.sampleLoaded (sampleSlot, oldDesc, newDesc, oldValues); };
}

// Runs its body once, whoever calls first: editorAttached, a skin that arrives in
// internalSkinChange, or an action in onParameterChanged. Passing true only adds an early start on
// the chosen skin's images; the loading itself is left to the caller.
void BasePluginEditor::buildGui (bool forWindow)
{
    // A host's first window builds it on the host's thread, which holds the plug-in's own message thread off.
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    if (guiBuilt)
        return;

    // Set at the start, so a call that comes back here during the build returns at once instead of
    // building twice.
    guiBuilt = true;

    lookAndFeel = std::make_unique<DefaultLookAndFeel>();
    lookAndFeel->setGuiScale (getScaleStorage());
    setLookAndFeel (lookAndFeel.get());
    tooltipWindow = std::make_unique<juce::TooltipWindow> (this, tooltipDelayMs);
    tooltipWindow->setOpaque (false);

    guiTheme->setTheme (getGuiTheme());
    discoverSkins();

    // The default is chosen first and the kept skins after it, so a kept choice wins when the
    // catalogue can supply it and the default stays when it cannot. On the first attach these
    // calls only note the choice, since attached is still false.
    if (skinCatalogue.contains (defaultSkin))
        setChosenSkin (defaultSkin, false, false, false);
    else
        showSkinAlert ("Skin error", "Plugin skins not found in directory:\n" +
                                         skinCatalogue.getFolder().getFullPathName() + "\nPlease reinstall to repair.");

    for (const auto& skin : pendingState.getSkins())
        selectSkin (skin);

    // The window loads the chosen skin next: its images decode while the browser reads the fonts.
    if (forWindow && skinCatalogue.contains (chosenSkin))
        skinLoader.prepare (chosenSkin);

    if (plugin.hasPresets())
        createGenericPresetBrowser();

    // The hook comes before the pending state, so that browsers it creates already exist when
    // setBrowsersState looks for them.
    editorInitialized();
    applyPendingState();
    sendLookAndFeelChange();
}

// Does for a state that came before the GUI what the end of setStateXml does for a later one, in
// the same order: the browsers' states, then the selection of the loaded item, then stateRestored.
void BasePluginEditor::applyPendingState()
{
    for (const auto& browsers : pendingState.getBrowserStates())
        setBrowsersState (browsers);

    if (pendingState.hasElements())
    {
        // Passing false keeps the selection that the browser's own state brought back when the
        // loaded item is not found in it.
        selectLoadedItem (0, false);
        stateRestored();
    }

    pendingState.clear();
}

void BasePluginEditor::editorAttached()
{
    if (attached)
        return;

    buildGui (true);
    // Set between the build and the load: the skin choices made in buildGui then trigger no
    // asynchronous load, and the final choice is loaded once, below.
    attached = true;

    if (getInstalledSkin() != chosenSkin)
        loadChosenSkin (false);

    startTimer (timerIntervalMs);
}

// Returns whether the value differs from the stored one, not whether it was applied: before the
// first restored state it is only stored, and setStateXml applies it.
bool BasePluginEditor::setDisplayScale (float newScale)
{
    if (juce::approximatelyEqual (newScale, displayScale))
        return false;

    displayScale = newScale;

    // Until a state was restored, the restore applies it.
    if (stateRestoredOnce)
        applyGuiScale (newScale);

    return true;
}

// Shrinks the editor by the inverse of the scale, limited to 1 to 4. With 1.5 the transform is 1 /
// 1.5, so a panel 1200 wide covers 800 units of its parent; 0.5 is raised to 1 and changes nothing
// in size.
void BasePluginEditor::applyGuiScale (float newScale)
{
    const auto clamped = juce::jlimit (1.0f, 4.0f, newScale);

    if (juce::approximatelyEqual (clamped, appliedScale))
        return;

    previousAppliedScale = appliedScale;
    appliedScale = clamped;
    setTransform (juce::AffineTransform::scale (1.0f / appliedScale));
}

// editorSizeChanged follows a real change only: a new skin with the same dimensions as the old one
// does not cause it.
void BasePluginEditor::setEditorSize (int width, int height)
{
    if (width == getWidth() && height == getHeight())
        return;

    setSize (width, height);
    editorSizeChanged();
}

void BasePluginEditor::notifyStateChanged()
{
    // Live takes the notice for a change of the project and asks to save it on every preset load.
    if (isHostAbletonLive || onProcessorChanged == nullptr)
        return;

    onProcessorChanged (juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true));
}

//==============================================================================
void BasePluginEditor::discoverSkins()
{
    skinCatalogue.discover (SkinCatalogue::getSkinsFolder (plugin));

    SkinCatalogue::Preferences preferences;
    preferences.defaultTheme = getDefaultThemeName();
    preferences.referenceWidth = getReferenceWidth();
    preferences.aspectRatio = getGuiAspectRatio();
    // buildGui still checks the result against the catalogue before it uses it, and shows an alert
    // if it is not there.
    defaultSkin = skinCatalogue.chooseDefault (SkinCatalogue::findPrimaryScreen(), preferences);
}

// Returned by value under the lock that internalSkinChange writes with, so a caller on another
// thread gets a theme and a size that belong together.
BasePluginEditor::SkinDesc BasePluginEditor::getInstalledSkin() const
{
    const juce::ScopedLock lock (installedSkinLock);
    return installedSkin;
}

// Keeps the choice and its two flags until a load picks them up. Once attached, it queues the load
// through the async updater, which merges repeated triggers: three choices made before the update
// runs lead to one load, of the last. Without force, choosing the installed skin does nothing.
void BasePluginEditor::setChosenSkin (const SkinDesc& desc, bool force, bool shouldAskToKeepSize, bool isRestoring)
{
    if (! force && desc == getInstalledSkin())
        return;

    chosenSkin = desc;
    askToKeepSize = shouldAskToKeepSize;
    restoring = isRestoring;

    if (attached)
        triggerAsyncUpdate();
}

void BasePluginEditor::changeSkin (const SkinDesc& desc)
{
    // This is the path that asks afterwards whether to keep the new size. A skin that the
    // catalogue lacks is ignored here, whereas selectSkin falls back to the default theme.
    if (skinCatalogue.contains (desc))
        setChosenSkin (desc, false, true, false);
}

void BasePluginEditor::selectSkin (SkinDesc desc)
{
    // The size is kept and only the theme is replaced: a wanted "Dark" in size "Large" that is not
    // found becomes "Default" in "Large". If that is missing too, the choice made before stays.
    if (! skinCatalogue.contains (desc))
        desc = SkinDesc (getDefaultThemeName(), desc.size);

    if (skinCatalogue.contains (desc))
        setChosenSkin (desc, false, false, false);
}

void BasePluginEditor::loadChosenSkin (bool asynchronous)
{
    // The browser must not stay open over a GUI that is being taken down, nor keep an edit that it would lose.
    if (contentBrowser != nullptr)
        contentBrowser->hide (false);

    skinAlert.reset();
    // Windows are closed and the hook is called before the loader starts, while the old panel and
    // its controls are still installed.
    closeAll();
    skinAboutToChange();
    skinLoader.start (chosenSkin, asynchronous, restoring);
}

// Installs a loaded skin, or reports why it could not be loaded. The panel moves into skinPanel,
// but the skin object is destroyed when this method returns, so controls must be looked up in here
// and the methods that receive it must not keep a reference to it.
void BasePluginEditor::internalSkinChange (const SkinDesc& desc, const juce::File& file, std::unique_ptr<Skin> skin,
                                           std::unique_ptr<Panel> panel)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    buildGui();

    if (skin == nullptr || panel == nullptr)
    {
        // The installed skin stays, and so does the question it would have asked.
        askToKeepSize = false;
        // Without a skin object there is nobody to ask for the reason, hence the fixed text; with
        // a skin but no panel, the skin's own error is shown.
        const auto error = skin == nullptr ? juce::String ("Internal error.") : skin->getLastError();
        showSkinAlert ("Skin loading error", error + "\n" + file.getFullPathName());
        return;
    }

    {
        const juce::ScopedLock lock (installedSkinLock);
        // Kept for the size question: its cancel button goes back to this skin in
        // alertWindowAnswer.
        previousSkin = installedSkin;
        installedSkin = desc;
    }

    // The recorder is handed controllers of the panel through the interaction callbacks, so it
    // hears of the exchange while the old panel still exists.
    undoRecorder.controlsReplaced();

    if (skinPanel != nullptr)
        removeChildComponent (skinPanel.get());

    // These point to controls of the old skin, so they are cleared before the assignment below
    // destroys its panel. A new skin may lack any of them, and the pointer then stays null.
    settingsAnim = nullptr;
    settingsButton = nullptr;
    presetNameDisplay = nullptr;
    skinPanel = std::move (panel);
    // Added at the back, behind the browser and dialogs, and still invisible: it is shown only
    // after its controls are bound and prepareToUseSkin has run, so no half-prepared panel is
    // painted.
    addChildComponent (*skinPanel, 0);

    // The scale is the panel's width relative to the reference width. A panel 1800 wide against
    // 1200 gives 1.5, and the about window's 950 x 320 becomes 1425 x 480.
    setScale ((float) skinPanel->getWidth() / (float) getReferenceWidth());
    aboutWindowBounds = juce::Rectangle<float> (0.0f, 0.0f, 950.0f, 320.0f)
                            .transformedBy (juce::AffineTransform::scale (getScale()))
                            .getSmallestIntegerContainer();

    Panel::addControllerListener (skinPanel.get(), this);
    // Passing true also delivers the events of nested controls; mouseEnter and mouseExit need that
    // to notice the settings control.
    skinPanel->addMouseListener (this, true);

    const auto hasSize = skinPanel->getWidth() > 0 && skinPanel->getHeight() > 0;
    setEditorSize (hasSize ? skinPanel->getWidth() : defaultWidth, hasSize ? skinPanel->getHeight() : defaultHeight);

    findStandardControls (*skin);

    if (plugin.isUndoEnabled())
        undoRedoControls.bind (*skin);

    prepareToUseSkin (*skin, desc.size, desc.theme);
    skinPanel->setVisible (true);
    skinChanged();
    sendLookAndFeelChange();

    // The flag is cleared as it is read, so one choice leads to one question at most and a later
    // load does not ask again.
    if (std::exchange (askToKeepSize, false))
        skinSizeQuestionNotification.trigger();
}

void BasePluginEditor::replaceSkinPlaceholder (juce::Component* component, juce::Component* placeholder)
{
    if (component == nullptr || placeholder == nullptr || placeholder->getParentComponent() == nullptr)
        return;

    // The component gets the placeholder's parent as well as its bounds, since bounds are relative
    // to the parent. The placeholder is hidden, not removed, and the component's owner does not
    // change.
    component->setBounds (placeholder->getBounds());
    placeholder->getParentComponent()->addAndMakeVisible (component);
    placeholder->setVisible (false);
}

void BasePluginEditor::findStandardControls (Skin& skin)
{
    // The same name is looked up as two types, so a skin can offer the settings control as an
    // animation or as a button. Each pointer may be null, and every use tests it.
    settingsAnim = skin.findComponent<ImgAnim> ("Settings");
    settingsButton = skin.findComponent<ImgButton> ("Settings");
    presetNameDisplay = skin.findComponent<PresetNameDisplay> ("PresetName");

    if (settingsButton != nullptr)
    {
        settingsButton->setTriggeredOnMouseDown (true);
        settingsButton->onClick = [this] { showSettingsMenu(); };
    }

    if (settingsAnim != nullptr)
        settingsAnim->onClick = [this] { showSettingsMenu(); };

    if (presetNameDisplay != nullptr)
    {
        presetNameDisplay->addListener (this);
        presetNameDisplay->enabledActions |= PresetNameDisplay::initAction | PresetNameDisplay::reloadAction;

        auto& manager = plugin.getParameterManager();
        // The capture by reference outlives this method because manager refers to the plug-in's
        // own object, not to a local copy.
        presetNameDisplay->onPreviousSecondaryClick = [this, &manager]
        { showParameterInfoFor (manager.getParameter (ParameterManager::presetPreviousIndex), presetNameDisplay); };
        presetNameDisplay->onNextSecondaryClick = [this, &manager]
        { showParameterInfoFor (manager.getParameter (ParameterManager::presetNextIndex), presetNameDisplay); };
    }
}

// Tells whether a momentary button was pressed, and uses the press up. If a press sets the value
// to on and the release sets it to off before the asynchronous notice arrives, the value alone
// reads off, but the index noted by controllerValueChanged still gives true. Asked again, it gives
// false, so one press acts once.
bool BasePluginEditor::takePress (const Parameter& parameter)
{
    const auto wasPressed = pressesToDeliver.contains (parameter.getIndex());
    pressesToDeliver.removeValue (parameter.getIndex());
    return wasPressed || parameter.getBoolValue();
}

void BasePluginEditor::showSkinAlert (const juce::String& title, const juce::String& message)
{
    skinAlert.reset (Vq7::AlertWindow::showMessage (this, title, message, this));
}

void BasePluginEditor::showSkinSizeQuestion()
{
    // Reset first, because assigning alone would create the new question while the old one is
    // still open.
    skinSizeQuestion.reset();
    skinSizeQuestion = std::make_unique<Vq7::TimeLimitedAlert> (
        this, "GUI was changed", "Do you want to keep this settings?\n\nPrevious ones will be restored in",
        sizeQuestionSeconds, this);
}

void BasePluginEditor::showSettingsMenu()
{
    settingsMenu.show();
}

void BasePluginEditor::showParameterInfoFor (Parameter* parameter, juce::Component* control)
{
    popups.showParameterInfoFor (parameter, control);
}

void BasePluginEditor::showAboutWindow()
{
    popups.showAboutWindow();
}

void BasePluginEditor::showMissingSamplesWindow (const juce::Array<SampleDesc>& samples, bool showDontShowAgain)
{
    popups.showMissingSamplesWindow (samples, showDontShowAgain);
}

void BasePluginEditor::resetControllerToDefault (Parameter* parameter)
{
    undoRecorder.resetToContentValue (parameter);
}

//==============================================================================
void BasePluginEditor::parameterChanged (Parameter* parameter)
{
    // Notices that arrive while a skin is loading are not acted on.
    if (parameter != nullptr && ! skinLoader.isBusy())
        onParameterChanged (*parameter);
}

void BasePluginEditor::onParameterChanged (Parameter& parameter)
{
    const auto index = parameter.getIndex();
    const auto inSlot = [this, index] (int slot) { return plugin.getContentSlotRanges (slot).contains (index); };

    if (inSlot (0) || inSlot (ContentSlots::notPresetableSlot) || inSlot (ContentSlots::editorStateSlot) ||
        index == BasePlugin::realtimeQualityIndex || index == BasePlugin::offlineQualityIndex)
        notifyStateChanged();
    else if (index == ParameterManager::aboutIndex && takePress (parameter))
    {
        // Switched off again so that the next press is a change. A notice caused by this finds
        // neither a noted press nor an on value, so it does not open the window again.
        parameter.setBoolValue (false, true);
        buildGui();
        showAboutWindow();
    }

    // The preset buttons of a skin act like the preset-name display's actions, on their press only.
    static constexpr int presetActions[] = { PresetNameDisplay::previousAction,    PresetNameDisplay::nextAction,
                                             PresetNameDisplay::nameClickedAction, PresetNameDisplay::initAction,
                                             PresetNameDisplay::reloadAction,      PresetNameDisplay::saveAction };

    if (index >= ParameterManager::presetPreviousIndex && index <= ParameterManager::presetSaveIndex &&
        takePress (parameter))
    {
        // The table must follow the order of the parameter indices: presetPreviousIndex gives
        // entry 0, and presetSaveIndex has to be 5 higher to reach saveAction.
        const auto action = presetActions[index - ParameterManager::presetPreviousIndex];

        // Browsing acts through the browser, which a plug-in whose window never opened has not built yet.
        if (action != PresetNameDisplay::initAction && action != PresetNameDisplay::reloadAction)
            buildGui();

        // A skin without a name display still works here: null is passed, and presetNameAction
        // compares it with the same null member.
        presetNameAction (presetNameDisplay, action);
    }
}

void BasePluginEditor::controllerInteractionStarted (ParameterController* controller)
{
    undoRecorder.interactionStarted (controller);
}

void BasePluginEditor::controllerValueChanged (ParameterController* controller)
{
    if (controller == nullptr)
        return;

    undoRecorder.valueChanged (controller->getParameter());

    // Only the on value is noted, as the release must not count as a second press. The index waits
    // here until takePress removes it.
    if (const auto* parameter = controller->getParameter();
        parameter != nullptr && isActionParameter (*parameter) && parameter->getBoolValue())
        pressesToDeliver.add (parameter->getIndex());
}

void BasePluginEditor::controllerGestureStarted (ParameterController* controller)
{
    // Gestures and wheel turns are recorded by parameter, so a null controller must be stopped
    // here; the interaction callbacks hand over the controller itself.
    if (controller != nullptr)
        undoRecorder.gestureStarted (controller->getParameter());
}

void BasePluginEditor::controllerGestureEnded (ParameterController* controller)
{
    if (controller != nullptr)
        undoRecorder.gestureEnded (controller->getParameter());
}

void BasePluginEditor::controllerInteractionEnded (ParameterController* controller)
{
    undoRecorder.interactionEnded (controller);
}

void BasePluginEditor::controllerWheelStarted (ParameterController* controller)
{
    if (controller != nullptr)
        undoRecorder.wheelStarted (controller->getParameter());
}

void BasePluginEditor::controllerWheelEnded (ParameterController* controller)
{
    if (controller != nullptr)
        undoRecorder.wheelEnded (controller->getParameter());
}

juce::String BasePluginEditor::formatParameterValue (Parameter& parameter)
{
    return Parameter::formatValueText (parameter);
}

void BasePluginEditor::editorInitialized() {}

// Called once, by the first timer call that finds no skin loading and no about window open. The
// timer itself starts only in editorAttached.
void BasePluginEditor::firstTimerTick()
{
    live = true;
    popups.showPendingMissingSamples();
}

void BasePluginEditor::sampleSlotChanged (int) {}

void BasePluginEditor::presetNameAction (PresetNameDisplay* display, int action)
{
    if (display != presetNameDisplay)
        return;

    auto* browser = getContentBrowserAt (0);

    // Init and reload are handled before the test for a browser because they work without one; the
    // actions after that test all use it.
    if (action == PresetNameDisplay::initAction)
    {
        auto* factory = plugin.getFactoryContentSource (0);

        // The order of the conditions matters: the selection is cleared only after the init preset
        // was really loaded, so a missing source or a failed load leaves it as it was.
        if (factory != nullptr && factory->loadItem (plugin.getInitPresetName()) && browser != nullptr)
            browser->cancelEditAndClearSelection();
    }
    else if (action == PresetNameDisplay::reloadAction)
        plugin.reloadCurrentContent (0);
    else if (browser == nullptr)
        return;
    else if (action == PresetNameDisplay::previousAction)
        browser->selectPrevious();
    else if (action == PresetNameDisplay::nextAction)
        browser->selectNext();
    else if (action == PresetNameDisplay::nameClickedAction)
    {
        if (browser->isVisible())
            browser->hide (false);
        else
            browser->show();
    }
    else if (action == PresetNameDisplay::saveAction)
        browser->showSavePresetWindow (
            plugin.getParameterManager().getParameterText (ParameterManager::presetNameIndex));
}

// Called by the timer with isShowing, except while a skin loads, and by visibilityChanged with
// isVisible, so a hidden editor is reported without waiting for the next timer call.
void BasePluginEditor::guiTick (bool) {}

void BasePluginEditor::timerCallback()
{
    if (skinLoader.isBusy())
        return;

    // The about window holds the first tick back, so a missing-samples notice does not cover it.
    if (! firstTickDone && popups.getAboutWindow() == nullptr)
    {
        firstTimerTick();
        firstTickDone = true;
    }

    // An editor whose window is closed leaves the files to the next one on screen.
    if (isShowing())
        damagedFilesAlert.showNew (*this);

    guiTick (isShowing());
}

void BasePluginEditor::editorSizeChanged() {}

juce::Rectangle<int> BasePluginEditor::getContentArea() const
{
    // Full width but no height, which makes it an empty rectangle at the top edge.
    return getLocalBounds().withHeight (0);
}

void BasePluginEditor::alertWindowAnswer (Vq7::AlertWindow* window, Vq7::AlertWindow::Answer answer)
{
    if (window == nullptr)
        return;

    if (window == skinAlert.get())
    {
        // The reset deletes the alert that window points to, so window must not be used after it,
        // and the method returns at once.
        skinAlert.reset();
        return;
    }

    if (window == skinSizeQuestion.get())
    {
        skinSizeQuestion.reset();

        if (answer == Vq7::AlertWindow::okButton)
            notifyStateChanged();
        else if (answer == Vq7::AlertWindow::cancelButton)
            setChosenSkin (previousSkin, false, false, true);
    }
}

void BasePluginEditor::skinChanged() {}

//==============================================================================
juce::String BasePluginEditor::getStateTagName() const
{
    // createStateXml writes this name and isStateElement compares with it, so setStateXml ignores
    // a state whose element is named otherwise.
    return "Editor";
}

bool BasePluginEditor::isStateElement (const juce::XmlElement& element) const
{
    return element.hasTagName (getStateTagName());
}

std::unique_ptr<juce::XmlElement> BasePluginEditor::createStateXml (bool)
{
    // A project that is saved without its window ever having opened gets the kept state written
    // back, so the skin and browser settings are not lost.
    if (! guiBuilt)
        return pendingState.createXml (getStateTagName(), plugin.createContentStateXml (ContentSlots::editorStateSlot));

    auto element = std::make_unique<juce::XmlElement> (getStateTagName());
    auto* skin = element->createNewChildElement (skinTag);
    // The chosen skin is saved rather than the installed one, so a choice whose load has not
    // finished is not lost.
    skin->setAttribute (themeAttribute, chosenSkin.theme);
    skin->setAttribute (nameAttribute, chosenSkin.size);
    element->addChildElement (plugin.createContentStateXml (ContentSlots::editorStateSlot).release());

    // An editor without browsers writes no element for them.
    if (const auto browsers = getBrowsersState(); browsers.getNumChildren() > 0)
        if (auto xml = browsers.createXml())
            element->addChildElement (xml.release());

    return element;
}

void BasePluginEditor::setStateXml (const juce::XmlElement& element)
{
    if (! isStateElement (element))
        return;

    // From here on setDisplayScale applies new values itself; the value it has stored so far is
    // applied now.
    stateRestoredOnce = true;
    applyGuiScale (displayScale);

    const auto skin = findSkinChoice (element);
    const auto* browsersXml = element.getChildByName (browsersTag);
    // Without a browsers element the tree is invalid, and so is any child looked up in it.
    // setBrowsersState still reaches each browser then, with an invalid tree.
    const auto browsers = browsersXml != nullptr ? juce::ValueTree::fromXml (*browsersXml) : juce::ValueTree();

    if (! guiBuilt)
        pendingState.keep (element, skin, browsers);
    else if (skin.has_value())
        selectSkin (*skin);

    plugin.applyContentStateXml (element.getChildByName ("Preset"), ContentSlots::editorStateSlot);

    // The skin and the browsers wait for the GUI; the editor-state content is the plug-in's and applies at once.
    if (! guiBuilt)
        return;

    setBrowsersState (browsers);
    selectLoadedItem (0, false);
    stateRestored();
}

// No skin element means no choice at all, and the current skin stays; an element without a theme
// means the default theme.
std::optional<SkinDesc> BasePluginEditor::findSkinChoice (const juce::XmlElement& element) const
{
    if (const auto* skin = element.getChildByName (skinTag))
        return SkinDesc (skin->getStringAttribute (themeAttribute, getDefaultThemeName()),
                         skin->getStringAttribute (nameAttribute));

    return std::nullopt;
}

void BasePluginEditor::stateRestored() {}

//==============================================================================
void BasePluginEditor::createGenericPresetBrowser()
{
    if (contentBrowser != nullptr)
        removeChildComponent (contentBrowser.get());

    // The old browser goes before the new one is made, so that the two never exist side by side.
    contentBrowser.reset();
    contentBrowser =
        std::make_unique<ContentBrowser> (*this, 0, ContentBrowser::Resources { "main", "preset", "presets" });
    addChildComponent (*contentBrowser);
    // Nine tenths of the editor's size at this moment, cut to whole pixels: 1000 x 333 gives 900 x
    // 299.
    contentBrowser->setSize ((int) (getWidth() * 0.9), (int) (getHeight() * 0.9));
    contentBrowser->onContentChanged = [this] (ContentBrowser&) { notifyStateChanged(); };
}

juce::ValueTree BasePluginEditor::getBrowsersState()
{
    juce::ValueTree state (browsersTag);

    for (int slot = 0; slot < plugin.getNumContentSlots(); ++slot)
        if (auto* browser = getContentBrowserAt (slot))
            state.appendChild (browser->getState (true), nullptr);

    return state;
}

void BasePluginEditor::setBrowsersState (const juce::ValueTree& state)
{
    // States are matched by the browser's name, not by position, so their order in the saved tree
    // does not matter.
    for (int slot = 0; slot < plugin.getNumContentSlots(); ++slot)
        if (auto* browser = getContentBrowserAt (slot))
            browser->setState (state.getChildWithProperty ("name", browser->getBrowserName()));
}

void BasePluginEditor::selectLoadedItem (int slot, bool clearWhenMissing)
{
    auto* browser = getContentBrowserAt (slot);

    if (browser == nullptr)
        return;

    // The selection is tried in any case; clearing follows only if it fails and the caller asked
    // for it. Undo replays ask for it, restored states do not.
    if (! browser->selectItem (plugin.getContentSlots().getItemAttributes (slot), false) && clearWhenMissing)
        browser->cancelEditAndClearSelection();
}

//==============================================================================
int BasePluginEditor::getGuiTheme() const
{
    return 1;
}

bool BasePluginEditor::isGuiMenuEnabled() const
{
    return true;
}

int BasePluginEditor::getReferenceWidth() const
{
    // The width at which the GUI scale is 1; internalSkinChange divides the panel's width by it,
    // so it must not be zero.
    return 1200;
}

float BasePluginEditor::getGuiAspectRatio() const
{
    return -1.0f;
}

juce::String BasePluginEditor::getDefaultThemeName() const
{
    return "Default";
}

juce::ValueTree BasePluginEditor::getThemeVariants() const
{
    return {};
}

int BasePluginEditor::getSkinPanelWidth() const
{
    return skinPanel != nullptr ? skinPanel->getWidth() : 0;
}

int BasePluginEditor::getSkinPanelHeight() const
{
    return skinPanel != nullptr ? skinPanel->getHeight() : 0;
}

void BasePluginEditor::skinAboutToChange() {}

void BasePluginEditor::prepareToUseSkin (Skin&, const juce::String&, const juce::String&) {}

void BasePluginEditor::parameterWasReset (Parameter*) {}

ContentBrowser::Options BasePluginEditor::getBrowserOptions (int slot) const
{
    ContentBrowser::Options options;
    // The two options are opposites: a restricted slot gets source tiles, any other gets its
    // sources in the left pane.
    options.sourcesInLeftPane = ! plugin.isParameterRestricted (slot);
    options.allowSourceTiles = plugin.isParameterRestricted (slot);
    return options;
}

void BasePluginEditor::handleAsyncUpdate()
{
    loadChosenSkin (true);
}

void BasePluginEditor::frontWindowClosed (juce::Component* window, juce::Component*)
{
    // The popups are asked first, and the settings menu hears only of windows that they do not
    // claim.
    if (! popups.windowClosed (window))
        settingsMenu.windowClosed (window);
}

// While a progress alert is the last window of the stack, the skin's preset-save control stays
// usable and everything else is blocked.
bool BasePluginEditor::isReachableThroughVeil (juce::Point<int> point) const
{
    if (skinPanel == nullptr || dynamic_cast<Vq7::ProgressAlert*> (getWindow (getNumWindows() - 1)) == nullptr)
        return false;

    // The point may hit a child inside a control, so the search climbs from the deepest component
    // to the first parameter controller, which alone decides. A point outside the panel finds no
    // component and gives false.
    for (auto* c = skinPanel->getComponentAt (skinPanel->getLocalPoint (this, point)); c != nullptr;
         c = c->getParentComponent())
        if (auto* controller = dynamic_cast<ParameterController*> (c))
            return controller->getParameter() != nullptr &&
                   controller->getParameter()->getIndex() == ParameterManager::presetSaveIndex;

    return false;
}

ContentBrowser* BasePluginEditor::getContentBrowserAt (int) const
{
    // The slot is ignored: each one gets the single generic browser, or null as long as none has
    // been created.
    return contentBrowser.get();
}

ContentBrowser* BasePluginEditor::getSampleContentBrowser() const
{
    return nullptr;
}

juce::LookAndFeel& BasePluginEditor::getMenuLookAndFeel()
{
    return getLookAndFeel();
}

void BasePluginEditor::missingSamplesShown() {}

void BasePluginEditor::missingSamplesHook() {}

std::unique_ptr<AboutWindow> BasePluginEditor::createAboutWindow()
{
    return std::make_unique<AboutWindow> (*this);
}

juce::Rectangle<int> BasePluginEditor::getAboutWindowBounds() const
{
    return aboutWindowBounds;
}

std::unique_ptr<juce::Drawable> BasePluginEditor::getAboutLogo() const
{
    return nullptr;
}

juce::String BasePluginEditor::getBackupFileExtension() const
{
    return {};
}

//==============================================================================
juce::String BasePluginEditor::getTooltipText (Parameter& parameter)
{
    return Parameter::formatValueText (parameter);
}

juce::Colour BasePluginEditor::getTooltipBackgroundColour()
{
    return juce::Colours::black;
}

juce::Colour BasePluginEditor::getTooltipTextColour()
{
    return juce::Colours::white;
}

juce::Colour BasePluginEditor::getTooltipOutlineColour()
{
    return juce::Colour (0xff808080);
}

int BasePluginEditor::getTooltipPlacement (int)
{
    return juce::Justification::top | juce::Justification::horizontallyCentred;
}

juce::Point<int> BasePluginEditor::getTooltipOffset (int)
{
    return {};
}

//==============================================================================
void BasePluginEditor::resized()
{
    // Nothing is laid out here, because the editor takes its size from the skin panel and not the
    // other way round.
    repaint();
}

void BasePluginEditor::visibilityChanged()
{
    // A popup menu can be a desktop window of its own, which would stay open after the editor is
    // hidden.
    if (! isVisible())
        juce::PopupMenu::dismissAllActiveMenus();
    else
        showOpenBrowsersAgain();

    guiTick (isVisible());
}

void BasePluginEditor::showOpenBrowsersAgain()
{
    // The editor outlives its windows: a browser left open comes back with the window, and other instances may have
    // changed the user's presets, marks and groups meanwhile.
    for (int slot = 0; slot < plugin.getNumContentSlots(); ++slot)
        if (auto* browser = getContentBrowserAt (slot); browser != nullptr && browser->isVisible())
            browser->show();
}

void BasePluginEditor::mouseEnter (const juce::MouseEvent& e)
{
    // Events of all controls in the panel arrive here, so the source is compared first. Frame 1
    // marks the control while the mouse is over it, and mouseExit returns to frame 0.
    if (settingsAnim != nullptr && e.eventComponent == settingsAnim)
        settingsAnim->setFrame (1);
}

void BasePluginEditor::mouseExit (const juce::MouseEvent& e)
{
    if (settingsAnim != nullptr && e.eventComponent == settingsAnim)
        settingsAnim->setFrame (0);
}

void BasePluginEditor::mouseDown (const juce::MouseEvent& e)
{
    // Also receives presses on the skin's nested controls, through the mouse listener that
    // internalSkinChange adds to the panel.
    popups.mouseDown (e);
}

void BasePluginEditor::mouseDoubleClick (const juce::MouseEvent& e)
{
    popups.mouseDoubleClick (e);
}
