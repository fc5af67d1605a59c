/*
 * Tests the results list without a display server's input: mouse and key events are built by hand
 * and given straight to the rows and the list. Most tests use a fixture that holds a folder of
 * item files, the source that reads them, the list and the information pane; a change on disk
 * reaches the list when the source rebuilds its items, which makes new item objects. The tests
 * cover selection, the item menu and its answers, renaming, deletion by a job on another thread,
 * and the reuse of a small set of rows while scrolling. Since rows and items can both be replaced,
 * the helpers look them up by name at each use, and tests that keep a row across a change hold it
 * in a SafePointer.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include "browser/ResultsList.h"
#include "content/PresetsDirectoryContent.h"
#include "support/JucePrinters.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "support/PresetFiles.h"
#include "support/ResultsFixture.h"
#include "support/TestPresetHost.h"
#include "ui/InputTextWindow.h"
#include "ui/ProgressAlert.h"

namespace
{
// At four rows per column these fill two columns, Alpha to Delta and Echo to Hotel. The expected
// results of the column keys and of the grid test rest on that layout.
const std::initializer_list<ResultsFixture::Entry> eightItems = {
    { "Alpha", "" }, { "Bravo", "" },   { "Charlie", "" }, { "Delta", "" },
    { "Echo", "" },  { "Foxtrot", "" }, { "Golf", "" },    { "Hotel", "" },
};

// JUCE's command modifier is Ctrl on Linux and Windows and Cmd on a Mac. The left button is part
// of each of these sets because a real click reports it too.
const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::commandModifier | juce::ModifierKeys::leftButtonModifier);
const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier);
const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

// Calls the row's handler directly, at a point near its left end. The row is looked up at each
// call, since a change of the result may have given the item another one. A failed assertion
// leaves this helper and not the test that called it.
void press (ResultsFixture& f, const char* name, juce::ModifierKeys mods = left)
{
    auto* entry = f.entry (name);
    ASSERT_NE (entry, nullptr) << name;
    entry->mouseDown (mouseEventFor (*entry, mods, { 10.0f, 10.0f }));
}

void release (ResultsFixture& f, const char* name, juce::ModifierKeys mods = left)
{
    auto* entry = f.entry (name);
    ASSERT_NE (entry, nullptr) << name;
    entry->mouseUp (mouseEventFor (*entry, mods, { 10.0f, 10.0f }));
}

// Press and release each find the row by name, so the release reaches the item's row even if the
// press made the list scroll.
void click (ResultsFixture& f, const char* name, juce::ModifierKeys mods = left)
{
    press (f, name, mods);
    release (f, name, mods);
}

// Goes to the list itself, so no keyboard focus is needed.
void key (ResultsFixture& f, int code, juce::ModifierKeys mods = {})
{
    f.list.keyPressed (juce::KeyPress (code, mods, 0));
}

// The current entry is kept apart from the selected names because it is the one that keys move
// from: it can be any of the selected ones, or, after a deletion, one that is not selected.
struct SelectionCase
{
    const char* what;
    std::function<void (ResultsFixture&)> act;
    juce::StringArray selected;
    const char* current;
};
} // namespace

TEST (ResultsList, SelectionFollowsClicksAndKeys)
{
    // The key for left has a longer name because the file's "left" is already the set of modifiers
    // for a plain click.
    const auto down = juce::KeyPress::downKey, up = juce::KeyPress::upKey;
    const auto right = juce::KeyPress::rightKey, leftKey = juce::KeyPress::leftKey;
    const auto shiftKey = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);

    const SelectionCase cases[] = {
        { "a click selects one entry", [] (auto& f) { click (f, "Charlie"); }, { "Charlie" }, "Charlie" },
        { "a click replaces the selection",
          [] (auto& f)
          {
              // The second click has no modifier, so Bravo is dropped and Delta is left alone.
              click (f, "Bravo");
              click (f, "Delta");
          },
          { "Delta" },
          "Delta" },
        { "ctrl adds",
          [] (auto& f)
          {
              click (f, "Bravo");
              click (f, "Delta", ctrl);
          },
          { "Bravo", "Delta" },
          "Delta" },
        { "ctrl on the only selected entry keeps it",
          [] (auto& f)
          {
              // Ctrl takes an entry out only while others remain selected, so such a click cannot
              // empty the selection.
              click (f, "Bravo");
              click (f, "Bravo", ctrl);
          },
          { "Bravo" },
          "Bravo" },
        { "ctrl on one of several removes it",
          [] (auto& f)
          {
              click (f, "Bravo");
              click (f, "Delta", ctrl);
              // Bravo leaves the selection, and the current entry is Delta, which is still
              // selected, rather than the entry just clicked.
              click (f, "Bravo", ctrl);
          },
          { "Delta" },
          "Delta" },
        { "shift selects a range from the anchor",
          [] (auto& f)
          {
              // The range runs backwards, from the anchor at place 4 to the click at place 1. The
              // names are still expected in list order, while the current entry is the end that
              // was clicked.
              click (f, "Echo");
              click (f, "Bravo", shift);
          },
          { "Bravo", "Charlie", "Delta", "Echo" },
          "Bravo" },
        { "shift without an anchor starts at the first entry",
          [] (auto& f) { click (f, "Charlie", shift); },
          { "Alpha", "Bravo", "Charlie" },
          "Charlie" },
        { "down moves", [down] (auto& f) { click (f, "Bravo"), key (f, down); }, { "Charlie" }, "Charlie" },
        { "up stops at the first entry",
          [up] (auto& f)
          {
              // Place 0 has nothing above it; the selection neither wraps round to Hotel nor
              // empties.
              click (f, "Alpha");
              key (f, up);
          },
          { "Alpha" },
          "Alpha" },
        { "shift+down extends from the range end",
          [down, shiftKey] (auto& f)
          {
              // The anchor stays at Bravo while the moving end goes to Charlie and then to Delta,
              // so the second key adds to the range instead of starting a new one.
              click (f, "Bravo");
              key (f, down, shiftKey);
              key (f, down, shiftKey);
          },
          { "Bravo", "Charlie", "Delta" },
          "Delta" },
        { "right moves a column",
          [right] (auto& f)
          {
              // Bravo is at place 1; one column of four rows further is place 5, Foxtrot.
              click (f, "Bravo");
              key (f, right);
          },
          { "Foxtrot" },
          "Foxtrot" },
        { "right in the last column goes to the last entry",
          [right] (auto& f)
          {
              // Place 5 plus four would be 9, past the last of eight entries, so the move ends at
              // place 7, Hotel.
              click (f, "Foxtrot");
              key (f, right);
          },
          { "Hotel" },
          "Hotel" },
        { "left in the first column does nothing",
          [leftKey] (auto& f)
          {
              // Place 1 minus four is before the start. Unlike a move to the right, this one is
              // not cut short at the first entry but ignored.
              click (f, "Bravo");
              key (f, leftKey);
          },
          { "Bravo" },
          "Bravo" },
        { "ctrl+A selects all",
          [] (auto& f)
          {
              // Selecting all leaves the current entry where the click put it, at Golf.
              click (f, "Golf");
              f.list.keyPressed (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
          },
          { "Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf", "Hotel" },
          "Golf" },
    };

    // Each case has a fixture of its own, so no anchor or selection carries over. The four rows
    // are asserted first, because the column cases are worked out for that number.
    for (const auto& c : cases)
    {
        ResultsFixture f (eightItems);
        ASSERT_EQ (f.list.getRowsPerColumn(), 4);
        c.act (f);

        EXPECT_EQ (f.selectedNames(), c.selected) << c.what;
        ASSERT_NE (f.list.getCurrent(), nullptr) << c.what;
        EXPECT_EQ (f.list.getCurrent()->name, juce::String (c.current)) << c.what;
        EXPECT_EQ (f.heldNames(), c.selected) << c.what << ": the information pane holds the selection";

        // The rows are checked both ways: the selected ones are marked, and the others are not.
        for (auto* item : f.list.getResults())
            EXPECT_EQ (f.list.findEntry (item)->isSelected(), c.selected.contains (item->name)) << c.what;
    }
}

// A press on a member of a group may be the start of dragging the whole group, so narrowing the
// selection to that entry waits for the release.
TEST (ResultsList, PressOnOneOfSeveralSelectedKeepsTheGroupUntilRelease)
{
    ResultsFixture f (eightItems);
    int changes = 0;
    f.list.onSelectionChanged = [&changes] { ++changes; };

    click (f, "Bravo");
    click (f, "Delta", ctrl);
    // The two clicks that built the group have been counted too, so the count starts again for the
    // press and the release under test.
    changes = 0;

    press (f, "Bravo");
    EXPECT_EQ (f.selectedNames(), juce::StringArray ({ "Bravo", "Delta" })) << "a drag could start here";
    EXPECT_EQ (changes, 0);

    // The release narrows the group to Bravo and tells of the change once.
    release (f, "Bravo");
    EXPECT_EQ (f.selectedNames(), juce::StringArray ({ "Bravo" }));
    EXPECT_EQ (changes, 1);
}

TEST (ResultsList, SelectionSurvivesANewSearchThroughThePaneCopies)
{
    ResultsFixture f (eightItems);
    click (f, "Charlie");
    click (f, "Echo", ctrl);

    // A rescan replaces every item object; the selection is found again by source and name.
    f.source.rebuildItems (true);

    // The order of selection comes back too, and with it Echo as the current entry.
    EXPECT_EQ (f.selectedNames(), juce::StringArray ({ "Charlie", "Echo" }));
    ASSERT_NE (f.list.getCurrent(), nullptr);
    EXPECT_EQ (f.list.getCurrent()->name, "Echo");
    // f.item() looks in the items there are after the rescan, so this fails if the list still held
    // pointers to the replaced objects.
    EXPECT_TRUE (f.list.getSelection().contains (f.item ("Echo"))) << "pointers into the new list";
}

TEST (ResultsList, ProgrammaticSelectionRules)
{
    ResultsFixture f (eightItems);
    int changes = 0;
    f.list.onSelectionChanged = [&changes] { ++changes; };

    // Null is refused with false. Of the two flags, the first replaces the selection and the
    // second asks for a notification.
    EXPECT_FALSE (f.list.selectItem (nullptr, true, true));
    EXPECT_TRUE (f.list.selectItem (f.item ("Golf"), true, false));
    EXPECT_EQ (changes, 0) << "selected without notification";

    // Added to the selection that holds Golf already: Golf is not taken twice and keeps its first
    // place, and Bravo, handed in last, becomes the current entry.
    f.list.selectItems ({ f.item ("Alpha"), f.item ("Golf"), f.item ("Bravo") }, false);
    EXPECT_EQ (f.selectedNames(), juce::StringArray ({ "Golf", "Alpha", "Bravo" }));
    EXPECT_EQ (f.list.getCurrent()->name, "Bravo");

    f.list.clearSelection();
    EXPECT_TRUE (f.selectedNames().isEmpty());
    EXPECT_FALSE (f.info.hasCurrentItem());
    // One notification for the three items added together and one for the clearing; the silent
    // selection of Golf adds none.
    EXPECT_EQ (changes, 2);

    // Attributes with nothing but a location are enough to find an item. The comparison is exact,
    // so the same location in capitals finds none.
    const ItemAttributes location ({}, {}, {}, f.item ("Delta")->attributes.location);
    EXPECT_EQ (f.list.findItemByLocation (location), f.item ("Delta"));
    EXPECT_EQ (f.list.findItemByLocation (ItemAttributes ({}, {}, {}, location.location.toUpperCase())), nullptr);
}

TEST (ResultsList, GridFillsColumnsAndSurvivesAHeightBelowOneRow)
{
    // Items fill a column downwards before the next one starts. With four rows of 20 pixels, Delta
    // at place 3 is at y 60, and Echo at place 4 starts the second column at x 200.
    ResultsFixture f (eightItems);
    EXPECT_EQ (f.entry ("Echo")->getBounds(), juce::Rectangle<int> (200, 0, 200, 20));
    EXPECT_EQ (f.entry ("Delta")->getBounds(), juce::Rectangle<int> (0, 60, 200, 20));

    // Eight pixels of the height are not available to rows, so these leave nothing, nothing, and
    // 19 pixels, one short of a row. The rows per column are used as a divisor when places are
    // worked out and must not fall to 0.
    for (const int height : { 0, 8, 19 + 8 })
    {
        f.list.setSize (300, height);
        // Selecting Hotel scrolls to it. The list is 300 wide and Hotel now stands in the eighth
        // column, at x 1400, so without the scroll it might have no row to measure.
        f.list.selectItem (f.item ("Hotel"), true, false);
        EXPECT_EQ (f.list.getRowsPerColumn(), 1) << "height " << height;
        ASSERT_NE (f.entry ("Hotel"), nullptr) << "height " << height;
        EXPECT_EQ (f.entry ("Hotel")->getBounds(), juce::Rectangle<int> (7 * 200, 0, 200, 20)) << "height " << height;
    }
}

TEST (ResultsList, ItemMenuFollowsTheSelection)
{
    ResultsFixture f (eightItems);
    bool exportAllowed = true;
    // Asked each time a menu is made, so changing the flag later takes the export entry out of the
    // next menu.
    f.list.canExportItems = [&exportAllowed] { return exportAllowed; };

    // The pointer is into the menu's own items and lasts as long as that menu does. On a menu made
    // for the one expression, the result may be compared with null but not kept. The iterator is
    // not asked to go into submenus.
    const auto findItem = [] (const juce::PopupMenu& menu, int id) -> const juce::PopupMenu::Item*
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().itemID == id)
                return &it.getItem();

        return nullptr;
    };

    // In the checks here, 11 is the entry for renaming, 12 for deleting and 13 for exporting; 1
    // pins and 5 sets the favourite.
    click (f, "Bravo");
    auto menu = f.list.createItemMenu();
    ASSERT_NE (findItem (menu, 11), nullptr);
    EXPECT_TRUE (findItem (menu, 11)->isEnabled);
    EXPECT_EQ (findItem (menu, 12)->text, "Delete");
    EXPECT_EQ (findItem (menu, 13)->text, "Export");

    click (f, "Charlie", ctrl);
    menu = f.list.createItemMenu();
    EXPECT_FALSE (findItem (menu, 11)->isEnabled) << "rename needs a single entry";
    EXPECT_EQ (findItem (menu, 12)->text, "Delete items");
    EXPECT_EQ (findItem (menu, 13)->text, "Export items");

    exportAllowed = false;
    EXPECT_EQ (findItem (f.list.createItemMenu(), 13), nullptr);

    // A menu is made before each answer, because an answer applies to the items that the latest
    // menu was made for.
    f.list.createItemMenu();
    f.list.itemMenuResult (1);
    f.list.createItemMenu();
    f.list.itemMenuResult (5);
    EXPECT_TRUE (f.item ("Bravo")->pinned && f.item ("Charlie")->pinned);
    EXPECT_TRUE (f.item ("Bravo")->favourite && f.item ("Charlie")->favourite);
    // Alpha was not selected and must have taken neither mark.
    EXPECT_FALSE (f.item ("Alpha")->pinned || f.item ("Alpha")->favourite);
}

TEST (ResultsList, ItemMenuOfAReadOnlySourceOffersNoChanges)
{
    FolderContentSource::Options readOnly;
    readOnly.readOnly = true;
    ResultsFixture f ({ { "Factory One", "" } }, readOnly);

    click (f, "Factory One");
    const auto menu = f.list.createItemMenu();

    // Passes for an entry that is shown greyed out and also for one that the menu leaves out.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        if (it.getItem().itemID == 11 || it.getItem().itemID == 12)
        {
            EXPECT_FALSE (it.getItem().isEnabled) << it.getItem().text;
        }
    }

    // The key must not get round the disabled menu entry: no question is asked.
    key (f, juce::KeyPress::deleteKey);
    EXPECT_EQ (f.list.getDeleteDialog(), nullptr);
}

namespace
{
/** What the list hands its owner: the items of a confirmed delete and of an export, and those told gone. */
struct MenuAnswers
{
    // The callbacks point back at this object, so it must stay where it is for as long as the list
    // may call them.
    explicit MenuAnswers (ResultsList& list)
    {
        list.onDeleteConfirmed = [this] (juce::Array<ContentItem> items) { deleted = namesOf (items); };
        list.onExportItems = [this] (juce::Array<ContentItem> items) { exported = namesOf (items); };
        list.canExportItems = [] { return true; };
        list.onItemsGone = [this] (const juce::Array<ContentItem>& items, const juce::String&, const juce::String&)
        { gone.addArray (namesOf (items)); };
    }

    static juce::StringArray namesOf (const juce::Array<ContentItem>& items)
    {
        juce::StringArray names;

        for (const auto& item : items)
            names.add (item.name);

        return names;
    }

    // The first two are replaced at each call, while the names of the gone items add up over
    // several calls, so a test can see what was told at each stage.
    juce::StringArray deleted, exported, gone;
};

juce::String deleteQuestion (ResultsList& list)
{
    // Text in place of a missing dialog makes a comparison fail with something readable, instead
    // of the test crashing on a null pointer.
    auto* dialog = list.getDeleteDialog();
    return dialog != nullptr ? dialog->getMessageText().getText() : juce::String ("(no question)");
}

void expectMarks (ResultsFixture& f, const juce::StringArray& hearted, const std::string& label)
{
    // Goes through every result, so a mark on an item that should have none fails as surely as a
    // missing one.
    for (auto* item : f.list.getResults())
        EXPECT_EQ (item->favourite, hearted.contains (item->name)) << label << ": " << item->name;
}
} // namespace

// The menu is made with Bravo selected and Delta is selected before the answer. Each answer must
// still act on Bravo, which shows that the items are noted when the menu is made and not read from
// the selection later.
TEST (ResultsList, EachMenuEntryActsOnWhatTheMenuWasOpenedForWhateverIsSelectedByItsAnswer)
{
    struct MenuCase
    {
        int id;
        std::function<void (ResultsFixture&, MenuAnswers&)> check;
    };

    const MenuCase cases[] = {
        { 5, [] (auto& f, auto&) { expectMarks (f, { "Bravo" }, "Set favorite"); } },
        { 11,
          [] (auto& f, auto&)
          {
              ASSERT_NE (f.list.getRenameDialog(), nullptr);
              EXPECT_EQ (f.list.getRenameDialog()->getTextField().getText(), "Bravo");
          } },
        { 12,
          [] (auto& f, auto& answers)
          {
              EXPECT_EQ (deleteQuestion (f.list), "Do you want to delete the item \"Bravo\"?");
              // The callback is called after the question is confirmed, with copies of the items;
              // no file is deleted in this test.
              f.list.alertWindowAnswer (f.list.getDeleteDialog(), Vq7::AlertWindow::okButton);
              EXPECT_EQ (answers.deleted, juce::StringArray ("Bravo"));
          } },
        { 13, [] (auto&, auto& answers) { EXPECT_EQ (answers.exported, juce::StringArray ("Bravo")); } },
    };

    for (const auto& c : cases)
    {
        // A new fixture per entry, since an answer leaves a mark, a dialog or a changed selection
        // behind.
        ResultsFixture f (eightItems);
        MenuAnswers answers (f.list);
        click (f, "Bravo");
        f.list.createItemMenu();

        // The list changes its selection before the answer comes (a new result, say).
        f.list.selectItem (f.item ("Delta"), true, true);
        f.list.itemMenuResult (c.id);

        SCOPED_TRACE ("menu entry " + std::to_string (c.id));
        c.check (f, answers);
        // Bravo still exists, so nothing may be reported as gone although it is no longer
        // selected.
        EXPECT_TRUE (answers.gone.isEmpty());
    }
}

TEST (ResultsList, TheDeleteQuestionNamesTheItemOrCountsThemAndNamesTheFirst)
{
    // Up to three names are written out. With five items, the first three are named and 5 - 3 = 2
    // are counted as "more".
    const std::pair<juce::StringArray, const char*> cases[] = {
        { { "Charlie" }, "Do you want to delete the item \"Charlie\"?" },
        { { "Bravo", "Delta" }, "Do you want to delete the 2 items \"Bravo\" and \"Delta\"?" },
        { { "Alpha", "Bravo", "Charlie", "Delta", "Echo" },
          "Do you want to delete the 5 items \"Alpha\", \"Bravo\", \"Charlie\" and 2 more?" },
    };

    for (const auto& [selected, question] : cases)
    {
        ResultsFixture f (eightItems);
        f.list.itemNoun = "item";
        f.list.itemNounPlural = "items";

        // Each item is added without replacing, so the names in the question follow the order
        // given here.
        for (const auto& name : selected)
            f.list.selectItem (f.item (name), false, true);

        key (f, juce::KeyPress::deleteKey);
        EXPECT_EQ (deleteQuestion (f.list), question);
    }
}

TEST (ResultsList, AMenuAnswerAfterSomeOfItsItemsWentActsOnTheOthersAndNamesThoseGone)
{
    // Deletes the file and reads the folder again, so the other items are new objects as well.
    // Whatever the menu noted has to be matched to them anew, not followed through old pointers.
    const auto goes = [] (ResultsFixture& f, const char* name)
    {
        ASSERT_TRUE (f.itemsFolder.getChildFile (juce::String (name) + ".txt").deleteFile());
        f.source.rebuildItems (true);
    };

    for (const auto id : { 5, 12, 13 })
    {
        SCOPED_TRACE ("menu entry " + std::to_string (id));
        ResultsFixture f (eightItems);
        MenuAnswers answers (f.list);
        // Four items, of which Charlie goes before the answer, so three are left for each of the
        // entries to act on.
        f.list.selectItems ({ f.item ("Bravo"), f.item ("Charlie"), f.item ("Delta"), f.item ("Echo") }, true);
        f.list.createItemMenu();
        goes (f, "Charlie");
        f.list.itemMenuResult (id);
        // Told as soon as the entry is chosen, before any question is answered.
        EXPECT_EQ (answers.gone, juce::StringArray ("Charlie"));

        if (id == 5)
            expectMarks (f, { "Bravo", "Delta", "Echo" }, "Set favorite");
        else if (id == 13)
            EXPECT_EQ (answers.exported, juce::StringArray ("Bravo", "Delta", "Echo"));
        else
        {
            // One more goes while the question waits for its answer.
            EXPECT_EQ (deleteQuestion (f.list), "Do you want to delete the 3 items \"Bravo\", \"Delta\" and \"Echo\"?");
            // The items are looked for a second time when the question is confirmed. Charlie was
            // reported at the first look and Echo is added at the second, which leaves Bravo and
            // Delta to delete.
            goes (f, "Echo");
            f.list.alertWindowAnswer (f.list.getDeleteDialog(), Vq7::AlertWindow::okButton);
            EXPECT_EQ (answers.gone, juce::StringArray ("Charlie", "Echo"));
            EXPECT_EQ (answers.deleted, juce::StringArray ("Bravo", "Delta"));
        }
    }
}

TEST (ResultsList, RenameGivesTheItemItsNewNameEverywhere)
{
    ResultsFixture f (eightItems);
    click (f, "Charlie");

    ContentItem* renamed = nullptr;
    juce::String oldName;
    // The item arrives with its new name already set, so the old one has to be passed beside it.
    f.list.onItemRenamed = [&] (ContentItem* item, const juce::String& before)
    {
        renamed = item;
        oldName = before;
    };

    f.list.showRenameDialog (f.item ("Charlie"));
    auto* dialog = f.list.getRenameDialog();
    ASSERT_NE (dialog, nullptr);

    dialog->getTextField().setText ("Zulu", true);
    // The answer closes the dialog, so the pointer to it is not used again after this.
    f.list.alertWindowAnswer (dialog, Vq7::AlertWindow::okButton);

    EXPECT_EQ (f.list.getRenameDialog(), nullptr);
    ASSERT_NE (renamed, nullptr);
    EXPECT_EQ (renamed->name, "Zulu");
    EXPECT_EQ (oldName, "Charlie");
    EXPECT_TRUE (f.itemsFolder.getChildFile ("Zulu.txt").existsAsFile());
    // Z sorts after all the others, so the item moves from place 2 to the last place, 7, and the
    // eighth row has to show it.
    EXPECT_EQ (f.list.getResults().getLast()->name, "Zulu") << "sorted again";
    // The pane holds copies of the items, so the new name must be carried over to its copy as
    // well.
    EXPECT_EQ (f.info.getCurrentItem().name, "Zulu");
    EXPECT_EQ (f.list.getEntry (7)->getDisplayName(), "Zulu");
}

TEST (ResultsList, RenameToANameThatCannotBeAFileChangesNothing)
{
    ResultsFixture f (eightItems);
    bool called = false;
    f.list.onItemRenamed = [&called] (ContentItem*, const juce::String&) { called = true; };

    // The dialog's filter drops typed characters; the source refuses what gets past it where the file is made.
    for (const char* name : { "..", "~home", "a/b", "a\\b", "." })
    {
        // Opened again for each name, because an answer closes the dialog even when the rename is
        // refused.
        f.list.showRenameDialog (f.item ("Bravo"));
        auto* dialog = f.list.getRenameDialog();
        ASSERT_NE (dialog, nullptr);
        // Takes the filter off, so the text reaches the source with the characters that the filter
        // would have dropped.
        dialog->getTextField().setInputFilter (nullptr, false);
        dialog->getTextField().setText (name, true);
        f.list.alertWindowAnswer (dialog, Vq7::AlertWindow::okButton);

        EXPECT_FALSE (called) << name;
        EXPECT_NE (f.item ("Bravo"), nullptr) << name;
        EXPECT_TRUE (f.itemsFolder.getChildFile ("Bravo.txt").existsAsFile()) << name;
    }

    // Still eight files: no refused name has taken a file away or left an extra one beside the
    // others.
    EXPECT_EQ (f.itemsFolder.findChildFiles (juce::File::findFiles, false).size(), 8);
}

namespace
{
/** A folder source whose deletions can be watched and interrupted from the job's thread. */
struct WatchedDeletions : public FolderContentSource
{
    using FolderContentSource::FolderContentSource;

    // Called on the thread that deletes and not on the message thread, so what it sets must be
    // atomic or be read only after that thread has ended.
    std::function<void()> afterDeletion;

protected:
    bool deleteItemData (ContentItem* item) override
    {
        // The base class deletes first and its result is passed on unchanged, so the callback runs
        // with the file already dealt with and cannot alter the outcome.
        const auto deleted = FolderContentSource::deleteItemData (item);

        if (afterDeletion != nullptr)
            afterDeletion();

        return deleted;
    }
};

/** Runs the list's deletion as the browser does: a progress job, its window deleted once it has answered. */
struct DeleteJob : public Vq7::AlertWindow::Caller
{
    explicit DeleteJob (ResultsList& list)
    {
        // The copies are made here, on the thread that builds the job, before the job can run; its
        // own thread then works from them and does not read the selection. The alert is made in
        // the constructor's body, when both flags already have their initial false.
        alert = std::make_unique<Vq7::ProgressAlert> (
            [&list, copies = list.copyItemsToDelete()] (juce::Atomic<float>& progress, std::atomic<bool>& cancel)
            { list.deleteItems (copies, progress, cancel); },
            [this] { finished = true; }, this, "Delete in Progress", nullptr);
    }

    // Only takes note of the answer. The alert goes with this object, or earlier if a test resets
    // it.
    void alertWindowAnswer (Vq7::AlertWindow*, Vq7::AlertWindow::Answer) override { answered = true; }

    std::unique_ptr<Vq7::ProgressAlert> alert;
    bool finished = false, answered = false;
};
} // namespace

TEST (ResultsList, DeleteJobRemovesCopiesAndTheNextEntryBecomesCurrent)
{
    ResultsFixture f (eightItems);
    int rebuilds = 0;
    // The fixture's own handler is kept and called from the new one, because it is what passes the
    // rebuilt items to the list.
    const auto refresh = f.source.onItemsChanged;
    f.source.onItemsChanged = [&]
    {
        ++rebuilds;
        refresh();
    };

    click (f, "Charlie");
    click (f, "Delta", ctrl);

    f.list.askDeleteSelected();
    ASSERT_NE (f.list.getDeleteDialog(), nullptr);
    bool confirmed = false;
    // Set before the question is answered. It only records the confirmation; the test then starts
    // the job itself, where an owner would do so from this callback.
    f.list.onDeleteConfirmed = [&confirmed] (juce::Array<ContentItem>) { confirmed = true; };
    f.list.alertWindowAnswer (f.list.getDeleteDialog(), Vq7::AlertWindow::okButton);
    ASSERT_TRUE (confirmed);

    DeleteJob job (f.list);
    // The answer and the rebuild may come in either order, so both are waited for.
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return job.answered && rebuilds > 0; }));
    // Time for a second rebuild to arrive, if there were one; without this the count below could
    // be checked too early.
    MessageLoop::pump (50);

    EXPECT_EQ (rebuilds, 1) << "one refresh at the end, not one per item";
    EXPECT_FALSE (f.itemsFolder.getChildFile ("Charlie.txt").exists());
    EXPECT_FALSE (f.itemsFolder.getChildFile ("Delta.txt").exists());
    EXPECT_EQ (f.list.getResults().size(), 6);
    ASSERT_NE (f.list.getCurrent(), nullptr);
    // Charlie and Delta were at places 2 and 3. With both gone, place 2 belongs to Echo.
    EXPECT_EQ (f.list.getCurrent()->name, "Echo") << "the entry that moved into the first deleted place";
    EXPECT_TRUE (f.list.getSelection().isEmpty()) << "current, but not selected";
    EXPECT_FALSE (f.info.hasCurrentItem());
    EXPECT_FALSE (f.list.isDeleting());
}

// Builds the list by hand instead of using the fixture, since it needs a source that can interrupt
// the job after its first deletion.
TEST (ResultsList, DeleteJobStopsWhenAborted)
{
    const ScopedDefaultLookAndFeel lookAndFeel;
    TempFolder temp;
    const auto folder = temp.folder.getChildFile ("items");
    folder.createDirectory();
    TestContentHost host (temp.folder);

    for (const char* name : { "Alpha", "Bravo", "Charlie", "Delta" })
        FolderContentSource::writeItemFile (folder.getChildFile (juce::String (name) + ".txt"), "", name);

    WatchedDeletions source (host, "User", folder, {});
    ItemInfo info (true);
    ResultsList list (info);
    // The source tells of a rebuild and this hands the new items to the list. It must be set
    // before the first rebuild, or the list would start empty.
    source.onItemsChanged = [&] { list.setItems (source.getItems()); };
    source.rebuildItems (true);
    list.setSize (408, 88);
    list.selectItems ({ source.findItem ("Alpha"), source.findItem ("Bravo"), source.findItem ("Charlie") }, true);

    juce::Atomic<float> progress { 0.0f };
    std::atomic<bool> cancel { false };
    int deletions = 0;
    bool wasDeleting = false;
    // Runs on the worker's thread. The count and the flag are plain variables, which holds because
    // the test reads them only after the thread has ended; the cancel flag is shared while it runs
    // and is atomic.
    source.afterDeletion = [&]
    {
        ++deletions;
        wasDeleting = list.isDeleting();
        cancel = true;
    };

    // A bare thread in place of the progress window, so the test holds the progress and cancel
    // values itself and can look at them afterwards. The copies are made on the test's thread,
    // before the worker starts.
    struct Worker : public juce::Thread
    {
        explicit Worker (std::function<void()> f) : juce::Thread ("delete"), job (std::move (f)) {}
        void run() override { job(); }
        std::function<void()> job;
    } worker ([&, copies = list.copyItemsToDelete()] { list.deleteItems (copies, progress, cancel); });

    worker.startThread();
    // Waits by running the message loop instead of blocking, because the deletion needs the
    // message thread and could not go on while the test held it.
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return ! worker.isThreadRunning(); }));
    MessageLoop::pump (50);

    EXPECT_EQ (deletions, 1);
    EXPECT_TRUE (wasDeleting);
    // One of the three items was deleted before the cancel was seen, so the progress stays at 1/3
    // and does not jump to full.
    EXPECT_FLOAT_EQ (progress.get(), 1.0f / 3.0f) << "the bar shows the share deleted";
    // Four files less the one deleted.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false).size(), 3);
    EXPECT_EQ (list.getResults().size(), 3) << "the list shows what is left";
    EXPECT_FALSE (list.isDeleting());
}

TEST (ResultsList, DeletingTheJobWindowWhileTheJobWaitsForTheMessageThreadDoesNotDeadlock)
{
    ResultsFixture f (eightItems);
    click (f, "Bravo");

    // The job starts and wants the message thread, which is busy deleting the job's window: the lock bound to the
    // job's thread gives up and the job returns without deleting anything.
    auto job = std::make_unique<DeleteJob> (f.list);
    // No message is dispatched between the job's start and this reset, so the job cannot have been
    // given the message thread. A deadlock would show as a test that hangs here.
    job->alert.reset();

    EXPECT_TRUE (f.itemsFolder.getChildFile ("Bravo.txt").existsAsFile());
    // Giving up must also end the deleting state, or the list would stay in it with no job
    // running.
    EXPECT_FALSE (f.list.isDeleting());
}

TEST (ResultsList, DragImageNamesFiveAndCountsTheRest)
{
    // Eight selected items give five rows of names and a sixth that stands for the other three.
    ResultsFixture f (eightItems);
    f.list.selectAll();

    const auto image = f.list.createDragImage();
    EXPECT_EQ (image.getHeight(), 6 * ResultsList::rowHeight) << "five names and one row for the rest";

    // Up to five names there is no extra row, so two items give a height of two rows.
    f.list.selectItems ({ f.item ("Alpha"), f.item ("Bravo") }, true);
    EXPECT_EQ (f.list.createDragImage().getHeight(), 2 * ResultsList::rowHeight);
}

TEST (ResultsList, TrashOfThePaneShowsWhatItHoldsUntilTheQuestionIsAnswered)
{
    ResultsFixture f (eightItems);
    f.list.selectItems ({ f.item ("Alpha"), f.item ("Bravo"), f.item ("Golf") }, true);

    // A search that hides Golf: the pane still holds all three.
    f.list.setItems ({ f.item ("Alpha"), f.item ("Bravo"), f.item ("Charlie") });
    // The selection holds what the result shows, while the pane also keeps Golf. Deleting from the
    // pane starts from the pane's three items and not from the list's two.
    ASSERT_EQ (f.selectedNames(), juce::StringArray ({ "Alpha", "Bravo" }));
    ASSERT_EQ (f.heldNames(), juce::StringArray ({ "Alpha", "Bravo", "Golf" }));

    // Calls the button's handler directly, which does its work before returning, so the checks
    // below need no pumping.
    f.info.getDeleteButton().onClick();
    EXPECT_TRUE (f.list.isSelectionOnlyMode());
    ASSERT_NE (f.list.getDeleteDialog(), nullptr);
    // Charlie is in the result but not held by the pane, so its row goes while the question is
    // open. Golf is held but not in the result, so it gets no row.
    EXPECT_EQ (f.list.getNumEntries(), 2) << "the held items that the result shows";

    for (int i = 0; i < f.list.getNumEntries(); ++i)
        EXPECT_TRUE (f.list.getEntry (i)->isSelected());

    // Cancelling brings back the whole result, Charlie included, and deletes nothing.
    f.list.alertWindowAnswer (f.list.getDeleteDialog(), Vq7::AlertWindow::cancelButton);
    EXPECT_FALSE (f.list.isSelectionOnlyMode());
    EXPECT_EQ (f.list.getNumEntries(), 3);
    EXPECT_EQ (f.list.getDeleteDialog(), nullptr);
    EXPECT_EQ (f.itemsFolder.findChildFiles (juce::File::findFiles, false).size(), 8);
}

namespace
{
/** The fixture's folder holding "Item 0000" onwards, as many as asked for, the list showing them. */
void showManyItems (ResultsFixture& f, int numItems)
{
    // The number is padded to four digits so that the order of the names is the order of the
    // numbers. In a fixture that started empty, the item numbered n then stands at place n, which
    // the tests below use to get from one to the other.
    for (int i = 0; i < numItems; ++i)
        FolderContentSource::writeItemFile (
            f.itemsFolder.getChildFile ("Item " + juce::String (i).paddedLeft ('0', 4) + ".txt"), "", "");

    // Once, after all the files are written, so the list is filled a single time.
    f.source.rebuildItems (true);
}

// Must spell names as showManyItems() does: 12 gives "Item 0012".
juce::String itemName (int index)
{
    return "Item " + juce::String (index).paddedLeft ('0', 4);
}

juce::Rectangle<int> placeOf (const ResultsList& list, int index)
{
    // The division gives the column and the remainder the row. With four rows, place 9 is column
    // 2, row 1, so x is 400 and y is 20.
    const auto rows = list.getRowsPerColumn();
    return { index / rows * ResultsList::columnWidth, index % rows * ResultsList::rowHeight, ResultsList::columnWidth,
             ResultsList::rowHeight };
}

/** Every place in view has its row, and rows are made for at most one column more on each side; each shows the item
    of its place there, with its name, its heart and its mark of selection. */
void expectRowsShowTheirPlaces (ResultsList& list, const std::string& label)
{
    const auto& results = list.getResults();
    const auto view = list.getViewport().getViewArea();
    const auto rows = list.getRowsPerColumn();
    // Rounds down to the column that the left edge cuts: a view starting at x 1234 begins in
    // column 6, so with four rows its first place is 24.
    const auto firstInView = view.getX() / ResultsList::columnWidth * rows;
    // Rounds up, so a column cut by the right edge counts as in view: a right edge at x 1634 gives
    // 9 columns and an end at place 36. A shorter result ends earlier.
    const auto endInView =
        juce::jmin (results.size(), (view.getRight() + ResultsList::columnWidth - 1) / ResultsList::columnWidth * rows);

    EXPECT_LE (list.getFirstEntryIndex(), firstInView) << label;
    EXPECT_GE (list.getFirstEntryIndex() + list.getNumEntries(), endInView) << label;
    // A view 400 pixels wide can touch three columns. One spare on each side makes five, which is
    // 400 / 200 + 3, or 20 rows of items at four per column.
    EXPECT_LE (list.getNumEntries(), (view.getWidth() / ResultsList::columnWidth + 3) * rows) << label;

    for (int i = 0; i < list.getNumEntries(); ++i)
    {
        const auto index = list.getFirstEntryIndex() + i;
        auto* row = list.getEntry (i);
        // Stops before a row past the end of the results is used as an index below.
        ASSERT_TRUE (juce::isPositiveAndBelow (index, results.size())) << label << ", row " << i;
        EXPECT_EQ (row->getItem(), results[index]) << label << ", place " << index;
        EXPECT_EQ (row->getDisplayName(), results[index]->name) << label << ", place " << index;
        EXPECT_EQ (row->getBounds(), placeOf (list, index)) << label << ", place " << index;
        // A reused row could still carry the marks of the item it showed before, so both marks are
        // compared with those of its present item.
        EXPECT_EQ (row->isSelected(), list.getSelection().contains (results[index])) << label << ", place " << index;
        EXPECT_EQ (row->getFavouriteButton().isVisible(), results[index]->favourite) << label << ", place " << index;
    }
}
} // namespace

TEST (ResultsList, RowsAreMadeOnlyForWhatIsInViewAndShowTheirPlacesThroughScrollsJumpsAndNewResults)
{
    ResultsFixture f (std::initializer_list<ResultsFixture::Entry> {});
    constexpr int numItems = 1000;
    showManyItems (f, numItems);
    ASSERT_EQ (f.list.getResults().size(), numItems);
    auto& viewport = f.list.getViewport();
    const auto rows = f.list.getRowsPerColumn();
    // The number of columns is rounded up: 1000 items at four rows make 250 columns, or 50000
    // pixels, although only a few columns have rows.
    EXPECT_EQ (viewport.getViewedComponent()->getWidth(), (numItems + rows - 1) / rows * ResultsList::columnWidth)
        << "the grid is as wide as all its columns, for the scroll bar";

    // The steps run in this order on one list, each starting from the scroll position, selection
    // and marks that the one before left.
    const std::pair<const char*, std::function<void()>> steps[] = {
        { "at the start", [] {} },
        { "a selection and a heart in view",
          [&f]
          {
              f.list.selectItems ({ f.item (itemName (3)), f.item (itemName (5)) }, true);
              // The row learns of the new heart through a message, hence the pump after it.
              ASSERT_TRUE (f.source.setItemFavourite (*f.item (itemName (6)), true));
              MessageLoop::pump();
          } },
        { "scrolled a few columns on", [&viewport] { viewport.setViewPosition (3 * ResultsList::columnWidth, 0); } },
        { "scrolled to between two columns", [&viewport] { viewport.setViewPosition (1234, 0); } },
        { "a jump to the last item", [&f] { f.list.selectItem (f.item (itemName (numItems - 1)), true, true); } },
        { "a jump back to a selection of many",
          [&f]
          {
              juce::Array<ContentItem*> some;

              // Takes 2, 5, 8 and so on up to 38, thirteen items. Item 4 is not among them; it is
              // added next and, as the current entry, brings the view back to the start.
              for (int i = 2; i < 40; i += 3)
                  some.add (f.item (itemName (i)));

              f.list.selectItems (some, true);
              f.list.selectItem (f.item (itemName (4)), false, true);
          } },
        { "a new result of fewer items while scrolled",
          [&f, &viewport]
          {
              viewport.setViewPosition (2000, 0);
              // A copy, so removing the first 30 changes what the list is given and not what the
              // source holds.
              auto fewer = f.source.getItems();
              fewer.removeRange (0, 30);
              f.list.setItems (fewer);
          } },
        { "a new result of all items again", [&f] { f.list.setItems (f.source.getItems()); } },
        { "a list much smaller than its window", [&f] { f.list.setItems ({ f.item (itemName (7)) }); } },
    };

    for (const auto& [label, step] : steps)
    {
        step();
        // Checked right after each step without pumping, so the rows must be in place by the time
        // the call that moved them returns.
        expectRowsShowTheirPlaces (f.list, label);
    }
}

TEST (ResultsList, ASelectionOfAFewOrOfThousandsIsFoundAgainInANewResultAndAfterARescan)
{
    ResultsFixture f (std::initializer_list<ResultsFixture::Entry> {});
    constexpr int numItems = 1000;
    showManyItems (f, numItems);

    // The second case selects enough items that a lookup written for a handful could behave
    // differently from one written for many; both must give the same result.
    const std::pair<const char*, int> cases[] = { { "a few", 7 }, { "hundreds", 300 } };

    for (const auto& [label, numSelected] : cases)
    {
        // Picked from the end backwards, so the selection's order is not the list's.
        juce::Array<ContentItem*> picked;

        // Takes 999, 996, 993 and so on downwards; 300 of them reach down to 102, so every number
        // asked for exists.
        for (int i = 0; i < numSelected; ++i)
            picked.add (f.item (itemName (numItems - 1 - i * 3)));

        f.list.selectItems (picked, true);
        // The pane's names in their order of selection. They are the reference for both checks,
        // since the pane keeps its copies whatever the list shows.
        const auto held = f.heldNames();

        // A search that leaves out every other item, then the whole folder read anew: every item a new object.
        juce::Array<ContentItem*> everyOther;

        for (int i = 0; i < numItems; i += 2)
            everyOther.add (f.item (itemName (i)));

        f.list.setItems (everyOther);
        juce::StringArray expected;

        // Drops the odd numbers, which the search hides: of 999, 996, 993, 990 and so on, 996, 990
        // and so on stay, still in the order of selection.
        for (const auto& name : held)
            if (name.getTrailingIntValue() % 2 == 0)
                expected.add (name);

        EXPECT_EQ (f.selectedNames(), expected) << label;

        // With the whole folder listed again, the items that the search had hidden are selected
        // again as well, and in their old order.
        f.source.rebuildItems (true);
        EXPECT_EQ (f.selectedNames(), held) << label << ", after the rescan";
        EXPECT_EQ (f.list.getSelection().getFirst(), f.item (held[0])) << label << ", after the rescan";
    }
}

TEST (ResultsList, TheCurrentEntryIsScrolledIntoViewAtOnceWithItsViewStartingAtAColumn)
{
    ResultsFixture f (std::initializer_list<ResultsFixture::Entry> {});
    constexpr int numItems = 1000;
    showManyItems (f, numItems);

    // A view of two and a half columns: reaching right, it starts at the column that lets the current one show whole.
    f.list.setSize (ResultsList::columnWidth * 5 / 2 + 8, 4 * ResultsList::rowHeight + 8);
    auto& viewport = f.list.getViewport();

    // Covers a far jump right, a neighbour in the same column, a jump back left, another one
    // right, and a return to the first column.
    for (const auto index : { 100, 101, 57, 402, 3 })
    {
        f.list.selectItem (f.item (itemName (index)), true, true);
        const auto view = viewport.getViewArea();
        EXPECT_TRUE (view.contains (placeOf (f.list, index))) << index;
        // Item 100 is in column 25, from x 5000 to 5200. A view 500 wide needs to start at 4700 or
        // later to show it whole, and the next start of a column is 4800.
        EXPECT_EQ (view.getX() % ResultsList::columnWidth, 0) << index;

        auto* row = f.list.findEntry (f.item (itemName (index)));
        // There has been no pump since the selection, so the row must already have been made for
        // the new position.
        ASSERT_NE (row, nullptr) << index;
        EXPECT_TRUE (row->isSelected()) << index;
    }
}

TEST (ResultsList, AClickOnARowCutByTheRightEdgeScrollsOnlyAsFarAsItNeedsSoTheNextClickHitsItAgain)
{
    ResultsFixture f (std::initializer_list<ResultsFixture::Entry> {});
    showManyItems (f, 1000);
    f.list.setSize (ResultsList::columnWidth * 5 / 2 + 8, 4 * ResultsList::rowHeight + 8);
    auto& viewport = f.list.getViewport();
    const auto rows = f.list.getRowsPerColumn();

    // The third column shows its left half; each point of that half is pressed twice where the pointer stays.
    for (const auto pressX : { 5, 60, 95 })
    {
        viewport.setViewPosition (0, 0);
        // The second row of the third column: place 9 at four rows. The column starts at x 400 and
        // the view ends at 500, which leaves its left half in sight.
        const auto index = 2 * rows + 1;
        const auto pointer = placeOf (f.list, index).getPosition() + juce::Point<int> (pressX, 10);

        for (int press = 0; press < 2; ++press)
        {
            // The pointer stays at one point of the view, so the scrolled distance is added to
            // find what lies under it now. The first press scrolls by 100, which moves the point
            // at 495 to 595, still within the column that ends at 600.
            const auto inGrid = pointer + viewport.getViewPosition();
            // Finds the component as a real click would. If a child of the row, such as its heart,
            // lay there instead, the cast would give null and the assertion would stop the test.
            auto* row = dynamic_cast<ResultsRow*> (viewport.getViewedComponent()->getComponentAt (inGrid));
            ASSERT_NE (row, nullptr) << pressX;
            ASSERT_EQ (row->getItem(), f.item (itemName (index))) << "press " << press << " at " << pressX;
            const auto inRow = (inGrid - row->getPosition()).toFloat();
            row->mouseDown (mouseEventFor (*row, left, inRow));
            row->mouseUp (mouseEventFor (*row, left, inRow));
        }

        EXPECT_EQ (f.selectedNames(), juce::StringArray (itemName (index)));
        // The view must end exactly at the column's right edge. Starting the view at a column, as
        // a selection made by code does, would scroll further and put another item under the
        // pointer.
        EXPECT_EQ (viewport.getViewArea().getRight(), placeOf (f.list, index).getRight())
            << "scrolled by half a column";
    }
}

TEST (ResultsList, AColumnCutByTheViewsLeftEdgeShowsItsNames)
{
    ResultsFixture f (std::initializer_list<ResultsFixture::Entry> {});
    showManyItems (f, 100);
    f.window.sendLookAndFeelChange();
    // Selects every row, so the cut column is drawn highlighted.
    f.list.selectAll();

    // The wheel and the scroll bar may leave the view starting inside a column.
    auto& viewport = f.list.getViewport();
    // The view starts at x 540, inside the column from 400 to 600, so 60 pixels of that column are
    // in sight.
    viewport.setViewPosition (ResultsList::columnWidth * 3 - 60, 0);
    // 50 of those 60 pixels and one row high, so nothing of the next column gets into the picture.
    const auto strip = viewport.getBounds().withWidth (50).withHeight (ResultsList::rowHeight);
    const auto image = f.list.createComponentSnapshot (strip);
    // Sampled near the top edge of the row, to be a point of the highlight rather than of the
    // text.
    const auto background = image.getPixelAt (45, 1);
    auto namePixels = 0;

    // Counts the pixels that differ from the highlight. A name drawn at the column's start, out of
    // sight, would leave almost none.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            namePixels += image.getPixelAt (x, y) != background ? 1 : 0;

    EXPECT_GT (namePixels, 20) << "the highlighted row shows its name";
}

TEST (ResultsList, ANewResultShowsItsOwnNamesMarksAndOrderInTheRowsThereAre)
{
    ResultsFixture f (eightItems);
    MessageLoop::pump();

    // Each row shows the result's item at its place, with its name and its marks.
    const auto expectRowsShowResults = [&f] (const char* label)
    {
        const auto& results = f.list.getResults();
        // All items fit in view here, so each one has a row and the row's number is its place.
        ASSERT_EQ (f.list.getNumEntries(), results.size()) << label;

        for (int i = 0; i < results.size(); ++i)
        {
            auto* entry = f.list.getEntry (i);
            EXPECT_EQ (entry->getItem(), results[i]) << label << ", row " << i;
            EXPECT_EQ (entry->getDisplayName(), results[i]->name) << label << ", row " << i;
            EXPECT_EQ (entry->getFavouriteButton().isVisible(), results[i]->favourite) << label << ", row " << i;
        }
    };

    // The same items again, one of them renamed where it is: it moves to its new place.
    ASSERT_TRUE (f.item ("Alpha")->rename ("Zulu"));
    // The source still has the renamed item where Alpha stood, so the list has to sort it to the
    // end itself.
    f.list.setItems (f.source.getItems());
    EXPECT_EQ (f.namesOf (f.list.getResults()).joinIntoString (" "),
               "Bravo Charlie Delta Echo Foxtrot Golf Hotel Zulu");
    expectRowsShowResults ("renamed");

    // A heart given, then a smaller result of other items.
    ASSERT_TRUE (f.source.setItemFavourite (*f.item ("Echo"), true));
    // Lets the change of the mark reach the row before it is compared.
    MessageLoop::pump();
    expectRowsShowResults ("a heart");

    for (const auto* gone : { "Bravo", "Charlie", "Delta", "Foxtrot", "Golf" })
        ASSERT_TRUE (f.itemsFolder.getChildFile (juce::String (gone) + ".txt").deleteFile());

    // Five of the eight files are gone, so three rows must show new items and the others must not
    // remain.
    f.source.rebuildItems (true);
    EXPECT_EQ (f.namesOf (f.list.getResults()).joinIntoString (" "), "Echo Hotel Zulu");
    expectRowsShowResults ("fewer");
}

TEST (ResultsList, LettingGoOfTheItemsLeavesNoRowWithOneAndTheNextResultShowsInRowsAgain)
{
    ResultsFixture f (eightItems);
    MessageLoop::pump();
    click (f, "Charlie");
    // Turns null when the row is deleted, which is how the test can tell that the row is gone and
    // not merely hidden.
    const juce::Component::SafePointer<ResultsRow> row (f.entry ("Charlie"));

    // As a job does before its steps move the items.
    f.list.letGoOfItems();
    EXPECT_FALSE (f.list.holdsItems());
    EXPECT_EQ (f.list.getNumEntries(), 0);
    EXPECT_EQ (row, nullptr) << "no row is left that a late event could reach";

    // The next result, of items that moved meanwhile, shows in rows again.
    ASSERT_TRUE (f.itemsFolder.getChildFile ("Bravo.txt").deleteFile());
    // A rebuild hands the list a new result, and that alone brings the rows back.
    f.source.rebuildItems (true);
    ASSERT_EQ (f.list.getNumEntries(), 7);

    // All seven rows are checked, as they were made after the old ones were deleted.
    for (int i = 0; i < f.list.getNumEntries(); ++i)
    {
        EXPECT_EQ (f.list.getEntry (i)->getItem(), f.list.getResults()[i]) << "row " << i;
        EXPECT_EQ (f.list.getEntry (i)->getDisplayName(), f.list.getResults()[i]->name) << "row " << i;
    }
}

namespace
{
/** Scrolls the fixture's list of many items so far that every row is given another item; the row that showed the
    item before, now showing another one. */
ResultsRow* scrollAwayFrom (ResultsFixture& f, const juce::String& name)
{
    auto* row = f.entry (name);
    // Tells whether the row outlived the scroll. It is tested first below, since the plain pointer
    // may not be used if the row was deleted.
    const juce::Component::SafePointer<ResultsRow> kept (row);
    auto& viewport = f.list.getViewport();
    // Jumps from the first 20 columns to column 40, and from anywhere further right back to the
    // start. Either way it goes at least 20 columns, more than the rows in use cover, so no row
    // can keep its item.
    viewport.setViewPosition (
        viewport.getViewPositionX() < 20 * ResultsList::columnWidth ? 40 * ResultsList::columnWidth : 0, 0);

    if (kept == nullptr || row->getItem() == f.item (name))
    {
        ADD_FAILURE() << "the row of " << name << " was not given another item";
        return nullptr;
    }

    // The same component as before the scroll, now showing another item.
    return row;
}
} // namespace

TEST (ResultsList, APressOnARowGivenAnotherItemBeforeItsReleaseActsForNeither)
{
    ResultsFixture f (std::initializer_list<ResultsFixture::Entry> {});
    showManyItems (f, 1000);
    int clicks = 0;
    f.list.onItemClicked = [&clicks] (ContentItem*) { ++clicks; };

    // Pressed as one of a group, which the release would select alone; scrolled away with the button held.
    f.list.selectItems ({ f.item (itemName (1)), f.item (itemName (2)) }, true);
    // The list has two selected items, so this press changes nothing yet; the narrowing to one is
    // left to the release.
    press (f, itemName (1).toRawUTF8());
    auto* row = scrollAwayFrom (f, itemName (1));
    ASSERT_NE (row, nullptr);
    // Given to the row that had the press, as JUCE does with a release wherever the pointer is.
    // The row now shows another item, so it must neither narrow the group nor report a click.
    row->mouseUp (mouseEventFor (*row, left, { 10.0f, 10.0f }));

    EXPECT_EQ (f.selectedNames(), juce::StringArray (itemName (1), itemName (2)));
    EXPECT_EQ (clicks, 0);

    // A heart pressed for one item, released when the row shows another: neither takes it.
    f.list.getViewport().setViewPosition (0, 0);
    row = f.entry (itemName (5));
    ASSERT_NE (row, nullptr);
    // The event comes from the heart button but is handed to the row, so the row knows that a
    // press began there and for which item.
    row->mouseDown (mouseEventFor (row->getFavouriteButton(), left, { 5.0f, 5.0f }));
    row = scrollAwayFrom (f, itemName (5));
    ASSERT_NE (row, nullptr);
    const auto nowShown = row->getItem()->name;
    row->getFavouriteButton().triggerClick();
    // triggerClick() posts a message, so the click takes place during this pump, between the press
    // and the release as with a real button.
    MessageLoop::pump();
    row->mouseUp (mouseEventFor (row->getFavouriteButton(), left, { 5.0f, 5.0f }));

    EXPECT_FALSE (f.item (itemName (5))->favourite);
    // The item is looked up by the name noted before the click, so the check does not depend on
    // what the row shows afterwards.
    EXPECT_FALSE (f.item (nowShown)->favourite);

    // The row acts for what it shows now at its next press, and at a click that no press started.
    row->mouseDown (mouseEventFor (*row, left, { 10.0f, 10.0f }));
    row->mouseUp (mouseEventFor (*row, left, { 10.0f, 10.0f }));
    EXPECT_EQ (f.selectedNames(), juce::StringArray (nowShown));
    EXPECT_EQ (clicks, 1);
    // No press comes before this click, as when the button is triggered by a key or by assistive
    // technology. It must act for the item shown now, which shows that the earlier refusal did not
    // stick.
    row->getFavouriteButton().triggerClick();
    MessageLoop::pump();
    EXPECT_TRUE (f.item (nowShown)->favourite);
}

TEST (ResultsList, AReleaseOfAPressARowNeverHadDoesNothing)
{
    // After a window closed and reopened during a press, the release comes to whatever row is under the pointer.
    ResultsFixture f (eightItems);
    int clicks = 0;
    f.list.onItemClicked = [&clicks] (ContentItem*) { ++clicks; };
    click (f, "Charlie");
    click (f, "Echo", ctrl);
    // The clicks that built the group were counted too; from here only the stray releases could
    // add any.
    clicks = 0;

    press (f, "Echo");
    // Bravo is outside the group and Charlie is in it. Neither row had a press, so neither release
    // may select its item or narrow the group.
    release (f, "Bravo");
    release (f, "Charlie");

    EXPECT_EQ (f.selectedNames(), juce::StringArray ({ "Charlie", "Echo" }));
    EXPECT_EQ (clicks, 0);
}

TEST (ResultsList, ClicksKeysAndTheMenuOfRowsGivenOtherItemsActForWhatTheyShow)
{
    ResultsFixture f (std::initializer_list<ResultsFixture::Entry> {});
    showManyItems (f, 1000);
    int renames = 0;
    f.list.onItemRenamed = [&renames] (ContentItem*, const juce::String&) { ++renames; };

    // A row scrolled to another item: a click selects that one, and keys move on from it, the view following.
    auto* row = scrollAwayFrom (f, itemName (0));
    ASSERT_NE (row, nullptr);
    // Kept by name, because the row may be given yet another item when the view moves.
    const auto clickedName = row->getItem()->name;
    row->mouseDown (mouseEventFor (*row, left, { 10.0f, 10.0f }));
    row->mouseUp (mouseEventFor (*row, left, { 10.0f, 10.0f }));
    ASSERT_EQ (f.selectedNames(), juce::StringArray (clickedName));

    const auto clicked = f.list.getResults().indexOf (f.item (clickedName));
    const auto rows = f.list.getRowsPerColumn();
    // The steps in places that each key should make: a column is as many places as it has rows. At
    // four rows the five moves add up to 1 + 4 + 4 + 4 - 4 = 9.
    const std::pair<int, int> moves[] = { { juce::KeyPress::downKey, 1 },
                                          { juce::KeyPress::rightKey, rows },
                                          { juce::KeyPress::rightKey, rows },
                                          { juce::KeyPress::rightKey, rows },
                                          { juce::KeyPress::leftKey, -rows } };
    auto expected = clicked;

    for (const auto& [code, step] : moves)
    {
        key (f, code);
        // Place and item number are the same here, so the expected place also gives the expected
        // name.
        expected += step;
        ASSERT_EQ (f.selectedNames(), juce::StringArray (itemName (expected))) << "key " << code;
        auto* currentRow = f.list.findEntry (f.list.getCurrent());
        ASSERT_NE (currentRow, nullptr) << itemName (expected);
        EXPECT_TRUE (currentRow->isSelected()) << itemName (expected);
        // The view has to follow each move without a pump, and show the current row whole.
        EXPECT_TRUE (f.list.getViewport().getViewArea().contains (currentRow->getBounds())) << itemName (expected);
    }

    // The menu of a row names its item; the list scrolls away before the answer: the rename is that item's, and its
    // row shows the new name where it sorts now, in view.
    const auto menuName = itemName (expected);
    f.list.createItemMenu();
    // The row that showed the item now shows another one, so an answer that went by the row would
    // rename the wrong preset.
    scrollAwayFrom (f, menuName);
    f.list.itemMenuResult (11);
    auto* dialog = f.list.getRenameDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getTextField().getText(), menuName);
    dialog->getTextField().setText ("Zulu", true);
    f.list.alertWindowAnswer (dialog, Vq7::AlertWindow::okButton);

    EXPECT_EQ (renames, 1);
    EXPECT_TRUE (f.itemsFolder.getChildFile ("Zulu.txt").existsAsFile());
    // The old file must be gone as well: the item was moved to the new name and not copied.
    EXPECT_FALSE (f.itemsFolder.getChildFile (menuName + ".txt").existsAsFile());
    auto* renamedRow = f.list.findEntry (f.item ("Zulu"));
    ASSERT_NE (renamedRow, nullptr);
    EXPECT_EQ (renamedRow->getDisplayName(), "Zulu");
    EXPECT_TRUE (renamedRow->isSelected());
    // "Zulu" sorts after every "Item", so it takes the last place; the list must have scrolled
    // there for the row to exist.
    EXPECT_EQ (renamedRow->getBounds(), placeOf (f.list, f.list.getResults().size() - 1));
    EXPECT_TRUE (f.list.getViewport().getViewArea().contains (renamedRow->getBounds()));
    expectRowsShowTheirPlaces (f.list, "after the rename");
}

TEST (ResultsList, ANameSharedByItemsOfTwoSourcesShowsEachOnesSource)
{
    ResultsFixture f ({ { "Pad", "" }, { "Mine", "" }, { "Lead", "" } });
    TempFolder otherTemp;
    FolderContentSource::Options factoryLike;
    factoryLike.sourceType = 1;
    factoryLike.readOnly = true;
    // A second source under another name, so that two items can share a name without sharing a
    // folder.
    FolderContentSource factory (f.host, "Factory", otherTemp.folder, factoryLike);

    // "lead" differs from the user's "Lead" in case alone, and the two are expected to count as
    // sharing a name.
    for (const auto* name : { "Pad", "Ex1", "lead" })
        FolderContentSource::writeItemFile (otherTemp.folder.getChildFile (juce::String (name) + ".txt"), {}, {});

    factory.rebuildItems (true);
    const auto showBoth = [&]
    {
        auto both = f.source.getItems();
        both.addArray (factory.getItems());
        f.list.setItems (both);
    };
    // A rename makes the source report a change. This replaces the fixture's handler so that the
    // refreshed result holds the items of both sources.
    f.source.onItemsChanged = showBoth;
    showBoth();

    // A user preset renamed to a factory preset's name.
    f.list.showRenameDialog (f.item ("Mine"));
    ASSERT_NE (f.list.getRenameDialog(), nullptr);
    f.list.getRenameDialog()->getTextField().setText ("Ex1", true);
    f.list.alertWindowAnswer (f.list.getRenameDialog(), Vq7::AlertWindow::okButton);

    juce::StringArray shown;

    for (int i = 0; i < f.list.getNumEntries(); ++i)
    {
        const auto* row = f.list.getEntry (i);
        // The source is added only where the row shows one, so a missing note would be visible in
        // the joined text.
        shown.add (row->getDisplayName() + (row->getSourceNote().isEmpty() ? "" : " / " + row->getSourceNote()));
    }

    // After the rename each name occurs twice, so all six rows carry a note. Where the names are
    // equal, the factory item comes first.
    EXPECT_EQ (shown.joinIntoString (", "), "Ex1 / Factory, Ex1 / User, lead / Factory, Lead / User, Pad / Factory, "
                                            "Pad / User");
}

TEST (ResultsList, ResultsOfSeveralSourcesComeInItemOrderWhateverOrderTheyAreHandedIn)
{
    // Chosen so that plain text order would be wrong: "item 2" belongs before "Item 10", by number
    // and regardless of case.
    ResultsFixture f ({ { "Item 10", "" }, { "item 2", "" }, { "Bass", "" }, { "Pad", "" } });
    TempFolder otherTemp;
    FolderContentSource::Options packageLike;
    packageLike.sourceType = 1;
    FolderContentSource other (f.host, "Other", otherTemp.folder, packageLike);

    for (const auto* name : { "Zed", "Pad", "Item 1" })
        FolderContentSource::writeItemFile (otherTemp.folder.getChildFile (juce::String (name) + ".txt"), {}, {});

    other.rebuildItems (true);

    // Takes the array by value and returns it sorted, so the source's own order stays as it was.
    const auto inItemOrder = [] (juce::Array<ContentItem*> items)
    {
        std::stable_sort (items.begin(), items.end(),
                          [] (const ContentItem* a, const ContentItem* b) { return ContentItem::isBefore (*a, *b); });
        return items;
    };

    auto sourcesInOrder = inItemOrder (f.source.getItems());
    sourcesInOrder.addArray (inItemOrder (other.getItems()));
    auto otherFirst = inItemOrder (other.getItems());
    otherFirst.addArray (inItemOrder (f.source.getItems()));
    auto reversed = sourcesInOrder;
    std::reverse (reversed.begin(), reversed.end());
    // Moves the first item, Bass, behind the next three: item 2, Item 10, Pad, Bass, then the
    // other source's. It stands for a result in which one renamed item has not moved yet.
    auto renamedInPlace = sourcesInOrder;
    renamedInPlace.move (0, 3);

    const std::pair<const char*, juce::Array<ContentItem*>> cases[] = {
        { "each source in order, one after the other", sourcesInOrder },
        { "the other source first", otherFirst },
        { "all reversed", reversed },
        { "one item out of its place", renamedInPlace },
    };

    for (const auto& [label, handedIn] : cases)
    {
        f.list.setItems (handedIn);
        juce::StringArray shown;

        // Both sources have a "Pad"; the suffix shows which one came first.
        for (auto* item : f.list.getResults())
            shown.add (item->name + (item->source == &other ? " (other)" : ""));

        // The same text is expected for all four cases, so equal names must also be put in a fixed
        // order and not left as they were handed in.
        EXPECT_EQ (shown.joinIntoString (", "), "Bass, Item 1 (other), item 2, Item 10, Pad (other), Pad, Zed (other)")
            << label;
    }
}

// Uses a real presets source in place of the fixture's, to check the list against the order that
// such a source keeps after a rename.
TEST (ResultsList, AnItemRenamedInPlaceIsShownInItsPlaceBeforeItsFolderIsReadAgain)
{
    const ScopedDefaultLookAndFeel lookAndFeel;
    const TempFolder temp;
    const auto presets = temp.folder.getChildFile ("Presets");
    ASSERT_TRUE (presets.createDirectory());

    for (const auto* name : { "Alpha", "Bravo", "Charlie", "Delta" })
        ASSERT_TRUE (PresetFiles::write (presets, name, "Bass", "Ann"));

    TestPresetHost host (temp.folder.getChildFile ("settings"));
    PresetsDirectoryContent<Preset> source (host, "User", 0, presets, ".txprs");
    ItemInfo info (true);
    ResultsList list (info);
    source.rebuildItems (true);

    // The list's order is taken as it is while the source keeps it so; the renamed item stands where "Alpha" stood.
    list.setItems (source.getItems());
    EXPECT_EQ (ResultsFixture::namesOf (list.getResults()).joinIntoString (", "), "Alpha, Bravo, Charlie, Delta");

    // Renames through the item and reads no folder, so the source's array keeps its order with the
    // new name in the first place.
    ASSERT_TRUE (source.findItemSpelledSo ("Alpha")->rename ("Zulu"));
    list.setItems (source.getItems());
    // The list has to notice that the order it was handed is no longer sorted, and put Zulu last.
    EXPECT_EQ (ResultsFixture::namesOf (list.getResults()).joinIntoString (", "), "Bravo, Charlie, Delta, Zulu");
}
