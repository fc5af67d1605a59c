#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "browser/ContentBrowser.h"
#include "core/parameters/Parameter.h"
#include "editor/DamagedFilesAlert.h"
#include "editor/EditorPopups.h"
#include "editor/EditorUndoRecorder.h"
#include "editor/PendingEditorState.h"
#include "editor/SettingsMenu.h"
#include "editor/SkinCatalogue.h"
#include "editor/SkinLoader.h"
#include "editor/UndoRedoControls.h"
#include "skin/ParameterController.h"
#include "skin/PresetNameDisplay.h"
#include "ui/AlertWindow.h"
#include "ui/AsyncNotification.h"
#include "ui/DefaultLookAndFeel.h"
#include "ui/FrontWindow.h"
#include "ui/GuiTheme.h"
#include "ui/ScaledGui.h"
#include "ui/WindowShownAgainWatcher.h"

class BasePlugin;
class ImgAnim;
class ImgButton;
class Panel;
class Skin;

/**
    The plug-in's single GUI component and the base of the product editors. The plug-in creates it once and owns it
    for its whole life; each host window only borrows it through a new AudioProcessorEditorWrapper. It finds the skin
    packages, shows one skin (a panel of skinned controls) and switches skins in the background, shows every framework
    window over itself through its front-window stack, records the user's edits as undo steps, keeps its part of the
    plug-in's state, and ticks every 25 ms from the first time a window shows it until the plug-in destroys it.

    Most instances never show a window (plug-in scans, renders, projects whose windows stay closed), so the editor
    builds nothing it shows before the first window asks for it: no look-and-feel, tooltip window, skin list, browser
    or product view, nothing that reads fonts or the screen. Until then it keeps the state elements it is given as
    data (PendingEditorState) and writes the last one back as it came.

    Products customise it through its virtual operations. Message thread, or a thread that holds the message-manager
    lock: a host builds the GUI for its first window on its own thread while JUCE's VST3 wrapper holds the plug-in's
    message thread off, and the "SkinLoader" thread builds skins holding the lock.
*/
class BasePluginEditor : public juce::Component,
                         public FrontWindow,
                         public FrontWindow::Callback,
                         public juce::AsyncUpdater,
                         public Parameter::Listener,
                         public ParameterController::Listener,
                         public juce::Timer,
                         public Vq7::AlertWindow::Caller,
                         public PresetNameDisplay::Listener,
                         public ScaledGui
{
public:
    using SkinDesc = ::SkinDesc;

    static constexpr int defaultWidth = 800, defaultHeight = 600, timerIntervalMs = 25;

    /** The plug-in owns the editor and outlives it. */
    explicit BasePluginEditor (BasePlugin& plugin);
    ~BasePluginEditor() override;

    //==============================================================================
    /** Called once by the plug-in right after creation: hooks the plug-in's load callbacks, so content loads are
        recorded for undo whether or not a window ever shows the editor. Builds no GUI (see buildGui()). */
    void initializeEditor();

    /** Builds what the editor shows: its look-and-feel and tooltip window, the GUI theme, the skin list with the
        variant to show (or "Skin error"), the preset browser, then calls editorInitialized() and applies what the
        state elements kept meanwhile chose. The first attach calls it forWindow, which also starts decoding the
        chosen skin's images on a thread of their own; whatever needs the browser before calls it too. Does nothing
        once built. Message thread, or a host's thread that holds it off. */
    void buildGui (bool forWindow = false);
    bool isGuiBuilt() const noexcept { return guiBuilt; }

    /** Called by every new host window before the editor becomes its child. The first call builds the GUI, loads
        the chosen skin (synchronously) and starts the timer; later calls do nothing. */
    void editorAttached();
    bool isAttached() const noexcept { return attached; }

    /** The total scale between the host window's logical units and physical pixels. Once a state was restored it
        also becomes the applied scale; returns whether it changed. */
    bool setDisplayScale (float newScale);
    float getDisplayScale() const noexcept { return displayScale; }

    /** Clamps the scale to 1..4 and draws the editor at 1 / scale, so a skin chosen in physical pixels shows at its
        logical size. */
    void applyGuiScale (float newScale);
    float getGuiScale() const noexcept { return appliedScale; }
    float getPreviousGuiScale() const noexcept { return previousAppliedScale; }

    /** Resizes the editor when the size differs, then calls editorSizeChanged(). */
    void setEditorSize (int width, int height);

    /** Tells the host that state outside the parameters changed; not in hosts that answer it badly (Live). */
    void notifyStateChanged();

    /** Set by the plug-in: forwards to the processor's updateHostDisplay(). */
    std::function<void (const juce::AudioProcessorListener::ChangeDetails&)> onProcessorChanged;

    BasePlugin& getPlugin() const noexcept { return plugin; }

    //==============================================================================
    /** Creates the preset browser of content slot 0 as a hidden child, 90 % of the editor's size, replacing the
        previous one; its content changes tell the host that the state changed. */
    void createGenericPresetBrowser();

    /** The preset browser; null before buildGui() and in a plug-in without presets. */
    ContentBrowser* getContentBrowser() const noexcept { return contentBrowser.get(); }

    /** "Browsers": every slot's browser state, without the search text. */
    virtual juce::ValueTree getBrowsersState();

    /** Hands each browser the child of the tree with its name (an invalid tree when there is none). */
    virtual void setBrowsersState (const juce::ValueTree& state);

    /** The slot's browser selects the item loaded in the slot, without loading it; with clearWhenMissing, a loaded
        item that no result shows clears the selection. */
    void selectLoadedItem (int slot, bool clearWhenMissing);

    //==============================================================================
    /** The skin packages found by buildGui(). */
    SkinCatalogue& getSkinCatalogue() noexcept { return skinCatalogue; }
    const SkinLoader& getSkinLoader() const noexcept { return skinLoader; }

    /** Rebuilds the list of skins and picks the default variant for the primary screen. */
    void discoverSkins();
    const SkinDesc& getDefaultSkin() const noexcept { return defaultSkin; }
    const SkinDesc& getChosenSkin() const noexcept { return chosenSkin; }
    const SkinDesc& getPreviousSkin() const noexcept { return previousSkin; }

    /** Any thread. A copy of the installed variant. */
    SkinDesc getInstalledSkin() const;

    /** Chooses a variant; nothing when it is the installed one and force is off. Once attached, the variant is
        loaded in the background. askToKeepSize asks the user afterwards whether to keep it; restoring names the
        cover "RESTORING SKIN". */
    void setChosenSkin (const SkinDesc& desc, bool force, bool askToKeepSize, bool restoring);

    /** A listed variant chosen from the menu, with the question whether to keep it. */
    void changeSkin (const SkinDesc& desc);

    /** A variant from a saved state: one whose theme is not installed falls back to the default theme in the same
        size; an unlisted result is ignored. */
    void selectSkin (SkinDesc desc);

    /** Hides what covers the skin and loads the chosen variant, in the background or at once. */
    void loadChosenSkin (bool asynchronous);

    /** Message thread, called by the loader. Installs a loaded skin (building the GUI first when it is not yet):
        the panel replaces the installed one and its controls are wired to the editor. Without a skin or a panel, shows
       "Skin loading error" with the file and keeps the installed skin, its panel and every binding. The skin is
       released afterwards. */
    void internalSkinChange (const SkinDesc& desc, const juce::File& file, std::unique_ptr<Skin> skin,
                             std::unique_ptr<Panel> panel);

    Panel* getSkinPanel() const noexcept { return skinPanel.get(); }

    /** The dialog about the skins that is showing ("Skin error", "Skin loading error"), or null. */
    Vq7::AlertWindow* getSkinAlert() const noexcept { return skinAlert.get(); }

    /** The message about user-data files set aside as damaged. */
    const DamagedFilesAlert& getDamagedFilesAlert() const noexcept { return damagedFilesAlert; }

    /** The question whether to keep a changed skin, or null. */
    Vq7::AlertWindow* getSkinSizeQuestion() const noexcept { return skinSizeQuestion.get(); }

    /** Opens the settings menu; called by the skin's "Settings" control. */
    void showSettingsMenu();
    SettingsMenu& getSettingsMenu() noexcept { return settingsMenu; }

    /** The pop-ups over the skin's controls (parameter pop-up, value tooltip) and the about window. */
    EditorPopups& getPopups() noexcept { return popups; }

    /** Opens the parameter pop-up for the parameter beside the control. */
    void showParameterInfoFor (Parameter* parameter, juce::Component* control);
    void showAboutWindow();

    /** Shows the samples that could not be found; before the first GUI tick the window waits for it. */
    void showMissingSamplesWindow (const juce::Array<SampleDesc>& samples, bool showDontShowAgain);

    /** Puts a product's own view where the installed skin holds a placeholder: the component takes the placeholder's
        bounds and parent and shows, the placeholder hides. Nothing when either is missing or the placeholder has no
        parent. */
    void replaceSkinPlaceholder (juce::Component* component, juce::Component* placeholder);

    /** Resets the parameter (and its linked partner) to its value in the loaded content, as one undo step. */
    void resetControllerToDefault (Parameter* parameter);

    EditorUndoRecorder& getUndoRecorder() noexcept { return undoRecorder; }
    const UndoRedoControls& getUndoRedoControls() const noexcept { return undoRedoControls; }

    /** The installed skin's standard controls, or null. */
    ImgAnim* getSettingsAnim() const noexcept { return settingsAnim; }
    ImgButton* getSettingsButton() const noexcept { return settingsButton; }
    PresetNameDisplay* getPresetNameDisplay() const noexcept { return presetNameDisplay; }

    /** Whether the first GUI tick has run. */
    bool isLive() const noexcept { return live; }

    //==============================================================================
    /** The parameter's asynchronous delivery: onParameterChanged() unless a skin is being loaded. */
    void parameterChanged (Parameter* parameter) override;

    /** The reaction to a parameter change; product editors call the base first. */
    virtual void onParameterChanged (Parameter& parameter);

    void controllerInteractionStarted (ParameterController* controller) override;
    void controllerValueChanged (ParameterController* controller) override;
    void controllerGestureStarted (ParameterController* controller) override;
    void controllerGestureEnded (ParameterController* controller) override;
    void controllerInteractionEnded (ParameterController* controller) override;
    void controllerWheelStarted (ParameterController* controller) override;
    void controllerWheelEnded (ParameterController* controller) override;

    /** A parameter's value as a product shows it in views of its own: the display text by default. */
    virtual juce::String formatParameterValue (Parameter& parameter);

    /** Called by buildGui() once the browser exists, before the kept state is applied: product editors make their
        own views here. */
    virtual void editorInitialized();

    /** Called on the first GUI tick: marks the editor live and shows a missing-samples window that was asked for
        before. */
    virtual void firstTimerTick();

    /** Called with the sample slot after an undo or redo of a sample load. */
    virtual void sampleSlotChanged (int sampleSlot);

    /** The preset-name display's actions (previous, next, browse, save, init, reload, set name). */
    void presetNameAction (PresetNameDisplay* display, int action) override;

    /** Called at the end of every GUI tick and when the visibility changes; showing is true while on screen. */
    virtual void guiTick (bool showing);

    /** The 25 ms GUI tick; does nothing while a skin is being loaded. On screen, it tells of user-data files set
        aside as damaged. */
    void timerCallback() override;

    /** Called by setEditorSize() after a change. */
    virtual void editorSizeChanged();

    /** Where a product's own content goes: the local bounds with no height by default. */
    virtual juce::Rectangle<int> getContentArea() const;

    void alertWindowAnswer (Vq7::AlertWindow* window, Vq7::AlertWindow::Answer answer) override;

    /** Called at the end of every skin installation. */
    virtual void skinChanged();

    //==============================================================================
    /** The tag of the editor's element in the plug-in's state document: "Editor". */
    virtual juce::String getStateTagName() const;

    /** True when the element's tag is the state tag name. */
    virtual bool isStateElement (const juce::XmlElement& element) const;

    /** Message thread, or a thread that holds the message-manager lock. The editor's element for the plug-in's
        state document: the chosen skin, the editor-state content (slot 30) and the browsers' state; before the GUI
        is built, the last element applied, as it came. forDefaultState is true when the user default state is
        written; it does not change the element. */
    virtual std::unique_ptr<juce::XmlElement> createStateXml (bool forDefaultState);

    /** Message thread, or a thread that holds the message-manager lock. Called with the editor's element whenever
        the plug-in applies a state document (an empty element when the document has none): applies the stored
        display scale again, chooses the saved skin (loaded when a window shows the editor) and the editor-state
        content, restores the browsers, then calls stateRestored(). Before the GUI is built only the display scale
        and the editor-state content take effect at once; the rest is kept for buildGui(). An element with another
        tag is ignored; missing children leave their part unchanged. */
    virtual void setStateXml (const juce::XmlElement& element);

    /** Called last by setStateXml(); before the GUI is built, once by buildGui() for the elements kept. */
    virtual void stateRestored();

    //==============================================================================
    /** The process-wide GUI theme this editor sets: 1. */
    virtual int getGuiTheme() const;

    /** Whether the settings menu offers the "GUI" submenu. */
    virtual bool isGuiMenuEnabled() const;

    /** The skin width that counts as a GUI scale of 1: 1200. */
    virtual int getReferenceWidth() const;

    /** Width / height of the product's skins; -1: no fixed ratio. */
    virtual float getGuiAspectRatio() const;

    virtual juce::String getDefaultThemeName() const;

    /** The product's variants of its themes; an empty tree by default. */
    virtual juce::ValueTree getThemeVariants() const;

    /** The installed panel's size; 0 without one. */
    virtual int getSkinPanelWidth() const;
    virtual int getSkinPanelHeight() const;

    /** Called before every skin load. */
    virtual void skinAboutToChange();

    /** Called while a skin is installed, before its panel shows: product editors find their own widgets here. */
    virtual void prepareToUseSkin (Skin& skin, const juce::String& size, const juce::String& theme);

    /** Called after a reset set the parameter back to its content value. */
    virtual void parameterWasReset (Parameter* parameter);

    /** Which panes the content browser of a slot shows: all of them, and the Sources block in the left pane without
        source tiles unless the plug-in restricts the slot's number, which swaps both. */
    virtual ContentBrowser::Options getBrowserOptions (int slot) const;

    /** The loader's asynchronous request: loads the chosen skin in the background. */
    void handleAsyncUpdate() override;

    void frontWindowClosed (juce::Component* window, juce::Component* clicked) override;

    /** While a job's progress shows on top, the skin's save button: a save asked for meanwhile waits for the job, as
        other work does, and its dialog opens over the job's. */
    bool isReachableThroughVeil (juce::Point<int> point) const override;

    /** The content browser of a content slot: the preset browser for every slot; null while there is none. */
    virtual ContentBrowser* getContentBrowserAt (int slot) const;

    /** The browser of the product's sample folders, into which content archives unpack their samples; none by
        default, and then an archive that carries samples is not imported. */
    virtual ContentBrowser* getSampleContentBrowser() const;

    /** The look-and-feel of a product's own menus: the editor's. */
    virtual juce::LookAndFeel& getMenuLookAndFeel();

    /** Called after the missing-samples window was shown, and after it relinked samples. */
    virtual void missingSamplesShown();
    virtual void missingSamplesHook();

    /** A new about window for this editor; products may show their own. */
    virtual std::unique_ptr<AboutWindow> createAboutWindow();

    /** Where the about window goes, in the skin's units: 950 x 320 times the GUI scale. */
    virtual juce::Rectangle<int> getAboutWindowBounds() const;

    /** The product logo for the about window; none by default. */
    virtual std::unique_ptr<juce::Drawable> getAboutLogo() const;

    /** The extension of the user data backups, with its dot; empty (the default) offers no backup or restore. */
    virtual juce::String getBackupFileExtension() const;

    //==============================================================================
    /** The text of the value tooltip shown while a control of the parameter is dragged: its display text. */
    virtual juce::String getTooltipText (Parameter& parameter);
    virtual juce::Colour getTooltipBackgroundColour();
    virtual juce::Colour getTooltipTextColour();
    virtual juce::Colour getTooltipOutlineColour();

    /** The point of the control the tooltip stands at, as justification flags; 12 (above the control) by default. */
    virtual int getTooltipPlacement (int parameterIndex);
    virtual juce::Point<int> getTooltipOffset (int parameterIndex);

    //==============================================================================
    void resized() override;
    void visibilityChanged() override;

    /** The editor hears the mouse on the whole skin panel: the "Settings" animation lights up under it. */
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    /** Presses on the skin's controls: resets, the value tooltip and the parameter pop-up. */
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

protected:
    BasePlugin& plugin;

private:
    const bool isHostAbletonLive;                       // as the host was recognised at construction
    std::unique_ptr<juce::TooltipWindow> tooltipWindow; // both null until the GUI is built
    std::unique_ptr<DefaultLookAndFeel> lookAndFeel;
    juce::SharedResourcePointer<GuiTheme> guiTheme;
    bool guiBuilt = false;
    PendingEditorState pendingState; // the state elements applied before the GUI was built

    SkinCatalogue skinCatalogue;
    SkinDesc defaultSkin, installedSkin, chosenSkin, previousSkin;
    juce::CriticalSection installedSkinLock; // guards installedSkin
    bool attached = false, askToKeepSize = false, restoring = false;
    bool stateRestoredOnce = false;

    EditorUndoRecorder undoRecorder;
    UndoRedoControls undoRedoControls;
    std::unique_ptr<Panel> skinPanel; // the installed skin; null before the first installation
    ImgAnim* settingsAnim = nullptr;  // the installed panel's, like the two below
    ImgButton* settingsButton = nullptr;
    PresetNameDisplay* presetNameDisplay = nullptr;

    // Action parameters (About and the preset buttons) that a skin control switched on since their last delivery.
    // A quick click on a momentary button switches its parameter off again before the delivery comes.
    juce::SortedSet<int> pressesToDeliver;

    float displayScale = 1.0f, appliedScale = 1.0f, previousAppliedScale = 1.0f;
    bool firstTickDone = false, live = false;
    juce::Rectangle<int> aboutWindowBounds { 0, 0, 950, 320 };

    std::unique_ptr<ContentBrowser> contentBrowser; // the preset browser, a hidden child until shown
    std::unique_ptr<Vq7::AlertWindow> skinAlert;
    std::unique_ptr<Vq7::AlertWindow> skinSizeQuestion;
    AsyncNotification skinSizeQuestionNotification;
    DamagedFilesAlert damagedFilesAlert;
    SkinLoader skinLoader { *this };
    EditorPopups popups { *this };
    SettingsMenu settingsMenu { *this };
    // A host that hides its window and shows it again leaves the editor as it was: its browsers show anew then too.
    WindowShownAgainWatcher shownAgainWatcher { *this, [this] { showOpenBrowsersAgain(); } };

    std::optional<SkinDesc> findSkinChoice (const juce::XmlElement& element) const;
    void applyPendingState();
    void showOpenBrowsersAgain();
    void showSkinAlert (const juce::String& title, const juce::String& message);
    void showSkinSizeQuestion();
    void findStandardControls (Skin& skin);
    /** Whether the action parameter is on or was pressed since its last delivery; the press is then forgotten. */
    bool takePress (const Parameter& parameter);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BasePluginEditor)
};
