/*
 * Renames user presets through the results list of the preset browser and checks what follows in
 * the list, on disk and in the plug-in. Each test writes its presets before the browser opens, so
 * that they can be found in the list, then answers the rename dialog. The fixture's helper hands
 * the answer straight to the list, while the test of a change of case presses the dialog's own
 * button, because whether that button is enabled is part of the question.
 */
#include <gtest/gtest.h>

#include "core/parameters/ParameterManager.h"
#include "support/BrowserTestSetup.h"
#include "ui/InputTextWindow.h"

namespace
{
class BrowserRename : public TarnovexBrowserTest
{
protected:
    juce::String presetName()
    {
        return getPlugin().getParameterManager().getParameterText (ParameterManager::presetNameIndex);
    }

    // A failed ASSERT leaves only this helper, not the test that called it, so the test goes on to
    // its own checks.
    void rename (const juce::String& from, const juce::String& to)
    {
        auto& list = browser->getResultsList();
        list.showRenameDialog (findResult (from));
        auto* dialog = list.getRenameDialog();
        ASSERT_NE (dialog, nullptr) << from;
        dialog->getTextField().setText (to, true);
        list.alertWindowAnswer (dialog, Vq7::AlertWindow::okButton);
    }
};
} // namespace

TEST_F (BrowserRename, OnlyTheLoadedItemRenamesTheLoadedPreset)
{
    ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Alpha", "", "Ann"));
    ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Bravo", "", "Ann"));
    openBrowser();

    // Loads "Alpha", so that of the two presets one is in the slot and the other, "Bravo", is
    // merely listed.
    ASSERT_TRUE (browser->getResultsList().selectItem (findResult ("Alpha"), true, true));
    ASSERT_EQ (presetName(), "Alpha");

    rename ("Bravo", "Charlie");
    EXPECT_NE (findResult ("Charlie"), nullptr);
    EXPECT_EQ (presetName(), "Alpha") << "another item's new name is not the loaded preset's";

    rename ("Alpha", "Alpha Two");
    EXPECT_EQ (presetName(), "Alpha Two");
    // The location carries no file extension: it ends in "/Alpha Two", not in "Alpha Two.txprs".
    EXPECT_TRUE (getPlugin().getContentSlots().getItemAttributes (0).location.endsWith ("/Alpha Two"))
        << "the loaded preset is found again under its new name";
}

TEST_F (BrowserRename, ANameCanChangeItsCaseOnly)
{
    ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Foo", "", "Ann"));
    openBrowser();
    auto& list = browser->getResultsList();
    list.showRenameDialog (findResult ("Foo"));
    auto* dialog = list.getRenameDialog();
    ASSERT_NE (dialog, nullptr);

    dialog->getTextField().setText ("foo", true);
    // A search for taken names that ignores case would find "Foo" itself in the way of "foo" and
    // keep the button disabled.
    ASSERT_TRUE (dialog->getDefaultButton()->isEnabled()) << dialog->getErrorLabel().getText();
    dialog->getDefaultButton()->triggerClick();
    // triggerClick() only posts the click, so the dialog is still there until the message loop has
    // turned.
    ASSERT_TRUE (MessageLoop::pumpUntil ([&list] { return list.getRenameDialog() == nullptr; }));

    EXPECT_NE (findResult ("foo"), nullptr);
    EXPECT_EQ (findResult ("Foo"), nullptr);
    EXPECT_TRUE (getUserPresetsFolder().getChildFile ("foo.txprs").existsAsFile());
    EXPECT_FALSE (getUserPresetsFolder().getChildFile ("Foo.txprs").existsAsFile());
}

TEST_F (BrowserRename, ARenameThatFailsSaysWhyAndKeepsTheName)
{
    const auto folder = getUserPresetsFolder();

    for (const auto* name : { "Moved", "Blocked" })
        ASSERT_TRUE (PresetFiles::write (folder, name, "", "Ann"));

    openBrowser();

    // Another instance renames one preset; the file system refuses the other's new name (a full folder stands in
    // its way, which even root cannot replace).
    ASSERT_TRUE (folder.getChildFile ("Moved.txprs").moveFileTo (folder.getChildFile ("Moved Away.txprs")));
    // create() makes the missing parent folder too, so "Taken.txprs" becomes a folder with a file
    // in it. Both changes come after openBrowser(), which leaves the list showing the names from
    // before.
    ASSERT_TRUE (folder.getChildFile ("Taken.txprs").getChildFile ("keep").create());

    const struct
    {
        const char* from;
        const char* to;
        const char* reason;
    } cases[] = {
        { "Moved", "Anything", "Its file was renamed or deleted meanwhile" },
        { "Blocked", "Taken", "A file of that name was added meanwhile" },
    };

    for (const auto& c : cases)
    {
        rename (c.from, c.to);

        auto* message = topDialog();
        ASSERT_NE (message, nullptr) << c.from;
        EXPECT_EQ (message->getTitle(), "Rename failed") << c.from;
        // Only the start of the text is compared: the sentence that names the preset, a blank line
        // and the reason. More text may follow.
        EXPECT_TRUE (message->getMessageText().getText().startsWith ("The preset \"" + juce::String (c.from) +
                                                                     "\" could not be renamed.\n\n" + c.reason))
            << message->getMessageText().getText();
        message->closeWithAnswer (Vq7::AlertWindow::okButton);
        MessageLoop::pump();
    }

    EXPECT_TRUE (folder.getChildFile ("Blocked.txprs").existsAsFile()) << "the refused preset keeps its file";
    // Nothing told the browser of "Moved Away", so it can show up only once the folder has been
    // read again.
    EXPECT_TRUE (MessageLoop::pumpUntil ([this] { return findResult ("Moved Away") != nullptr; }))
        << "the list was brought up to date";
}

TEST_F (BrowserRename, ConfirmingTheNameItHasClosesWithoutAMessage)
{
    ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Same", "", "Ann"));
    openBrowser();

    rename ("Same", "Same");
    // Gives a message that is merely posted the chance to show before the test claims that there
    // is none.
    MessageLoop::pump();

    EXPECT_EQ (browser->getResultsList().getRenameDialog(), nullptr);
    EXPECT_EQ (topDialog(), nullptr) << topDialogTitle();
    EXPECT_NE (findResult ("Same"), nullptr);
    EXPECT_TRUE (getUserPresetsFolder().getChildFile ("Same.txprs").existsAsFile());
}
