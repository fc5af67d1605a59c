/*
 * Replaces the user source's item list under a browser and checks that the panes keep no item of
 * the old one. The fixture fills the folder, wraps the source's change callback and counts, after
 * each rebuild, the pointers that no current list holds. Changes come from the save dialog, from a
 * second plug-in object over the same folder or from files written and moved directly. The later
 * tests keep a menu, a dialog or an edit open across such a change: it must end with a message if
 * its preset has gone, and an edit must go on if only others changed.
 */
#include <functional>
#include <gtest/gtest.h>

#include "support/BrowserTestSetup.h"
#include "support/MouseEvents.h"
#include "ui/InputTextWindow.h"

// The results pane shows pointers into its sources' item lists. When a save, a delete or a rebuild replaces a list,
// the pane must take the new items before anything else can paint, hover or click an entry; a menu or dialog answered
// after its item left the list must not act on another one.

namespace
{
constexpr int numPresets = 60;

// Two digits, so that order by name is order by index: 7 gives "Preset 07", which sorts before
// "Preset 10".
juce::String presetName (int index)
{
    return "Preset " + juce::String (index).paddedLeft ('0', 2);
}

class BrowserItemsReplaced : public TarnovexBrowserTest
{
protected:
    void SetUp() override
    {
        TarnovexBrowserTest::SetUp();

        for (int i = 0; i < numPresets; ++i)
            ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), presetName (i), "", "Ann"));
    }

    ContentSource& userSource() const { return *getPlugin().getContentSlots().getUserContentSource (0); }

    /** Opens the browser over the user folder with one preset selected, as a user leaves it. */
    void openWithSelection (const juce::String& selectedName)
    {
        openBrowser();
        browser->show();
        MessageLoop::pump();
        // Looked up only after the message loop ran, as a list replaced there would leave an
        // earlier pointer stale.
        auto* item = findResult (selectedName);
        ASSERT_NE (item, nullptr);
        ASSERT_TRUE (browser->getResultsList().selectItem (item, true, true));
        MessageLoop::pump();
    }

    /** The items the results pane points at that are not among the current items of any source: pointers into a
        list that was replaced. Compares addresses only, so it can run on any pointer. */
    int countStaleItems() const
    {
        juce::Array<ContentItem*> live;

        for (auto* source : browser->getSourcesManager().getSources())
            live.addArray (source->getItems());

        auto& list = browser->getResultsList();
        // Gathers the items from the results, the selection, the current item and the entries. An
        // item is counted once for each place that holds it, so one old preset that is selected
        // and shown can add 4.
        auto held = list.getResults();
        held.addArray (list.getSelection());
        held.add (list.getCurrent());

        for (int i = 0; i < list.getNumEntries(); ++i)
            held.add (list.getEntry (i)->getItem());

        // The current item may be null; no source lists a null, so it would count as stale.
        held.removeAllInstancesOf (nullptr);
        int stale = 0;

        for (auto* item : held)
            if (! live.contains (item))
                ++stale;

        return stale;
    }

    /** Checks the pane at the end of every rebuild of the user source, before the message loop runs anything else;
        then the pointer, resting over the list, moves onto an entry, which reads its item. */
    void checkAfterEachRebuild()
    {
        auto& source = userSource();
        // The browser's own callback is wrapped, not replaced, or the pane would not learn of the
        // new list. Call this after the browser is open: a callback set later would push this one
        // out and nothing would be counted.
        const auto browserRefresh = source.onItemsChanged;
        source.onItemsChanged = [this, browserRefresh]
        {
            ++numRebuilds;
            browserRefresh();
            const auto stale = countStaleItems();
            staleAfterRebuilds += stale;

            // Hovering reads the item, so with stale pointers about it could crash the test; it is
            // left out then, and the count reports the failure. The list may also be too short to
            // have a fourth entry.
            if (auto* entry = browser->getResultsList().getEntry (3); entry != nullptr && stale == 0)
                entry->mouseEnter (mouseEventFor (*entry));
        };
    }

    /** Runs the message loop until the pane shows the preset, then once more for whatever follows. */
    void waitForResult (const juce::String& name) const
    {
        ASSERT_TRUE (MessageLoop::pumpUntil ([this, &name] { return findResult (name) != nullptr; })) << name;
        MessageLoop::pump();
    }

    int numRebuilds = 0, staleAfterRebuilds = 0;
};
} // namespace

TEST_F (BrowserItemsReplaced, SavingFromTheDialogWithTheBrowserOpenLeavesThePaneNoOldItem)
{
    openWithSelection (presetName (7));
    checkAfterEachRebuild();

    browser->showSavePresetWindow (presetName (7));
    auto* dialog = browser->getSaveWindow();
    ASSERT_NE (dialog, nullptr);
    dialog->getTextField().setText ("A New One", true);
    dialog->closeWithAnswer (Vq7::AlertWindow::okButton);
    // The file is there before the test has run the message loop, so the save is done within
    // closeWithAnswer(), and the next count sees the pane at the earliest moment.
    ASSERT_TRUE (getUserPresetsFolder().getChildFile ("A New One.txprs").existsAsFile());
    EXPECT_EQ (countStaleItems(), 0) << "right after the save, before any message";

    waitForResult ("A New One");

    // The folder is read again off the message thread, and its list handed over a moment later.
    EXPECT_TRUE (MessageLoop::pumpUntil ([this] { return numRebuilds > 0; }));
    // The wait for a rebuild comes first, because without one this count would be 0 for want of
    // any check.
    EXPECT_EQ (staleAfterRebuilds, 0) << "at the end of a rebuild, before any other message";
    ASSERT_NE (browser->getSelectedItem(), nullptr);
    EXPECT_EQ (browser->getSelectedItem()->name, "A New One");
}

TEST_F (BrowserItemsReplaced, ShowingTheBrowserAgainAfterAnotherInstanceChangedTheFolderLeavesThePaneNoOldItem)
{
    const std::pair<const char*, std::function<void()>> changes[] = {
        { "another plug-in object saves a preset",
          [this]
          {
              // A second processor has an item list of its own over the same folder, so its save
              // changes the file system but not the list this browser shows.
              auto other = createProcessor();
              ASSERT_TRUE (other->getPlugin().getContentSlots().getUserContentSource (0)->saveItem ("Theirs"));
          } },
        { "a preset file is written outside",
          [this] { ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Theirs", "", "Bo")); } },
        { "another plug-in object deletes the selected preset and saves one",
          [this]
          {
              auto other = createProcessor();
              auto& source = *other->getPlugin().getContentSlots().getUserContentSource (0);
              source.rebuildItems (false);
              ASSERT_TRUE (source.deleteItem (presetName (7)));
              ASSERT_TRUE (source.saveItem ("Theirs"));
          } },
    };

    for (const auto& [what, change] : changes)
    {
        SCOPED_TRACE (what);
        // Makes each row start from the same folder: without "Theirs", which the row before saved,
        // and with the preset that will be selected.
        getUserPresetsFolder().getChildFile ("Theirs.txprs").deleteFile();
        PresetFiles::write (getUserPresetsFolder(), presetName (7), "", "Ann");
        openWithSelection (presetName (7));
        checkAfterEachRebuild();
        browser->hide (false);

        change();
        browser->show();
        waitForResult ("Theirs");

        EXPECT_GT (numRebuilds, 0);
        EXPECT_EQ (staleAfterRebuilds, 0);
        numRebuilds = staleAfterRebuilds = 0;
        closeBrowser();
    }
}

// Each case works in two steps: open() puts up the menu or dialog while the preset is still
// listed, and the function it returns gives the answer after the list was replaced.
TEST_F (BrowserItemsReplaced, AMenuOrDialogAnsweredAfterItsPresetWentDoesNothingAndSaysSo)
{
    const auto menuAnswer = [] (const char* entry)
    {
        return [entry] (ResultsList& list)
        {
            // The menu is copied into the answer with the IDs it got when it was made, as one left
            // open on the screen would keep them. The entry is found by its text; if there is
            // none, nothing is called and the missing dialog fails the test.
            auto menu = list.createItemMenu();
            return [&list, menu, entry]
            {
                for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                    if (it.getItem().text == entry)
                        list.itemMenuResult (it.getItem().itemID);
            };
        };
    };

    const auto dialogAnswer = [] (bool rename)
    {
        return [rename] (ResultsList& list) -> std::function<void()>
        {
            if (rename)
                list.showRenameDialog (list.getCurrent());
            else
                list.askDeleteSelected();

            return [&list, rename]
            {
                if (rename)
                    list.getRenameDialog()->getTextField().setText ("Renamed", true);

                auto* dialog =
                    rename ? static_cast<Vq7::AlertWindow*> (list.getRenameDialog()) : list.getDeleteDialog();
                ASSERT_NE (dialog, nullptr);
                dialog->closeWithAnswer (Vq7::AlertWindow::okButton);
            };
        };
    };

    // Each opens its menu or dialog for the selected preset, and returns the user's answer.
    const std::tuple<const char*, std::function<std::function<void()> (ResultsList&)>, const char*, const char*>
        cases[] = {
            { "Rename dialog", dialogAnswer (true), "Rename failed", "renamed" },
            { "Delete dialog", dialogAnswer (false), "Delete failed", "deleted" },
            { "Rename", menuAnswer ("Rename"), "Rename failed", "renamed" },
            { "Delete", menuAnswer ("Delete"), "Delete failed", "deleted" },
            { "Set favorite", menuAnswer ("Set favorite"), "Change failed", "changed" },
            { "Pin", menuAnswer ("Pin"), "Change failed", "changed" },
        };

    for (const auto& [what, open, title, verb] : cases)
    {
        SCOPED_TRACE (what);
        PresetFiles::write (getUserPresetsFolder(), presetName (7), "", "Ann");
        openWithSelection (presetName (7));
        const auto answer = open (browser->getResultsList());

        // Another instance renamed the preset meanwhile, and this one's list was read again before the answer.
        ASSERT_TRUE (getUserPresetsFolder()
                         .getChildFile (presetName (7) + ".txprs")
                         .moveFileTo (getUserPresetsFolder().getChildFile ("Moved.txprs")));
        // Reads the folder into this browser's source, so the item that the menu or dialog was
        // opened for has left the list before the answer comes.
        userSource().rebuildItems (true);
        MessageLoop::pump();
        answer();
        MessageLoop::pump();

        EXPECT_EQ (topDialogTitle(), juce::String (title));
        auto* message = topDialog();
        ASSERT_NE (message, nullptr);
        EXPECT_EQ (message->getMessageText().getText(),
                   "The preset \"" + presetName (7) + "\" could not be " + verb +
                       ".\n\nIts file was renamed or deleted meanwhile, perhaps by another instance of the plug-in. "
                       "The list now shows the folder as it is.");

        // Nothing else was renamed, deleted or marked.
        const auto files = getUserPresetsFolder().findChildFiles (juce::File::findFiles, false, "*.txprs");
        // A rename keeps the number of files, so it is still 60; a delete that hit another preset
        // would leave 59.
        EXPECT_EQ (files.size(), numPresets) << "the folder as the other instance left it";
        EXPECT_TRUE (getUserPresetsFolder().getChildFile ("Moved.txprs").existsAsFile());

        for (auto* item : userSource().getItems())
        {
            EXPECT_FALSE (item->favourite) << item->name;
            EXPECT_FALSE (item->pinned) << item->name;
        }

        closeBrowser();
        // Together with the write at the top of the loop this restores the 60 files that the count
        // relies on.
        getUserPresetsFolder().getChildFile ("Moved.txprs").deleteFile();
    }
}

TEST_F (BrowserItemsReplaced, AnEditWhosePresetGoesEndsWithItAndSaysSo)
{
    // The file goes through a second plug-in object, and this browser learns of it on show(); the
    // other function moves the file itself and has the browser's own source read the folder.
    const auto deletedByAnotherObject = [this]
    {
        auto other = createProcessor();
        auto& source = *other->getPlugin().getContentSlots().getUserContentSource (0);
        source.rebuildItems (false);
        ASSERT_TRUE (source.deleteItem (presetName (7)));
        browser->show();
    };
    const auto renamedAndReadAgain = [this]
    {
        ASSERT_TRUE (getUserPresetsFolder()
                         .getChildFile (presetName (7) + ".txprs")
                         .moveFileTo (getUserPresetsFolder().getChildFile ("Moved.txprs")));
        userSource().rebuildItems (true);
    };

    // The panes are made anew with each row's browser, so a row names them by pointers to members,
    // applied to that browser's ItemInfo later.
    struct Case
    {
        const char* section;
        ItemInfo::Header& (ItemInfo::*header)();
        TextEditorEx& (ItemInfo::*field)();
        std::function<void()> goes;
        // The presets selected for the edit. The first is the one that goes; a second one must
        // outlast the edit unchanged.
        juce::StringArray held;
    };

    const Case cases[] = {
        { "Author",
          &ItemInfo::getAuthorHeader,
          &ItemInfo::getAuthorEditor,
          deletedByAnotherObject,
          { presetName (7) } },
        { "Description",
          &ItemInfo::getDescriptionHeader,
          &ItemInfo::getDescriptionEditor,
          renamedAndReadAgain,
          { presetName (7), presetName (8) } },
        { "Tags", &ItemInfo::getTagsHeader, nullptr, deletedByAnotherObject, { presetName (7), presetName (8) } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.section);
        PresetFiles::write (getUserPresetsFolder(), presetName (7), "", "Ann");
        openWithSelection (presetName (7));
        auto& list = browser->getResultsList();
        auto& info = browser->getItemInfo();

        if (c.held.size() > 1)
        {
            ASSERT_TRUE (list.selectItem (findResult (c.held[1]), false, true));
        }

        (info.*c.header)().getEditButton().triggerClick();
        // triggerClick() only posts the click, so the edit starts when the message loop runs.
        MessageLoop::pump();
        ASSERT_NE (info.getEditMode(), ItemInfo::notEditing);
        ASSERT_FALSE (list.isEnabled());

        // The tags case has no text field. In the others something is typed that must not reach
        // the preset left over.
        if (c.field != nullptr)
            (info.*c.field)().setText ("Typed", true);

        c.goes();
        MessageLoop::pumpUntil ([&info] { return info.getEditMode() == ItemInfo::notEditing; });

        EXPECT_EQ (info.getEditMode(), ItemInfo::notEditing);
        EXPECT_FALSE ((info.*c.header)().isEditing());
        EXPECT_FALSE (list.isSelectionOnlyMode());

        for (juce::Component* pane :
             { static_cast<juce::Component*> (&list), static_cast<juce::Component*> (&browser->getSearchInput()),
               static_cast<juce::Component*> (&browser->getSourcesManager()) })
            EXPECT_TRUE (pane->isEnabled());

        EXPECT_EQ (topDialogTitle(), "Change failed");
        auto* message = topDialog();
        ASSERT_NE (message, nullptr);
        EXPECT_EQ (message->getMessageText().getText(),
                   "The preset \"" + presetName (7) +
                       "\" could not be changed.\n\nIts file was renamed or deleted meanwhile, perhaps by another "
                       "instance of the plug-in. The list now shows the folder as it is.");
        message->closeWithAnswer (Vq7::AlertWindow::okButton);
        MessageLoop::pump();

        // The pane holds what is left; nothing was written to it.
        EXPECT_EQ (info.getItems().size(), c.held.size() - 1);

        // Two held presets leave one, which must still have the author and the empty description
        // it was written with, not the typed text.
        if (c.held.size() > 1)
        {
            EXPECT_EQ (info.getCurrentItem().name, c.held[1]);
            EXPECT_EQ (findResult (c.held[1])->attributes.author, "Ann");
            EXPECT_EQ (findResult (c.held[1])->attributes.desc, "");
        }

        // A click on a row selects it at once.
        auto* entry = list.findEntry (findResult (presetName (3)));
        ASSERT_NE (entry, nullptr);
        // Press and release make one click, and the selection is read without running the message
        // loop in between.
        entry->mouseDown (mouseEventFor (*entry, juce::ModifierKeys::leftButtonModifier, { 20.0f, 10.0f }));
        entry->mouseUp (mouseEventFor (*entry, juce::ModifierKeys::leftButtonModifier, { 20.0f, 10.0f }));
        ASSERT_NE (browser->getSelectedItem(), nullptr);
        EXPECT_EQ (browser->getSelectedItem()->name, presetName (3));

        closeBrowser();
        getUserPresetsFolder().getChildFile ("Moved.txprs").deleteFile();
    }
}

TEST_F (BrowserItemsReplaced, AnEditGoesOnWhenOtherPresetsChange)
{
    openWithSelection (presetName (7));
    auto& info = browser->getItemInfo();
    info.getAuthorHeader().getEditButton().triggerClick();
    MessageLoop::pump();
    ASSERT_EQ (info.getEditMode(), ItemInfo::editingAuthor);
    info.getAuthorEditor().setText ("Bea");

    auto other = createProcessor();
    auto& source = *other->getPlugin().getContentSlots().getUserContentSource (0);
    // The new list will lack "Preset 08" and gain "Theirs", so the edit has to carry over to the
    // item that stands for its preset there.
    source.rebuildItems (false);
    ASSERT_TRUE (source.deleteItem (presetName (8)));
    ASSERT_TRUE (source.saveItem ("Theirs"));
    browser->show();
    waitForResult ("Theirs");

    EXPECT_EQ (info.getEditMode(), ItemInfo::editingAuthor);
    EXPECT_EQ (info.getAuthorEditor().getText(), "Bea") << "what the user typed";
    EXPECT_EQ (topDialog(), nullptr);
    ASSERT_EQ (info.getItems().size(), 1);
    EXPECT_EQ (info.getItems().getReference (0).name, presetName (7));

    // The text typed before the change must now be saved into the item of the new list.
    info.getAuthorHeader().getOkButton().triggerClick();
    MessageLoop::pump();
    ASSERT_NE (findResult (presetName (7)), nullptr);
    EXPECT_EQ (findResult (presetName (7))->attributes.author, "Bea");
}
