/*
 * Exercises the settings menu of the plug-in editor without showing it, except in the last test,
 * which needs a display. Menus are built with createMenu() and flattened into strings by
 * entriesOf(), while choices are made by passing an item's id straight to handleResult(). Most
 * tests install one or more skins, call open() for a processor with a host window, and then act on
 * menu(). Questions and error reports arrive in the menu's dialog, which answer() closes so that
 * the next step starts without one. Files are written and read in the test's own folder.
 */
#include <gtest/gtest.h>

#include "core/parameters/ParameterManager.h"
#include "editor/SettingsMenu.h"
#include "support/DisplayTests.h"
#include "support/EditorTestPlugin.h"
#include "support/HostAutomationMaps.h"
#include "support/MessageLoop.h"
#include "support/SamplerPlugin.h"
#include "support/TarnovexBundleTest.h"

namespace
{
using SkinDesc = BasePluginEditor::SkinDesc;

/** The entries of a menu as "id text", "-" for a separator, "> text" for a submenu and "*" after a ticked one. */
juce::StringArray entriesOf (const juce::PopupMenu& menu)
{
    juce::StringArray entries;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        // The separator is tested first because it has no text or id worth listing. A submenu is
        // listed without its id or tick.
        if (item.isSeparator)
            entries.add ("-");
        else if (item.subMenu != nullptr)
            entries.add ("> " + item.text);
        else
            entries.add (juce::String (item.itemID) + " " + item.text + (item.isTicked ? "*" : ""));
    }

    return entries;
}

// Null covers both an entry that is missing and one that has no submenu. The result belongs to the
// given menu, which has to outlive it.
const juce::PopupMenu* findSubMenu (const juce::PopupMenu& menu, const juce::String& name)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == name)
            return it.getItem().subMenu.get();

    return nullptr;
}

juce::StringArray entriesOf (const juce::PopupMenu& menu, juce::StringArray path)
{
    const auto* current = &menu;

    // A missing step ends the walk with a one-entry list naming it, so the failed comparison shows
    // which submenu was absent and no null pointer is followed.
    for (const auto& name : path)
        if ((current = findSubMenu (*current, name)) == nullptr)
            return { "no submenu " + name };

    return entriesOf (*current);
}

class SettingsMenuTest : public SkinnedPluginTest
{
protected:
    /** The plug-in with an open host window, so that its chosen skin is installed. */
    BasePluginEditor& open (bool automationMap = false)
    {
        processor = createProcessor (automationMap);
        window.reset (processor->createEditor());
        return plugin (*processor).editor();
    }

    SettingsMenu& menu() { return plugin (*processor).editor().getSettingsMenu(); }

    /** Answers the menu's open dialog. */
    void answer (Vq7::AlertWindow::Answer answer)
    {
        // A fatal failure here returns from this helper only, and the calling test goes on.
        ASSERT_NE (menu().getDialog(), nullptr);
        menu().getDialog()->closeWithAnswer (answer);
    }

    // The window is declared after the processor so that it is destroyed first, while its
    // processor still exists.
    std::unique_ptr<PluginAudioProcessor> processor;
    std::unique_ptr<juce::AudioProcessorEditor> window;
};
} // namespace

TEST_F (SettingsMenuTest, TheMenuOfAProductWithoutAutomationMapOrBackup)
{
    addSkin ("Default", "1200", SkinPackages::gui (1200, 500));
    open();
    const auto built = menu().createMenu();

    EXPECT_EQ (entriesOf (built), juce::StringArray ("> MIDI", "> GUI", "> Default State", "-", "520 About"));
    EXPECT_EQ (entriesOf (built, { "MIDI" }), juce::StringArray ("100 Load Map", "101 Save Map", "-", "210 Show Map"));
    EXPECT_EQ (entriesOf (built, { "GUI" }), juce::StringArray ("> Size")) << "one theme: no theme menu";
    EXPECT_EQ (entriesOf (built, { "Default State" }), juce::StringArray ("500 Restore factory", "501 Save current"));
}

TEST_F (SettingsMenuTest, TheMenuOfAProductWithAnAutomationMap)
{
    addSkin ("Default", "1200", SkinPackages::gui (1200, 500));
    open (true);
    const auto built = menu().createMenu();

    // With an automation map the summary covers both maps, so entry 210 moves from the MIDI
    // submenu to the top level and changes its name.
    EXPECT_EQ (entriesOf (built), juce::StringArray ("> MIDI", "> Host Automation", "210 MIDI / Automation Summary",
                                                     "-", "> GUI", "> Default State", "-", "520 About"));
    EXPECT_EQ (entriesOf (built, { "MIDI" }), juce::StringArray ("100 Load Map", "101 Save Map"));
    EXPECT_EQ (entriesOf (built, { "Host Automation" }), juce::StringArray ("201 Load Template", "202 Save Template"));

    menu().handleResult (SettingsMenu::summaryId);
    ASSERT_NE (menu().getSummaryWindow(), nullptr);
    EXPECT_EQ (menu().getSummaryWindow()->getTitle(), "MIDI / Automation Summary");
}

TEST_F (SettingsMenuTest, AutomationTemplatesRoundTripAndABadOneChangesNothingButSaysWhy)
{
    addSkin ("Default", "1200", SkinPackages::gui (1200, 500));
    open (true);
    auto& product = plugin (*processor);
    const auto map = SettingsMenu::MapFile::automationMap;
    EXPECT_EQ (menu().getMapExtension (map), ".xxautomap");

    // Slot index 2 is listed as "3 Gain" below, since the listing counts from one.
    product.assignHostSlot (2, &product.parameter (RecordingPlugin::gainIndex), false);
    menu().saveMap (map, getFolder().getChildFile ("Studio"));
    const auto saved = getFolder().getChildFile ("Studio.xxautomap");
    ASSERT_TRUE (saved.existsAsFile()) << "the template gets its extension";

    // The slots are emptied first, so the gain can only come back from the file.
    product.clearAllHostSlots();
    EXPECT_TRUE (menu().loadMap (map, saved));
    EXPECT_EQ (HostAutomationMaps::mappedSlots (product), juce::StringArray ("3 Gain"));
    EXPECT_EQ (menu().getDialog(), nullptr);

    // One file breaks off inside a tag and the other is well formed but names another product. The
    // two fail for different reasons, and both must leave the slots alone and name the file in the
    // dialog.
    const struct
    {
        const char* name;
        juce::String content;
    } badFiles[] = { { "broken.xxautomap", "<HostAutomationMap name=\"RecordingPlugin\"><Slot" },
                     { "other.xxautomap", HostAutomationMaps::templateText ("OtherProduct", { { "1", "Mode" } }) } };

    for (const auto& bad : badFiles)
    {
        const auto file = getFolder().getChildFile (bad.name);
        ASSERT_TRUE (file.replaceWithText (bad.content));
        EXPECT_FALSE (menu().loadMap (map, file)) << bad.name;
        EXPECT_EQ (HostAutomationMaps::mappedSlots (product), juce::StringArray ("3 Gain")) << bad.name;
        ASSERT_NE (menu().getDialog(), nullptr) << bad.name;
        EXPECT_EQ (menu().getDialog()->getTitle(), "Load Host Automation Map");
        EXPECT_TRUE (menu().getDialog()->getMessageText().getText().contains (bad.name)) << bad.name;
        answer (Vq7::AlertWindow::okButton);
    }
}

TEST_F (SettingsMenuTest, SizesAreListedInNaturalOrderAsPercentagesOfTheReferenceWidth)
{
    // The sizes are added out of order, so the order checked below can't simply be the order of
    // installation.
    for (const auto* size : { "1180", "large", "900" })
        addSkin ("Default", size, SkinPackages::gui (900, 400));

    addSkin ("Dark", "1180", SkinPackages::gui (900, 400));
    auto& editor = open();
    plugin (*processor).editor().referenceWidth = 1180;
    const auto installed = editor.getInstalledSkin();
    ASSERT_EQ (installed.theme, "Default");

    const auto built = menu().createMenu();
    juce::StringArray sizes;

    // The expected ids follow the natural order, numbers by value and then words: 900 gets
    // firstSizeId, 1180 the next and "large" the one after. sizes.size() is read before the entry
    // is added, so it is the entry's position. The tick depends on which size was installed.
    for (const auto* size : { "900", "1180", "large" })
        sizes.add (juce::String (SettingsMenu::firstSizeId + sizes.size()) + " " + menu().getSizeLabel (size) +
                   (installed.size == size ? "*" : ""));

    // The label is the size over the reference width of 1180: 900 / 1180 is 0.763 and reads 76%,
    // 1770 / 1180 is 1.5 and reads 150%. A size that isn't a number keeps its name.
    EXPECT_EQ (menu().getSizeLabel ("900"), "76%");
    EXPECT_EQ (menu().getSizeLabel ("1180"), "100%");
    EXPECT_EQ (menu().getSizeLabel ("1770"), "150%");
    EXPECT_EQ (menu().getSizeLabel ("large"), "large");
    EXPECT_EQ (entriesOf (built, { "GUI", "Size" }), sizes);
    EXPECT_EQ (entriesOf (built, { "GUI", "Theme" }), juce::StringArray ("300 Dark", "301 Default*"));
}

TEST_F (SettingsMenuTest, ChoosingAnotherSizeReloadsTheSkinAndTheInstalledOneChangesNothing)
{
    addSkin ("Default", "1200", SkinPackages::gui (1200, 500));
    addSkin ("Default", "1800", SkinPackages::gui (1800, 750));
    auto& editor = open();
    ASSERT_EQ (editor.getInstalledSkin(), SkinDesc ("Default", "1200"));
    menu().createMenu();

    // A size id is firstSizeId plus the position in the size list, so the first call picks 1200,
    // which is installed, and the next one picks 1800.
    menu().handleResult (SettingsMenu::firstSizeId);
    // Nothing should happen here, and pumping for a while gives an unwanted reload or question the
    // chance to show itself.
    MessageLoop::pump (50);
    EXPECT_EQ (editor.getSkinSizeQuestion(), nullptr) << "the installed size asks nothing";
    EXPECT_FALSE (editor.getSkinLoader().isBusy());

    menu().handleResult (SettingsMenu::firstSizeId + 1);
    // The skin is replaced while the message loop runs, so the test waits for the result instead
    // of reading it right after the choice.
    EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return editor.getInstalledSkin() == SkinDesc ("Default", "1800"); }));
    EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return editor.getSkinSizeQuestion() != nullptr; }))
        << "a changed size asks whether to keep it";
}

TEST_F (SettingsMenuTest, ThemesBeyondTheIdRangeAreLeftOutRatherThanTakingSizeIds)
{
    // Two themes more than the ids have room for are installed, all with the same size.
    for (int i = 0; i < SettingsMenu::maxThemes + 2; ++i)
        addSkin ("Theme " + juce::String (i), "1200", SkinPackages::gui (1200, 500));

    open();
    const auto themes = entriesOf (menu().createMenu(), { "GUI", "Theme" });

    EXPECT_EQ (themes.size(), SettingsMenu::maxThemes);
    // The last theme listed has the id just below firstSizeId. One more entry would carry the
    // first size's id, and choosing it could not be told from choosing that size.
    EXPECT_TRUE (themes[themes.size() - 1].startsWith (juce::String (SettingsMenu::firstSizeId - 1) + " "));
}

TEST_F (SettingsMenuTest, TheUserDefaultStateIsSavedAskedFirstAndRestoredToTheFactoryOne)
{
    addSkin ("Default", "1200", SkinPackages::gui (1200, 500));
    open();
    auto& gain = plugin (*processor).parameter (RecordingPlugin::gainIndex);
    const auto defaultFile = plugin (*processor).getDefaultStateFile();
    // A default left by an earlier run would make the check after Cancel fail, so the test starts
    // without one.
    defaultFile.deleteFile();

    gain.setValue (4.0f, true);
    menu().handleResult (SettingsMenu::saveDefaultStateId);
    ASSERT_NE (menu().getDialog(), nullptr);
    EXPECT_EQ (menu().getDialog()->getTitle(), "Save default state");
    answer (Vq7::AlertWindow::cancelButton);
    EXPECT_FALSE (defaultFile.exists()) << "Cancel writes nothing";

    // Cancel ended the first question, so the choice is made again to get a new one.
    menu().handleResult (SettingsMenu::saveDefaultStateId);
    answer (Vq7::AlertWindow::okButton);
    ASSERT_TRUE (defaultFile.existsAsFile());
    EXPECT_EQ (menu().getDialog(), nullptr);

    {
        // The second instance is created after the save, as the default is applied to a new
        // instance. It is gone again before the default is removed.
        const auto second = createProcessor();
        EXPECT_FLOAT_EQ (plugin (*second).parameter (RecordingPlugin::gainIndex).getValue(), 4.0f)
            << "a new instance starts from the saved default";
    }

    menu().handleResult (SettingsMenu::restoreDefaultStateId);
    EXPECT_EQ (menu().getDialog()->getTitle(), "Restore default state ");
    answer (Vq7::AlertWindow::okButton);
    // Restoring the factory state means deleting the user's file, so its absence is the proof.
    EXPECT_FALSE (defaultFile.exists());
}

TEST_F (SettingsMenuTest, MapFilesRoundTripAndABadFileChangesNothingButSaysWhy)
{
    addSkin ("Default", "1200", SkinPackages::gui (1200, 500));
    open();
    auto& midi = plugin (*processor).getMidiControl();
    auto* gain = &plugin (*processor).parameter (RecordingPlugin::gainIndex);
    auto* mode = &plugin (*processor).parameter (RecordingPlugin::modeIndex);
    EXPECT_EQ (menu().getMapExtension (SettingsMenu::MapFile::midiMap), ".xxccmap");

    midi.assign (gain, 7);
    midi.assign (mode, 12);
    menu().saveMap (SettingsMenu::MapFile::midiMap, getFolder().getChildFile ("Studio"));
    const auto saved = getFolder().getChildFile ("Studio.xxccmap");
    ASSERT_TRUE (saved.existsAsFile()) << "the map gets its extension";

    // Both assignments are changed before the load, so the 7 and the 12 found afterwards can only
    // come from the file.
    midi.assign (gain, -1);
    midi.assign (mode, 3);
    EXPECT_TRUE (menu().loadMap (SettingsMenu::MapFile::midiMap, saved));
    EXPECT_EQ (midi.findController (gain), 7);
    EXPECT_EQ (midi.findController (mode), 12);
    EXPECT_EQ (menu().getDialog(), nullptr);

    // The three files fail in different ways: one breaks off inside a tag, one is complete but
    // names another product, and one is empty. The second would move the gain to controller 1 if
    // its product name were ignored.
    const struct
    {
        const char* name;
        const char* content;
    } badFiles[] = { { "broken.xxccmap", "<MidiControlMap name=\"RecordingPlugin\"><assign" },
                     { "other.xxccmap", "<MidiControlMap name=\"OtherProduct\"><assign CC=\"1\" param=\"Gain\"/>"
                                        "</MidiControlMap>" },
                     { "empty.xxccmap", "" } };

    for (const auto& bad : badFiles)
    {
        const auto file = getFolder().getChildFile (bad.name);
        ASSERT_TRUE (file.replaceWithText (bad.content));
        EXPECT_FALSE (menu().loadMap (SettingsMenu::MapFile::midiMap, file)) << bad.name;
        // Both assignments are checked after each file, so a load that applied a part of the map
        // before failing would be noticed.
        EXPECT_EQ (midi.findController (gain), 7) << bad.name;
        EXPECT_EQ (midi.findController (mode), 12) << bad.name;
        ASSERT_NE (menu().getDialog(), nullptr) << bad.name;
        EXPECT_TRUE (menu().getDialog()->getMessageText().getText().contains (bad.name)) << bad.name;
        answer (Vq7::AlertWindow::okButton);
    }
}

TEST_F (SettingsMenuTest, AnExtensionThatNamesAnotherExistingFileIsAskedAboutAgain)
{
    addSkin ("Default", "1200", SkinPackages::gui (1200, 500));
    open (true);
    plugin (*processor).getMidiControl().assign (&plugin (*processor).parameter (RecordingPlugin::gainIndex), 5);

    const struct
    {
        SettingsMenu::MapFile map;
        const char* fileName;
        const char* root;
    } maps[] = { { SettingsMenu::MapFile::midiMap, "Live.xxccmap", "MidiControlMap" },
                 { SettingsMenu::MapFile::automationMap, "Live.xxautomap", "HostAutomationMap" } };

    for (const auto& map : maps)
    {
        const auto existing = getFolder().getChildFile (map.fileName);
        ASSERT_TRUE (existing.replaceWithText ("keep me"));

        // The chosen name ends in .xml, but the map is written under its own extension, so the
        // real target is Live.xxccmap or Live.xxautomap. That file exists and isn't the one that
        // was chosen, so the menu asks before replacing it, and the question names the real
        // target.
        menu().saveMap (map.map, getFolder().getChildFile ("Live.xml"));
        ASSERT_NE (menu().getDialog(), nullptr) << map.fileName;
        EXPECT_TRUE (menu().getDialog()->getMessageText().getText().contains (map.fileName));
        answer (Vq7::AlertWindow::cancelButton);
        EXPECT_EQ (existing.loadFileAsString(), "keep me") << map.fileName;

        // The same save is repeated, this time with consent.
        menu().saveMap (map.map, getFolder().getChildFile ("Live.xml"));
        answer (Vq7::AlertWindow::okButton);
        // The old text "keep me" holds no root element name, so finding one shows that the file
        // was replaced.
        EXPECT_TRUE (existing.loadFileAsString().contains (map.root)) << map.fileName;
        EXPECT_FALSE (getFolder().getChildFile ("Live.xml").exists()) << map.fileName;
    }
}

TEST_F (SettingsMenuTest, ASnapshotReplacesItsFileOnlyWhenComplete)
{
    addSkin ("Default", "1200", SkinPackages::gui (1200, 500));
    open();
    const auto file = getFolder().getChildFile ("shot.png");
    // Plain text stands in for an earlier snapshot, so any write to the file shows up in its
    // content.
    ASSERT_TRUE (file.replaceWithText ("old"));

    EXPECT_FALSE (menu().writeSnapshot ({}, file));
    EXPECT_EQ (file.loadFileAsString(), "old") << "an invalid image writes nothing";

    // Width and height differ, so an image with its sides swapped would not pass the checks below.
    const juce::Image image (juce::Image::ARGB, 30, 20, true);
    EXPECT_TRUE (menu().writeSnapshot (image, file));
    const auto readBack = juce::ImageFileFormat::loadFrom (file);
    EXPECT_EQ (readBack.getWidth(), 30);
    EXPECT_EQ (readBack.getHeight(), 20);

    // A folder at the target path makes the write fail for a valid image. The failure has to leave
    // the folder in place and open a dialog.
    const auto folderTarget = getFolder().getChildFile ("folder");
    ASSERT_TRUE (folderTarget.createDirectory());
    EXPECT_FALSE (menu().writeSnapshot (image, folderTarget));
    EXPECT_TRUE (folderTarget.isDirectory());
    ASSERT_NE (menu().getDialog(), nullptr) << "a failed write is reported";
}

TEST_F (SettingsMenuTest, TheSummaryWindowCoversTheEditorLessFiftyAndIsDeletedWhenClosed)
{
    addSkin ("Default", "1200", SkinPackages::gui (1200, 500));
    auto& editor = open();

    menu().handleResult (SettingsMenu::summaryId);
    auto* summary = menu().getSummaryWindow();
    ASSERT_NE (summary, nullptr);
    EXPECT_EQ (summary->getTitle(), "MIDI Summary");
    // reduced (50) takes 50 pixels off each side, so an editor of 1200 by 500 would get a summary
    // of 1100 by 400.
    EXPECT_EQ (summary->getBounds(), editor.getLocalBounds().reduced (50));
    EXPECT_EQ (editor.getWindow (editor.getNumWindows() - 1), summary);

    // Removing the window deletes it, so the local pointer must not be used afterwards. The menu
    // has to forget it too, and answers null from then on.
    editor.removeWindow (summary);
    EXPECT_EQ (menu().getSummaryWindow(), nullptr);
}

TEST_F (SettingsMenuTest, AboutOpensTheAboutWindowAndLeavesItsParameterOff)
{
    addSkin ("Default", "1200", SkinPackages::gui (1200, 500));
    auto& editor = open();
    // The about window has a parameter of its own, which must read off again once the window is
    // open, or the next request would not be a change from off to on.
    auto& about = *plugin (*processor).getParameterManager().getParameter (ParameterManager::aboutIndex);

    menu().handleResult (SettingsMenu::aboutId);
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return editor.getPopups().getAboutWindow() != nullptr; }));
    EXPECT_FALSE (about.getBoolValue());
    auto* window = editor.getPopups().getAboutWindow();
    EXPECT_TRUE (window->isVisible());
    EXPECT_TRUE (editor.isVeiled());
    EXPECT_EQ (window->getWidth(), 950);

    // triggerClick() only posts the click, so the window closes later, while the message loop
    // runs.
    window->getInfoPane().getCloseButton().triggerClick();
    EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return editor.getPopups().getAboutWindow() == nullptr; }));
}

TEST_F (SettingsMenuTest, ExtensionsAddTheirItemsAndReceiveUnknownResults)
{
    addSkin ("Default", "1200", SkinPackages::gui (1200, 500));
    open();
    juce::Array<int> handled;
    menu().midiExtension.addItems = [] (juce::PopupMenu& m) { m.addItem (700, "Panic"); };
    menu().midiExtension.handleResult = [&handled] (int id) { handled.add (id); };
    // The main extension records the id negated, so the list tells who was called and in what
    // order: -700 comes from main and 700 from MIDI.
    menu().mainExtension.handleResult = [&handled] (int id) { handled.add (-id); };

    EXPECT_TRUE (entriesOf (menu().createMenu(), { "MIDI" }).contains ("700 Panic"));
    menu().handleResult (700);
    EXPECT_EQ (handled, juce::Array<int> (-700, 700)) << "main first, then MIDI";
}

TEST_F (SamplerPluginTest, TheSettingsMenuOffersTheUserDataEntriesOfAProductWithABackupExtension)
{
    // This product has both an automation map and a backup extension, so its menu holds the
    // entries of both.
    const auto processor = createSampler();
    const auto built = sampler (*processor).editor().getSettingsMenu().createMenu();

    EXPECT_EQ (entriesOf (built).joinIntoString (", "),
               "> MIDI, > Host Automation, 210 MIDI / Automation Summary, -, > GUI, > Default State, -, > User Data, "
               "-, 520 About");
    EXPECT_EQ (entriesOf (built, { "User Data" }), juce::StringArray ("510 Backup", "511 Restore"));
}

TEST_F (TarnovexBundleTest, TarnovexOffersNoUserDataEntries)
{
    const auto processor = createProcessor();
    const auto built = processor->getPlugin().getEditor()->getSettingsMenu().createMenu();

    // The default state entry is checked as well, so an empty menu could not pass for one without
    // user data.
    EXPECT_FALSE (entriesOf (built).contains ("> User Data"));
    EXPECT_TRUE (entriesOf (built).contains ("> Default State"));
}

using SettingsMenuDisplay = SettingsMenuTest;

// The alias runs this test on the same fixture under a suite name of its own, so a test filter can
// pick or skip it by that name.
TEST_F (SettingsMenuDisplay, ASecondClickWhileTheMenuIsOpenOpensNoSecondMenu)
{
    ASSERT_TRUE (DisplayTests::prepare()) << "needs an X display (run under xvfb-run)";
    const DisplayTests::ExclusiveDisplay exclusive;
    // This skin has a Settings button, which the editor must have found before the menu is shown.
    addSkin ("Default", "1200", SkinPackages::gui (1200, 500, R"(<ImgButton name="Settings" x="10" y="10"/>)"));
    auto& editor = open();
    ASSERT_NE (editor.getSettingsButton(), nullptr);
    window->addToDesktop (0);
    window->setVisible (true);
    auto& desktop = juce::Desktop::getInstance();
    // The count is taken once the host window is on the desktop, so that the menu's window is the
    // only one expected to add to it.
    const auto windowsBefore = desktop.getNumComponents();

    editor.showSettingsMenu();
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return desktop.getNumComponents() == windowsBefore + 1; },
                                         DisplayTests::scaledMs (2000)));
    // The menu is still open at this point, which makes the following call the second click.
    EXPECT_TRUE (menu().isOpen());
    // A menu window is put on the desktop as the menu is shown, so a second one would be counted at once.
    editor.showSettingsMenu();
    EXPECT_EQ (desktop.getNumComponents(), windowsBefore + 1);

    juce::PopupMenu::dismissAllActiveMenus();
    // A dismissed menu reports its end through the message loop, so the test waits until isOpen()
    // is false. Asking for the menu earlier would still count as a click on an open one.
    EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return ! menu().isOpen(); }, DisplayTests::scaledMs (2000)));
    editor.showSettingsMenu();
    EXPECT_TRUE (menu().isOpen()) << "a closed menu opens again";
    juce::PopupMenu::dismissAllActiveMenus();
    // The last menu is closed and its end waited for before the window leaves the desktop, so no
    // menu outlives the editor it belongs to.
    MessageLoop::pumpUntil ([&] { return ! menu().isOpen(); }, DisplayTests::scaledMs (2000));
    window->removeFromDesktop();
}
