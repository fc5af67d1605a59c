/*
 * Builds the settings popup from what the plug-in and editor support, and turns the chosen id into
 * an action. show() opens the menu asynchronously and passes the result to handleResult(), which
 * looks theme and size ids up in the lists createGuiMenu() stored, so such an id is only
 * meaningful against the last menu built. File items go through launchChooser(). Questions and
 * messages share one dialog slot: ask() records what OK will mean, and alertWindowAnswer() carries
 * it out.
 */
#include "editor/SettingsMenu.h"

#include "core/AtomicFileWriter.h"
#include "core/BasePlugin.h"
#include "core/parameters/EnumParameter.h"
#include "core/parameters/ParameterManager.h"
#include "editor/BasePluginEditor.h"
#include "skin/ImgAnim.h"
#include "skin/ImgButton.h"
#include "ui/ScaledGui.h"

namespace
{
constexpr int summaryInset = 50;
const juce::Identifier printScreenAllowed { "printScreenAllowed" };

/** The map's name in its chooser and message titles, after "Load" or "Save". */
juce::String mapTitleOf (SettingsMenu::MapFile map)
{
    return map == SettingsMenu::MapFile::midiMap ? " MIDI CC Map" : " Host Automation Map";
}

/** The first entries of the texts, in natural order, as many as an id range holds. */
juce::StringArray sortedAndLimited (juce::StringArray texts, int maxEntries)
{
    texts.sortNatural();
    // The count may run past the end, which JUCE clamps. With a limit of 10, twelve texts lose the
    // last two and a shorter list stays whole.
    texts.removeRange (maxEntries, texts.size());
    return texts;
}
} // namespace

SettingsMenu::SettingsMenu (BasePluginEditor& ownerEditor) : editor (ownerEditor) {}

SettingsMenu::~SettingsMenu() = default;

//==============================================================================
void SettingsMenu::show()
{
    // Opening again would replace menuTarget while the open menu still refers to it.
    if (menuOpen)
        return;

    auto menu = createMenu();
    // The animated control is preferred over the button when the skin has both. The casts give the
    // two branches of the conditional a common type.
    auto* control = editor.getSettingsAnim() != nullptr ? static_cast<juce::Component*> (editor.getSettingsAnim())
                                                        : static_cast<juce::Component*> (editor.getSettingsButton());
    // Held as a member because the menu stays open after this function has returned.
    menuTarget = std::make_unique<ScaledGui::PopupMenuTargetComponent> (control);
    auto options = juce::PopupMenu::Options();

    // A target without a parent is not used; the default options then open the menu at the mouse
    // position.
    if (menuTarget->getParentComponent() != nullptr)
        options = options.withTargetComponent (menuTarget.get());

    menuOpen = true;
    menu.showMenuAsync (options,
                        [this, safeEditor = juce::Component::SafePointer<BasePluginEditor> (&editor)] (int result)
                        {
                            // The editor owns this menu: while the editor exists, so does the menu.
                            if (safeEditor == nullptr)
                                return;

                            // A dismissed menu arrives here too, with result 0, so the flag is
                            // cleared either way. Clearing it before the result is handled lets
                            // show() work again from within the chosen action.
                            menuOpen = false;
                            menuTarget.reset();
                            handleResult (result);
                        });
}

juce::PopupMenu SettingsMenu::createMenu()
{
    auto& plugin = editor.getPlugin();
    juce::PopupMenu menu;
    menu.setLookAndFeel (&editor.getLookAndFeel());
    menu.addSubMenu ("MIDI", createMidiMenu());

    // The summary appears once in either case: here at the top level, or as "Show Map" in the MIDI
    // submenu when host-automation maps are not supported. Both items carry summaryId and so share
    // one action.
    if (plugin.supportsHostAutomationMap())
    {
        juce::PopupMenu automation;
        automation.addItem (loadAutomationMapId, "Load Template");
        automation.addItem (saveAutomationMapId, "Save Template");
        menu.addSubMenu ("Host Automation", automation);
        menu.addItem (summaryId, "MIDI / Automation Summary");
        menu.addSeparator();
    }

    if (editor.isGuiMenuEnabled())
        menu.addSubMenu ("GUI", createGuiMenu());

    addQualityMenu (menu);

    // The check is needed because calling an empty std::function throws.
    if (mainExtension.addItems != nullptr)
        mainExtension.addItems (menu);

    juce::PopupMenu defaultState;
    defaultState.addItem (restoreDefaultStateId, "Restore factory");
    defaultState.addItem (saveDefaultStateId, "Save current");
    menu.addSubMenu ("Default State", defaultState);

    if (editor.getBackupFileExtension().isNotEmpty())
    {
        juce::PopupMenu userData;
        userData.addItem (backupId, "Backup");
        userData.addItem (restoreBackupId, "Restore");
        menu.addSeparator();
        menu.addSubMenu ("User Data", userData);
    }

    menu.addSeparator();
    menu.addItem (aboutId, "About");

    const auto& developerSettings = plugin.getDeveloperSettings();

    // A missing property reads as false. The developer extension's items live inside this submenu,
    // so they stay hidden along with it.
    if (developerSettings.isValid() && (bool) developerSettings.getProperty (printScreenAllowed, false))
    {
        juce::PopupMenu developer;
        developer.addItem (printScreenId, "Print Screen");

        if (developerExtension.addItems != nullptr)
        {
            developer.addSeparator();
            developerExtension.addItems (developer);
        }

        menu.addSubMenu ("Super Powers", developer);
    }

    return menu;
}

juce::PopupMenu SettingsMenu::createMidiMenu()
{
    juce::PopupMenu midi;
    midi.addItem (loadMidiMapId, "Load Map");
    midi.addItem (saveMidiMapId, "Save Map");

    if (! editor.getPlugin().supportsHostAutomationMap())
    {
        midi.addSeparator();
        midi.addItem (summaryId, "Show Map");
    }

    if (midiExtension.addItems != nullptr)
        midiExtension.addItems (midi);

    return midi;
}

juce::PopupMenu SettingsMenu::createGuiMenu()
{
    const auto installed = editor.getInstalledSkin();
    juce::StringArray themes, sizes;

    for (const auto& skin : editor.getSkinCatalogue().getSkins())
    {
        themes.addIfNotAlreadyThere (skin.theme);

        // Sizes are gathered for the installed theme alone, because choosing a size keeps that
        // theme.
        if (skin.theme == installed.theme)
            sizes.addIfNotAlreadyThere (skin.size);
    }

    // The lists are stored exactly as shown, so an item's position is also its offset from the
    // first id. Ten themes at most keep their ids at 300 to 309, clear of the sizes that start at
    // 310.
    themeNames = sortedAndLimited (themes, maxThemes);
    sizeNames = sortedAndLimited (sizes, maxSizes);

    juce::PopupMenu gui;

    // A single theme leaves nothing to choose, so the submenu is left out; the size submenu is
    // added regardless.
    if (themeNames.size() >= 2)
    {
        juce::PopupMenu themeMenu;

        for (int i = 0; i < themeNames.size(); ++i)
            themeMenu.addItem (firstThemeId + i, themeNames[i], true, themeNames[i] == installed.theme);

        gui.addSubMenu ("Theme", themeMenu);
    }

    juce::PopupMenu sizeMenu;

    for (int i = 0; i < sizeNames.size(); ++i)
        sizeMenu.addItem (firstSizeId + i, getSizeLabel (sizeNames[i]), true, sizeNames[i] == installed.size);

    gui.addSubMenu ("Size", sizeMenu);

    if (guiExtension.addItems != nullptr)
        guiExtension.addItems (gui);

    return gui;
}

void SettingsMenu::addQualityMenu (juce::PopupMenu& menu)
{
    auto& plugin = editor.getPlugin();
    auto* quality = plugin.getQualityParameter();
    auto* realtime = plugin.getRealtimeQualityParameter();
    auto* offline = plugin.getOfflineQualityParameter();

    // All three are needed: the value names come from the first parameter, the ticks from the
    // other two.
    if (quality == nullptr || realtime == nullptr || offline == nullptr)
        return;

    const auto valueNames = quality->getItems();
    const auto makeMenu = [&valueNames] (int firstId, const Parameter& copy)
    {
        juce::PopupMenu values;

        // The position doubles as the parameter's integer value. Stopping at 50 entries keeps the
        // real-time ids at 400 to 449, below the first offline id, 450.
        for (int i = 0; i < juce::jmin (valueNames.size(), maxQualityValues); ++i)
            values.addItem (firstId + i, valueNames[i], true, copy.getIntValue() == i);

        return values;
    };

    juce::PopupMenu qualityMenu;
    // The third name under "Real-time" gets id 402, which handleResult() turns back into value 402
    // - 400 = 2.
    qualityMenu.addSubMenu ("Real-time", makeMenu (firstRealtimeQualityId, *realtime));
    qualityMenu.addSubMenu ("Offline", makeMenu (firstOfflineQualityId, *offline));
    menu.addSubMenu ("Quality", qualityMenu);
}

//==============================================================================
void SettingsMenu::handleResult (int id)
{
    if (id == 0)
        return;

    auto& plugin = editor.getPlugin();
    // Theme and size are changed one at a time, the other half taken from the installed skin. Id
    // 302 means themeNames[2] with the present size.
    const auto installed = editor.getInstalledSkin();

    // Built-in ids are matched first, and an id from 300 to 499 never reaches an extension.
    // Anything unmatched goes to all four extensions in turn, whichever of them added the item, so
    // each handler has to ignore ids that are not its own.
    if (id == loadMidiMapId)
        chooseMapToLoad (MapFile::midiMap);
    else if (id == saveMidiMapId)
        chooseMapToSave (MapFile::midiMap);
    else if (id == loadAutomationMapId)
        chooseMapToLoad (MapFile::automationMap);
    else if (id == saveAutomationMapId)
        chooseMapToSave (MapFile::automationMap);
    else if (id == summaryId)
        showSummaryWindow();
    else if (id >= firstThemeId && id < firstThemeId + maxThemes)
        editor.changeSkin ({ themeNames[id - firstThemeId], installed.size });
    else if (id >= firstSizeId && id < firstSizeId + maxSizes)
        editor.changeSkin ({ installed.theme, sizeNames[id - firstSizeId] });
    else if (id >= firstRealtimeQualityId && id < firstRealtimeQualityId + maxQualityValues)
    {
        if (auto* realtime = plugin.getRealtimeQualityParameter())
            realtime->setIntValue (id - firstRealtimeQualityId, true);
    }
    else if (id >= firstOfflineQualityId && id < firstOfflineQualityId + maxQualityValues)
    {
        if (auto* offline = plugin.getOfflineQualityParameter())
            offline->setIntValue (id - firstOfflineQualityId, true);
    }
    else if (id == restoreDefaultStateId)
        ask (Question::restoreDefaultState, "Restore default state ",
             "Do you want to restore factory default state?\n\nIt'll be loaded now and used each time plugin is "
             "inserted.");
    else if (id == saveDefaultStateId)
        ask (Question::saveDefaultState, "Save default state",
             "Do you want to save current plugin's state as default?\n\nIt'll be used each time plugin is inserted.");
    else if (id == backupId)
        userDataJobs.backupUserContent();
    else if (id == restoreBackupId)
        userDataJobs.restoreUserContent();
    else if (id == aboutId)
        plugin.getParameterManager().setParameterBool (ParameterManager::aboutIndex, true);
    else if (id == printScreenId)
        savePrintScreen();
    else
        for (auto* extension : { &mainExtension, &guiExtension, &midiExtension, &developerExtension })
            if (extension->handleResult != nullptr)
                extension->handleResult (id);
}

juce::String SettingsMenu::getSizeLabel (const juce::String& size) const
{
    const auto width = size.getIntValue();

    // Converting back to text detects plain numbers: "900x600" reads as 900, but "900" differs
    // from it, so the name is shown unchanged. A reference width of zero or less would make the
    // division meaningless.
    if (size != juce::String (width) || editor.getReferenceWidth() <= 0)
        return size;

    // A width of 1200 against a reference of 800 gives 100.0 * 1200 / 800 = 150, shown as "150%".
    return juce::String (juce::roundToInt (100.0 * width / editor.getReferenceWidth())) + "%";
}

juce::String SettingsMenu::getMapExtension (MapFile map) const
{
    // The lower-casing covers the whole extension: short name "Abc" gives ".abcccmap" for the MIDI
    // map.
    return ("." + editor.getPlugin().getShortName() + (map == MapFile::midiMap ? "ccmap" : "automap")).toLowerCase();
}

//==============================================================================
void SettingsMenu::showSummaryWindow()
{
    // Assigning deletes a summary window that is still there, so at most one exists.
    summaryWindow = std::make_unique<HostAutomationWindow> (editor.getPlugin());
    summaryWindow->sendLookAndFeelChange();
    // Added hidden; it gets its bounds before showWindowCentred() brings it up. An 800 by 600
    // editor leaves 700 by 500 after the inset of 50 on each side.
    editor.addChildComponent (*summaryWindow);
    editor.setScaledBounds (*summaryWindow, editor.getLocalBounds().reduced (summaryInset));
    editor.showWindowCentred (&editor, summaryWindow.get(), 0);

    // It takes the keys while it is open, so that Escape closes it rather than what lies behind.
    if (summaryWindow->isShowing())
        summaryWindow->grabKeyboardFocus();
}

bool SettingsMenu::windowClosed (juce::Component* window)
{
    // Null is tested by itself because summaryWindow.get() is also null when no summary is open,
    // and the two would otherwise match.
    if (window == nullptr || window != summaryWindow.get())
        return false;

    summaryWindow.reset();
    return true;
}

//==============================================================================
void SettingsMenu::launchChooser (const juce::String& title, const juce::String& pattern, int flags,
                                  std::function<void (const juce::File&)> onChosen)
{
    // JUCE needs the chooser alive until its callback has run, hence the member. Launching another
    // one deletes the previous chooser.
    chooser = std::make_unique<juce::FileChooser> (title, juce::File(), pattern);
    chooser->launchAsync (
        flags | juce::FileBrowserComponent::canSelectFiles,
        [onChosen = std::move (onChosen),
         safeEditor = juce::Component::SafePointer<BasePluginEditor> (&editor)] (const juce::FileChooser& chosen)
        {
            // The editor owns this menu: while the editor exists, so does the menu.
            if (safeEditor != nullptr && chosen.getResult() != juce::File())
                onChosen (chosen.getResult());
        });
}

void SettingsMenu::chooseMapToLoad (MapFile map)
{
    launchChooser ("Load" + mapTitleOf (map), "*" + getMapExtension (map), juce::FileBrowserComponent::openMode,
                   [this, map] (const juce::File& file) { loadMap (map, file); });
}

void SettingsMenu::chooseMapToSave (MapFile map)
{
    launchChooser ("Save" + mapTitleOf (map), "*" + getMapExtension (map),
                   juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting,
                   [this, map] (const juce::File& file) { saveMap (map, file); });
}

bool SettingsMenu::loadMap (MapFile map, const juce::File& file)
{
    auto& plugin = editor.getPlugin();
    juce::String error;

    if (map == MapFile::midiMap ? plugin.getMidiControl().loadFromFile (file, error)
                                : plugin.loadHostAutomationMap (file, error))
        return true;

    showMessage ("Load" + mapTitleOf (map), error);
    return false;
}

void SettingsMenu::saveMap (MapFile map, const juce::File& chosen)
{
    // An extension the user typed is replaced, not kept: "live.txt" becomes "live.abcccmap" when
    // the map's extension is ".abcccmap".
    const auto target = chosen.withFileExtension (getMapExtension (map));

    // The chooser asked about the name the user picked; the extension may point at another file.
    if (target != chosen && target.exists())
    {
        // The answer arrives after this function has returned, so the file and map kind wait in
        // members for alertWindowAnswer().
        pendingMapFile = target;
        pendingMap = map;
        ask (Question::replaceMapFile, "Save" + mapTitleOf (map),
             "\"" + target.getFileName() + "\" already exists.\n\nDo you want to replace it?");
        return;
    }

    writeMap (map, target);
}

void SettingsMenu::writeMap (MapFile map, const juce::File& file)
{
    auto& plugin = editor.getPlugin();
    juce::String error;

    if (! (map == MapFile::midiMap ? plugin.getMidiControl().saveToFile (file, error)
                                   : plugin.saveHostAutomationMap (file, error)))
        showMessage ("Save" + mapTitleOf (map), error);
}

//==============================================================================
void SettingsMenu::savePrintScreen()
{
    // Taken before the chooser opens, so the picture shows the editor as it was when the item was
    // picked. The lambda's copy of the image keeps the pixels alive until a file is chosen.
    const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);

    if (! image.isValid())
        return;

    launchChooser ("Save snapshot as", "*.png",
                   juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting,
                   [this, image] (const juce::File& file) { writeSnapshot (image, file); });
}

bool SettingsMenu::writeSnapshot (const juce::Image& image, const juce::File& file)
{
    if (! image.isValid())
        return false;

    AtomicFileWriter writer (file, 32768);
    auto* stream = writer.getStream();

    // The order matters: commit() runs only once the stream exists and the PNG encoder has
    // succeeded. A failure at any of the three steps ends in the message below.
    if (stream != nullptr && juce::PNGImageFormat().writeImageToStream (image, *stream) && writer.commit())
        return true;

    showMessage ("Save snapshot as", "The snapshot could not be written to \"" + file.getFullPathName() + "\".");
    return false;
}

//==============================================================================
void SettingsMenu::ask (Question newQuestion, const juce::String& title, const juce::String& message)
{
    // There is one question and one dialog at a time. Asking again overwrites the purpose and
    // deletes the earlier window, whose question then goes unanswered.
    question = newQuestion;
    dialog.reset (Vq7::AlertWindow::showOkCancel (this, title, message, &editor));
}

void SettingsMenu::showMessage (const juce::String& title, const juce::String& message)
{
    // With no question recorded, OK on a message just closes it, even where the message took the
    // place of a question.
    question = Question::none;
    dialog.reset (Vq7::AlertWindow::showMessage (this, title, message, &editor));
}

void SettingsMenu::alertWindowAnswer (Vq7::AlertWindow* window, Vq7::AlertWindow::Answer answer)
{
    // An answer from a window that is no longer the current dialog is ignored, so it cannot be
    // taken as the reply to a newer question.
    if (window == nullptr || window != dialog.get())
        return;

    // Both the question and the dialog are cleared before acting, because the actions below may
    // call showMessage(), which fills them again; clearing afterwards would delete that new
    // message. The window pointer must not be used past this point.
    const auto answered = std::exchange (question, Question::none);
    dialog.reset();

    if (answer != Vq7::AlertWindow::okButton)
        return;

    auto& plugin = editor.getPlugin();

    switch (answered)
    {
        // Success is silent in each of these cases; only a failure opens a message.
        case Question::restoreDefaultState:
            if (! plugin.restoreFactoryDefaultState())
                showMessage ("Restore default state", "The saved default state \"" +
                                                          plugin.getDefaultStateFile().getFullPathName() +
                                                          "\" could not be deleted.");
            break;

        case Question::saveDefaultState:
            if (! plugin.saveDefaultState())
                showMessage ("Save default state", "The default state could not be written to \"" +
                                                       plugin.getDefaultStateFile().getFullPathName() + "\".");
            break;

        case Question::replaceMapFile:
            // OK here is the consent to replace the file, so writeMap() is called directly; going
            // back through saveMap() could ask again.
            writeMap (pendingMap, pendingMapFile);
            break;

        case Question::none:
            break;
    }
}
