/*
 * Drives the user preset browser's rows, dialogs and jobs while the files behind them are renamed,
 * deleted, respelled or locked, then checks the message told, the folder and the rows. A typical
 * round writes files, opens the browser, prepares a row or dialog, changes the folder behind it
 * and then lets the user's action go ahead. takeMessage takes the message told, and a further call
 * with 300 ms checks that no second one follows. Rounds of a loop share one folder, so they close
 * the browser and delete their files at the end. Tests of a folder that ignores letter case mount
 * a disk on it before they write presets, and skip when it cannot be mounted.
 */
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "content/ContentSource.h"
#include "core/ArchiveReader.h"
#include "core/FileUpdateLock.h"
#include "core/host/PluginAudioProcessor.h"
#include "core/parameters/ParameterManager.h"
#include "support/CaseInsensitiveDisk.h"
#include "support/FolderListing.h"
#include "support/MouseEvents.h"
#include "support/OtherUser.h"
#include "support/ScopedCLocale.h"
#include "support/StoreFiles.h"
#include "support/UserPresetsBrowserTest.h"
#include "ui/InputTextWindow.h"

// A name always means one preset, whatever the letter case, and what the user marks, tags or renames is done to the
// preset the row shows, or not at all when another instance renamed or deleted it meanwhile.

namespace
{
// User slot 0 must have a source. The reference is reached through the processor, so it must not
// be used after that processor is reset.
ContentSource& userPresetsSource (PluginAudioProcessor& processor)
{
    return *processor.getPlugin().getContentSlots().getUserContentSource (0);
}

// The tests compare whole messages, so this text has to match the browser's wording to the letter.
// It follows the sentence that says what was not done, after an empty line.
const juce::String goneReason ("Its file was renamed or deleted meanwhile, perhaps by another instance of the plug-in. "
                               "The list now shows the folder as it is.");

// Adds readers that go to the disk rather than to the browser, so a check sees what was really
// written, and the round shared by the tests of a stale row.
class TarnovexPresetNames : public TarnovexUserPresetsTest
{
protected:
    juce::StringArray favouritesOnDisk() const { return itemNamesIn (settingsFile ("User.favorites")); }

    // Returns the whole file, so equal texts before and after an action mean that the preset's
    // content was not changed. A file that is not there reads as an empty string.
    juce::String presetText (const juce::String& name) const { return presetFile (name).loadFileAsString(); }

    /** A left click, a right click and an export of the row of stale after its file went (takeAway), with the folder
        then holding other, the name in other letters (makeFiles writes them): each loads and exports nothing, leaves
        other's file alone, says "Missing Preset" once and shows the folder as it is. */
    void expectStaleRowTakesNoOtherSpelling (const juce::String& stale, const juce::String& other,
                                             const std::function<void()>& makeFiles,
                                             const std::function<void()>& takeAway)
    {
        const auto archive = getFolder().getChildFile ("Export.txprs_pack");
        // The press chooses the row; a right button's release would open the item menu, which needs a display.
        const auto click = [this, &stale] (juce::ModifierKeys button)
        {
            auto* entry = browser->getResultsList().findEntry (findResult (stale));
            // A failed ASSERT returns from the lambda alone; the rest of the round still runs and
            // reports its own failures.
            ASSERT_NE (entry, nullptr);
            entry->mouseDown (mouseEventFor (*entry, button));

            if (! button.isPopupMenu())
                entry->mouseUp (mouseEventFor (*entry, button));
        };

        const struct
        {
            const char* label;
            std::function<void()> prepare, act; // before and after the file goes
        } actions[] = {
            { "left click", [] {}, [&] { click (juce::ModifierKeys::leftButtonModifier); } },
            { "right click", [] {}, [&] { click (juce::ModifierKeys::rightButtonModifier); } },
            { "export", [&] { select ({ stale }); },
              [&]
              {
                  ASSERT_TRUE (browser->startExportJob (archive));
                  waitForJob();
              } },
        };

        for (const auto& action : actions)
        {
            makeFiles();
            openBrowser();
            action.prepare();
            auto& manager = getPlugin().getParameterManager();
            // Set after prepare, because choosing a row loads its preset and would replace the
            // value. The "zkick" and "zKick" files are written with "1" and "9", so a load of
            // either would not leave "5" standing.
            manager.setParameterText (0, "5");
            // The mark of a modified preset reaches the name on the message thread, so the loop
            // runs before the name is noted for comparison.
            MessageLoop::pump();
            const auto lowBoost = manager.getParameterText (0);
            const auto presetName = manager.getParameterText (ParameterManager::presetNameIndex);

            takeAway();
            // Read after takeAway, because the other spelling may come into being there: in the
            // "Snare" test it is takeAway that renames the file to "snare.txprs".
            const auto otherText = presetText (other);
            action.act();

            EXPECT_EQ (takeMessage(),
                       "Missing Preset|Preset file not found:\n\n" + presetFile (stale).getFullPathName())
                << action.label;
            EXPECT_EQ (takeMessage (300), juce::String()) << action.label << ": told once";
            EXPECT_EQ (manager.getParameterText (0), lowBoost) << action.label << ": nothing loaded";
            EXPECT_EQ (manager.getParameterText (ParameterManager::presetNameIndex), presetName) << action.label;
            EXPECT_FALSE (archive.exists()) << action.label << ": nothing exported";
            EXPECT_EQ (presetText (other), otherText) << action.label << ": the other spelling is left alone";
            EXPECT_EQ (findResult (stale), nullptr) << action.label << ": the folder as it is";
            EXPECT_NE (findResult (other), nullptr) << action.label;

            closeBrowser();
            // The stale file is gone already; with the other one deleted too, makeFiles starts the
            // next action from the same folder. On a disk that ignores letter case a leftover
            // "snare.txprs" would otherwise be the file that "Snare" is written to.
            presetFile (other).deleteFile();
        }
    }
};
} // namespace

// Runs five actions against a rename and again against a deletion, ten rounds in all. In each, the
// second processor changes the folder between prepare and act, so the action meets a row whose
// file has gone.
TEST_F (TarnovexPresetNames, AMarkOrTagOnARowWhosePresetWasRenamedOrDeletedMeanwhileIsRefusedAndTold)
{
    const auto clickMark = [this] (bool heart)
    {
        auto* entry = browser->getResultsList().findEntry (findResult ("Alpha"));
        ASSERT_NE (entry, nullptr);
        (heart ? entry->getFavouriteButton() : entry->getPinButton()).triggerClick();
        // triggerClick posts the click instead of calling the button at once, so nothing has
        // happened until the message loop runs.
        MessageLoop::pump();
    };

    const auto selectAlpha = [this] { select ({ "Alpha" }); };

    const struct
    {
        const char* label;
        std::function<void()> prepare, act; // before and after the other instance's change
    } actions[] = {
        { "heart", [] {}, [&] { clickMark (true); } },
        { "Set favorite", selectAlpha,
          [this]
          {
              auto& list = browser->getResultsList();
              // The menu's result is handed to the list directly, so the choice is made without a
              // click on a menu. The change itself runs as a job, which has to end before its
              // message and files are checked.
              list.createItemMenu();
              list.itemMenuResult (5);
              waitForJob();
          } },
        { "Set favorite, the row chosen with a right-click", [] {},
          [this]
          {
              // The press chooses the row, which finds its file gone; the release opens the menu.
              auto& list = browser->getResultsList();
              auto* entry = list.findEntry (findResult ("Alpha"));
              ASSERT_NE (entry, nullptr);
              entry->mouseDown (mouseEventFor (*entry, juce::ModifierKeys::rightButtonModifier));
              list.createItemMenu();
              MessageLoop::pump();
              list.itemMenuResult (5);
              waitForJob();
          } },
        { "pin", [] {}, [&] { clickMark (false); } },
        { "tag", selectAlpha, [this] { addTagToSelection ("Road"); } },
    };

    for (const auto renamed : { true, false })
    {
        for (const auto& action : actions)
        {
            const auto label = juce::String (action.label) + (renamed ? ", renamed" : ", deleted");
            ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Alpha", "Bass", "Ann"));
            openBrowser();
            action.prepare();

            // Another instance renames or deletes the preset this browser still shows.
            auto other = createProcessor();
            auto& theirs = userPresetsSource (*other);
            // The other instance reads the folder first, so that it knows "Alpha" when it is asked
            // to rename or delete it.
            theirs.rebuildItems (true);
            ASSERT_TRUE (renamed ? theirs.renameItem ("Alpha", "Beta") : theirs.deleteItem ("Alpha")) << label;
            // The other instance is gone before the action runs, so what is found afterwards was
            // done by this browser. theirs must not be used from here on.
            other.reset();

            action.act();

            EXPECT_EQ (takeMessage(), "Change failed|The preset \"Alpha\" could not be changed.\n\n" + goneReason)
                << label;
            EXPECT_EQ (takeMessage (300), juce::String()) << label << ": told once";
            EXPECT_EQ (favouritesOnDisk(), juce::StringArray()) << label;
            // One check for both kinds of round: after the rename "Beta" must be in the list,
            // after the deletion it must not.
            EXPECT_EQ (resultNames().contains ("Beta"), renamed) << label << ": the folder as it is";
            EXPECT_FALSE (resultNames().contains ("Alpha")) << label;
            EXPECT_FALSE (presetFile ("Alpha").exists()) << label << ": not brought back";

            // Found in the rounds with a rename only. The refused heart, pin or tag must not have
            // followed the preset to its new name.
            if (auto* beta = findResult ("Beta"))
            {
                EXPECT_FALSE (beta->pinned || beta->favourite) << label;
                EXPECT_FALSE (presetText ("Beta").contains ("Road")) << label;
            }

            closeBrowser();
            // Frees the name for the next round, whose rename to "Beta" would otherwise meet an
            // existing preset. After a deletion there is no such file and the call does nothing.
            presetFile ("Beta").deleteFile();
        }
    }
}

// The steps build on each other: "zkick" gets the heart and "zKick" the tag, and the deletion at
// the end must take the first with its heart and leave the second with its tag.
TEST_F (TarnovexPresetNames, NamesThatDifferOnlyInLetterCaseAreTwoPresets)
{
    ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "zkick", "Bass", "Ann", "1"));
    ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "zKick", "Bass", "Ann", "9"));
    openBrowser();
    auto& manager = getPlugin().getParameterManager();
    auto& list = browser->getResultsList();

    // Each row loads its own file.
    juce::StringArray lowBoost;

    for (const auto* name : { "zkick", "zKick" })
    {
        select ({ name });
        EXPECT_EQ (manager.getParameterText (ParameterManager::presetNameIndex), name);
        lowBoost.add (manager.getParameterText (0));
    }

    // The two files were written with "1" and "9". Equal texts here would mean that both rows had
    // loaded the same file, even though the name shown was right each time.
    EXPECT_NE (lowBoost[0], lowBoost[1]);

    // Each row marks and tags its own file.
    list.findEntry (findResult ("zkick"))->getFavouriteButton().triggerClick();
    MessageLoop::pump();
    // The heart belongs to the row whose button is clicked, but a tag goes to the selection, so
    // "zKick" has to be chosen first.
    select ({ "zKick" });
    addTagToSelection ("Road");
    MessageLoop::pump();
    EXPECT_EQ (favouritesOnDisk(), juce::StringArray ("zkick"));
    EXPECT_TRUE (findResult ("zkick")->favourite);
    EXPECT_FALSE (findResult ("zKick")->favourite);
    EXPECT_TRUE (presetText ("zKick").contains ("Road"));
    EXPECT_FALSE (presetText ("zkick").contains ("Road"));

    // A new name that another preset has, letter case aside, is refused where it is typed, and said so if it gets
    // through.
    list.showRenameDialog (findResult ("zkick"));
    auto* rename = list.getRenameDialog();
    ASSERT_NE (rename, nullptr);

    // The first is the other preset's exact spelling, the second a spelling that neither file has;
    // both clash with "zKick".
    for (const auto* taken : { "zKick", "ZKICK" })
    {
        rename->getTextField().setText (taken, true);
        EXPECT_FALSE (rename->isTextValid()) << taken;
        EXPECT_EQ (rename->getErrorLabel().getText(), "Item already exists.") << taken;
    }

    // The field still holds "ZKICK". Answering through the list passes by the dialog's own check,
    // so the rename itself has to refuse. The message names "zKick", the preset in the way, rather
    // than the typed letters or the row being renamed.
    list.alertWindowAnswer (rename, Vq7::AlertWindow::okButton);
    EXPECT_EQ (takeMessage(), "Rename failed|The preset \"zkick\" could not be renamed.\n\nThe preset \"zKick\" has "
                              "that name already (letter case aside).");

    // A save under a third spelling cannot tell which of the two it would overwrite.
    browser->showSavePresetWindow ("zkick");
    ASSERT_NE (browser->getSaveWindow(), nullptr);
    browser->getSaveWindow()->getTextField().setText ("ZKICK", true);
    browser->getSaveWindow()->closeWithAnswer (Vq7::AlertWindow::okButton);
    const auto saveMessage = takeMessage();
    // The message names both presets, but their order is left open, so the start is compared and
    // the two names are looked for separately.
    EXPECT_TRUE (saveMessage.startsWith ("Save failed|The preset \"ZKICK\" could not be saved.\n\nThe presets \""))
        << saveMessage;
    EXPECT_TRUE (saveMessage.contains ("\"zkick\"") && saveMessage.contains ("\"zKick\"")) << saveMessage;

    // Deleting one deletes its own file.
    select ({ "zkick" });
    list.askDeleteSelected();
    ASSERT_NE (list.getDeleteDialog(), nullptr);
    list.alertWindowAnswer (list.getDeleteDialog(), Vq7::AlertWindow::okButton);
    waitForJob();

    // The listing is compared as a whole, which shows both that "zkick.txprs" went and that no
    // step before left another file behind.
    EXPECT_EQ (namesInFolder (getUserPresetsFolder()), juce::StringArray ("settings", "zKick.txprs"));
    EXPECT_TRUE (presetText ("zKick").contains ("Road"));
    EXPECT_EQ (resultNames().indexOf ("zkick"), -1);
    // The heart was stored under "zkick", so its entry has to go with the preset; left behind, it
    // would name a file that no longer exists.
    EXPECT_EQ (favouritesOnDisk(), juce::StringArray());
}

// Three dialogs are each opened on the "zKick" row and confirmed after its file went, once with
// the old list and once with a list read again, six rounds in all. A search by name that ignored
// letter case would then find "zkick" and change the wrong preset.
TEST_F (TarnovexPresetNames, ADeleteRenameOrSaveOverARowWhosePresetWentNeverTouchesTheOtherSpelling)
{
    // A function rather than a reference, because the actions are set up before openBrowser and
    // each round has a browser of its own.
    const auto list = [this]() -> ResultsList& { return browser->getResultsList(); };
    const auto ok = Vq7::AlertWindow::okButton;

    const struct
    {
        const char* label;
        juce::String failure;              // the message's title and what was not done
        // The two halves are apart so that the file can be removed while the dialog is open, after
        // the user saw the row and before the OK.
        std::function<void()> ask, answer; // the dialog opened on the "zKick" row, and the user's OK
        bool isSave = false;               // a refused save comes back with what was typed, for another try
    } actions[] = {
        { "delete", "Delete failed|The preset \"zKick\" could not be deleted.",
          [&]
          {
              select ({ "zKick" });
              list().askDeleteSelected();
          },
          [&]
          {
              ASSERT_NE (list().getDeleteDialog(), nullptr);
              list().alertWindowAnswer (list().getDeleteDialog(), ok);
              waitForJob();
          } },
        { "rename", "Rename failed|The preset \"zKick\" could not be renamed.",
          [&] { list().showRenameDialog (findResult ("zKick")); },
          [&]
          {
              ASSERT_NE (list().getRenameDialog(), nullptr);
              list().getRenameDialog()->getTextField().setText ("Snare", true);
              list().alertWindowAnswer (list().getRenameDialog(), ok);
          } },
        { "save over", "Save failed|The preset \"zKick\" could not be saved.",
          [this]
          {
              browser->showSavePresetWindow ("zKick");
              ASSERT_NE (browser->getSaveWindow(), nullptr);
              browser->getSaveWindow()->getTextField().setText ("zKick", true);
              browser->getSaveWindow()->closeWithAnswer (Vq7::AlertWindow::okButton);
          },
          [this]
          {
              ASSERT_NE (browser->getOverwriteQuestion(), nullptr);
              browser->getOverwriteQuestion()->closeWithAnswer (Vq7::AlertWindow::okButton);
          },
          true },
    };

    // Without the rescan the OK meets a list that still has the row; with it the row has gone
    // while the dialog is open. The answer must refer to the preset asked about in both cases, and
    // the message must be the same.
    for (const auto rescanned : { false, true })
    {
        for (const auto& action : actions)
        {
            const auto label = juce::String (action.label) + (rescanned ? ", list read again before the OK" : "");
            ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "zkick", "Bass", "Ann", "1"));
            ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "zKick", "Bass", "Ann", "9"));
            const auto zkickText = presetText ("zkick");
            openBrowser();
            // Gives the save a value that neither file was written with, so a save that landed in
            // "zkick" would change the text noted above.
            getPlugin().getParameterManager().setParameterText (0, "5");
            action.ask();

            // Another instance or a file manager removes the preset the row shows.
            ASSERT_TRUE (presetFile ("zKick").deleteFile()) << label;

            if (rescanned)
            {
                userPresetsSource (*processor).requestRescan (true);
                // The rescan is requested, not done on the spot; the loop has to run before the
                // list can follow it.
                MessageLoop::pump();
            }

            action.answer();

            EXPECT_EQ (takeMessage(), action.failure + "\n\n" + goneReason) << label;
            EXPECT_EQ (namesInFolder (getUserPresetsFolder()), juce::StringArray ("settings", "zkick.txprs")) << label;
            EXPECT_EQ (presetText ("zkick"), zkickText) << label << ": the other spelling is left alone";
            EXPECT_EQ (findResult ("zKick"), nullptr) << label << ": the folder as it is";
            EXPECT_NE (findResult ("zkick"), nullptr) << label;

            auto* saveWindow = browser->getSaveWindow();
            EXPECT_EQ (saveWindow != nullptr, action.isSave) << label << ": only a save comes back";

            // The window that came back is cancelled here, so that it is not open when the browser
            // closes. The check for a second message comes after it and so covers the cancelling
            // too.
            if (saveWindow != nullptr)
            {
                EXPECT_EQ (saveWindow->getTextField().getText(), "zKick") << label;
                saveWindow->closeWithAnswer (Vq7::AlertWindow::cancelButton);
                MessageLoop::pump();
            }

            EXPECT_EQ (takeMessage (300), juce::String()) << label << ": told once";

            closeBrowser();
            presetFile ("zkick").deleteFile();
        }
    }
}

TEST_F (TarnovexPresetNames, AClickOrExportOfARowWhosePresetWentLoadsOrExportsNoOtherSpelling)
{
    const auto makeFiles = [this]
    {
        ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "zkick", "Bass", "Ann", "1"));
        ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "zKick", "Bass", "Ann", "9"));
    };

    expectStaleRowTakesNoOtherSpelling ("zKick", "zkick", makeFiles,
                                        [this] { ASSERT_TRUE (presetFile ("zKick").deleteFile()); });

    // Exported beside a row whose file went, the other spelling goes under its own name alone.
    makeFiles();
    openBrowser();
    // Both rows are chosen while both files exist, so the job starts with two presets and finds
    // one of them missing.
    select ({ "zKick", "zkick" });
    ASSERT_TRUE (presetFile ("zKick").deleteFile());
    const auto archive = getFolder().getChildFile ("Both.txprs_pack");
    ASSERT_TRUE (browser->startExportJob (archive));
    waitForJob();

    EXPECT_EQ (takeMessage(), "Missing Preset|Preset file not found:\n\n" + presetFile ("zKick").getFullPathName());
    ArchiveReader reader (archive, {});
    // Two rows were chosen and one file is missing, so one entry is left. A "zkick" file exported
    // for both rows would give two entries or the name "zKick.txprs".
    ASSERT_EQ (reader.getNumEntries(), 1);
    EXPECT_EQ (reader.getEntryName (0), "zkick.txprs");
    juce::String exported, reason;
    ASSERT_TRUE (reader.readEntryAsText (0, exported, reason)) << reason;
    // The name alone would not show whose content was packed, so the entry's text is compared with
    // the file on the disk.
    EXPECT_EQ (exported, presetText ("zkick"));
    EXPECT_EQ (findResult ("zKick"), nullptr);
}

TEST_F (TarnovexPresetNames, OnAFolderThatIgnoresLetterCaseARowRespelledElsewhereLoadsOrExportsNothing)
{
    // Made before the first preset is written, so that the files lie on the mounted disk, where
    // "Snare.txprs" and "snare.txprs" open the same file.
    const CaseInsensitiveDisk disk (getUserPresetsFolder());

    if (! disk.isMounted())
        GTEST_SKIP() << "needs root, a loop device and exfat-fuse";

    // A file manager spells "Snare" in other letters while the row still shows it.
    const auto respelled = getUserPresetsFolder().getChildFile ("snare.txprs");
    expectStaleRowTakesNoOtherSpelling (
        "Snare", "snare", [this] { ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Snare", "Bass", "Ann")); },
        [this, respelled]
        {
            // Changes the spelling in one step. juce::File::moveFileTo deletes its target first,
            // and on this disk the target is the file being moved.
            ASSERT_EQ (std::rename (presetFile ("Snare").getFullPathName().toRawUTF8(),
                                    respelled.getFullPathName().toRawUTF8()),
                       0);
        });

    // The row of a file spelled as it is loads it.
    ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Snare", "Bass", "Ann", "7"));
    openBrowser();
    select ({ "Snare" });
    EXPECT_EQ (takeMessage (300), juce::String());
    EXPECT_EQ (getPlugin().getParameterManager().getParameterText (ParameterManager::presetNameIndex), "Snare");
}

TEST_F (TarnovexPresetNames, ATagOnAPresetThatCannotBeReadIsRefusedWithItsReason)
{
    if (! ScopedOtherUser::isAvailable())
        GTEST_SKIP() << "needs a second user";

    ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Locked", "Bass", "Ann"));
    openBrowser();
    // The data goes to the other user first, so that the file's mode is what stands in the way
    // below. The reading is then tried as that user, since root may read a file whatever its mode.
    ScopedOtherUser::giveAway (userDataRoot);
    ASSERT_EQ (::chmod (presetFile ("Locked").getFullPathName().toRawUTF8(), 0), 0);

    {
        const ScopedOtherUser ordinaryUser;
        const auto readFailure = "\"" + presetFile ("Locked").getFileName() + "\" could not be read.";

        select ({ "Locked" });
        EXPECT_EQ (takeMessage(), "Load failed|The preset \"Locked\" could not be loaded.\n\n" + readFailure);

        addTagToSelection ("Road");
        EXPECT_EQ (takeMessage(), "Change failed|The preset \"Locked\" could not be changed.\n\n" + readFailure);
        // The refused tag must show neither in the details of the chosen preset nor in the row, or
        // the browser would claim a tag that the file does not have.
        EXPECT_FALSE (browser->getItemInfo().getCurrentItem().attributes.tags.contains ("Road"));
        EXPECT_FALSE (findResult ("Locked")->attributes.tags.contains ("Road"));
    }

    // Access is given back before the browser closes, so a change still waiting to be written
    // could get through now and would show in the text.
    ASSERT_EQ (::chmod (presetFile ("Locked").getFullPathName().toRawUTF8(), 0644), 0);
    closeBrowser();
    EXPECT_FALSE (presetText ("Locked").contains ("Road")) << "nothing written later either";
}

TEST_F (TarnovexPresetNames, AnAuthorSetBackWhileAnotherInstanceChangedTheDescriptionLeavesItAndALaterAuthor)
{
    ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Mine", "Bass", "Ann"));
    auto a = createProcessor();
    auto b = createProcessor();
    auto c = createProcessor();

    // All three read the folder before the first edit and so start from the same preset, with the
    // author "Ann".
    for (auto* instance : { a.get(), b.get(), c.get() })
        userPresetsSource (*instance).rebuildItems (true);

    // Each change as a user makes it, the host's loop running after it.
    const auto whileLockedElsewhere = [this] (const std::function<void()> change)
    {
        // The lock is held while the change is made and the loop runs, and is released when the
        // lambda returns. The setter still has to return true: the edit is accepted although the
        // file cannot be updated yet.
        const FileUpdateLock otherInstance (getUserPresetsFolder());
        ASSERT_TRUE (otherInstance.isLocked());
        change();
        MessageLoop::pump();
    };

    whileLockedElsewhere ([&a] { ASSERT_TRUE (userPresetsSource (*a).setItemAuthor ("Mine", "Bob")); });
    ASSERT_TRUE (userPresetsSource (*b).setItemDescription ("Mine", "From B"));
    MessageLoop::pump();
    userPresetsSource (*a).rebuildItems (true);
    // The author goes from "Ann" to "Bob" and back to "Ann", so this edit ends at the value the
    // file began with. It still counts as an edit, made after B's description and before C's
    // author.
    whileLockedElsewhere ([&a] { ASSERT_TRUE (userPresetsSource (*a).setItemAuthor ("Mine", "Ann")); });
    userPresetsSource (*c).rebuildItems (true);
    ASSERT_TRUE (userPresetsSource (*c).setItemAuthor ("Mine", "Cid"));
    MessageLoop::pump();

    // A's author set back is an edit of its own, older than C's; nothing of it goes over B's description.
    a.reset();
    const auto keptIn = getUserPresetsFolder().getParentDirectory();
    // Waits until no kept edit is left beside the folder, for up to 60 seconds. Read earlier, the
    // file could look right while an older edit was still to be written over it.
    ASSERT_TRUE (MessageLoop::pumpUntil (
        [&keptIn] { return keptIn.findChildFiles (juce::File::findFiles, false, "*.kept").isEmpty(); }, 60000));
    const auto xml = juce::parseXML (presetFile ("Mine"));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("author"), "Cid");
    EXPECT_EQ (xml->getStringAttribute ("desc"), "From B");
}

TEST_F (TarnovexPresetNames, ACaseOnlyRenameOnAFolderThatIgnoresLetterCaseKeepsThePreset)
{
    const CaseInsensitiveDisk disk (getUserPresetsFolder());

    if (! disk.isMounted())
        GTEST_SKIP() << "needs root, a loop device and exfat-fuse";

    ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "kick", "Bass", "Ann", "7"));
    ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Snare", "Bass", "Ann"));
    const auto kickText = presetText ("kick");
    openBrowser();
    auto& list = browser->getResultsList();

    list.showRenameDialog (findResult ("kick"));
    ASSERT_NE (list.getRenameDialog(), nullptr);
    list.getRenameDialog()->getTextField().setText ("Kick", true);
    list.alertWindowAnswer (list.getRenameDialog(), Vq7::AlertWindow::okButton);
    MessageLoop::pump();

    EXPECT_EQ (takeMessage (300), juce::String());
    // The spelling is taken from the folder's listing, because on this disk a test whether
    // "kick.txprs" exists would also find "Kick.txprs".
    EXPECT_TRUE (namesInFolder (getUserPresetsFolder()).contains ("Kick.txprs"));
    EXPECT_FALSE (namesInFolder (getUserPresetsFolder()).contains ("kick.txprs"));
    EXPECT_EQ (presetText ("Kick"), kickText);
    EXPECT_NE (findResult ("Kick"), nullptr);

    // Another preset's name in other letters never replaces it.
    EXPECT_FALSE (userPresetsSource (*processor).renameItem ("Kick", "SNARE"));
    EXPECT_EQ (presetText ("Kick"), kickText);
    EXPECT_TRUE (presetText ("Snare").isNotEmpty());

    // A file manager spells "Snare" in other letters while the row is chosen: the row's file is gone, and its delete
    // deletes nothing.
    select ({ "Snare" });
    const auto respelled = getUserPresetsFolder().getChildFile ("snare.txprs");
    ASSERT_EQ (
        std::rename (presetFile ("Snare").getFullPathName().toRawUTF8(), respelled.getFullPathName().toRawUTF8()), 0);
    list.askDeleteSelected();
    ASSERT_NE (list.getDeleteDialog(), nullptr);
    list.alertWindowAnswer (list.getDeleteDialog(), Vq7::AlertWindow::okButton);
    waitForJob();

    EXPECT_EQ (takeMessage(), "Delete failed|The preset \"Snare\" could not be deleted.\n\n" + goneReason);
    EXPECT_TRUE (namesInFolder (getUserPresetsFolder()).contains ("snare.txprs"));
    EXPECT_NE (findResult ("snare"), nullptr) << "the folder as it is";

    // Closed while the disk is still mounted: disk is a local of the test body and is destroyed
    // before the fixture's TearDown runs.
    closeBrowser();
}

TEST_F (TarnovexPresetNames, OnAFolderThatIgnoresLetterCaseAnyLettersAreOneNameWhateverTheLocale)
{
    // Most hosts leave the C locale, where the C library folds ASCII letters only.
    const ScopedCLocale cLocale;
    ASSERT_EQ (ScopedCLocale::current(), "C");

    const CaseInsensitiveDisk disk (getUserPresetsFolder());

    if (! disk.isMounted())
        GTEST_SKIP() << "needs root, a loop device and exfat-fuse";

    // The literals hold UTF-8, which juce::String's constructor from const char* does not take
    // beyond ASCII.
    const auto name = [] (const char* utf8) { return juce::String::fromUTF8 (utf8); };
    ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), name ("ärger"), "Bass", "Ann", "3"));
    ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), name ("Ωmega"), "Bass", "Ann", "5"));
    openBrowser();
    auto& list = browser->getResultsList();

    // A save under other letters asks about the preset the user would lose, then gives it the typed spelling.
    getPlugin().getParameterManager().setParameterText (0, "8");
    browser->showSavePresetWindow ("Whatever");
    ASSERT_NE (browser->getSaveWindow(), nullptr);
    browser->getSaveWindow()->getTextField().setText (name ("ÄRGER"), true);
    browser->getSaveWindow()->closeWithAnswer (Vq7::AlertWindow::okButton);
    auto* question = browser->getOverwriteQuestion();
    ASSERT_NE (question, nullptr);
    // The question names the spelling on the disk, "ärger", not the typed "ÄRGER", so the user can
    // see which preset would be lost.
    EXPECT_EQ (question->getMessageText().getText(), name ("'ärger' already exists.\nDo you want to overwrite it?"));
    question->closeWithAnswer (Vq7::AlertWindow::okButton);
    EXPECT_EQ (takeMessage (300), juce::String());
    EXPECT_TRUE (presetText (name ("ÄRGER")).contains ("value=\"8\""));

    // A rename that changes only the letter case keeps the file.
    list.showRenameDialog (findResult (name ("Ωmega")));
    ASSERT_NE (list.getRenameDialog(), nullptr);
    list.getRenameDialog()->getTextField().setText (name ("ωMEGA"), true);
    list.alertWindowAnswer (list.getRenameDialog(), Vq7::AlertWindow::okButton);
    MessageLoop::pump();
    EXPECT_EQ (takeMessage (300), juce::String());
    // The whole listing shows that both presets have their new spelling and that neither the save
    // nor the rename left a second file under the old one.
    EXPECT_EQ (namesInFolder (getUserPresetsFolder()),
               juce::StringArray (name ("settings"), name ("ÄRGER.txprs"), name ("ωMEGA.txprs")));

    // Another preset's name in other letters is refused where it is typed, and said so if it gets through.
    list.showRenameDialog (findResult (name ("ÄRGER")));
    auto* rename = list.getRenameDialog();
    ASSERT_NE (rename, nullptr);
    // "Ωmega" was this preset's own spelling until the rename above; now it clashes with "ωMEGA",
    // and the message has to name the spelling the file has now.
    rename->getTextField().setText (name ("Ωmega"), true);
    EXPECT_FALSE (rename->isTextValid());
    list.alertWindowAnswer (rename, Vq7::AlertWindow::okButton);
    EXPECT_EQ (takeMessage(), name ("Rename failed|The preset \"ÄRGER\" could not be renamed.\n\nThe preset "
                                    "\"ωMEGA\" has that name already (letter case aside)."));

    // An import of a name in other letters takes a free name.
    const auto outside = getFolder().getChildFile (name ("ärger.txprs"));
    ASSERT_TRUE (presetFile (name ("ÄRGER")).copyFileTo (outside));
    // "ärger" is taken by "ÄRGER" on this disk, so the import gets "ärger (1)". The preset already
    // there must still equal the copy made from it, which shows that it was not overwritten.
    EXPECT_EQ (userPresetsSource (*processor).importFile (outside), name ("ärger (1)"));
    EXPECT_EQ (presetText (name ("ÄRGER")), outside.loadFileAsString());

    closeBrowser();
}

TEST_F (TarnovexPresetNames, ASearchFindsANameInOtherLettersWhateverTheLocale)
{
    const ScopedCLocale cLocale;
    ASSERT_EQ (ScopedCLocale::current(), "C");

    const auto name = [] (const char* utf8) { return juce::String::fromUTF8 (utf8); };

    // "Arger" is the near miss: the search must fold "ä" to "Ä" but not to "A", so "äRGER" finds
    // one preset and "ARGER" the other.
    for (const auto* preset : { "Bass Ärger", "Ωmega Pad", "Arger" })
        ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), name (preset), "Bass", "Ann"));

    openBrowser();

    const struct
    {
        const char* typed;
        juce::StringArray found;
    } cases[] = {
        { "äRGER", { name ("Bass Ärger") } },
        { "ωmega", { name ("Ωmega Pad") } },
        { "ARGER", { "Arger" } },
    };

    for (const auto& c : cases)
    {
        browser->getSearchInput().setText (name (c.typed), true);
        MessageLoop::pump();
        EXPECT_EQ (resultNames(), c.found) << c.typed;
    }
}

TEST_F (TarnovexPresetNames, DeletingOrRenamingPresetsWithoutAHeartWhileTheFavouritesAreLockedSaysNothing)
{
    for (const auto* name : { "One", "Two" })
        ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), name, "Bass", "Ann"));

    openBrowser();
    auto& user = userPresetsSource (*processor);
    // Held to the end of the test, so the favourites cannot be updated at any time during the
    // rename and the deletion. Neither preset has a heart, so both must succeed without needing
    // that file.
    const FileUpdateLock otherInstance (settingsFile ("User.favorites"));
    ASSERT_TRUE (otherInstance.isLocked());

    ASSERT_TRUE (user.renameItem ("One", "Renamed"));
    ASSERT_TRUE (user.deleteItem ("Two"));
    // Waits a second longer than the lock's default timeout, so that a failure told only after an
    // attempt to get the lock had run out would still be caught.
    EXPECT_EQ (takeMessage (FileUpdateLock::defaultTimeoutMs + 1000), juce::String());
    EXPECT_EQ (namesInFolder (getUserPresetsFolder()), juce::StringArray ("Renamed.txprs", "settings"));
}
