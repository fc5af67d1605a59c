#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/HostAutomationWindow.h"
#include "editor/UserDataJobs.h"
#include "ui/AlertWindow.h"

class BasePluginEditor;

/**
    The menu behind the skin's "Settings" control: MIDI controller maps, host-automation map templates, the summary of
    MIDI and host-automation assignments, the skin's theme and size, processing quality, the plug-in's default state,
    the backup and restore of the user data (for a product that names a backup file extension), the about window and,
    in developer mode, a snapshot of the editor. It also owns what its items open: the file choosers, the questions
    and messages it asks (it is their caller) and the summary window.

    Every file job takes the file as an argument, so the choosers only pick files. Choosers and dialogs never block:
    answers come back later on the message thread. Owned by the editor; message thread only.
*/
class SettingsMenu : private Vq7::AlertWindow::Caller
{
public:
    /** The menu's result values. */
    enum ItemId
    {
        loadMidiMapId = 100,
        saveMidiMapId = 101,
        loadAutomationMapId = 201,
        saveAutomationMapId = 202,
        summaryId = 210,
        firstThemeId = 300,
        firstSizeId = 310,
        firstRealtimeQualityId = 400,
        firstOfflineQualityId = 450,
        restoreDefaultStateId = 500,
        saveDefaultStateId = 501,
        backupId = 510,
        restoreBackupId = 511,
        aboutId = 520,
        printScreenId = 600
    };

    /** How many entries each id range holds; entries beyond them are left out of the menu. */
    static constexpr int maxThemes = firstSizeId - firstThemeId, maxSizes = 400 - firstSizeId,
                         maxQualityValues = firstOfflineQualityId - firstRealtimeQualityId;

    /** Items a product adds to one of the menus, and its handling of the results the menu does not know. */
    struct Extension
    {
        std::function<void (juce::PopupMenu&)> addItems;
        std::function<void (int)> handleResult;
    };

    /** The editor owns the menu and outlives it. */
    explicit SettingsMenu (BasePluginEditor& editor);
    ~SettingsMenu() override;

    //==============================================================================
    /** Builds the menu and opens it at the skin's "Settings" control; nothing while the menu is already open. */
    void show();
    bool isOpen() const noexcept { return menuOpen; }

    /** The menu as it would open now; rebuilds the theme and size lists that result ids index into. */
    juce::PopupMenu createMenu();

    /** Acts on a chosen item; 0 does nothing. */
    void handleResult (int id);

    /** The menu label of a skin size: a plain width as the percentage of the editor's reference width ("150%"),
        anything else as it is. */
    juce::String getSizeLabel (const juce::String& size) const;

    //==============================================================================
    /** The map files the menu loads and saves: the MIDI controller map and the host-automation map template. */
    enum class MapFile
    {
        midiMap,
        automationMap
    };

    /** "." + the plug-in's short name + "ccmap" or "automap", in lower case. */
    juce::String getMapExtension (MapFile map) const;

    /** Reads a map file; a file that is damaged or not one of this product's maps changes nothing and is reported
        in a message. Returns whether the map was read. */
    bool loadMap (MapFile map, const juce::File& file);

    /** Writes the map to the chosen file with the map's extension. When giving it the extension names another file
        that exists, asks before replacing that one. */
    void saveMap (MapFile map, const juce::File& chosen);

    /** Writes the image as PNG, replacing the file only once the whole image is written; reports a failure in a
        message. */
    bool writeSnapshot (const juce::Image& image, const juce::File& file);

    /** Takes a snapshot of the whole editor and asks where to save it. */
    void savePrintScreen();

    //==============================================================================
    /** The editor's front-window stack closed a window: the summary window is forgotten and deleted. Returns
        whether the window was one of the menu's. */
    bool windowClosed (juce::Component* window);

    /** Deletes the menu's question or message, and the backup's or restore's dialog, without an answer. */
    void closeDialog()
    {
        dialog.reset();
        userDataJobs.closeDialog();
    }

    /** The dialog of the menu that is showing (a question or a message), or null. */
    Vq7::AlertWindow* getDialog() const noexcept { return dialog.get(); }
    HostAutomationWindow* getSummaryWindow() const noexcept { return summaryWindow.get(); }
    UserDataJobs& getUserDataJobs() noexcept { return userDataJobs; }

    Extension mainExtension, guiExtension, midiExtension, developerExtension;

private:
    enum class Question
    {
        none,
        restoreDefaultState,
        saveDefaultState,
        replaceMapFile
    };

    BasePluginEditor& editor;
    juce::StringArray themeNames, sizeNames;
    bool menuOpen = false;
    std::unique_ptr<juce::Component> menuTarget;
    std::unique_ptr<juce::FileChooser> chooser;
    std::unique_ptr<Vq7::AlertWindow> dialog;
    Question question = Question::none;
    juce::File pendingMapFile; // the file the replace question is about
    MapFile pendingMap = MapFile::midiMap;
    std::unique_ptr<HostAutomationWindow> summaryWindow;
    UserDataJobs userDataJobs { editor };

    juce::PopupMenu createMidiMenu();
    juce::PopupMenu createGuiMenu();
    void addQualityMenu (juce::PopupMenu& menu);
    void showSummaryWindow();
    /** Opens a file chooser; onChosen gets the file picked, and is not called when none was or the editor is gone. */
    void launchChooser (const juce::String& title, const juce::String& pattern, int flags,
                        std::function<void (const juce::File&)> onChosen);
    void chooseMapToLoad (MapFile map);
    void chooseMapToSave (MapFile map);
    void ask (Question newQuestion, const juce::String& title, const juce::String& message);
    void showMessage (const juce::String& title, const juce::String& message);
    void writeMap (MapFile map, const juce::File& file);
    void alertWindowAnswer (Vq7::AlertWindow* window, Vq7::AlertWindow::Answer answer) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsMenu)
};
