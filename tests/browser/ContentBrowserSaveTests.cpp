#include <gtest/gtest.h>

#include "core/parameters/ParameterManager.h"
#include "support/BrowserTestSetup.h"
#include "support/CapturedStderr.h"
#include "support/JucePrinters.h"
#include "support/Snapshots.h"

namespace
{
class BrowserSave : public TarnovexBrowserTest
{
protected:
    void SetUp() override
    {
        TarnovexBrowserTest::SetUp();
        ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Warm Bass", "Tx Bass", "Ann", "4"));
    }

    ContentSlots& slots() { return getPlugin().getContentSlots(); }

    /** Opens the save dialog, types the name and answers it. */
    void save (const juce::String& currentName, const juce::String& typedName, int answer)
    {
        browser->showSavePresetWindow (currentName);
        auto* dialog = browser->getSaveWindow();
        ASSERT_NE (dialog, nullptr);
        dialog->getTextField().setText (typedName, true);
        dialog->closeWithAnswer (answer);
    }

    /** Edits the author in the dialog's Attributes section and confirms the edit, as the user does. */
    static void enterAuthor (SavePresetWindow& dialog, const juce::String& author)
    {
        dialog.getAttributesHeader().getExpandButton().setToggleState (true, juce::sendNotificationSync);
        dialog.getAuthorHeader().getEditButton().onClick();
        dialog.getAuthorEditor().setText (author, true);
        dialog.getAuthorHeader().getOkButton().onClick();
    }

    juce::File presetFile (const juce::String& name) const
    {
        return getUserPresetsFolder().getChildFile (name + ".txprs");
    }
};
} // namespace

TEST_F (BrowserSave, DialogOffersTheNameWithoutItsModifiedMark)
{
    openBrowser();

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
        EXPECT_EQ (browser->getSaveWindow(), nullptr);
    }
}

TEST_F (BrowserSave, ANewNameIsSavedAndSelectedAfterTheRescan)
{
    openBrowser();
    getPlugin().getParameterManager().setParameterText (0, "7");

    save ("- Init -*", "My Tone", Vq7::AlertWindow::okButton);

    EXPECT_EQ (browser->getOverwriteQuestion(), nullptr);
    ASSERT_TRUE (presetFile ("My Tone").existsAsFile());
    ASSERT_TRUE (MessageLoop::pumpUntil (
        [this] { return browser->getSelectedItem() != nullptr && browser->getSelectedItem()->name == "My Tone"; }));
    EXPECT_EQ (getPlugin().getParameterManager().getParameterText (0), "7");
}

TEST_F (BrowserSave, AnExistingNameInAnotherCaseIsOverwrittenOnlyAfterOk)
{
    openBrowser();
    getPlugin().getParameterManager().setParameterText (0, "9");

    save ("Whatever", "warm bass", Vq7::AlertWindow::okButton);
    auto* question = browser->getOverwriteQuestion();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->getTitle(), "Overwrite confirmation");
    // The question names the preset the user would lose, as the list shows it.
    EXPECT_EQ (question->getMessageText().getText(), "'Warm Bass' already exists.\nDo you want to overwrite it?");
    EXPECT_TRUE (presetFile ("Warm Bass").loadFileAsString().contains ("value=\"4\""));

    question->closeWithAnswer (Vq7::AlertWindow::okButton);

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
    const auto loaded = slots().getItemAttributes (0);

    // Cancelled after a change: the slot keeps what it had, and the next dialog starts from the slot again.
    browser->showSavePresetWindow ("Kick Weight");
    enterAuthor (*browser->getSaveWindow(), "Zoe");
    browser->getSaveWindow()->closeWithAnswer (Vq7::AlertWindow::cancelButton);
    EXPECT_EQ (slots().getItemAttributes (0).author, loaded.author);

    browser->showSavePresetWindow ("Kick Weight");
    EXPECT_EQ (browser->getSaveWindow()->getEditedAttributes().author, loaded.author);
    enterAuthor (*browser->getSaveWindow(), "Zoe");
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
        MessageLoop::pump();

        dialog = browser->getSaveWindow();
        ASSERT_NE (dialog, nullptr) << typed << ": the dialog is gone";
        EXPECT_EQ (topDialog(), dialog) << typed;
        EXPECT_EQ (dialog->getTextField().getText(), juce::String (typed));
        EXPECT_EQ (dialog->getEditedAttributes().author, "Zoe") << typed;
        dialog->closeWithAnswer (Vq7::AlertWindow::cancelButton);
    }
}

TEST_F (BrowserSave, ASaveAnsweredBeforeTheListIsReadShowsItWaitsAndWritesTheSoundConfirmedWhateverCameAfter)
{
    struct Case
    {
        const char* typed;
        const char* question; // none: nothing is asked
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
        const auto savedName = c.files[0].upToLastOccurrenceOf (".", false, false);

        // The folder's list is read off the message thread, and handed over by it: nothing of it is known yet.
        makeBrowser();
        browser->setState ({});
        auto& parameters = getPlugin().getParameterManager();
        parameters.setParameterText (0, "9");
        ASSERT_TRUE (browser->isAwaitingList()) << label;

        save ("Whatever", c.typed, Vq7::AlertWindow::okButton);

        // The user sees that the save waits, and for what.
        auto* notice = browser->getSaveWaitNotice();
        ASSERT_NE (notice, nullptr) << label;
        EXPECT_EQ (topDialog(), notice) << label << ": " << topDialogTitle();
        EXPECT_EQ (notice->getTitle(), "Waiting to Save");
        EXPECT_TRUE (notice->getMessageText().getText().contains ("\"" + juce::String (c.typed) + "\"")) << label;
        EXPECT_TRUE (presetFile ("Warm Bass").loadFileAsString().contains ("value=\"4\"")) << label;

        // As the preset bar's arrow and a host's automation do meanwhile.
        if (c.movesOn)
        {
            browser->selectNext();
            ASSERT_EQ (slots().getContentName (0), "Acoustic Guitar Sparkle") << label;
            parameters.setParameterText (0, "3");
        }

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
        EXPECT_EQ (userPresetFiles(), c.files) << label;
        EXPECT_TRUE (getUserPresetsFolder().getChildFile (c.files[0]).loadFileAsString().contains ("value=\"9\""))
            << label << ": not the sound confirmed";

        // The saved preset becomes the slot's only while the slot still holds it: the preset bar never names it over
        // another sound.
        ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return findResult (savedName) != nullptr; })) << label;

        if (c.movesOn)
        {
            MessageLoop::pump();
            EXPECT_EQ (slots().getContentName (0), "Acoustic Guitar Sparkle*") << label;
            EXPECT_EQ (parameters.getParameterText (0), "3") << label;
            EXPECT_NE (browser->getSelectedItem(), findResult (savedName)) << label;
        }
        else
        {
            EXPECT_TRUE (MessageLoop::pumpUntil (
                [&]
                {
                    auto* selected = browser->getSelectedItem();
                    return selected != nullptr && selected->name == savedName;
                }))
                << label << ": the saved preset is selected";
            EXPECT_EQ (slots().getContentName (0), savedName) << label;
        }

        closeBrowser();

        for (const auto& file : userPresetFiles())
            getUserPresetsFolder().getChildFile (file).deleteFile();

        ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Warm Bass", "Tx Bass", "Ann", "4"));
    }
}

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
    ASSERT_TRUE (MessageLoop::pumpUntil ([this] { return browser->getSaveWaitNotice() == nullptr; }));

    auto* dialog = browser->getSaveWindow();
    ASSERT_NE (dialog, nullptr) << "the save is lost";
    EXPECT_EQ (topDialog(), dialog) << topDialogTitle();
    EXPECT_EQ (dialog->getTextField().getText(), "My Tone");
    EXPECT_EQ (dialog->getEditedAttributes().author, "Zoe");

    waitForList();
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
          "could be asked whether to replace it, so it stays, and the sound was saved under a free name instead:\n\n"
          "\"warm bass\" as \"warm bass (1)\"" },
    };

    for (const auto& c : cases)
    {
        makeBrowser();
        browser->setState ({});
        getPlugin().getParameterManager().setParameterText (0, "9");
        save ("Whatever", c.typed, Vq7::AlertWindow::okButton);
        getPlugin().getParameterManager().setParameterText (0, "3");
        closeBrowser();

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

        EXPECT_EQ (topDialog(), nullptr) << c.typed << ": " << topDialogTitle();
        closeBrowser();
        getUserPresetsFolder().getChildFile (c.written).deleteFile();
    }
}

TEST_F (BrowserSave, NeitherTheBrowserOverTheUsersGroupsNorItsDialogForAPresetWithTagsAsserts)
{
    // The user's own groups are read as the browser is made, the preset's tags as its save dialog is.
    const auto groups = getUserPresetsFolder().getChildFile ("settings/User.filter");
    ASSERT_TRUE (groups.getParentDirectory().createDirectory());
    ASSERT_TRUE (groups.replaceWithText ("<Filter><group name=\"Places\" tags=\"Road\"/></Filter>"));

    CapturedStderr captured;
    openBrowser();
    ASSERT_TRUE (browser->getResultsList().selectItem (findResult ("Warm Bass"), true, true));
    browser->showSavePresetWindow ("Warm Bass");
    ASSERT_NE (browser->getSaveWindow(), nullptr);
    EXPECT_GT (browser->getSaveWindow()->getTagEditor().getNumRows(), 0) << "the dialog shows the preset's tags";
    MessageLoop::pump();

    const auto assertions = CapturedStderr::findAssertions (captured.take(), true);
    EXPECT_TRUE (assertions.isEmpty()) << assertions.joinIntoString ("\n");
}
