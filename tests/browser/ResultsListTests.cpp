#include <algorithm>
#include <gtest/gtest.h>

#include "browser/ResultsList.h"
#include "support/JucePrinters.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "support/ResultsFixture.h"
#include "ui/InputTextWindow.h"
#include "ui/ProgressAlert.h"

namespace
{
const std::initializer_list<ResultsFixture::Entry> eightItems = {
    { "Alpha", "" }, { "Bravo", "" },   { "Charlie", "" }, { "Delta", "" },
    { "Echo", "" },  { "Foxtrot", "" }, { "Golf", "" },    { "Hotel", "" },
};

const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::commandModifier | juce::ModifierKeys::leftButtonModifier);
const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier);
const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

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

void click (ResultsFixture& f, const char* name, juce::ModifierKeys mods = left)
{
    press (f, name, mods);
    release (f, name, mods);
}

void key (ResultsFixture& f, int code, juce::ModifierKeys mods = {})
{
    f.list.keyPressed (juce::KeyPress (code, mods, 0));
}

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
    const auto down = juce::KeyPress::downKey, up = juce::KeyPress::upKey;
    const auto right = juce::KeyPress::rightKey, leftKey = juce::KeyPress::leftKey;
    const auto shiftKey = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);

    const SelectionCase cases[] = {
        { "a click selects one entry", [] (auto& f) { click (f, "Charlie"); }, { "Charlie" }, "Charlie" },
        { "a click replaces the selection",
          [] (auto& f)
          {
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
              click (f, "Bravo", ctrl);
          },
          { "Delta" },
          "Delta" },
        { "shift selects a range from the anchor",
          [] (auto& f)
          {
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
              click (f, "Alpha");
              key (f, up);
          },
          { "Alpha" },
          "Alpha" },
        { "shift+down extends from the range end",
          [down, shiftKey] (auto& f)
          {
              click (f, "Bravo");
              key (f, down, shiftKey);
              key (f, down, shiftKey);
          },
          { "Bravo", "Charlie", "Delta" },
          "Delta" },
        { "right moves a column",
          [right] (auto& f)
          {
              click (f, "Bravo");
              key (f, right);
          },
          { "Foxtrot" },
          "Foxtrot" },
        { "right in the last column goes to the last entry",
          [right] (auto& f)
          {
              click (f, "Foxtrot");
              key (f, right);
          },
          { "Hotel" },
          "Hotel" },
        { "left in the first column does nothing",
          [leftKey] (auto& f)
          {
              click (f, "Bravo");
              key (f, leftKey);
          },
          { "Bravo" },
          "Bravo" },
        { "ctrl+A selects all",
          [] (auto& f)
          {
              click (f, "Golf");
              f.list.keyPressed (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
          },
          { "Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf", "Hotel" },
          "Golf" },
    };

    for (const auto& c : cases)
    {
        ResultsFixture f (eightItems);
        ASSERT_EQ (f.list.getRowsPerColumn(), 4);
        c.act (f);

        EXPECT_EQ (f.selectedNames(), c.selected) << c.what;
        ASSERT_NE (f.list.getCurrent(), nullptr) << c.what;
        EXPECT_EQ (f.list.getCurrent()->name, juce::String (c.current)) << c.what;
        EXPECT_EQ (f.heldNames(), c.selected) << c.what << ": the information pane holds the selection";

        for (auto* item : f.list.getResults())
            EXPECT_EQ (f.list.findEntry (item)->isSelected(), c.selected.contains (item->name)) << c.what;
    }
}

TEST (ResultsList, PressOnOneOfSeveralSelectedKeepsTheGroupUntilRelease)
{
    ResultsFixture f (eightItems);
    int changes = 0;
    f.list.onSelectionChanged = [&changes] { ++changes; };

    click (f, "Bravo");
    click (f, "Delta", ctrl);
    changes = 0;

    press (f, "Bravo");
    EXPECT_EQ (f.selectedNames(), juce::StringArray ({ "Bravo", "Delta" })) << "a drag could start here";
    EXPECT_EQ (changes, 0);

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

    EXPECT_EQ (f.selectedNames(), juce::StringArray ({ "Charlie", "Echo" }));
    ASSERT_NE (f.list.getCurrent(), nullptr);
    EXPECT_EQ (f.list.getCurrent()->name, "Echo");
    EXPECT_TRUE (f.list.getSelection().contains (f.item ("Echo"))) << "pointers into the new list";
}

TEST (ResultsList, ProgrammaticSelectionRules)
{
    ResultsFixture f (eightItems);
    int changes = 0;
    f.list.onSelectionChanged = [&changes] { ++changes; };

    EXPECT_FALSE (f.list.selectItem (nullptr, true, true));
    EXPECT_TRUE (f.list.selectItem (f.item ("Golf"), true, false));
    EXPECT_EQ (changes, 0) << "selected without notification";

    f.list.selectItems ({ f.item ("Alpha"), f.item ("Golf"), f.item ("Bravo") }, false);
    EXPECT_EQ (f.selectedNames(), juce::StringArray ({ "Golf", "Alpha", "Bravo" }));
    EXPECT_EQ (f.list.getCurrent()->name, "Bravo");

    f.list.clearSelection();
    EXPECT_TRUE (f.selectedNames().isEmpty());
    EXPECT_FALSE (f.info.hasCurrentItem());
    EXPECT_EQ (changes, 2);

    const ItemAttributes location ({}, {}, {}, f.item ("Delta")->attributes.location);
    EXPECT_EQ (f.list.findItemByLocation (location), f.item ("Delta"));
    EXPECT_EQ (f.list.findItemByLocation (ItemAttributes ({}, {}, {}, location.location.toUpperCase())), nullptr);
}

TEST (ResultsList, GridFillsColumnsAndSurvivesAHeightBelowOneRow)
{
    ResultsFixture f (eightItems);
    EXPECT_EQ (f.entry ("Echo")->getBounds(), juce::Rectangle<int> (200, 0, 200, 20));
    EXPECT_EQ (f.entry ("Delta")->getBounds(), juce::Rectangle<int> (0, 60, 200, 20));

    for (const int height : { 0, 8, 19 + 8 })
    {
        f.list.setSize (300, height);
        EXPECT_EQ (f.list.getRowsPerColumn(), 1) << "height " << height;
        EXPECT_EQ (f.entry ("Hotel")->getBounds(), juce::Rectangle<int> (7 * 200, 0, 200, 20)) << "height " << height;
    }
}

TEST (ResultsList, ItemMenuFollowsTheSelection)
{
    ResultsFixture f (eightItems);
    bool exportAllowed = true;
    f.list.canExportItems = [&exportAllowed] { return exportAllowed; };

    const auto findItem = [] (const juce::PopupMenu& menu, int id) -> const juce::PopupMenu::Item*
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().itemID == id)
                return &it.getItem();

        return nullptr;
    };

    click (f, "Bravo");
    auto menu = f.list.createItemMenu (f.entry ("Bravo"));
    ASSERT_NE (findItem (menu, 11), nullptr);
    EXPECT_TRUE (findItem (menu, 11)->isEnabled);
    EXPECT_EQ (findItem (menu, 12)->text, "Delete");
    EXPECT_EQ (findItem (menu, 13)->text, "Export");

    click (f, "Charlie", ctrl);
    menu = f.list.createItemMenu (f.entry ("Charlie"));
    EXPECT_FALSE (findItem (menu, 11)->isEnabled) << "rename needs a single entry";
    EXPECT_EQ (findItem (menu, 12)->text, "Delete items");
    EXPECT_EQ (findItem (menu, 13)->text, "Export items");

    exportAllowed = false;
    EXPECT_EQ (findItem (f.list.createItemMenu (f.entry ("Charlie")), 13), nullptr);

    f.list.itemMenuResult (1);
    f.list.itemMenuResult (5);
    EXPECT_TRUE (f.item ("Bravo")->pinned && f.item ("Charlie")->pinned);
    EXPECT_TRUE (f.item ("Bravo")->favourite && f.item ("Charlie")->favourite);
    EXPECT_FALSE (f.item ("Alpha")->pinned || f.item ("Alpha")->favourite);
}

TEST (ResultsList, ItemMenuOfAReadOnlySourceOffersNoChanges)
{
    FolderContentSource::Options readOnly;
    readOnly.readOnly = true;
    ResultsFixture f ({ { "Factory One", "" } }, readOnly);

    click (f, "Factory One");
    const auto menu = f.list.createItemMenu (f.entry ("Factory One"));

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        if (it.getItem().itemID == 11 || it.getItem().itemID == 12)
        {
            EXPECT_FALSE (it.getItem().isEnabled) << it.getItem().text;
        }
    }

    key (f, juce::KeyPress::deleteKey);
    EXPECT_EQ (f.list.getDeleteDialog(), nullptr);
}

TEST (ResultsList, RenameGivesTheItemItsNewNameEverywhere)
{
    ResultsFixture f (eightItems);
    click (f, "Charlie");

    ContentItem* renamed = nullptr;
    juce::String oldName;
    f.list.onItemRenamed = [&] (ContentItem* item, const juce::String& before)
    {
        renamed = item;
        oldName = before;
    };

    f.list.showRenameDialog (f.item ("Charlie"));
    auto* dialog = f.list.getRenameDialog();
    ASSERT_NE (dialog, nullptr);

    dialog->getTextField().setText ("Zulu", true);
    f.list.alertWindowAnswer (dialog, Vq7::AlertWindow::okButton);

    EXPECT_EQ (f.list.getRenameDialog(), nullptr);
    ASSERT_NE (renamed, nullptr);
    EXPECT_EQ (renamed->name, "Zulu");
    EXPECT_EQ (oldName, "Charlie");
    EXPECT_TRUE (f.itemsFolder.getChildFile ("Zulu.txt").existsAsFile());
    EXPECT_EQ (f.list.getResults().getLast()->name, "Zulu") << "sorted again";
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
        f.list.showRenameDialog (f.item ("Bravo"));
        auto* dialog = f.list.getRenameDialog();
        ASSERT_NE (dialog, nullptr);
        dialog->getTextField().setInputFilter (nullptr, false);
        dialog->getTextField().setText (name, true);
        f.list.alertWindowAnswer (dialog, Vq7::AlertWindow::okButton);

        EXPECT_FALSE (called) << name;
        EXPECT_NE (f.item ("Bravo"), nullptr) << name;
        EXPECT_TRUE (f.itemsFolder.getChildFile ("Bravo.txt").existsAsFile()) << name;
    }

    EXPECT_EQ (f.itemsFolder.findChildFiles (juce::File::findFiles, false).size(), 8);
}

namespace
{
/** A folder source whose deletions can be watched and interrupted from the job's thread. */
struct WatchedDeletions : public FolderContentSource
{
    using FolderContentSource::FolderContentSource;

    std::function<void()> afterDeletion;

protected:
    bool deleteItemData (ContentItem* item) override
    {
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
        alert = std::make_unique<Vq7::ProgressAlert> ([&list] (juce::Atomic<float>& progress, std::atomic<bool>& cancel)
                                                      { list.deleteSelectedItems (progress, cancel); },
                                                      [this] { finished = true; }, this, "Delete in Progress", nullptr);
    }

    void alertWindowAnswer (Vq7::AlertWindow*, Vq7::AlertWindow::Answer) override { answered = true; }

    std::unique_ptr<Vq7::ProgressAlert> alert;
    bool finished = false, answered = false;
};
} // namespace

TEST (ResultsList, DeleteJobRemovesCopiesAndTheNextEntryBecomesCurrent)
{
    ResultsFixture f (eightItems);
    int rebuilds = 0;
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
    f.list.onDeleteConfirmed = [&confirmed] { confirmed = true; };
    f.list.alertWindowAnswer (f.list.getDeleteDialog(), Vq7::AlertWindow::okButton);
    ASSERT_TRUE (confirmed);

    DeleteJob job (f.list);
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return job.answered && rebuilds > 0; }));
    MessageLoop::pump (50);

    EXPECT_EQ (rebuilds, 1) << "one refresh at the end, not one per item";
    EXPECT_FALSE (f.itemsFolder.getChildFile ("Charlie.txt").exists());
    EXPECT_FALSE (f.itemsFolder.getChildFile ("Delta.txt").exists());
    EXPECT_EQ (f.list.getResults().size(), 6);
    ASSERT_NE (f.list.getCurrent(), nullptr);
    EXPECT_EQ (f.list.getCurrent()->name, "Echo") << "the entry that moved into the first deleted place";
    EXPECT_TRUE (f.list.getSelection().isEmpty()) << "current, but not selected";
    EXPECT_FALSE (f.info.hasCurrentItem());
    EXPECT_FALSE (f.list.isDeleting());
}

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
    source.onItemsChanged = [&] { list.setItems (source.getItems()); };
    source.rebuildItems (true);
    list.setSize (408, 88);
    list.selectItems ({ source.findItem ("Alpha"), source.findItem ("Bravo"), source.findItem ("Charlie") }, true);

    juce::Atomic<float> progress { 0.0f };
    std::atomic<bool> cancel { false };
    int deletions = 0;
    bool wasDeleting = false;
    source.afterDeletion = [&]
    {
        ++deletions;
        wasDeleting = list.isDeleting();
        cancel = true;
    };

    struct Worker : public juce::Thread
    {
        explicit Worker (std::function<void()> f) : juce::Thread ("delete"), job (std::move (f)) {}
        void run() override { job(); }
        std::function<void()> job;
    } worker ([&] { list.deleteSelectedItems (progress, cancel); });

    worker.startThread();
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return ! worker.isThreadRunning(); }));
    MessageLoop::pump (50);

    EXPECT_EQ (deletions, 1);
    EXPECT_TRUE (wasDeleting);
    EXPECT_FLOAT_EQ (progress.get(), 1.0f / 3.0f) << "the bar shows the share deleted";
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
    job->alert.reset();

    EXPECT_TRUE (f.itemsFolder.getChildFile ("Bravo.txt").existsAsFile());
    EXPECT_FALSE (f.list.isDeleting());
}

TEST (ResultsList, DragImageNamesFiveAndCountsTheRest)
{
    ResultsFixture f (eightItems);
    f.list.selectAll();

    const auto image = f.list.createDragImage();
    EXPECT_EQ (image.getHeight(), 6 * ResultsList::rowHeight) << "five names and one row for the rest";

    f.list.selectItems ({ f.item ("Alpha"), f.item ("Bravo") }, true);
    EXPECT_EQ (f.list.createDragImage().getHeight(), 2 * ResultsList::rowHeight);
}

TEST (ResultsList, TrashOfThePaneShowsWhatItHoldsUntilTheQuestionIsAnswered)
{
    ResultsFixture f (eightItems);
    f.list.selectItems ({ f.item ("Alpha"), f.item ("Bravo"), f.item ("Golf") }, true);

    // A search that hides Golf: the pane still holds all three.
    f.list.setItems ({ f.item ("Alpha"), f.item ("Bravo"), f.item ("Charlie") });
    ASSERT_EQ (f.selectedNames(), juce::StringArray ({ "Alpha", "Bravo" }));
    ASSERT_EQ (f.heldNames(), juce::StringArray ({ "Alpha", "Bravo", "Golf" }));

    f.info.getDeleteButton().onClick();
    EXPECT_TRUE (f.list.isSelectionOnlyMode());
    ASSERT_NE (f.list.getDeleteDialog(), nullptr);
    EXPECT_EQ (f.list.getNumEntries(), 2) << "the held items that the result shows";

    for (int i = 0; i < f.list.getNumEntries(); ++i)
        EXPECT_TRUE (f.list.getEntry (i)->isSelected());

    f.list.alertWindowAnswer (f.list.getDeleteDialog(), Vq7::AlertWindow::cancelButton);
    EXPECT_FALSE (f.list.isSelectionOnlyMode());
    EXPECT_EQ (f.list.getNumEntries(), 3);
    EXPECT_EQ (f.list.getDeleteDialog(), nullptr);
    EXPECT_EQ (f.itemsFolder.findChildFiles (juce::File::findFiles, false).size(), 8);
}

TEST (ResultsList, AListOfThousandsBuildsItsRowsOverSeveralMessagesAndShowsTheCurrentPlaceAtOnce)
{
    ResultsFixture f (std::initializer_list<ResultsFixture::Entry> {});
    constexpr int numItems = 1000;

    for (int i = 0; i < numItems; ++i)
        FolderContentSource::writeItemFile (
            f.itemsFolder.getChildFile ("Item " + juce::String (i).paddedLeft ('0', 4) + ".txt"), "", "");

    f.source.rebuildItems (true);
    ASSERT_EQ (f.list.getResults().size(), numItems);
    EXPECT_LT (f.list.getNumEntries(), numItems) << "one message builds part of the rows";

    // The last item: its place is scrolled into view before its row is built.
    auto* last = f.item ("Item 0999");
    const auto rows = f.list.getRowsPerColumn();
    const juce::Rectangle<int> lastPlace ((numItems - 1) / rows * ResultsList::columnWidth,
                                          (numItems - 1) % rows * ResultsList::rowHeight, ResultsList::columnWidth,
                                          ResultsList::rowHeight);
    f.list.selectItem (last, true, true);
    EXPECT_EQ (f.list.findEntry (last), nullptr);
    EXPECT_TRUE (f.list.getViewport().getViewArea().contains (lastPlace));

    ASSERT_TRUE (MessageLoop::pumpUntil ([&f] { return f.list.getNumEntries() == numItems; }));
    auto* entry = f.list.findEntry (last);
    ASSERT_NE (entry, nullptr);
    EXPECT_EQ (entry->getBounds(), lastPlace);
    EXPECT_TRUE (entry->isSelected());
    EXPECT_FALSE (f.entry ("Item 0998")->isSelected());
    EXPECT_EQ (f.list.getViewport().getViewedComponent()->getWidth(),
               (numItems + rows - 1) / rows * ResultsList::columnWidth);
}

TEST (ResultsList, ANewResultShowsItsOwnNamesMarksAndOrderInTheRowsThereAre)
{
    ResultsFixture f (eightItems);
    MessageLoop::pump();

    // Each row shows the result's item at its place, with its name and its marks.
    const auto expectRowsShowResults = [&f] (const char* label)
    {
        const auto& results = f.list.getResults();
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
    f.list.setItems (f.source.getItems());
    EXPECT_EQ (f.namesOf (f.list.getResults()).joinIntoString (" "),
               "Bravo Charlie Delta Echo Foxtrot Golf Hotel Zulu");
    expectRowsShowResults ("renamed");

    // A heart given, then a smaller result of other items.
    ASSERT_TRUE (f.source.setItemFavourite (*f.item ("Echo"), true));
    MessageLoop::pump();
    expectRowsShowResults ("a heart");

    for (const auto* gone : { "Bravo", "Charlie", "Delta", "Foxtrot", "Golf" })
        ASSERT_TRUE (f.itemsFolder.getChildFile (juce::String (gone) + ".txt").deleteFile());

    f.source.rebuildItems (true);
    EXPECT_EQ (f.namesOf (f.list.getResults()).joinIntoString (" "), "Echo Hotel Zulu");
    expectRowsShowResults ("fewer");
}

TEST (ResultsList, LettingGoOfTheItemsKeepsTheRowsForTheNextResultAndTheyTakeNothingMeanwhile)
{
    ResultsFixture f (eightItems);
    MessageLoop::pump();
    click (f, "Charlie");
    auto clicks = 0;
    f.list.onItemClicked = [&clicks] (ContentItem*) { ++clicks; };

    // As a job does before its steps move the items: no row is destroyed.
    f.list.letGoOfItems();
    EXPECT_FALSE (f.list.holdsItems());
    ASSERT_EQ (f.list.getNumEntries(), 8);

    // Whatever still reaches a row meanwhile (the pointer leaving it, a late click, a paint) reads no item.
    for (int i = 0; i < f.list.getNumEntries(); ++i)
    {
        auto& row = *f.list.getEntry (i);
        EXPECT_EQ (row.getItem(), nullptr) << "row " << i;
        row.mouseExit (mouseEventFor (row, {}, { 10.0f, 10.0f }));
        row.mouseDown (mouseEventFor (row, left, { 10.0f, 10.0f }));
        row.mouseUp (mouseEventFor (row, left, { 10.0f, 10.0f }));
        row.getFavouriteButton().triggerClick();
        juce::ignoreUnused (row.createComponentSnapshot (row.getLocalBounds()));
    }

    MessageLoop::pump();
    EXPECT_EQ (clicks, 0);
    EXPECT_TRUE (f.list.getSelection().isEmpty());
    EXPECT_FALSE (f.list.holdsItems());

    // The next result, of items that moved meanwhile, shows in the rows kept for it.
    ASSERT_TRUE (f.itemsFolder.getChildFile ("Bravo.txt").deleteFile());
    f.source.rebuildItems (true);
    ASSERT_EQ (f.list.getNumEntries(), 7);

    for (int i = 0; i < f.list.getNumEntries(); ++i)
    {
        EXPECT_EQ (f.list.getEntry (i)->getItem(), f.list.getResults()[i]) << "row " << i;
        EXPECT_EQ (f.list.getEntry (i)->getDisplayName(), f.list.getResults()[i]->name) << "row " << i;
    }
}

TEST (ResultsList, ResultsOfSeveralSourcesComeInItemOrderWhateverOrderTheyAreHandedIn)
{
    ResultsFixture f ({ { "Item 10", "" }, { "item 2", "" }, { "Bass", "" }, { "Pad", "" } });
    TempFolder otherTemp;
    FolderContentSource::Options packageLike;
    packageLike.sourceType = 1;
    FolderContentSource other (f.host, "Other", otherTemp.folder, packageLike);

    for (const auto* name : { "Zed", "Pad", "Item 1" })
        FolderContentSource::writeItemFile (otherTemp.folder.getChildFile (juce::String (name) + ".txt"), {}, {});

    other.rebuildItems (true);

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

        for (auto* item : f.list.getResults())
            shown.add (item->name + (item->source == &other ? " (other)" : ""));

        EXPECT_EQ (shown.joinIntoString (", "), "Bass, Item 1 (other), item 2, Item 10, Pad (other), Pad, Zed (other)")
            << label;
    }
}
