/*
 * Builds the list's item menu, carries out what is chosen from it, and asks before an item is
 * renamed or deleted. The menu is asynchronous: createItemMenu() stores a copy of the selection,
 * and itemMenuResult() later takes that copy and acts on those of its items that still exist. The
 * two dialogs likewise leave copies of their targets in members, so that no pointer into the
 * results has to last until the user answers.
 */
#include <algorithm>
#include <utility>

#include "browser/FileNameInputFilter.h"
#include "browser/ResultsList.h"
#include "browser/SavePresetWindow.h"
#include "content/ContentSource.h"
#include "ui/InputTextWindow.h"
#include "ui/ScaledGui.h"
#include "ui/TextHelpers.h"

// The list's item menu, and the questions it and the keys ask before renaming and deleting.

namespace
{
// Zero is left out, as JUCE reports it for a menu closed without a choice. Entries added through
// onBuildItemMenu come back through the same switch, so their ids must differ from these: an extra
// entry numbered 12 would ask to delete.
enum MenuIds
{
    pinId = 1,
    unpinId = 2,
    setFavouriteId = 5,
    clearFavouriteId = 6,
    selectAllId = 10,
    renameId = 11,
    deleteId = 12,
    exportId = 13
};
} // namespace

// Null is accepted, since the menu passes on the result of a fresh look-up by name.
void ResultsList::showRenameDialog (ContentItem* item)
{
    if (item == nullptr || item->source == nullptr || ! item->canRename() || item->isFolderEntry())
        return;

    renameTarget = std::make_unique<ContentItem> (*item);
    renameDialog.reset (Vq7::InputTextWindow::show (this, "Rename item", "Enter new name:", item->name,
                                                    item->source->getAllItemNames(), "Item already exists.", false,
                                                    new FileNameInputFilter()));
}

void ResultsList::askDeleteSelected()
{
    askDelete (copyItemsToDelete());
}

void ResultsList::askDelete (const juce::Array<ContentItem>& copies)
{
    // An empty array is normal here: every chosen item may have gone while the menu was open.
    if (deleting.load() || copies.isEmpty())
        return;

    juce::StringArray names;

    for (const auto& copy : copies)
        names.add (copy.name);

    // One copy gives "the", the singular noun and a space; three give "the 3", the plural and a
    // space, ready for the quoted names.
    const auto what = copies.size() == 1 ? "the " + itemNoun + " "
                                         : "the " + juce::String (copies.size()) + " " + itemNounPlural + " ";
    deleteTargets = copies;
    deleteDialog.reset (Vq7::AlertWindow::showOkCancel (
        this, "Delete confirmation",
        "Do you want to delete " + what + listQuotedNames (names, SavePresetWindow::maxShownNameLength) + "?",
        nullptr));
}

juce::PopupMenu ResultsList::createItemMenu()
{
    menuSelection = copySelection();

    const auto suffix = selection.size() >= 2 ? juce::String (" items") : juce::String();
    // std::all_of is true for an empty range, so without the isEmpty() checks these entries would
    // be enabled with nothing selected.
    const auto attributes = ! selection.isEmpty() && std::all_of (selection.begin(), selection.end(),
                                                                  [] (auto* item) { return item->canSetAttributes(); });
    const auto exportable = ! selection.isEmpty() && std::all_of (selection.begin(), selection.end(),
                                                                  [] (auto* item) { return item->canExport(); });
    // Stays null unless exactly one item is selected, which greys out Rename for a group.
    auto* item = selection.size() == 1 ? selection.getFirst() : nullptr;

    juce::PopupMenu menu;
    menu.addItem (selectAllId, "Select All");
    menu.addItem (renameId, "Rename", item != nullptr && item->canRename() && ! item->isFolderEntry());
    menu.addItem (deleteId, "Delete" + suffix, canDeleteSelection());

    if (canExportItems != nullptr && canExportItems())
        menu.addItem (exportId, "Export" + suffix, exportable);

    menu.addSeparator();
    menu.addItem (pinId, "Pin", attributes);
    menu.addItem (unpinId, "Unpin", attributes);
    menu.addSeparator();
    menu.addItem (setFavouriteId, "Set favorite", attributes);
    menu.addItem (clearFavouriteId, "Clear favorite", attributes);

    if (onBuildItemMenu != nullptr)
    {
        // Filled separately first, so that a callback adding nothing leaves neither a stray
        // separator nor an empty submenu.
        juce::PopupMenu extra;
        onBuildItemMenu (extra);

        if (extra.getNumItems() > 0)
        {
            menu.addSeparator();
            menu.addSubMenu ("Super Powers", extra);
        }
    }

    return menu;
}

void ResultsList::showItemMenu (ResultsRow* entry)
{
    if (entry == nullptr)
        return;

    // Under the editor's GUI scale the menu opens over a helper laid over the entry; it lives until the answer.
    auto scaledTarget = std::make_shared<ScaledGui::PopupMenuTargetComponent> (entry);
    juce::Component* menuTarget = entry;

    if (scaledTarget->getParentComponent() != nullptr)
        menuTarget = scaledTarget.get();

    auto menu = createItemMenu();
    menu.setLookAndFeel (&getLookAndFeel());
    // Returns at once. The list may be deleted before the answer comes, hence the safe pointer.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (menuTarget),
                        [safeThis = juce::Component::SafePointer<ResultsList> (this), scaledTarget] (int id)
                        {
                            if (safeThis != nullptr)
                                safeThis->itemMenuResult (id);
                        });
}

void ResultsList::itemMenuResult (int id)
{
    // The items the menu was opened for, those gone meanwhile told and left out.
    const auto chosen = std::exchange (menuSelection, {});
    // Called only inside the cases that need items, so closing the menu or choosing Select All
    // reports no missing ones.
    const auto stillThere = [this, &chosen] (const char* failureTitle, const char* verb)
    { return findStillThere (chosen, failureTitle, verb); };

    switch (id)
    {
        case pinId:
        case unpinId:
        case setFavouriteId:
        case clearFavouriteId:
            if (auto items = stillThere ("Change failed", "changed"); ! items.isEmpty())
            {
                // For example, unpinId gives Mark::pin with false, and setFavouriteId gives
                // Mark::favourite with true.
                const auto mark = id == pinId || id == unpinId ? Mark::pin : Mark::favourite;
                const auto shouldBeSet = id == pinId || id == setFavouriteId;

                if (onMarksChosen != nullptr)
                {
                    onMarksChosen (std::move (items), mark, shouldBeSet);
                }
                else
                {
                    // With no callback to start a job, the marks are set before this call returns;
                    // nothing reads the progress or sets the cancel flag.
                    juce::Atomic<float> progress;
                    const std::atomic<bool> cancel { false };
                    markItems (items, mark, shouldBeSet, progress, cancel);
                }
            }
            break;
        case selectAllId:
            selectAll();
            break;
        case renameId:
            if (const auto items = stillThere ("Rename failed", "renamed"); items.size() == 1)
                showRenameDialog (items.getReference (0).source->findItemSpelledSo (items.getReference (0).name));
            break;
        case deleteId:
            askDelete (stillThere ("Delete failed", "deleted"));
            break;
        case exportId:
            if (auto items = stillThere ("Export failed", "exported"); ! items.isEmpty() && onExportItems != nullptr)
                onExportItems (std::move (items));
            break;
        default:
            break;
    }

    // Reached for every id, including zero and those of the extra submenu, after the list's own
    // handling.
    if (onItemMenuResult != nullptr)
        onItemMenuResult (id);

    for (auto& row : rows)
        row->refresh();
}
