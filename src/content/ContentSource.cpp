#include "content/ContentSource.h"

#include <algorithm>
#include <unordered_set>

#include "content/ContentHost.h"
#include "content/ItemFiles.h"
#include "content/ItemTagTally.h"
#include "core/EditOrder.h"
#include "core/LetterCase.h"
#include "core/WorkerMessageLock.h"
#include "ui/TextHelpers.h"

namespace
{
const juce::Identifier contentSourceTag { "ContentSource" }, nameProperty { "name" };
const juce::String favouritesStoreName ("favorites");

/** The settings-folder file of a store, or none when the source keeps no such data or has no usable folder. */
juce::File userDataFile (const juce::File& settingsFolder, const juce::String& sourceName,
                         const juce::String& extension, bool isKept)
{
    // An empty File stands for the file-system root, and the source name becomes part of a file name.
    if (! isKept || settingsFolder == juce::File() || ! ItemFiles::isValidItemName (sourceName))
        return {};

    return settingsFolder.getChildFile (sourceName + extension);
}

void mergeInto (juce::StringArray& target, const juce::StringArray& tags)
{
    for (const auto& tag : tags)
        target.addIfNotAlreadyThere (tag);
}

bool groupAccepts (const TagGroup& group, const ContentItem& item, bool groupIsForAuthors)
{
    if (groupIsForAuthors)
        return group.tags.contains (ItemTagTally::authorTagOf (item.attributes));

    const auto& itemTags = item.attributes.tags;

    if (group.all)
    {
        for (const auto& tag : group.tags)
            if (! itemTags.contains (tag))
                return false;

        return true;
    }

    for (const auto& tag : group.tags)
        if (itemTags.contains (tag))
            return true;

    return false;
}
} // namespace

//==============================================================================
ContentSource::ContentSource (ContentHost& hostToUse, const juce::String& sourceName, int contentKind, bool isReadOnly,
                              bool shouldKeepUserTags, bool shouldKeepAttributes)
    : host (hostToUse),
      userTagging (UserDataFormat::userTaggingTag, UserDataFormat::tagsAttribute, {}, shouldKeepUserTags),
      favourites (UserDataFormat::userAttributesTag, {}, favouritesStoreName, shouldKeepAttributes),
      pins (UserDataFormat::userAttributesTag, {}, "pinned", shouldKeepAttributes), name (sourceName),
      kind (contentKind), readOnly (isReadOnly), userTagsKept (shouldKeepUserTags),
      attributesKept (shouldKeepAttributes)
{
    const auto settingsFolder = host.getSettingsDirectory (kind);
    userTagging.setFile (userDataFile (settingsFolder, name, ".tagging", userTagsKept));
    favourites.setFile (userDataFile (settingsFolder, name, ".favorites", attributesKept));

    // After a restore from a backup, what the stores hold is older than the files on disk.
    userTagging.isWriteHeld = favourites.isWriteHeld = [this] { return host.isRestoredFromBackup(); };

    userTagging.onUpdate = [this]
    {
        if (onUserTagsSaved != nullptr)
            onUserTagsSaved (this);
    };

    favourites.onUpdate = [this]
    {
        if (onFavouritesSaved != nullptr)
            onFavouritesSaved (this);
    };

    // A mark or tag given meanwhile to an item another instance renamed or deleted is not written for its old name.
    userTagging.isItemThere =
        favourites.isItemThere = [this] (const juce::String& itemName) { return isItemThere (itemName); };
    userTagging.onChangesRefused =
        favourites.onChangesRefused = [this] (const juce::StringArray& itemNames) { refuseChanges (itemNames); };
    userTagging.onKeptChangesRefused = favourites.onKeptChangesRefused = [this] (const juce::StringArray& itemNames)
    { refuseKeptChanges (itemNames); };
    // A name read from a file of kept changes is checked as a typed one.
    userTagging.isValidName =
        favourites.isValidName = [] (const juce::String& itemName) { return ItemFiles::isValidItemName (itemName); };
    // Marks and tags an instance kept when it closed, written now, show on the items.
    userTagging.onKeptChangesWritten = favourites.onKeptChangesWritten = [this] { requestRescan (false); };

    userTagging.onWriteFailed = [this] (const WriteProblem& problem)
    { writeReports.notSaved (UserDataKind::tags, {}, problem); };
    favourites.onWriteFailed = [this] (const WriteProblem& problem)
    { writeReports.notSaved (UserDataKind::favourites, {}, problem); };
    writeReports.onRefused = [this] (const juce::StringArray& itemNames, const juce::String& reason)
    {
        if (onItemChangesRefused != nullptr)
            onItemChangesRefused (this, itemNames, reason);
    };
    writeReports.onKeptRefused = [this] (const juce::StringArray& itemNames, const juce::String& reason)
    {
        if (onKeptChangesRefused != nullptr)
            onKeptChangesRefused (this, itemNames, reason);
    };
    writeReports.onNotSaved =
        [this] (UserDataKind what, const juce::StringArray& itemNames, const WriteProblem& problem)
    {
        if (onUserDataNotSaved != nullptr)
            onUserDataNotSaved (this, what, itemNames, problem);
    };

    pins.onUpdate = [this]
    {
        refreshPinnedMarks();

        if (onPinsChanged != nullptr)
            onPinsChanged (this);
    };

    rebuildNotification.onNotify = [this] { rebuildSoon (pendingForce.exchange (false)); };
    FileWrittenNotice::addListener (*this);
}

ContentSource::~ContentSource()
{
    // First: a kind's part is gone already, and what the notice reaches here must not outlive this.
    FileWrittenNotice::removeListener (*this);
    saveUserDataAtClose();
}

//==============================================================================
juce::ValueTree ContentSource::getState() const
{
    juce::ValueTree state (contentSourceTag);
    state.setProperty (nameProperty, name, nullptr);
    state.appendChild (pins.toTree(), nullptr);
    return state;
}

void ContentSource::setState (const juce::ValueTree& state)
{
    if (! state.hasType (contentSourceTag) || state[nameProperty].toString() != name)
        return;

    pins.fromTree (state.getChildWithName (UserDataFormat::userAttributesTag), getNameTestToKeep());
    refreshPinnedMarks();
}

bool ContentSource::isAvailable() const
{
    return true;
}

juce::String ContentSource::getUnavailableMessage() const
{
    return {};
}

bool ContentSource::canRenameItems() const
{
    return ! readOnly;
}

bool ContentSource::canDeleteItems() const
{
    return ! readOnly;
}

bool ContentSource::canExportItems() const
{
    return getSourceType() == 2;
}

bool ContentSource::canWriteItemAttributes() const
{
    return ! readOnly;
}

bool ContentSource::canReload() const
{
    return true;
}

bool ContentSource::canRemove() const
{
    return false;
}

bool ContentSource::canImportFiles() const
{
    return false;
}

juce::String ContentSource::getFileExtensions() const
{
    return {};
}

juce::String ContentSource::getDefaultDescription() const
{
    return {};
}

juce::String ContentSource::getDisplayName() const
{
    return name;
}

void ContentSource::activeChanged (bool) {}

juce::StringArray ContentSource::getContentTags() const
{
    return {};
}

juce::Array<ContentItem*> ContentSource::getItems()
{
    juce::Array<ContentItem*> result;

    for (auto& item : items)
        result.add (&item);

    return result;
}

juce::Array<ContentItem*> ContentSource::findItems (const FilterDesign& design, const juce::String& text,
                                                    bool favouritesOnly, bool pinnedOnly)
{
    juce::Array<ContentItem*> result;

    if (! active)
        return result;

    juce::Array<bool> authorGroups;

    for (const auto& group : design.groups)
        authorGroups.add (group.isAuthorOnly());

    for (auto& item : items)
    {
        if ((pinnedOnly && ! item.pinned) || (favouritesOnly && ! item.favourite))
            continue;

        if (! LetterCase::containsIgnoringCase (item.name, text))
            continue;

        bool accepted = true;

        for (int i = 0; i < design.groups.size() && accepted; ++i)
            if (! design.groups.getReference (i).tags.isEmpty())
                accepted = groupAccepts (design.groups.getReference (i), item, authorGroups[i]);

        if (accepted)
            result.add (&item);
    }

    return result;
}

ContentItem* ContentSource::findItemSpelledSo (const juce::String& itemName)
{
    return itemName.isNotEmpty() ? findItemNamed (itemName, true) : nullptr;
}

ContentItem* ContentSource::findItem (const juce::String& itemName)
{
    if (itemName.isEmpty())
        return nullptr;

    if (auto* item = findItemNamed (itemName, true))
        return item;

    return findItemNamed (itemName, false);
}

bool ContentSource::isItemThere (const juce::String&) const
{
    return true;
}

bool ContentSource::ownsItem (const ContentItem* item) const
{
    return item != nullptr && item->source == this && items.begin() <= item && item < items.end();
}

juce::StringArray ContentSource::getItemNames() const
{
    juce::StringArray names;

    for (const auto& item : items)
        names.add (item.name);

    return names;
}

juce::StringArray ContentSource::getNamesToKeep() const
{
    return getItemNames();
}

juce::String ContentSource::getRemoveQuestion() const
{
    return {};
}

//==============================================================================
void ContentSource::rebuildItems (bool force)
{
    rebuildWith ([this, force] { scan (force); });
}

void ContentSource::rebuildWith (const std::function<void()>& refill)
{
    // A host's thread that builds the editor holds the message thread off.
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    const auto placeBefore = getItemsPlace();
    refill();
    mergeAddedItems();

    const auto keep = getNameTestToKeep();
    updateTagLists();

    if (! canWriteItemAttributes() && userTagsKept)
    {
        juce::Array<juce::StringArray> tagsBefore;

        for (const auto& item : items)
            tagsBefore.add (userTagging.get (item.name));

        userTagging.loadKeeping (keep);
        userTags.clear();
        const auto contentTags = getContentTags();

        for (int i = 0; i < items.size(); ++i)
        {
            auto& item = items.getReference (i);
            const auto tags = userTagging.get (item.name);

            // A user tag that another instance took off goes from the item too; the content's own tags stay.
            for (const auto& tag : tagsBefore.getReference (i))
                if (! tags.contains (tag) && ! contentTags.contains (tag))
                    item.attributes.tags.removeString (tag);

            mergeInto (item.attributes.tags, tags);
            mergeInto (userTags, tags);
        }
    }

    favourites.loadKeeping (keep);
    markItems (favourites, &ContentItem::favourite);

    refreshPinnedMarks();

    watched.clearQuick();

    for (const auto& file : { userTagging.getFile(), favourites.getFile(), getItemsLockTarget() })
        if (file != juce::File())
            watched.add (file);

    tellIfItemsMoved (placeBefore);

    if (onItemsChanged != nullptr)
        onItemsChanged();
}

ContentSource::UserAttributes::NameTest ContentSource::getNameTestToKeep()
{
    return UserAttributes::makeNameTest (getNamesToKeep());
}

void ContentSource::rebuildSoon (bool force)
{
    if (! scanLater (force))
        rebuildItems (force);
}

bool ContentSource::isFirstListPending() const
{
    return false;
}

bool ContentSource::isListInItemOrder() const
{
    return false;
}

bool ContentSource::scanLater (bool)
{
    return false;
}

void ContentSource::updateTagLists()
{
    ItemTagTally tally;
    std::unordered_set<juce::String> listed;
    allTags.clearQuick();

    for (const auto& item : items)
    {
        tally.add (item.attributes);

        for (const auto& tag : item.attributes.tags)
            if (listed.insert (tag).second)
                allTags.add (tag);
    }

    authorTags = tally.getAuthorTags();
}

void ContentSource::addItemInOrder (const ContentItem& item)
{
    const auto isJobsItem = jobLockThread.load() == juce::Thread::getCurrentThreadId();

    if (! isJobsItem)
        mergeAddedItems();
    else if (firstAdded < 0)
        firstAdded = items.size();

    // Dropped files come mostly in the order of their names: an item of the run goes to its end, or near it.
    const auto from = items.begin() + (isJobsItem ? getFirstAddedIndex() : 0);
    const auto place = std::upper_bound (from, items.end(), item, ContentItem::isBefore);
    items.insert ((int) (place - items.begin()), item);
}

void ContentSource::mergeAddedItems()
{
    const auto first = getFirstAddedIndex();
    firstAdded = -1;

    // In order already when the run sorts after the others, as into an empty folder.
    if (first == 0 || first == items.size() ||
        ! ContentItem::isBefore (items.getReference (first), items.getReference (first - 1)))
        return;

    {
        const juce::ScopedLock lock (items.getLock());
        std::inplace_merge (items.begin(), items.begin() + first, items.end(), ContentItem::isBefore);
    }

    // The list stays where it is, but its items changed places.
    if (onItemsReplaced != nullptr)
        onItemsReplaced();
}

void ContentSource::requestRescan (bool force)
{
    if (force)
        pendingForce = true;

    notify();
}

juce::StringArray ContentSource::getAllTags() const
{
    auto tags = allTags;
    mergeInto (tags, userTags);
    return tags;
}

juce::StringArray ContentSource::getAllItemNames() const
{
    return ContentSource::getItemNames();
}

void ContentSource::setActive (bool shouldBeActive)
{
    if (active == shouldBeActive)
        return;

    active = shouldBeActive;
    activeChanged (active);
}

//==============================================================================
bool ContentSource::loadItem (const juce::String& itemName, juce::String& error)
{
    auto* item = findItem (itemName);
    return item != nullptr && ownsItem (item) && applyItem (item, error);
}

bool ContentSource::loadItem (const juce::String& itemName)
{
    juce::String error;
    return loadItem (itemName, error);
}

bool ContentSource::saveItem (const juce::String& itemName, const std::optional<ItemAttributes>& editedFrom,
                              const std::optional<juce::String>& confirmedContent)
{
    std::optional<FileUpdateLock> lock;
    writeReports.setProblem ({});
    ItemSave save { itemName, editedFrom, confirmedContent };

    // The item the name means and what the plug-in holds are taken with the message thread held off; the file is
    // written with it free, and the list takes what was written with it held off again.
    return canWrite() && ItemFiles::isValidItemName (itemName) &&
           lockItems (lock, [this, &save] { return takeSave (save); }) && writeSave (save);
}

bool ContentSource::takeSave (ItemSave& save)
{
    const auto& itemName = save.itemName;
    auto* existing = findItem (itemName);

    // Over a preset whose file went meanwhile, nothing is written: not the file again, nor another spelling.
    if (existing != nullptr && isGoneMeanwhile (existing->name))
        return false;

    const auto oldName = existing != nullptr ? existing->name : juce::String();
    const auto caseOnly = oldName != itemName && LetterCase::isSameIgnoringCase (oldName, itemName);

    // Several spellings of the name and none of them exact: which item is meant cannot be told.
    if (caseOnly && isNameTakenByOtherItem (itemName, oldName))
        return false;

    // The item's file takes the new spelling first, so the overwrite cannot leave a second file beside it.
    if (caseOnly)
    {
        if (! renameLocked (oldName, itemName))
            return false;

        existing->name = itemName;
        save.isRenamed = true;
    }

    save.isNew = existing == nullptr;

    if (save.isNew)
        forgetMarksOf (itemName);

    if (! save.content.has_value())
        save.content = takeSnapshot (std::nullopt);

    save.start = takeItemWriteStart (itemName, save.isNew);

    // Handed over, the content was taken earlier: the item's edits made since then stay.
    if (save.takenMs.has_value())
        save.start.timeMs = *save.takenMs;

    return true;
}

bool ContentSource::writeSave (const ItemSave& save)
{
    const auto& itemName = save.itemName;
    const auto written = writeItem (itemName, *save.content, save.editedFrom, save.isNew, save.start);

    if (written)
        WorkerMessageLock::run (
            [this, &save]
            {
                const auto placeBefore = getItemsPlace();

                if (save.isNew)
                    createItem (save.itemName);
                else
                    overwriteItem (save.itemName, save.editedFrom);

                tellIfItemsMoved (placeBefore);
                return true;
            });

    // A rescan lists what was written also when its job was stopped before the list could take it.
    if (written || save.isRenamed)
    {
        notify();
        tellItemsWritten();
    }

    return written;
}

juce::String ContentSource::takeContent (const std::optional<ItemAttributes>& attributes)
{
    JUCE_ASSERT_MESSAGE_THREAD
    return takeSnapshot (attributes);
}

juce::String ContentSource::importFile (const juce::File& file)
{
    std::optional<FileUpdateLock> lock;
    writeReports.setProblem ({});
    juce::String newName, refusal;

    // The name is chosen with the message thread held off; the item's file is written with it free, and the list
    // takes the item with it held off again.
    const auto chooseName = [this, &file, &newName]
    {
        importRefusal = {};

        // Item files of names that differ only in letter case must not stand side by side; the name is chosen against
        // what the store holds now, as other instances may have added the same names since the last scan.
        newName = makeUniqueName (file.getFileNameWithoutExtension(),
                                  [this] (const juce::String& itemName) { return isNameInUse (itemName); });

        if (isReadOnly())
            refuseImport ("\"" + name + "\" is read-only.");
        else if (! canWrite())
            refuseImport ("The user data were restored from a backup: nothing is written into them until the plug-in "
                          "is loaded again.");
        else if (! ItemFiles::isValidItemName (newName))
            refuseImport (ItemFiles::getNameProblem (newName));
        else
            forgetMarksOf (newName);

        return importRefusal.isEmpty();
    };

    if (! lockItems (lock, chooseName))
        return {};

    if (! writeImportedItem (file, newName, refusal))
    {
        if (refusal.isNotEmpty())
            WorkerMessageLock::run (
                [this, &refusal]
                {
                    refuseImport (refusal);
                    return true;
                });

        return {};
    }

    // A rescan lists it also when its job was stopped before the list could take it.
    WorkerMessageLock::run (
        [this, &file, &newName]
        {
            const auto placeBefore = getItemsPlace();
            importItem (file, newName);
            tellIfItemsMoved (placeBefore);
            return true;
        });

    notify();
    tellItemsWritten();
    return newName;
}

bool ContentSource::renameItem (const juce::String& oldName, const juce::String& newName)
{
    JUCE_ASSERT_MESSAGE_THREAD

    // Confirming the name the item has changes nothing.
    if (newName == oldName)
        return true;

    std::optional<FileUpdateLock> lock;
    writeReports.setProblem ({});

    return canWrite() && ItemFiles::isValidItemName (newName) && ! isNameTakenByOtherItem (newName, oldName) &&
           lockItems (lock) && renameLocked (oldName, newName);
}

bool ContentSource::renameLocked (const juce::String& oldName, const juce::String& newName)
{
    if (isGoneMeanwhile (oldName) || ! renameItemData (oldName, newName))
        return false;

    // The marks follow the file, whoever renamed it: the item as the user knows it keeps its heart and its pin.
    pins.move (oldName, newName);
    favourites.move (oldName, newName);
    tellItemsWritten();

    if (onItemRenamed != nullptr)
        onItemRenamed (oldName, newName);

    return true;
}

//==============================================================================
juce::Result ContentSource::makeHandedOverSave (const juce::String& itemName,
                                                const std::optional<ItemAttributes>& editedFrom,
                                                const juce::String& content, juce::int64 takenMs)
{
    writeReports.setProblem ({});
    itemsLockTaken();
    ItemSave save { itemName, editedFrom, content, takenMs };

    if (canWrite() && takeSave (save) && writeSave (save))
        return juce::Result::ok();

    return juce::Result::fail (describeHandedOverFailure());
}

juce::Result ContentSource::makeHandedOverRename (const juce::String& oldName, const juce::String& newName)
{
    writeReports.setProblem ({});
    itemsLockTaken();

    if (newName == oldName ||
        (canWrite() && ! isNameTakenByOtherItem (newName, oldName) && renameLocked (oldName, newName)))
        return juce::Result::ok();

    return juce::Result::fail (describeHandedOverFailure());
}

juce::String ContentSource::describeHandedOverFailure() const
{
    const auto problem = getWriteProblem();
    return problem.isProblem() ? problem.describe().replace ("\n", " ")
                               : "Another preset has the name, or the preset was renamed or deleted meanwhile.";
}

void ContentSource::moveFavourite (const juce::File& favouritesFile, const juce::String& oldName,
                                   const juce::String& newName,
                                   const std::function<bool (const juce::String&)>& isThere)
{
    if (favouritesFile == juce::File())
        return;

    // The store of a source of its own, holding only this change: its write applies it to what the file holds then,
    // and keeps it beside the file for the next writer while the file is busy.
    UserAttributes store (UserDataFormat::userAttributesTag, {}, favouritesStoreName, true);
    store.setFile (favouritesFile);
    store.isItemThere = isThere;
    store.isValidName = [] (const juce::String& itemName) { return ItemFiles::isValidItemName (itemName); };
    store.move (oldName, newName);
    store.saveAtClose();
}

bool ContentSource::deleteItem (const juce::String& itemName)
{
    std::optional<FileUpdateLock> lock;
    writeReports.setProblem ({});

    // The list is asked with the message thread held off; the file goes with it free, and the list lets go of the
    // item with it held off again.
    if (! canWrite() || ! lockItems (lock, [this, &itemName] { return findItemSpelledSo (itemName) != nullptr; }) ||
        ! removeItemFile (itemName))
        return false;

    WorkerMessageLock::run (
        [this, &itemName]
        {
            const auto placeBefore = getItemsPlace();

            // A rebuild meanwhile may have read the folder without it already: what the kind keeps of it goes all the
            // same.
            auto* item = findItemSpelledSo (itemName);
            ContentItem unlisted { this, itemName, {} };

            if (deleteItemData (item != nullptr ? item : &unlisted) && item != nullptr)
            {
                // An item before the run of a job's added items takes its place from it.
                if (firstAdded > (int) (item - items.begin()))
                    --firstAdded;

                items.remove (item);
            }

            tellIfItemsMoved (placeBefore);
            pins.remove (itemName);
            favourites.remove (itemName);
            return true;
        });

    notify();
    tellItemsWritten();
    return true;
}

bool ContentSource::setItemTags (const juce::String& itemName, const juce::StringArray& tags)
{
    if (! userTagsKept || host.isRestoredFromBackup() || refuseIfGone (itemName))
        return false;

    if (canWriteItemAttributes())
    {
        if (! writeItemTags (itemName, tags))
            return false;

        tellItemsWritten();
    }
    else
    {
        const auto contentTags = getContentTags();
        juce::StringArray ownTags;

        for (const auto& tag : tags)
            if (! contentTags.contains (tag))
                ownTags.add (tag);

        userTagging.set (itemName, ownTags);
    }

    notify();
    return true;
}

bool ContentSource::setItemAuthor (const juce::String& itemName, const juce::String& author)
{
    if (! canWrite() || refuseIfGone (itemName) || ! writeItemAuthor (itemName, author))
        return false;

    notify();
    tellItemsWritten();
    return true;
}

bool ContentSource::setItemDescription (const juce::String& itemName, const juce::String& description)
{
    if (! canWrite() || refuseIfGone (itemName) || ! writeItemDescription (itemName, description))
        return false;

    notify();
    tellItemsWritten();
    return true;
}

void ContentSource::renameTag (const juce::String& oldTag, const juce::String& newTag)
{
    // Tags kept beside the items can neither rename nor become a tag that the content itself carries; the items
    // keep what they would have after a restart.
    if (! canWriteItemAttributes())
        if (const auto contentTags = getContentTags(); contentTags.contains (oldTag) || contentTags.contains (newTag))
            return;

    for (auto* item : getItems())
        if (item->attributes.tags.contains (oldTag))
            item->renameTag (oldTag, newTag);
}

bool ContentSource::setItemPinned (ContentItem& item, bool shouldBePinned)
{
    if (! attributesKept || refuseIfGone (item.name))
        return false;

    pins.set (item.name, shouldBePinned);
    item.pinned = shouldBePinned;
    notify();
    return true;
}

bool ContentSource::toggleItemPinned (ContentItem& item)
{
    return setItemPinned (item, ! pins.contains (item.name));
}

bool ContentSource::setItemFavourite (ContentItem& item, bool shouldBeFavourite)
{
    if (! attributesKept || refuseIfGone (item.name))
        return false;

    favourites.set (item.name, shouldBeFavourite);
    item.favourite = shouldBeFavourite;
    notify();
    return true;
}

bool ContentSource::toggleItemFavourite (ContentItem& item)
{
    return setItemFavourite (item, ! favourites.contains (item.name));
}

juce::String ContentSource::getItemTextByName (const juce::String& itemName)
{
    return getItemText (itemName);
}

juce::File ContentSource::exportItemByName (const juce::String& itemName, const juce::File& folder)
{
    return exportItem (itemName, folder);
}

void ContentSource::rewriteAllItems (juce::Atomic<float>& progress, std::atomic<bool>& stop)
{
    progress = 0.0f;
    const ScopedItemsLock itemsLock (*this);

    juce::String snapshot;

    if (! WorkerMessageLock::run (
            [this, &snapshot]
            {
                snapshot = takeSnapshot (std::nullopt);
                return true;
            }))
        return;

    const auto numItems = [this]
    {
        const ItemList::ScopedLockType lock (items.getLock());
        return items.size();
    }();

    for (int i = 0; i < numItems && ! stop && ! juce::Thread::currentThreadShouldExit(); ++i)
    {
        progress = (float) (i + 1) / (float) numItems;

        // Under the job's lock, no other instance changes a file between its load and its write. The item is loaded,
        // its content taken and the plug-in's put back with the message thread held off; the file is written with it
        // free.
        std::optional<FileUpdateLock> lock;
        auto isListed = true;
        juce::String itemName, content;
        ItemWriteStart start;
        const auto takeContent = [this, i, &snapshot, &isListed, &itemName, &content, &start]
        {
            // The list may have been rebuilt since it was counted.
            if (i >= items.size())
            {
                isListed = false;
                return false;
            }

            auto& item = items.getReference (i);
            juce::String error;

            // An item that does not load would be overwritten with whatever the plug-in holds: leave it alone. So is
            // one whose file went meanwhile, which would load from another spelling of its name.
            if (isGoneMeanwhile (item.name) || ! applyItem (&item, error))
                return false;

            itemName = item.name;
            content = takeSnapshot (std::nullopt);
            start = takeItemWriteStart (itemName, false);
            restoreSnapshot (snapshot);
            return true;
        };

        const auto isLoaded = lockItems (lock, takeContent);

        if (! isListed)
            return;

        if (! isLoaded || ! writeItem (itemName, content, std::nullopt, false, start))
            continue;

        cleanItem (itemName);
        WorkerMessageLock::run (
            [this, &itemName]
            {
                overwriteItem (itemName, std::nullopt);
                return true;
            });
    }
}

//==============================================================================
ContentSource::ScopedNotificationHold::ScopedNotificationHold (ContentSource& sourceToHold) : source (sourceToHold)
{
    source.held = true;
    source.userTagging.setSavesSpaced (true);
    source.favourites.setSavesSpaced (true);
}

ContentSource::ScopedNotificationHold::~ScopedNotificationHold()
{
    // The job's last changes are written before it ends, and not by the message thread.
    if (! juce::MessageManager::existsAndIsLockedByCurrentThread())
    {
        source.userTagging.writeFromJob (false);
        source.favourites.writeFromJob (false);
    }

    source.held = false;
    source.userTagging.setSavesSpaced (false);
    source.favourites.setSavesSpaced (false);

    if (source.pendingWhileHeld.exchange (false))
        source.notify();
}

void ContentSource::ScopedNotificationHold::writeDueUserData()
{
    source.userTagging.writeFromJob (true);
    source.favourites.writeFromJob (true);
}

//==============================================================================
ContentSource::ScopedItemsLock::ScopedItemsLock (ContentSource& sourceToLock, int timeoutMs) : source (sourceToLock)
{
    jassert (source.jobLockThread.load() == nullptr);

    if (const auto target = source.getItemsLockTarget(); target != juce::File())
    {
        lock.emplace (target, timeoutMs);
        problem = lock->getProblem();

        // The job's one listing of the items' folder is read now, before any of its steps holds the message thread
        // off.
        if (lock->isLocked())
            FolderListingCache::getNames (target);
    }

    source.jobLock = this;
    source.jobLockThread = juce::Thread::getCurrentThreadId();
}

ContentSource::ScopedItemsLock::~ScopedItemsLock()
{
    // The job's items take their places among the others at once; a job stopped before it could hold the message
    // thread off leaves that to the rebuild its writes asked for.
    WorkerMessageLock::run (
        [this]
        {
            source.mergeAddedItems();
            return true;
        });

    source.jobLockThread = nullptr;
    source.jobLock = nullptr;
}

//==============================================================================
bool ContentSource::applyItem (ContentItem*, juce::String&)
{
    return false;
}

bool ContentSource::restoreSnapshot (const juce::String&)
{
    return false;
}

bool ContentSource::writeItemTags (const juce::String&, const juce::StringArray&)
{
    return false;
}

bool ContentSource::writeItemAuthor (const juce::String&, const juce::String&)
{
    return false;
}

bool ContentSource::writeItemDescription (const juce::String&, const juce::String&)
{
    return false;
}

bool ContentSource::renameItemData (const juce::String&, const juce::String&)
{
    return false;
}

ContentSource::ItemWriteStart ContentSource::takeItemWriteStart (const juce::String&, bool)
{
    return { nullptr, EditOrder::next() };
}

bool ContentSource::writeItem (const juce::String&, const juce::String&, const std::optional<ItemAttributes>&, bool,
                               const ItemWriteStart&)
{
    return false;
}

bool ContentSource::writeImportedItem (const juce::File&, const juce::String&, juce::String&)
{
    return false;
}

bool ContentSource::removeItemFile (const juce::String&)
{
    return false;
}

bool ContentSource::deleteItemData (ContentItem*)
{
    return false;
}

void ContentSource::createItem (const juce::String&) {}

void ContentSource::overwriteItem (const juce::String&, const std::optional<ItemAttributes>&) {}

void ContentSource::importItem (const juce::File&, const juce::String&) {}

juce::File ContentSource::exportItem (const juce::String&, const juce::File&)
{
    return {};
}

juce::String ContentSource::getItemText (const juce::String&)
{
    return {};
}

juce::String ContentSource::takeSnapshot (const std::optional<ItemAttributes>&)
{
    return {};
}

bool ContentSource::cleanItem (const juce::String&)
{
    return false;
}

ContentItem* ContentSource::findItemNamed (const juce::String& itemName, bool exactly)
{
    for (auto& item : items)
        if (exactly ? item.name == itemName : LetterCase::isSameIgnoringCase (item.name, itemName))
            return &item;

    return nullptr;
}

juce::File ContentSource::getItemsLockTarget() const
{
    return {};
}

void ContentSource::itemsLocked() {}

bool ContentSource::isNameInUse (const juce::String& itemName)
{
    return findItemNamed (itemName, false) != nullptr;
}

void ContentSource::refuseImport (const juce::String& reason)
{
    importRefusal = reason;
}

void ContentSource::refuseChanges (const juce::StringArray& itemNames, const juce::String& reason)
{
    refuse (itemNames, reason, false);
}

void ContentSource::refuseKeptChanges (const juce::StringArray& itemNames, const juce::String& reason)
{
    refuse (itemNames, reason, true);
}

void ContentSource::refuse (const juce::StringArray& itemNames, const juce::String& reason, bool wereKept)
{
    if (itemNames.isEmpty())
        return;

    if (reason.isEmpty())
        requestRescan (true);

    if (wereKept)
        writeReports.keptRefused (itemNames, reason);
    else
        writeReports.refused (itemNames, reason);
}

bool ContentSource::refuseIfGone (const juce::String& itemName)
{
    if (! isGoneMeanwhile (itemName))
        return false;

    refuseChanges ({ itemName });
    return true;
}

bool ContentSource::isGoneMeanwhile (const juce::String& itemName)
{
    if (isItemThere (itemName))
        return false;

    juce::Logger::writeToLog ("\"" + itemName + "\" of \"" + name +
                              "\" was renamed or deleted meanwhile: nothing is changed for it.");
    requestRescan (true);
    return true;
}

void ContentSource::saveUserDataAtClose()
{
    if (std::exchange (userDataSavedAtClose, true))
        return;

    // After a restore, what the stores hold is older than the restored files, pending changes included.
    if (host.isRestoredFromBackup())
    {
        userTagging.discardChanges();
        favourites.discardChanges();
        return;
    }

    // Each store writes only the changes this instance made: other instances' entries in the files stay.
    userTagging.cancelPendingUpdate();
    userTagging.saveAtClose();
    favourites.cancelPendingUpdate();
    favourites.saveAtClose();
}

//==============================================================================
SaveTarget ContentSource::takeSaveTarget (const juce::String&)
{
    return {};
}

bool ContentSource::handOverSave (const juce::String&, const SaveTarget&, const std::optional<ItemAttributes>&,
                                  const juce::String&)
{
    return false;
}

bool ContentSource::handOverRename (const juce::String&, const juce::String&, std::function<void()>)
{
    return false;
}

void ContentSource::forgetMarksOf (const juce::String& itemName)
{
    // Asked for before the item's file is written, so that the list never shows the old mark on the new item; the
    // store's next write drops it from the file.
    favourites.remove (itemName);
    pins.remove (itemName);
}

UnsavedChanges ContentSource::findUnsavedChanges (UserDataKind what)
{
    if (what == UserDataKind::favourites)
        return favourites.findUnsavedChanges();

    if (what == UserDataKind::tags)
        return userTagging.findUnsavedChanges();

    return UnsavedChanges::none;
}

WriteProblem ContentSource::getWriteProblem() const
{
    return writeReports.getProblem();
}

juce::Thread::ThreadID ContentSource::findItemsJobHolder() const
{
    const auto target = getItemsLockTarget();
    return target != juce::File() ? FileUpdateLock::findJobHolder (target) : nullptr;
}

juce::String ContentSource::getImportFailureReason() const
{
    const auto problem = getWriteProblem();

    // When the lock could not be had, the file was not looked at, and a refusal is an older import's.
    if (! problem.isProblem() && importRefusal.isNotEmpty())
        return importRefusal;

    return "couldn't import" + (problem.isProblem() ? ": " + problem.describe().replace ("\n", " ") : juce::String());
}

bool ContentSource::lockItems (std::optional<FileUpdateLock>& lock, const std::function<bool()>& check)
{
    const auto target = getItemsLockTarget();

    if (target == juce::File())
        return check == nullptr || WorkerMessageLock::run (check);

    // A job took the lock for all its steps: it holds it, or its one wait ran out.
    if (jobLockThread.load() == juce::Thread::getCurrentThreadId())
    {
        if (const auto& problem = jobLock.load()->getProblem(); problem.isProblem())
        {
            writeReports.setProblem (problem);
            return false;
        }
    }
    else if (lock.emplace (target); ! lock->isLocked())
    {
        writeReports.setProblem (lock->getProblem());
        return false;
    }

    return WorkerMessageLock::run (
        [this, &check]
        {
            itemsLockTaken();
            return check == nullptr || check();
        });
}

void ContentSource::itemsLockTaken()
{
    // What the kind kept for the next write goes now, with the message thread held off as for any item change. A read
    // of the folder begun before may miss what is written now: counted, so that its list is read again.
    ++numItemWrites;
    itemsLocked();
}

//==============================================================================
void ContentSource::notify()
{
    if (held)
        pendingWhileHeld = true;
    else
        rebuildNotification.trigger (0);
}

void ContentSource::tellItemsWritten()
{
    ++numItemWrites;

    if (const auto target = getItemsLockTarget(); target != juce::File())
        FileWrittenNotice::tell (target, this);
}

void ContentSource::fileWritten (const juce::File& file, const void* writer)
{
    // What this source wrote itself, it shows already.
    if (writer != this && writer != &userTagging && writer != &favourites && watched.contains (file))
        othersWritesRescan.request();
}

void ContentSource::OthersWritesRescan::request()
{
    if (isTimerRunning())
    {
        isPending = true;
        return;
    }

    source.requestRescan (false);
    startTimer (intervalMs);
}

void ContentSource::OthersWritesRescan::timerCallback()
{
    if (! isPending)
    {
        stopTimer();
        return;
    }

    isPending = false;
    source.requestRescan (false);
}

void ContentSource::tellIfItemsMoved (ItemsPlace placeBefore)
{
    if (getItemsPlace() != placeBefore && onItemsReplaced != nullptr)
        onItemsReplaced();
}

void ContentSource::refreshPinnedMarks()
{
    markItems (pins, &ContentItem::pinned);
}

void ContentSource::markItems (const UserAttributes& store, bool ContentItem::*mark)
{
    for (auto& item : items)
        item.*mark = store.contains (item.name);
}

bool ContentSource::canWrite() const
{
    return ! readOnly && ! host.isRestoredFromBackup();
}

bool ContentSource::isNameTakenByOtherItem (const juce::String& newName, const juce::String& oldName) const
{
    for (const auto& item : items)
        if (LetterCase::isSameIgnoringCase (item.name, newName) && item.name != oldName)
            return true;

    return false;
}
