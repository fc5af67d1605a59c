/*
 * Presents a folder of the user's as a content source: it lists the files and subfolders of the
 * current folder, or answers a search from all matching files below the root. Items go by keys,
 * which are paths relative to the root with forward slashes, and the same keys index tags,
 * favourites, pins, authors and descriptions. A scan collects the keys if needed, loads the author
 * and description stores, then rebuilds the list if anything marked it dirty. The stores' files
 * depend on the root, so assignSideFiles must follow a change of root. Search results live in
 * their own list beside the scanned items.
 */
#include "content/UserPathContent.h"

#include "content/ContentHost.h"
#include "content/ItemFiles.h"
#include "content/SampleDesc.h"
#include "core/LetterCase.h"
#include "core/OutsideXmlReader.h"
#include "core/RecentChangesFile.h"
#include "core/RegularFile.h"
#include "core/SafeFileName.h"
#include "ui/TextHelpers.h"

namespace
{
const juce::Identifier curDirProperty { "curDir" };
const juce::String parentLinkName { "[..]" };

juce::String locationOf (const juce::File& file)
{
    return toForwardSlashes (file.getFullPathName());
}

juce::ValueTree pairsToTree (const juce::Identifier& rootType, const juce::Identifier& valueAttribute,
                             const juce::StringPairArray& pairs)
{
    auto keys = pairs.getAllKeys();
    // Natural order puts "kick2.wav" before "kick10.wav", in whatever order the pairs were added.
    keys.sortNatural();

    juce::ValueTree root (rootType);

    for (const auto& key : keys)
    {
        juce::ValueTree item (UserDataFormat::itemTag);
        item.setProperty (UserDataFormat::nameAttribute, key, nullptr);
        item.setProperty (valueAttribute, pairs[key], nullptr);
        root.appendChild (item, nullptr);
    }

    return root;
}

// Adds to the pairs instead of replacing them: entries the XML doesn't name stay. Text that
// doesn't parse, or a root of another type, leaves the pairs as they were.
void pairsFromXml (const juce::String& xml, const juce::Identifier& rootType, const juce::Identifier& valueAttribute,
                   juce::StringPairArray& pairs)
{
    std::unique_ptr<juce::XmlElement> element;
    juce::String error;

    if (! OutsideXmlReader::parseText (xml, "The user data", element, error))
        return;

    const auto tree = juce::ValueTree::fromXml (*element);

    if (! tree.hasType (rootType))
        return;

    // Children of other types are passed over. When a name occurs twice, the later item's value
    // wins.
    for (const auto& item : tree)
        if (item.hasType (UserDataFormat::itemTag))
            pairs.set (item[UserDataFormat::nameAttribute].toString(), item[valueAttribute].toString());
}
} // namespace

//==============================================================================
UserPathContent::UserPathContent (ContentHost& hostToUse, Owner& ownerToUse, const juce::String& sourceName,
                                  const juce::File& rootFolder, int contentKind, const juce::StringArray& patternsToUse)
    : ContentSource (hostToUse, sourceName, contentKind, false, true, true), owner (ownerToUse), root (rootFolder),
      currentFolder (rootFolder), displayName (rootFolder.getFileName()), patterns (patternsToUse),
      authorStore (UserDataFormat::userAuthorTag, UserDataFormat::authorAttribute, {}, true),
      descStore (UserDataFormat::userDescTag, UserDataFormat::descAttribute, {}, true)
{
    // If the folder is empty or the name is unusable, fileBase stays empty, and sideFile can then
    // only offer a file inside the root.
    const auto settingsFolder = host.getSettingsDirectory (contentKind);

    // An empty File stands for the file-system root, and the name becomes a file name.
    if (settingsFolder != juce::File() && ItemFiles::isValidItemName (sourceName))
        fileBase = settingsFolder.getChildFile (sourceName);

    assignSideFiles();
    // Asked through a callback, so the answer is the host's at that moment and not the one at
    // construction.
    authorStore.isWriteHeld = descStore.isWriteHeld = [this] { return host.isRestoredFromBackup(); };

    // The listener is looked up when the update arrives, so it may be connected after construction
    // or not at all.
    authorStore.onUpdate = [this]
    {
        if (onAuthorsSaved != nullptr)
            onAuthorsSaved (this);
    };

    descStore.onUpdate = [this]
    {
        if (onDescriptionsSaved != nullptr)
            onDescriptionsSaved (this);
    };

    authorStore.isItemThere = descStore.isItemThere = [this] (const juce::String& key) { return isItemThere (key); };
    authorStore.onChangesRefused =
        descStore.onChangesRefused = [this] (const juce::StringArray& keys) { refuseChanges (keys); };
    authorStore.onKeptChangesRefused =
        descStore.onKeptChangesRefused = [this] (const juce::StringArray& keys) { refuseKeptChanges (keys); };

    // Keys are paths below the root, and a kept value is held to what the user can type.
    userTagging.isValidName = favourites.isValidName = authorStore.isValidName =
        descStore.isValidName = [] (const juce::String& key) { return SafeFileName::isValidRelativePath (key); };
    authorStore.setMaxValueLength (ItemAttributes::maxAuthorLength);
    descStore.setMaxValueLength (ItemAttributes::maxDescriptionLength);

    authorStore.onWriteFailed = [this] (const WriteProblem& problem)
    { writeReports.notSaved (UserDataKind::authors, {}, problem); };
    descStore.onWriteFailed = [this] (const WriteProblem& problem)
    { writeReports.notSaved (UserDataKind::descriptions, {}, problem); };

    onSourceMenu = [this] (juce::PopupMenu& menu)
    {
        // Checked each time the menu is filled, so the entry is offered just while the folder is
        // missing.
        if (isAvailable())
            return;

        menu.addSeparator();
        menu.addItem ("Remap", [this] { chooseNewFolder(); });
    };
}

UserPathContent::~UserPathContent()
{
    // Here isItemThere still answers for this folder, so nothing is written for a file gone meanwhile.
    saveUserDataAtClose();
    // The pending update is dropped before the closing save, so that its callback doesn't reach an
    // object that is going away.
    descStore.cancelPendingUpdate();
    descStore.saveAtClose();
    authorStore.cancelPendingUpdate();
    authorStore.saveAtClose();
}

//==============================================================================
juce::ValueTree UserPathContent::getState() const
{
    auto state = ContentSource::getState();
    // The root needs its own sign because getKey gives an empty string for it. With the root at
    // /samples, /samples/drums/kicks is stored as "drums/kicks" and the root as ".", which
    // openSubfolder resolves to the root again.
    const auto relative = currentFolder == root ? juce::String (".") : getKey (currentFolder);
    state.setProperty (curDirProperty, relative, nullptr);
    return state;
}

void UserPathContent::setState (const juce::ValueTree& state)
{
    ContentSource::setState (state);
    // A state without the property reads as an empty string, which opens the root.
    openSubfolder (state[curDirProperty].toString());
}

bool UserPathContent::isAvailable() const
{
    return root.isDirectory();
}

juce::String UserPathContent::getUnavailableMessage() const
{
    return "Directory doesn't exist.\n You can remap it onto proper location.";
}

void UserPathContent::activeChanged (bool isNowActive)
{
    if (! isNowActive)
        return;

    // An active source lists its current folder and an inactive one the keys with user data.
    // Unless the list is marked dirty, the scan would keep the one made for the other mode.
    dirty = true;
    requestRescan (false);
}

// The pointers lead into the scanned list and into searchResults, so those of the second kind hold
// only until the next search refills it.
juce::Array<ContentItem*> UserPathContent::getItems()
{
    auto result = ContentSource::getItems();

    for (auto& item : searchResults)
        result.add (&item);

    return result;
}

juce::Array<ContentItem*> UserPathContent::findItems (const FilterDesign&, const juce::String& text,
                                                      bool favouritesOnly, bool pinnedOnly)
{
    juce::Array<ContentItem*> result;

    if (! isActive())
        return result;

    // Without any criterion the normal list is the answer. This returns before searchResults is
    // cleared, so the items of the last search stay valid.
    if (text.isEmpty() && ! favouritesOnly && ! pinnedOnly)
        return ContentSource::getItems();

    searchResults.clearQuick();
    // The closing slash keeps neighbours out: in the folder "drums" the prefix is "drums/", which
    // "drums2/kick.wav" doesn't match. At the root the prefix is empty and lets every key through.
    const auto prefix = currentFolder == root ? juce::String() : getKey (currentFolder) + "/";

    for (const auto& key : allKeys)
    {
        // The limit counts matches, not keys looked at, so which files make it depends on the
        // order of allKeys.
        if (searchResults.size() >= maxSearchResults)
            break;

        if (! LetterCase::isSameIgnoringCase (key.substring (0, prefix.length()), prefix) ||
            (pinnedOnly && ! pins.contains (key)) || (favouritesOnly && ! favourites.contains (key)))
            continue;

        // Only the file name is searched: "drums" doesn't find "drums/kick.wav", but "kick" does.
        // A key without a slash is compared whole.
        if (! LetterCase::containsIgnoringCase (key.fromLastOccurrenceOf ("/", false, false), text))
            continue;

        auto item = makeFileItem (key, root.getChildFile (key));
        // makeFileItem fills in author, description and location only; tags and both marks have to
        // be added here.
        item.attributes.tags = userTagging.get (key);
        item.pinned = pins.contains (key);
        item.favourite = favourites.contains (key);
        searchResults.add (item);
    }

    // Pointers are taken only once the list is complete, because adding an item may move the
    // array's storage and leave earlier pointers dangling.
    for (auto& item : searchResults)
        result.add (&item);

    return result;
}

// The scanned list is asked first and wins. The search results are needed as well, since they hold
// files from deeper folders that the current listing lacks.
ContentItem* UserPathContent::findItemNamed (const juce::String& itemName, bool exactly)
{
    if (auto* item = ContentSource::findItemNamed (itemName, exactly))
        return item;

    for (auto& item : searchResults)
        if (exactly ? item.name == itemName : LetterCase::isSameIgnoringCase (item.name, itemName))
            return &item;

    return nullptr;
}

// A key with ".." could resolve to a place outside the root, so being there on disk is not enough.
// Folders count too, as they can carry an author or description.
bool UserPathContent::isItemThere (const juce::String& key) const
{
    const auto file = root.getChildFile (key);
    return isInsideRoot (file) && file.exists();
}

bool UserPathContent::ownsItem (const ContentItem* item) const
{
    if (ContentSource::ownsItem (item))
        return true;

    // A search result is recognised by its address within the array, so a copy with the same name
    // and source doesn't count as one.
    return item != nullptr && item->source == this && searchResults.begin() <= item && item < searchResults.end();
}

// Hands out the keys only if this scan walked the folder. Otherwise the list is empty, because
// keys from an earlier scan may no longer match the disk.
juce::StringArray UserPathContent::getNamesToKeep() const
{
    return keysCollectedThisScan ? allKeys : juce::StringArray();
}

juce::String UserPathContent::getRemoveQuestion() const
{
    return "Do you want to remove this path?\n\nIt'll remove the reference to the path as well as all the attributes "
           "you could set as tags, author, desc, pins and favorites.";
}

ItemAttributes UserPathContent::getSampleAttributes (const juce::String& key)
{
    const auto file = root.getChildFile (key);

    // A folder, a missing file or a key leading out of the root gives empty attributes.
    if (! isInsideRoot (file) || ! RegularFile::exists (file))
        return {};

    return ItemAttributes::forFile (file);
}

//==============================================================================
void UserPathContent::setCurrentDirectory (const juce::File& folder)
{
    // A folder outside the root falls back to the root. Whether the folder exists isn't checked
    // here; scan returns early if it doesn't.
    currentFolder = folder == root || folder.isAChildOf (root) ? folder : root;
    dirty = true;
    requestRescan (false);
}

void UserPathContent::openSubfolder (const juce::String& relativePath)
{
    // The path comes from a host project: "..", "~" or an absolute path must not lead the browser elsewhere.
    setCurrentDirectory (relativePath.isEmpty() ? root : root.getChildFile (relativePath));
}

// With the root at /samples, /samples/drums/kick.wav becomes "drums/kick.wav". The root itself and
// files outside it give an empty string, which the tag and author methods take as "not ours".
juce::String UserPathContent::getKey (const juce::File& file) const
{
    if (! isInsideRoot (file))
        return {};

    return toForwardSlashes (file.getRelativePathFrom (root));
}

//==============================================================================
juce::StringArray UserPathContent::getUserTags (const juce::File& file)
{
    const auto key = getKey (file);
    return key.isEmpty() ? juce::StringArray() : userTagging.get (key);
}

juce::String UserPathContent::getUserAuthor (const juce::File& file)
{
    const auto key = getKey (file);
    return key.isEmpty() ? juce::String() : authorStore.get (key);
}

// False means the file isn't below the root and nothing was changed. True means the store was
// given the tags, not that they are on disk.
bool UserPathContent::setUserTags (const juce::File& file, const juce::StringArray& tags)
{
    const auto key = getKey (file);

    if (key.isEmpty())
        return false;

    userTagging.set (key, tags);
    return true;
}

bool UserPathContent::setUserAuthor (const juce::File& file, const juce::String& author)
{
    const auto key = getKey (file);

    if (key.isEmpty())
        return false;

    authorStore.set (key, author);
    return true;
}

// Covers the two stores that setUserTags and setUserAuthor change.
void UserPathContent::flushUserData()
{
    userTagging.flush();
    authorStore.flush();
}

juce::ValueTree UserPathContent::tagsToTree (const juce::StringPairArray& tagsByKey)
{
    return pairsToTree (UserDataFormat::userTaggingTag, UserDataFormat::tagsAttribute, tagsByKey);
}

juce::ValueTree UserPathContent::authorsToTree (const juce::StringPairArray& authorsByKey)
{
    return pairsToTree (UserDataFormat::userAuthorTag, UserDataFormat::authorAttribute, authorsByKey);
}

void UserPathContent::tagsFromXml (const juce::String& xml, juce::StringPairArray& tagsByKey)
{
    pairsFromXml (xml, UserDataFormat::userTaggingTag, UserDataFormat::tagsAttribute, tagsByKey);
}

void UserPathContent::authorsFromXml (const juce::String& xml, juce::StringPairArray& authorsByKey)
{
    pairsFromXml (xml, UserDataFormat::userAuthorTag, UserDataFormat::authorAttribute, authorsByKey);
}

void UserPathContent::deleteUserDataFiles()
{
    const auto settingsFolder = fileBase.getParentDirectory();

    // The paths are taken from the stores before setFile clears them below.
    for (const auto& file : { authorStore.getFile(), descStore.getFile(), userTagging.getFile(), favourites.getFile() })
    {
        // A ".tagging" inside the user's folder may have come with a sample library: it is theirs, not ours. The
        // lock files stay: another instance may hold or wait on one, and a new file would not exclude it.
        if (fileBase != juce::File() && file.isAChildOf (settingsFolder) && ! isInsideRoot (file))
        {
            file.deleteFile();
            RecentChangesFile::of (file).deleteFile();
        }
    }

    // Deleting is not enough: the stores would still point at the deleted files, so each loses its
    // pending update and its file.
    for (auto* store : { &authorStore, &descStore })
    {
        store->cancelPendingUpdate();
        store->setFile ({});
    }

    userTagging.cancelPendingUpdate();
    userTagging.setFile ({});
    favourites.cancelPendingUpdate();
    favourites.setFile ({});
}

// Both roots go along, here and in the other take-over methods, because a key has a meaning only
// below its own root.
void UserPathContent::takeUserTagsFrom (const UserPathContent& other)
{
    userTagging.takeOver (root, other.userTagging, other.root);
}

void UserPathContent::takePinnedFrom (const UserPathContent& other)
{
    pins.takeOver (root, other.pins, other.root);
}

void UserPathContent::takeFavouritesFrom (const UserPathContent& other)
{
    favourites.takeOver (root, other.favourites, other.root);
}

void UserPathContent::takeAuthorsFrom (const UserPathContent& other)
{
    authorStore.takeOver (root, other.authorStore, other.root);
}

void UserPathContent::takeDescriptionsFrom (const UserPathContent& other)
{
    descStore.takeOver (root, other.descStore, other.root);
}

// Returns false, with nothing changed in this source, if the target is no folder, is the present
// root in any letter case, or is refused by the owner. The owner is asked before any member
// changes for that reason.
bool UserPathContent::remapTo (const juce::File& newRoot)
{
    if (! newRoot.isDirectory() || newRoot.getFullPathName().equalsIgnoreCase (root.getFullPathName()))
        return false;

    if (! owner.relocateUserPath (getName(), newRoot))
        return false;

    // A job's write looks for its items under the root: it ends first.
    userTagging.finishJobWrite();
    favourites.finishJobWrite();
    // The current folder moves too, since the old one isn't below the new root. assignSideFiles
    // reads the root and so comes after this.
    root = currentFolder = newRoot;
    displayName = newRoot.getFileName();
    assignSideFiles();

    if (onLocationChanged != nullptr)
        onLocationChanged();

    // Forced, because allKeys still describes the old folder and an unforced scan would reuse it.
    requestRescan (true);
    return true;
}

//==============================================================================
void UserPathContent::scan (bool force)
{
    // Reset before any early return, so getNamesToKeep never offers keys as fresh that this scan
    // didn't collect.
    keysCollectedThisScan = false;

    // If the folder is missing, the list, the keys and the dirty flag stay as they are, and a
    // later scan takes up the work.
    if (! currentFolder.isDirectory())
        return;

    // Without force the folder tree is walked only once; later scans reuse allKeys, so a new file
    // becomes searchable after a forced scan.
    if (force)
        keysCollected = false;

    if (! keysCollected)
    {
        collectKeys();

        // Pins of vanished files are dropped, but only if the walk found something: an empty
        // result, as from a folder whose contents are briefly out of reach, costs no pins.
        if (! allKeys.isEmpty())
            for (const auto& pinned : pins.getNames())
                if (! allKeys.contains (pinned))
                    pins.remove (pinned);
    }

    // Another instance may have changed authors or descriptions: the list takes them once they are read again.
    const auto keep = getNamesToKeep();
    // Loaded in a statement of its own: inside the condition below, a change in the authors would
    // short-circuit the "or" and skip this load.
    const auto descriptionsChanged = descStore.load (keep);

    if (authorStore.load (keep) || descriptionsChanged)
        dirty = true;

    if (dirty)
    {
        // The current folder matters only while the source is shown. Otherwise the list holds the
        // keys with user data from all subfolders.
        if (isActive())
            listCurrentFolder();
        else
            listKeysWithUserData();

        dirty = false;
    }

    keysCollected = true;
}

bool UserPathContent::applyItem (ContentItem* item, juce::String&)
{
    if (item == nullptr || item->isFolderEntry())
        return false;

    const auto file = root.getChildFile (item->name);

    // The file is checked again because it may have gone since it was listed.
    if (! isInsideRoot (file) || ! RegularFile::exists (file))
        return false;

    owner.loadSampleWithAutoLoad (-1, getSampleAttributes (item->name), SampleDesc());
    return true;
}

// Authors and descriptions are kept in this class's own stores; the base class answers for the
// other kinds.
UnsavedChanges UserPathContent::findUnsavedChanges (UserDataKind what)
{
    if (what == UserDataKind::authors)
        return authorStore.findUnsavedChanges();

    if (what == UserDataKind::descriptions)
        return descStore.findUnsavedChanges();

    return ContentSource::findUnsavedChanges (what);
}

// True means the store has been given the value. A write that fails is reported through the
// onWriteFailed callback set in the constructor.
bool UserPathContent::writeItemAuthor (const juce::String& itemName, const juce::String& author)
{
    authorStore.set (itemName, author);
    return true;
}

bool UserPathContent::writeItemDescription (const juce::String& itemName, const juce::String& description)
{
    descStore.set (itemName, description);
    return true;
}

//==============================================================================
void UserPathContent::assignSideFiles()
{
    // With the root missing, all four stores go without a file, even where the settings folder
    // holds one, as isItemThere would then deny every key.
    if (! root.isDirectory())
    {
        authorStore.setFile ({});
        descStore.setFile ({});
        userTagging.setFile ({});
        favourites.setFile ({});
        return;
    }

    authorStore.setFile (sideFile (".author"));
    descStore.setFile (sideFile (".desc"));
    userTagging.setFile (sideFile (".tagging"));
    // Favourites are looked for only in the settings folder, never inside the user's folder.
    favourites.setFile (fileBase == juce::File() ? juce::File() : fileBase.withFileExtension (".favorites"));
}

// A file in the folder itself wins: if /samples/.tagging exists, it is used and the one in the
// settings folder is left alone. With neither a file there nor a fileBase, the result is an empty
// File.
juce::File UserPathContent::sideFile (const juce::String& extension) const
{
    if (const auto inFolder = root.getChildFile (extension); RegularFile::exists (inFolder))
        return inFolder;

    return fileBase == juce::File() ? juce::File() : fileBase.withFileExtension (extension);
}

bool UserPathContent::isInsideRoot (const juce::File& file) const
{
    // Compares paths without asking the disk. The root doesn't count as its own child, while any
    // depth below it does.
    return file.isAChildOf (root);
}

ContentItem UserPathContent::makeFileItem (const juce::String& key, const juce::File& file) const
{
    // An item holds a non-const pointer to its source; building one changes nothing here, so the
    // method can stay const.
    return { const_cast<UserPathContent*> (this), key,
             ItemAttributes ({}, authorStore.get (key), descStore.get (key), locationOf (file)) };
}

void UserPathContent::collectKeys()
{
    // findItems searches this list instead of walking the folders, so its results are only as
    // fresh as the last collection.
    allKeys.clear();

    // Extensions are matched here, ignoring case, because the wildcard match is case-sensitive on this platform.
    for (const auto& entry :
         juce::RangedDirectoryIterator (root, true, "*", juce::File::findFiles, juce::File::FollowSymlinks::noCycles))
        if (ItemFiles::hasExtension (entry.getFile(), patterns) && RegularFile::exists (entry.getFile()))
            allKeys.add (getKey (entry.getFile()));

    // The list is rebuilt even if the keys came out the same, since old and new keys aren't
    // compared.
    dirty = true;
    keysCollectedThisScan = true;
}

void UserPathContent::listCurrentFolder()
{
    ItemList found;

    // The root gets no link upwards, so the user can't climb out of it.
    if (! currentFolder.getFullPathName().equalsIgnoreCase (root.getFullPathName()))
    {
        ContentItem parentLink (this, parentLinkName, {});
        parentLink.kind = ContentItem::Kind::parentLink;
        found.add (parentLink);
    }

    for (const auto& entry : juce::RangedDirectoryIterator (
             currentFolder, false, "*", juce::File::findFilesAndDirectories, juce::File::FollowSymlinks::noCycles))
    {
        const auto file = entry.getFile();

        // Subfolders are listed whatever they contain; the patterns apply to files only.
        if (entry.isDirectory())
        {
            auto folderItem = makeFileItem (getKey (file), file);
            folderItem.kind = ContentItem::Kind::subFolder;
            found.add (folderItem);
        }
        else if (ItemFiles::hasExtension (file, patterns) && RegularFile::exists (file))
        {
            found.add (makeFileItem (getKey (file), file));
        }
    }

    // The new list replaces the old one in a single step. The old items go with the local list on
    // return, so pointers to them end here.
    items.swapWith (found);
}

void UserPathContent::listKeysWithUserData()
{
    // The rebuild loads these stores only after the scan, and this list is made from them.
    const auto keep = getNamesToKeep();
    userTagging.load (keep);
    favourites.load (keep);

    juce::StringArray keys;

    for (const auto& names : { pins.getNames(), favourites.getNames(), userTagging.getNames(), authorStore.getNames(),
                               descStore.getNames() })
        for (const auto& key : names)
            keys.addIfNotAlreadyThere (key, true);

    keys.sortNatural();

    const auto rootExists = root.isDirectory();
    ItemList found;

    for (const auto& key : keys)
    {
        const auto file = root.getChildFile (key);

        // Keys whose file or folder is gone are left out, but only while the root exists. Without
        // it nothing can be checked, and the keys are kept.
        if (rootExists && ! (isInsideRoot (file) && file.exists()))
            continue;

        auto item = makeFileItem (key, file);
        item.attributes.tags = userTagging.get (key);
        found.add (item);
    }

    items.swapWith (found);
}

void UserPathContent::chooseNewFolder()
{
    juce::FileChooser chooser ("Choose folder", juce::File::getSpecialLocation (juce::File::userDesktopDirectory), {},
                               true);

    // The dialog blocks until it is closed, and cancelling it leaves the source as it was.
    if (chooser.browseForDirectory())
        remapTo (chooser.getResult());
}
