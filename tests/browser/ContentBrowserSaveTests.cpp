/*
 * Saves presets from the browser and follows each save to its file and its place in the list. A
 * confirmed save waits while the folder's list is unread, asks before it replaces a preset of that
 * name, writes the file, and selects the preset once the list shows it. Closing the window or
 * deleting the instance can cut in at the wait or at the question, and the sound confirmed must
 * still reach the disk. SetUp() writes "Warm Bass" with the value "4"; tests set parameter 0 to
 * other values, so that a file tells which sound it holds.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include "core/parameters/ParameterManager.h"
#include "editor/BasePluginEditor.h"
#include "support/BrowserTestSetup.h"
#include "support/CapturedStderr.h"
#include "support/JucePrinters.h"
#include "support/LockHoldingJob.h"
#include "support/Snapshots.h"
#include "support/WorkerThread.h"

namespace
{
/** A browser that counts the notices of its sources' new content, the last step of each list that follows a write. */
struct NoticeCountingBrowser : public ContentBrowser
{
    using ContentBrowser::ContentBrowser;

    void sourceContentChanged() override { ++numNotices; }

    // Lists read before a save may have raised this already, so a test notes the number at the
    // save and waits for a higher one instead of a fixed one.
    int numNotices = 0;
};

class BrowserSave : public TarnovexBrowserTest
{
protected:
    void SetUp() override
    {
        TarnovexBrowserTest::SetUp();
        // The last argument turns up in the file as value="4". Tests look for that text to see
        // that this preset was not touched.
        ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Warm Bass", "Tx Bass", "Ann", "4"));
    }

    ContentSlots& slots() { return getPlugin().getContentSlots(); }

    /** Opens the save dialog, types the name and answers it. */
    void save (const juce::String& currentName, const juce::String& typedName, int answer)
    {
        saveIn (*browser, currentName, typedName, answer);
    }

    // Takes the browser as an argument because one test saves in the browser of the plug-in's own
    // editor, not in the fixture's. A failed ASSERT leaves only this helper, so callers check the
    // outcome themselves.
    static void saveIn (ContentBrowser& saver, const juce::String& currentName, const juce::String& typedName,
                        int answer)
    {
        saver.showSavePresetWindow (currentName);
        auto* dialog = saver.getSaveWindow();
        ASSERT_NE (dialog, nullptr);
        dialog->getTextField().setText (typedName, true);
        // The answer is handled within this call: callers look for the question, the notice or the
        // file straight afterwards, without pumping messages.
        dialog->closeWithAnswer (answer);
    }

    /** Edits the author in the dialog's Attributes section and confirms the edit, as the user does. */
    static void enterAuthor (SavePresetWindow& dialog, const juce::String& author)
    {
        // The section is opened first, with a synchronous notification, so that it is expanded
        // before the edit begins. It stays open afterwards, which the test of the cancelled
        // overwrite relies on.
        dialog.getAttributesHeader().getExpandButton().setToggleState (true, juce::sendNotificationSync);
        dialog.getAuthorHeader().getEditButton().onClick();
        dialog.getAuthorEditor().setText (author, true);
        dialog.getAuthorHeader().getOkButton().onClick();
    }

    // Only builds the path; the file need not exist. The case of the name counts wherever the file
    // system tells cases apart.
    juce::File presetFile (const juce::String& name) const
    {
        return getUserPresetsFolder().getChildFile (name + ".txprs");
    }
};
} // namespace

TEST_F (BrowserSave, DialogOffersTheNameWithoutItsModifiedMark)
{
    openBrowser();

    // Only a star at the very end is the mark. "Half*Way" therefore keeps its own, and a name that
    // is nothing but the mark leaves an empty field.
    const std::pair<const char*, const char*> cases[] = {
        { "Kick Weight*", "Kick Weight" }, { "*", "" }, { "Half*Way", "Half*Way" }, { "Plain", "Plain" }
    };

    for (const auto& [current, offered] : cases)
    {
        browser->showSavePresetWindow (current);
        ASSERT_NE (browser->getSaveWindow(), nullptr) << current;
        EXPECT_EQ (browser->getSaveWindow()->getTitle(), "Save main preset");
        EXPECT_EQ (browser->getSaveWindow()->getTextField().getText(), juce::String (offered)) << current;
        browser->getSaveWindow()->closeWithAnswer (Vq7::AlertWindow::cancelButton);
        // Cancelling clears the window at once, so the next case cannot be looking at the dialog
        // of the one before.
        EXPECT_EQ (browser->getSaveWindow(), nullptr);
    }
}

TEST_F (BrowserSave, ANewNameIsSavedAndSelectedAfterTheRescan)
{
    openBrowser();
    getPlugin().getParameterManager().setParameterText (0, "7");

    save ("- Init -*", "My Tone", Vq7::AlertWindow::okButton);

    EXPECT_EQ (browser->getOverwriteQuestion(), nullptr);
    // The file is there as soon as the dialog is answered, while the selection has to wait until
    // the folder has been read again. That is why only the next check pumps messages.
    ASSERT_TRUE (presetFile ("My Tone").existsAsFile());
    ASSERT_TRUE (MessageLoop::pumpUntil (
        [this] { return browser->getSelectedItem() != nullptr && browser->getSelectedItem()->name == "My Tone"; }));
    // Selecting the saved preset must not bring back another value: "7" is both what was set and
    // what was saved.
    EXPECT_EQ (getPlugin().getParameterManager().getParameterText (0), "7");
}

TEST_F (BrowserSave, AnExistingNameInAnotherCaseIsOverwrittenOnlyAfterOk)
{
    openBrowser();
    getPlugin().getParameterManager().setParameterText (0, "9");

    // "warm bass" differs from the listed "Warm Bass" in case alone, and that is enough for the
    // question to be asked.
    save ("Whatever", "warm bass", Vq7::AlertWindow::okButton);
    auto* question = browser->getOverwriteQuestion();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->getTitle(), "Overwrite confirmation");
    // The question names the preset the user would lose, as the list shows it.
    EXPECT_EQ (question->getMessageText().getText(), "'Warm Bass' already exists.\nDo you want to overwrite it?");
    // While the question is open the old file is untouched; the value "9" may reach the disk only
    // after OK.
    EXPECT_TRUE (presetFile ("Warm Bass").loadFileAsString().contains ("value=\"4\""));

    question->closeWithAnswer (Vq7::AlertWindow::okButton);

    // A single file has to be left. Had the old spelling stayed next to the new one, a file system
    // that tells cases apart would show two.
    const auto written = getUserPresetsFolder().findChildFiles (juce::File::findFiles, false, "*.txprs");
    ASSERT_EQ (written.size(), 1);
    EXPECT_EQ (written[0].getFileName(), "warm bass.txprs") << "saved under the name as typed";
    EXPECT_TRUE (written[0].loadFileAsString().contains ("value=\"9\""));
}

TEST_F (BrowserSave, CancelledOverwriteBringsTheDialogBackWithWhatWasEntered)
{
    openBrowser();
    browser->showSavePresetWindow ("Whatever");
    auto* dialog = browser->getSaveWindow();
    ASSERT_NE (dialog, nullptr);
    dialog->getTextField().setText ("Warm Bass", true);
    enterAuthor (*dialog, "Zoe");
    // A copy, taken while the first dialog is still open. The dialog is fetched anew after the
    // question, as the pointer held so far belongs to the one that was answered.
    const auto entered = dialog->getEditedAttributes();
    dialog->closeWithAnswer (Vq7::AlertWindow::okButton);

    ASSERT_NE (browser->getOverwriteQuestion(), nullptr);
    browser->getOverwriteQuestion()->closeWithAnswer (Vq7::AlertWindow::cancelButton);

    dialog = browser->getSaveWindow();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getTextField().getText(), "Warm Bass");
    EXPECT_EQ (entered.author, "Zoe");
    EXPECT_EQ (dialog->getEditedAttributes().author, "Zoe");
    EXPECT_TRUE (dialog->getAttributesHeader().isExpanded()) << "the section opens as it was left";
    EXPECT_TRUE (presetFile ("Warm Bass").loadFileAsString().contains ("value=\"4\"")) << "nothing written";
}

TEST_F (BrowserSave, AttributesReachTheSlotOnlyWhenSavedAndChanged)
{
    openBrowser();
    ASSERT_TRUE (browser->selectItem ({ {}, {}, {}, "Factory/Kick Weight" }, true));
    // A copy of what the slot held on loading, to compare with after the cancelled edit and again
    // when the second dialog opens.
    const auto loaded = slots().getItemAttributes (0);

    // Cancelled after a change: the slot keeps what it had, and the next dialog starts from the slot again.
    browser->showSavePresetWindow ("Kick Weight");
    enterAuthor (*browser->getSaveWindow(), "Zoe");
    browser->getSaveWindow()->closeWithAnswer (Vq7::AlertWindow::cancelButton);
    EXPECT_EQ (slots().getItemAttributes (0).author, loaded.author);

    browser->showSavePresetWindow ("Kick Weight");
    EXPECT_EQ (browser->getSaveWindow()->getEditedAttributes().author, loaded.author);
    enterAuthor (*browser->getSaveWindow(), "Zoe");
    // A name not yet in the user folder, so the save goes through without a question and the slot
    // can be checked at once.
    browser->getSaveWindow()->getTextField().setText ("Heavy Kick", true);
    browser->getSaveWindow()->closeWithAnswer (Vq7::AlertWindow::okButton);

    EXPECT_EQ (slots().getItemAttributes (0).author, "Zoe");
    EXPECT_TRUE (presetFile ("Heavy Kick").loadFileAsString().contains ("author=\"Zoe\""));
}

TEST_F (BrowserSave, ARefusedSaveKeepsItsDialogWithTheTypedName)
{
    // Two spellings of one name, neither as typed: which preset is meant cannot be told.
    ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "WARM BASS", "", "Cy"));
    openBrowser();

    // The slash and the leading dot are refused for the name itself. "warm bass" would be a good
    // name, and fails only because of the two presets in the folder.
    for (const auto* typed : { "Bad/Name", ".hidden", "warm bass" })
    {
        browser->showSavePresetWindow ("Whatever");
        auto* dialog = browser->getSaveWindow();
        ASSERT_NE (dialog, nullptr) << typed;
        dialog->getTextField().setText (typed, true);
        enterAuthor (*dialog, "Zoe");
        dialog->closeWithAnswer (Vq7::AlertWindow::okButton);

        ASSERT_EQ (topDialogTitle(), "Save failed") << typed;
        topDialog()->closeWithAnswer (Vq7::AlertWindow::okButton);
        // The save dialog may return only after the failure message has gone, so the loop turns
        // once before it is fetched again.
        MessageLoop::pump();

        dialog = browser->getSaveWindow();
        ASSERT_NE (dialog, nullptr) << typed << ": the dialog is gone";
        EXPECT_EQ (topDialog(), dialog) << typed;
        EXPECT_EQ (dialog->getTextField().getText(), juce::String (typed));
        EXPECT_EQ (dialog->getEditedAttributes().author, "Zoe") << typed;
        // Closes the dialog that came back, so that the next name starts from a new one.
        dialog->closeWithAnswer (Vq7::AlertWindow::cancelButton);
    }
}

// Runs each save twice, once left alone and once with another preset loaded and a knob turned
// during the wait. The values tell the stages apart: "4" is the preset on disk, "9" the sound
// confirmed, "3" the knob turned later. The file must hold "9" in all four cases.
TEST_F (BrowserSave, ASaveAnsweredBeforeTheListIsReadShowsItWaitsAndWritesTheSoundConfirmedWhateverCameAfter)
{
    struct Case
    {
        const char* typed;
        const char* question; // none: nothing is asked
        // What the folder holds afterwards, sorted. The saved file has to come first, since the
        // name to look for and the file to read are both taken from entry 0.
        juce::StringArray files;
        bool movesOn; // the next preset is loaded and a knob turned while the save waits
    };

    const char* overwrite = "'Warm Bass' already exists.\nDo you want to overwrite it?";
    const Case cases[] = {
        { "warm bass", overwrite, { "warm bass.txprs" }, false },
        { "My Tone", nullptr, { "My Tone.txprs", "Warm Bass.txprs" }, false },
        { "warm bass", overwrite, { "warm bass.txprs" }, true },
        { "My Tone", nullptr, { "My Tone.txprs", "Warm Bass.txprs" }, true },
    };

    for (const auto& c : cases)
    {
        const auto label = juce::String (c.typed) + (c.movesOn ? ", moving on" : "");
        // Takes off the extension: "warm bass.txprs" gives "warm bass", the name under which the
        // list shows the preset.
        const auto savedName = c.files[0].upToLastOccurrenceOf (".", false, false);

        // The folder's list is read off the message thread, and handed over by it: nothing of it is known yet.
        makeBrowser();
        browser->setState ({});
        auto& parameters = getPlugin().getParameterManager();
        parameters.setParameterText (0, "9");
        // No message is pumped between setState() and the save, so the list is still awaited here
        // however fast the folder is read.
        ASSERT_TRUE (browser->isAwaitingList()) << label;

        save ("Whatever", c.typed, Vq7::AlertWindow::okButton);

        // The user sees that the save waits, and for what.
        auto* notice = browser->getSaveWaitNotice();
        ASSERT_NE (notice, nullptr) << label;
        EXPECT_EQ (topDialog(), notice) << label << ": " << topDialogTitle();
        EXPECT_EQ (notice->getTitle(), "Waiting to Save");
        EXPECT_TRUE (notice->getMessageText().getText().contains ("\"" + juce::String (c.typed) + "\"")) << label;
        // The wait has written nothing so far, even where the typed name matches the preset on
        // disk.
        EXPECT_TRUE (presetFile ("Warm Bass").loadFileAsString().contains ("value=\"4\"")) << label;

        // As the preset bar's arrow and a host's automation do meanwhile.
        if (c.movesOn)
        {
            // Another preset can be loaded although the list of the user folder is still awaited,
            // so the slot really does move on before the save is made.
            browser->selectNext();
            ASSERT_EQ (slots().getContentName (0), "Acoustic Guitar Sparkle") << label;
            parameters.setParameterText (0, "3");
        }

        // With the list here the notice goes by itself, and the save goes on: to the question if
        // the name is taken, else straight to the file.
        waitForList();
        EXPECT_EQ (browser->getSaveWaitNotice(), nullptr) << label;

        if (c.question != nullptr)
        {
            auto* question = browser->getOverwriteQuestion();
            ASSERT_NE (question, nullptr) << label;
            EXPECT_EQ (question->getMessageText().getText(), c.question);
            question->closeWithAnswer (Vq7::AlertWindow::okButton);
        }

        EXPECT_EQ (browser->getOverwriteQuestion(), nullptr) << label;
        EXPECT_EQ (browser->getSaveWindow(), nullptr) << label;
        EXPECT_EQ (topDialog(), nullptr) << label << ": " << topDialogTitle();
        // For "warm bass" a single file is expected, as the confirmed save replaces "Warm
        // Bass.txprs"; "My Tone" is added beside it.
        EXPECT_EQ (userPresetFiles(), c.files) << label;
        EXPECT_TRUE (getUserPresetsFolder().getChildFile (c.files[0]).loadFileAsString().contains ("value=\"9\""))
            << label << ": not the sound confirmed";

        // The saved preset becomes the slot's only while the slot still holds it: the preset bar never names it over
        // another sound.
        ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return findResult (savedName) != nullptr; })) << label;

        if (c.movesOn)
        {
            MessageLoop::pump();
            // The star comes from the knob turned after loading. Name, mark and the value "3"
            // together show that the finished save took nothing back from what the user did
            // meanwhile.
            EXPECT_EQ (slots().getContentName (0), "Acoustic Guitar Sparkle*") << label;
            EXPECT_EQ (parameters.getParameterText (0), "3") << label;
            EXPECT_NE (browser->getSelectedItem(), findResult (savedName)) << label;
        }
        else
        {
            // The preset can be listed a little before it is selected, so the selection gets a
            // wait of its own.
            EXPECT_TRUE (MessageLoop::pumpUntil (
                [&]
                {
                    auto* selected = browser->getSelectedItem();
                    return selected != nullptr && selected->name == savedName;
                }))
                << label << ": the saved preset is selected";
            EXPECT_EQ (slots().getContentName (0), savedName) << label;
        }

        // The browser goes before the folder is reset, and the next case makes a new one that has
        // not read anything yet.
        closeBrowser();

        for (const auto& file : userPresetFiles())
            getUserPresetsFolder().getChildFile (file).deleteFile();

        // Puts back what SetUp() wrote, since the next case again expects "Warm Bass" with the
        // value "4".
        ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Warm Bass", "Tx Bass", "Ann", "4"));
    }
}

// Cancelling the wait has to undo the confirmation in full: the dialog returns with what was
// entered, and the list that arrives later must not set the save going again.
TEST_F (BrowserSave, ASaveWhoseWaitForTheListIsCancelledBringsItsDialogBackAndSavesNothing)
{
    makeBrowser();
    browser->setState ({});
    browser->showSavePresetWindow ("Whatever");
    browser->getSaveWindow()->getTextField().setText ("My Tone", true);
    enterAuthor (*browser->getSaveWindow(), "Zoe");
    browser->getSaveWindow()->closeWithAnswer (Vq7::AlertWindow::okButton);

    ASSERT_NE (browser->getSaveWaitNotice(), nullptr);
    Snapshots::keep (*host, "save-waits-for-the-list.png");
    browser->getSaveWaitNotice()->getEscapeButton()->triggerClick();
    // The click is only posted, so the notice is still open until the message loop has turned.
    ASSERT_TRUE (MessageLoop::pumpUntil ([this] { return browser->getSaveWaitNotice() == nullptr; }));

    auto* dialog = browser->getSaveWindow();
    ASSERT_NE (dialog, nullptr) << "the save is lost";
    EXPECT_EQ (topDialog(), dialog) << topDialogTitle();
    EXPECT_EQ (dialog->getTextField().getText(), "My Tone");
    EXPECT_EQ (dialog->getEditedAttributes().author, "Zoe");

    waitForList();
    // The same dialog is still open after the list has come. Together with the folder that holds
    // only "Warm Bass", this shows that the arrival of the list finished nothing behind it.
    EXPECT_EQ (browser->getSaveWindow(), dialog);
    EXPECT_EQ (userPresetFiles(), juce::StringArray ("Warm Bass.txprs")) << "saved after all";
}

TEST_F (BrowserSave, ASaveStillWaitingForTheListWhenTheBrowserClosesIsDoneAndNeverReplacesAPresetUnasked)
{
    // Nobody is left to ask whether "Warm Bass" may go: the sound confirmed is saved beside it, and told.
    const struct
    {
        const char* typed;
        const char* written;
        const char* told; // none: nothing to tell
    } cases[] = {
        { "My Tone", "My Tone.txprs", nullptr },
        { "warm bass", "warm bass (1).txprs",
          "A window closed while it waited to save, and a preset of the name asked for was there already. Nobody "
          "confirmed that it may be replaced, so it stays, and the sound was saved under a free name instead:\n\n"
          "\"warm bass\" as \"warm bass (1)\"" },
    };

    // No messages are pumped from setState() to closeBrowser(), so the save is still waiting when
    // its browser goes.
    for (const auto& c : cases)
    {
        makeBrowser();
        browser->setState ({});
        getPlugin().getParameterManager().setParameterText (0, "9");
        save ("Whatever", c.typed, Vq7::AlertWindow::okButton);
        // Turned after the confirmation: the file must hold "9", so the sound has to be kept from
        // the moment of the answer and not read from the plug-in when the file is written.
        getPlugin().getParameterManager().setParameterText (0, "3");
        closeBrowser();

        // Without regard to case, the blank in "warm bass (1)" sorts before the dot in "Warm
        // Bass.txprs", so in both cases the written file comes first.
        EXPECT_EQ (userPresetFiles(), juce::StringArray (c.written, "Warm Bass.txprs")) << c.typed;
        EXPECT_TRUE (getUserPresetsFolder().getChildFile (c.written).loadFileAsString().contains ("value=\"9\""))
            << c.typed << ": not the sound confirmed";
        EXPECT_TRUE (presetFile ("Warm Bass").loadFileAsString().contains ("value=\"4\"")) << c.typed;

        // The next browser to show tells it, once.
        openBrowser();

        if (c.told != nullptr)
        {
            ASSERT_TRUE (MessageLoop::pumpUntil ([this] { return topDialogTitle() == "Saved under Another Name"; }))
                << c.typed << ": " << topDialogTitle();
            EXPECT_EQ (topDialog()->getMessageText().getText(), c.told);
            topDialog()->closeWithAnswer (Vq7::AlertWindow::okButton);
        }

        // Covers both cases: after "My Tone" there was nothing to tell, and after "warm bass" the
        // one message must not be followed by a second.
        EXPECT_EQ (topDialog(), nullptr) << c.typed << ": " << topDialogTitle();
        closeBrowser();
        // Only the written file is removed. "Warm Bass" was not replaced in either case and serves
        // the next one as it is.
        getUserPresetsFolder().getChildFile (c.written).deleteFile();
    }
}

TEST_F (BrowserSave, NeitherTheBrowserOverTheUsersGroupsNorItsDialogForAPresetWithTagsAsserts)
{
    // The user's own groups are read as the browser is made, the preset's tags as its save dialog is.
    const auto groups = getUserPresetsFolder().getChildFile ("settings/User.filter");
    ASSERT_TRUE (groups.getParentDirectory().createDirectory());
    // Written before the browser is made, because a group file added later would not be part of
    // what this test watches.
    ASSERT_TRUE (groups.replaceWithText ("<Filter><group name=\"Places\" tags=\"Road\"/></Filter>"));

    // The capture spans the making of the browser, the dialog and one turn of the message loop, so
    // an assertion from each of these steps ends up in it.
    CapturedStderr captured;
    openBrowser();
    ASSERT_TRUE (browser->getResultsList().selectItem (findResult ("Warm Bass"), true, true));
    browser->showSavePresetWindow ("Warm Bass");
    ASSERT_NE (browser->getSaveWindow(), nullptr);
    // Guards the test itself: with an empty tag editor the dialog would have had no tags to trip
    // over, and the absence of assertions would prove nothing.
    EXPECT_GT (browser->getSaveWindow()->getTagEditor().getNumRows(), 0) << "the dialog shows the preset's tags";
    MessageLoop::pump();

    const auto assertions = CapturedStderr::findAssertions (captured.take(), true);
    EXPECT_TRUE (assertions.isEmpty()) << assertions.joinIntoString ("\n");
}

TEST_F (BrowserSave, AConfirmedSaveWhoseQuestionIsLeftOpenIsAskedWhenTheWindowIsBackOrMadeUnderAFreeNameAtTheEnd)
{
    // The host closes the window, and the question whether "Warm Bass" may go waits over the closed editor: answered
    // once the window is back, it writes what was confirmed; left open when the instance goes, nobody confirmed that
    // the preset may go, so the sound is saved beside it, and told.
    const struct
    {
        const char* label;
        // Decides which way the question comes about: directly from the dialog's answer, or out of
        // a wait that ends while the window is hidden.
        bool isListRead; // before the save, which asks at once; else the list comes once the window is closed
        bool isWindowBack;
        juce::StringArray files; // the first, as sorted, written by the save
    } cases[] = {
        { "the list comes, the window is back", false, true, { "warm bass.txprs" } },
        { "the list comes, the instance goes", false, false, { "warm bass (1).txprs", "Warm Bass.txprs" } },
        { "asked at once, the instance goes", true, false, { "warm bass (1).txprs", "Warm Bass.txprs" } },
    };

    for (const auto& c : cases)
    {
        makeBrowser();
        browser->setState ({});

        if (c.isListRead)
            waitForList();

        getPlugin().getParameterManager().setParameterText (0, "9");
        save ("Whatever", "warm bass", Vq7::AlertWindow::okButton);
        getPlugin().getParameterManager().setParameterText (0, "3");
        // Hidden, not closed: the browser lives on and still takes in its list, so the question
        // can come up with no window on screen.
        host->setVisible (false);

        if (! c.isListRead)
        {
            ASSERT_NE (browser->getSaveWaitNotice(), nullptr) << c.label;
            waitForList();
        }

        // Asked for while the window is still hidden. Both ways, with the list read before the
        // save or after it, must have led to the question by now.
        auto* question = browser->getOverwriteQuestion();
        ASSERT_NE (question, nullptr) << c.label;

        if (c.isWindowBack)
        {
            host->setVisible (true);
            // The question has to be on top once the window shows again, else the user could not
            // tell that the save is unfinished.
            EXPECT_EQ (topDialog(), question) << c.label << ": " << topDialogTitle();
            Snapshots::keep (*host, "overwrite-question-when-the-window-is-back.png");
            question->closeWithAnswer (Vq7::AlertWindow::okButton);
        }
        else
        {
            // Closes the browser with the question unanswered. That does not count as a yes: "Warm
            // Bass" must keep its "4", and "9" goes to "warm bass (1)".
            closeBrowser();
        }

        EXPECT_EQ (userPresetFiles(), c.files) << c.label << ": " << userPresetFiles().joinIntoString (", ");
        EXPECT_TRUE (getUserPresetsFolder().getChildFile (c.files[0]).loadFileAsString().contains ("value=\"9\""))
            << c.label << ": not the sound confirmed";

        if (! c.isWindowBack)
        {
            EXPECT_TRUE (presetFile ("Warm Bass").loadFileAsString().contains ("value=\"4\"")) << c.label;
            openBrowser();
            ASSERT_TRUE (MessageLoop::pumpUntil ([this] { return topDialogTitle() == "Saved under Another Name"; }))
                << c.label << ": " << topDialogTitle();
            // Only the end of the message is compared here, the line that pairs the name asked for
            // with the name given.
            EXPECT_TRUE (topDialog()->getMessageText().getText().endsWith ("\"warm bass\" as \"warm bass (1)\""))
                << c.label;
            Snapshots::keep (*host, "saved-under-another-name.png");
            topDialog()->closeWithAnswer (Vq7::AlertWindow::okButton);
        }

        closeBrowser();

        // The cases leave different files behind, so the whole folder is emptied and "Warm Bass"
        // written again.
        for (const auto& file : userPresetFiles())
            getUserPresetsFolder().getChildFile (file).deleteFile();

        ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Warm Bass", "Tx Bass", "Ann", "4"));
    }
}

// Each case does one thing between the write and the new list: nothing, a parameter change, or the
// loading of another preset. Only after the first may the saved preset take over the slot and the
// selection.
TEST_F (BrowserSave, TheSavedPresetBecomesTheSlotsOnceListedOnlyWhileTheSlotStillHoldsTheSoundSaved)
{
    // The list read anew after the write comes a while after it (seconds, in a folder of a hundred thousand): the step
    // is taken before the message loop turns again, so it always falls within that while.
    const struct
    {
        const char* label;
        std::function<void()> step; // none: nothing is done
    } cases[] = {
        { "nothing done", nullptr },
        { "a knob moved", [this] { getPlugin().getParameterManager().setParameterText (0, "3"); } },
        { "the next preset loaded", [this] { browser->selectNext(); } },
    };

    for (const auto& c : cases)
    {
        auto& counting = makeBrowser<NoticeCountingBrowser>();
        browser->setState ({});
        // The list is read before the save, so that the save is written at once and the only list
        // still to come is the one that follows the write.
        waitForList();
        auto& parameters = getPlugin().getParameterManager();
        parameters.setParameterText (0, "7");
        save ("- Init -*", "My Tone", Vq7::AlertWindow::okButton);
        ASSERT_TRUE (presetFile ("My Tone").existsAsFile()) << c.label;
        // The first lists may have been counted too. Taken right after the save, with no messages
        // pumped since, this number can only be passed by a later notice.
        const auto noticesAtSave = counting.numNotices;

        if (c.step != nullptr)
            c.step();

        // Name and value are noted after the step, so one comparison serves both steps: after the
        // knob the value is "3", after the next preset it is whatever that preset brought.
        const auto nameAfterStep = slots().getContentName (0);
        const auto valueAfterStep = parameters.getParameterText (0);
        // Without this wait the checks for the two steps would pass simply because the new list
        // had not arrived yet and nothing could have been undone.
        ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return counting.numNotices > noticesAtSave; })) << c.label;

        if (c.step == nullptr)
        {
            EXPECT_TRUE (MessageLoop::pumpUntil (
                [this]
                { return browser->getSelectedItem() != nullptr && browser->getSelectedItem()->name == "My Tone"; }))
                << c.label;
            EXPECT_EQ (slots().getContentName (0), "My Tone") << c.label;
        }
        else
        {
            // The modified mark may come later than the step.
            EXPECT_EQ (slots().getContentName (0).trimCharactersAtEnd ("*"), nameAfterStep.trimCharactersAtEnd ("*"))
                << c.label;
            EXPECT_EQ (parameters.getParameterText (0), valueAfterStep) << c.label << ": undone by the saved preset";
            EXPECT_NE (browser->getSelectedItem(), findResult ("My Tone")) << c.label;
        }

        // The step comes after the write, so the file holds "7" in every case, also where the
        // parameter now reads "3".
        EXPECT_TRUE (presetFile ("My Tone").loadFileAsString().contains ("value=\"7\"")) << c.label;
        closeBrowser();
        // "My Tone" is the only file a case adds, so removing it is enough to make the name free
        // again.
        ASSERT_TRUE (presetFile ("My Tone").deleteFile());
    }
}

// The instance is deleted on a second thread while this one keeps the message loop turning. The
// cases differ in what holds the save up, an open question or a locked folder, and in whether
// another instance lives on in the process to finish the work.
TEST_F (BrowserSave, AnInstanceAHostsThreadDeletesMakesTheSavesItsBrowserStillHeldWithoutAsserting)
{
    // With no window open the plug-in's messages run on a thread of their own, and the host's thread that deletes the
    // instance holds that thread off: nothing may wait there for the folder, and what was confirmed is made all the
    // same, by the process's writer while another instance keeps it, else at the next start.
    const struct
    {
        const char* label;
        bool isFolderHeld; // by another's job until the instance went, the save and a rename waiting for it; else the
                           // save's question is left open
        bool isLastInstance;
        const char* written;
        juce::StringArray files;
    } cases[] = {
        { "its question left open", false, false, "warm bass (1).txprs", { "warm bass (1).txprs", "Warm Bass.txprs" } },
        { "another editor's job", true, false, "My Tone.txprs", { "Cool Bass.txprs", "My Tone.txprs" } },
        { "the last instance, another process's", true, true, "My Tone.txprs", { "Cool Bass.txprs", "My Tone.txprs" } },
    };

    for (const auto& c : cases)
    {
        // Lives until the checks of its case are done. In the last case there is none, so the
        // deleted instance is the only one and the writes are left to the next browser that opens.
        auto otherInstance = c.isLastInstance ? nullptr : createProcessor();
        processor = createProcessor();
        auto& editor = *getPlugin().getEditor();
        editor.buildGui();
        auto& own = *editor.getContentBrowser();
        // The first lists have to be in, else the save would wait for its list and not for the
        // question or the folder's lock that the case is about.
        waitForFirstLists (own);
        // Declared outside the block below, because the lock has to outlast the deletion of the
        // instance.
        std::unique_ptr<LockHoldingJob> job;

        if (c.isFolderHeld)
        {
            job = std::make_unique<LockHoldingJob> (getUserPresetsFolder());
            ASSERT_TRUE (job->isHolding()) << c.label;
        }

        getPlugin().getParameterManager().setParameterText (0, "9");
        saveIn (own, "Whatever", c.isFolderHeld ? "My Tone" : "warm bass", Vq7::AlertWindow::okButton);
        // Makes sure that the case has the obstacle it is named after: a job stuck behind the
        // lock, or a question without an answer.
        ASSERT_TRUE (c.isFolderHeld ? own.isJobRunning() : own.getOverwriteQuestion() != nullptr) << c.label;
        // A change after the confirmation, so that a file written from the plug-in's later state
        // would show "3" in place of "9".
        getPlugin().getParameterManager().setParameterText (0, "3");

        if (c.isFolderHeld)
        {
            auto& list = own.getResultsList();
            // The results are held in a local, so that both iterators given to find_if belong to
            // the same array. findResult() is no help here, as it cannot be told to search this
            // browser.
            const auto results = list.getResults();
            const auto found = std::find_if (results.begin(), results.end(),
                                             [] (const ContentItem* item) { return item->name == "Warm Bass"; });
            ASSERT_NE (found, results.end()) << c.label;
            list.showRenameDialog (*found);
            ASSERT_NE (list.getRenameDialog(), nullptr) << c.label;
            list.getRenameDialog()->getTextField().setText ("Cool Bass", true);
            // The rename queues up behind the save, so two writes are pending when the instance
            // goes. "Cool Bass.txprs" in the expected files shows that the second was not lost
            // either.
            list.alertWindowAnswer (list.getRenameDialog(), Vq7::AlertWindow::okButton);
        }

        // Starts just before the deletion, so that only assertions from that point on count
        // against it.
        CapturedStderr captured;
        WorkerThread hostThread (
            [this]
            {
                processor.reset();
                return true;
            });
        hostThread.startThread();
        // Waits by pumping messages for up to 30 seconds. Blocking in stopThread() from the start
        // would leave the message loop standing still during the whole deletion.
        ASSERT_TRUE (MessageLoop::pumpUntil ([&hostThread] { return hostThread.result.load(); }, 30000)) << c.label;
        ASSERT_TRUE (hostThread.stopThread (5000));
        // The lock is let go only after the instance is gone, so neither the save nor the rename
        // can have been made while the instance was still there. Without a job this does nothing.
        job.reset();
        const auto assertions = CapturedStderr::findAssertions (captured.take(), true);
        EXPECT_TRUE (assertions.isEmpty()) << c.label << ": " << assertions.joinIntoString ("\n");

        // The next browser on screen tells a save made under another name.
        openBrowser();
        // The writes may still be under way, or may only begin with this browser, so the folder is
        // watched until it holds exactly the expected files.
        EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return userPresetFiles() == c.files; }))
            << c.label << ": " << userPresetFiles().joinIntoString (", ");
        EXPECT_TRUE (getUserPresetsFolder().getChildFile (c.written).loadFileAsString().contains ("value=\"9\""))
            << c.label << ": not the sound confirmed";

        // Only the open question leads to a save under another name. "My Tone" was free, so there
        // is nothing to tell in the other two cases.
        if (! c.isFolderHeld)
        {
            ASSERT_TRUE (MessageLoop::pumpUntil ([this] { return topDialogTitle() == "Saved under Another Name"; }))
                << c.label << ": " << topDialogTitle();
            topDialog()->closeWithAnswer (Vq7::AlertWindow::okButton);
        }

        closeBrowser();
        // Released after the checks, so that in the cases that have a second instance it was there
        // for as long as the writes could take.
        otherInstance.reset();

        for (const auto& file : userPresetFiles())
            getUserPresetsFolder().getChildFile (file).deleteFile();

        ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Warm Bass", "Tx Bass", "Ann", "4"));
    }
}

// Two waiting saves must not mix: each keeps its own name, author and value from its own
// confirmation, and the questions come in the order in which the saves were confirmed.
TEST_F (BrowserSave, SavesThatWaitedForTheListAskTheirQuestionsInTurnAndEachWritesItsOwn)
{
    // A second save confirmed while the first waits for the list (a learned controller presses the Save button over
    // the notice): each asks whether its preset may go once the list shows, one after the other.
    ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Deep Pad", "", "Ann", "4"));
    makeBrowser();
    browser->setState ({});
    auto& parameters = getPlugin().getParameterManager();

    const struct
    {
        const char* typed;
        const char* author;
        const char* value;
    } saves[] = { { "Warm Bass", "Zoe", "9" }, { "Deep Pad", "Cy", "5" } };

    for (const auto& s : saves)
    {
        // Set anew before each dialog: "9" belongs to "Warm Bass" and "5" to "Deep Pad". A single
        // shared memory of the sound would write the same number into both files.
        parameters.setParameterText (0, s.value);
        browser->showSavePresetWindow ("Whatever");
        browser->getSaveWindow()->getTextField().setText (s.typed, true);
        enterAuthor (*browser->getSaveWindow(), s.author);
        browser->getSaveWindow()->closeWithAnswer (Vq7::AlertWindow::okButton);
        // Holds for the second save as well: confirming it must not end the wait or write the
        // first.
        ASSERT_NE (browser->getSaveWaitNotice(), nullptr) << s.typed;
    }

    // A third value that belongs to neither save, so a file with "3" would come from the plug-in's
    // present state.
    parameters.setParameterText (0, "3");
    waitForList();

    for (const auto& s : saves)
    {
        auto* question = browser->getOverwriteQuestion();
        ASSERT_NE (question, nullptr) << s.typed;
        EXPECT_EQ (topDialog(), question) << s.typed << ": " << topDialogTitle();
        // The expected text is built by the dialog's own function from the typed name, which here
        // matches the listed name in case too.
        EXPECT_EQ (question->getMessageText().getText(), SavePresetWindow::getOverwriteQuestion (s.typed));
        question->closeWithAnswer (Vq7::AlertWindow::okButton);

        // Read right after OK and before the next question is answered, so each file is checked
        // against the save that has just been confirmed.
        const auto written = presetFile (s.typed).loadFileAsString();
        EXPECT_TRUE (written.contains ("value=\"" + juce::String (s.value) + "\"")) << s.typed;
        EXPECT_TRUE (written.contains ("author=\"" + juce::String (s.author) + "\"")) << s.typed;
    }

    EXPECT_EQ (browser->getOverwriteQuestion(), nullptr);
    // Both saves replaced their presets in place: there are still two files, and no numbered one
    // beside them.
    EXPECT_EQ (userPresetFiles(), juce::StringArray ("Deep Pad.txprs", "Warm Bass.txprs"));
}
