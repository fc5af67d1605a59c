/*
 * Drives the results list's right-click menu and its dialogs through clicks that the X server
 * delivers. The first fixture puts the list in a desktop window, opens the menu with button 3,
 * recognises it as the other showing window, and picks an entry by clicking the middle of the
 * child with the matching accessibility title. Answers are then read from the items, the
 * callbacks, the dialogs or the files on disk, after the job has been waited for where one runs.
 * The second fixture owns a processor and its editor window separately, so a test can destroy the
 * window, make it again and look at a rename dialog that was open meanwhile.
 */
#include <gtest/gtest.h>

#include "editor/BasePluginEditor.h"
#include "support/JucePrinters.h"
#include "support/ResultsListOnDesktop.h"
#include "support/Snapshots.h"
#include "ui/InputTextWindow.h"

// Right-clicks on a preset's row with the real pointer, and the answers of the menu they open, chosen in the menu:
// the X server presses and releases the buttons as a desktop does.

namespace
{
class ResultsListMenuDisplay : public ResultsListOnDesktop
{
protected:
    // A test that stops at a failed assertion can leave its menu open. The menu is a desktop
    // window of its own, so it is dismissed and given time to go before the base class takes its
    // window down.
    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        MessageLoop::pump (100);
        ResultsListOnDesktop::TearDown();
    }

    // The names come in the order of the selection, unsorted, so a test can tell which item was
    // added first.
    juce::StringArray selectedNames() const
    {
        juce::StringArray names;

        for (auto* item : list().getSelection())
            names.add (item->name);

        return names;
    }

    /** The menu's window on the desktop, or null. */
    juce::Component* findMenu() const
    {
        // A window that is on the desktop but hidden does not count, so waiting for null here
        // means waiting until no menu can be seen.
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* c = juce::Desktop::getInstance().getComponent (i); c != host.get() && c->isShowing())
                return c;

        return nullptr;
    }

    // Button 3 is the right button. The menu opens some time after the tap, so the result is
    // whether it appeared within the wait.
    bool rightClickOpensMenu (juce::Point<int> at)
    {
        tap (at, 3);
        return MessageLoop::pumpUntil ([this] { return findMenu() != nullptr; });
    }

    /** Clicks the menu's entry of that text; false when the menu has none or stays open. */
    bool choose (const juce::String& text)
    {
        auto* menu = findMenu();

        if (menu == nullptr)
            return false;

        for (auto* entry : menu->getChildren())
        {
            // The title must equal the whole text: asking for "Pin" passes over "Unpin". Children
            // without an accessibility handler are skipped.
            if (auto* handler = entry->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == text)
            {
                // The tap can close the menu and delete its children, so the loop returns from
                // here and touches neither the entry nor the menu again.
                tap (entry->getScreenBounds().getCentre(), 1);
                return MessageLoop::pumpUntil ([this] { return findMenu() == nullptr; });
            }
        }

        // Adding a failure does not stop the test; the false returned after it does, through the
        // caller's ASSERT_TRUE.
        ADD_FAILURE() << "the menu has no \"" << text << "\"";
        return false;
    }

    void closeMenu()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_TRUE (MessageLoop::pumpUntil ([this] { return findMenu() == nullptr; }));
    }

    /** "Preset 00009" selected alone, its row and that of "Preset 00012" in view. */
    void selectTheFirst()
    {
        // Both calls replace the selection, so the second leaves "Preset 00009" alone selected.
        // Both rows must lie wholly inside the list, or a tap aimed at one would land elsewhere;
        // the two checks at the end make sure of it.
        ASSERT_TRUE (list().selectItem (findResult ("Preset 00012"), true, true));
        ASSERT_TRUE (list().selectItem (findResult ("Preset 00009"), true, true));
        MessageLoop::pump();
        const auto view = list().getScreenBounds();
        ASSERT_TRUE (view.contains (row ("Preset 00009").getScreenBounds()));
        ASSERT_TRUE (view.contains (row ("Preset 00012").getScreenBounds()));
    }
};
} // namespace

TEST_F (ResultsListMenuDisplay, ARightClickAnywhereOnARowSelectsItAndTogglesNothing)
{
    // Each round starts again from "Preset 00009" selected, so a right-click that failed to move
    // the selection would show, whichever part of the row it hit.
    for (const auto& part : rowParts)
    {
        SCOPED_TRACE (part.what);
        selectTheFirst();
        const auto* clicked = findResult ("Preset 00012");

        ASSERT_TRUE (rightClickOpensMenu (part.at (row ("Preset 00012"))));
        EXPECT_EQ (selectedNames(), juce::StringArray ("Preset 00012"));
        EXPECT_TRUE (row ("Preset 00012").isSelected());
        EXPECT_FALSE (row ("Preset 00009").isSelected());
        EXPECT_FALSE (clicked->pinned);
        EXPECT_FALSE (clicked->favourite);

        // One round is enough for the pictures, and they must be taken before closeMenu(), while
        // findMenu() still returns a window.
        if (juce::String (part.what) == "heart")
        {
            Snapshots::keep (*host, "right-click-row.png");
            Snapshots::keep (*findMenu(), "right-click-menu.png");
        }

        closeMenu();
    }

    // Within a selection of several, a right-click keeps them all for the menu.
    ASSERT_TRUE (list().selectItem (findResult ("Preset 00010"), false, true));
    // "Preset 00012" is still selected from the loop's last round and "Preset 00010" was added to
    // it without replacing, which gives the expected order 00012, 00010.
    ASSERT_TRUE (rightClickOpensMenu (rowParts[0].at (row ("Preset 00010"))));
    EXPECT_EQ (selectedNames(), juce::StringArray ("Preset 00012", "Preset 00010"));
    closeMenu();
}

TEST_F (ResultsListMenuDisplay, EachMenuEntryActsOnTheRowItWasOpenedOn)
{
    // An assertion that fails in here leaves this lambda alone; the caller then fails at choose(),
    // which finds no menu.
    const auto openOnTheLast = [this]
    {
        selectTheFirst();
        ASSERT_TRUE (rightClickOpensMenu (rowParts[3].at (row ("Preset 00012"))));
    };

    // The order of the rows matters: each entry's text is offered for the state that the one
    // before left, "Unpin" after "Pin" and "Clear favorite" after "Set favorite". After the fourth
    // round both marks are off again.
    for (const auto& [entry, isPin, isSet] :
         { std::tuple ("Pin", true, true), std::tuple ("Unpin", true, false), std::tuple ("Set favorite", false, true),
           std::tuple ("Clear favorite", false, false) })
    {
        SCOPED_TRACE (entry);
        openOnTheLast();
        ASSERT_TRUE (choose (entry));
        waitForJob();
        // Both items are looked up after the job rather than before it, so no pointer is carried
        // across a change of the item objects.
        auto* last = findResult ("Preset 00012");
        auto* first = findResult ("Preset 00009");
        ASSERT_NE (last, nullptr);
        EXPECT_EQ (isPin ? last->pinned : last->favourite, isSet);
        EXPECT_FALSE (first->pinned || first->favourite);
    }

    juce::Array<ContentItem> exported;
    list().onExportItems = [&exported] (juce::Array<ContentItem> items) { exported = std::move (items); };
    openOnTheLast();
    ASSERT_TRUE (choose ("Export"));
    ASSERT_EQ (exported.size(), 1);
    EXPECT_EQ (exported.getReference (0).name, "Preset 00012");

    openOnTheLast();
    ASSERT_TRUE (choose ("Rename"));
    auto* rename = list().getRenameDialog();
    ASSERT_NE (rename, nullptr);
    EXPECT_EQ (rename->getTextField().getText(), "Preset 00012");
    // Cancelled, so the preset keeps its name for the delete that follows.
    list().alertWindowAnswer (rename, Vq7::AlertWindow::cancelButton);

    openOnTheLast();
    ASSERT_TRUE (choose ("Delete"));
    auto* question = list().getDeleteDialog();
    ASSERT_NE (question, nullptr);
    // The question can exist before it is on screen, and the picture needs it showing.
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return question->isShowing(); }));
    Snapshots::keep (*host, "delete-confirmation.png");
    EXPECT_TRUE (question->getMessageText().getText().contains ("\"Preset 00012\""))
        << question->getMessageText().getText();
    EXPECT_FALSE (question->getMessageText().getText().contains ("00009")) << question->getMessageText().getText();
    list().alertWindowAnswer (question, Vq7::AlertWindow::okButton);
    // The files are removed by a job, so they can be checked on disk only once it has ended.
    waitForJob();

    EXPECT_FALSE (getUserPresetsFolder().getChildFile ("Preset 00012.txprs").exists());
    EXPECT_TRUE (getUserPresetsFolder().getChildFile ("Preset 00009.txprs").exists());
}

namespace
{
/** The plug-in's editor in a window that is closed and made again as a host does, the browser open in it. */
class RenameOverReopen : public TarnovexBundleTest
{
protected:
    void SetUp() override
    {
        // A skip returns from SetUp() but TearDown() still runs; it then resets two null pointers,
        // which does nothing.
        if (! DisplayTests::prepare())
            GTEST_SKIP() << "no display";

        TarnovexBundleTest::SetUp();
        installFactoryPackage();
        ASSERT_TRUE (getUserPresetsFolder().createDirectory());
        ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Preset 00012", "", "Ann"));
        processor = createProcessor();
        openWindow();
        browser().show();
        waitForFirstLists (browser());
    }

    void TearDown() override
    {
        // The window is the processor's editor, and JUCE wants an editor deleted before its
        // processor.
        window.reset();
        processor.reset();
    }

    // The new editor is created before reset() lets go of one still held, so a caller that reopens
    // must reset the window first, or two editors exist at once.
    void openWindow()
    {
        window.reset (processor->createEditor());
        window->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        window->setVisible (true);
        window->toFront (true);
        ASSERT_TRUE (MessageLoop::pumpUntil ([this] { return window->isShowing(); }));
    }

    // Reached through the plug-in and not through the window, so a reference to it stays usable
    // while the window is closed.
    ContentBrowser& browser() const { return *processor->getPlugin().getEditor()->getContentBrowserAt (0); }

    // Declared first, so it is destroyed last, after the window and the processor.
    DisplayTests::ExclusiveDisplay exclusive;
    std::unique_ptr<PluginAudioProcessor> processor;
    std::unique_ptr<juce::AudioProcessorEditor> window;
};

/** Types the key into the component with the keyboard focus, as a key press reaches it. */
void type (const juce::KeyPress& key)
{
    // Does nothing when no component has the focus, so callers wait for the focus first.
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        focused->keyPressed (key);
}
} // namespace

TEST_F (RenameOverReopen, TheRenameDialogComesBackWithTheCaretAndSelectionTheUserLeft)
{
    auto& list = browser().getResultsList();
    ContentItem* item = nullptr;

    // Keeps the last match, and null when the preset is not listed.
    for (auto* result : list.getResults())
        item = result->name == "Preset 00012" ? result : item;

    ASSERT_NE (item, nullptr);
    list.showRenameDialog (item);
    auto* dialog = list.getRenameDialog();
    ASSERT_NE (dialog, nullptr);
    auto& field = dialog->getTextField();
    ASSERT_TRUE (MessageLoop::pumpUntil ([&field] { return field.hasKeyboardFocus (false); }));
    // "Preset 00012" has 12 characters, so the range 0 to 12 is the whole name.
    EXPECT_EQ (field.getHighlightedRegion(), juce::Range<int> (0, 12)) << "opened with all of the name selected";

    // "000" selected, the caret at its end.
    field.setHighlightedRegion ({ 7, 10 });
    const auto caret = field.getCaretPosition();

    // The dialog belongs to the browser's list and not to this window, so the references to the
    // dialog and its field stay valid while the window is gone.
    window.reset();
    MessageLoop::pump (100);
    openWindow();
    ASSERT_EQ (list.getRenameDialog(), dialog) << "the dialog stays open over the closed window";
    ASSERT_TRUE (MessageLoop::pumpUntil ([&field] { return field.hasKeyboardFocus (false); }));

    EXPECT_EQ (field.getHighlightedRegion(), juce::Range<int> (7, 10));
    EXPECT_EQ (field.getCaretPosition(), caret);
    // The digit replaces characters 7 to 9: "Preset " + "9" + "12" gives "Preset 912". With the
    // selection lost it would have been inserted beside the old digits.
    type (juce::KeyPress ('9', {}, '9'));
    EXPECT_EQ (field.getText(), "Preset 912");
}
