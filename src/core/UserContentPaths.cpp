/*
 * Keeps the folders a user has added as content sources, remembers them in a settings file per
 * content type, and passes user data such as tags and favourites between the sources. The registry
 * maps a source id to its path, patterns and type, and the files are written from it; the sources
 * list owns the live objects, whose getName() is the same id. Reading fills the registry first and
 * then builds the sources that do not exist yet. Adding, removing and relocating change the
 * registry and rewrite the files at once.
 */
#include "core/UserContentPaths.h"

#include "content/ContentHost.h"
#include "core/OutsideXmlReader.h"
#include "core/SampleSlots.h"

namespace
{
// These names are the file format. readFile() ignores a file whose root has another type, so a
// renamed tag would lose the folders saved earlier.
const juce::Identifier userContentPathsTag { "UserContentPaths" }, itemTag { "item" }, uuidProperty { "uuid" },
    pathProperty { "path" }, fileExtensionsProperty { "fileExtensions" };

juce::StringArray splitPatterns (const juce::String& text)
{
    // Reverses the joinIntoString (";") used when a source is added. Empty parts are dropped:
    // "*.wav;;*.aif" gives two patterns.
    juce::StringArray patterns;
    patterns.addTokens (text, ";", {});
    patterns.removeEmptyStrings();
    return patterns;
}
} // namespace

UserContentPaths::UserContentPaths (ContentHost& hostToUse, int numTypes, SampleSlots& slots)
    : host (hostToUse), numContentTypes (numTypes), sampleSlots (slots)
{
}

UserContentPaths::~UserContentPaths() = default;

//==============================================================================
void UserContentPaths::readUserPaths()
{
    registry.clear();

    // Every type has to be read before the first source is added, because adding one rewrites the
    // files of all types. A type not read yet would look empty, and its file would be deleted.
    for (int type = 0; type < numContentTypes; ++type)
        readFile (type);

    struct Pending
    {
        juce::String id;
        Entry entry;
    };

    // Adding a source rewrites the registry, so the entries are collected before any is added.
    juce::Array<Pending> pending;

    for (auto it = registry.begin(); it != registry.end(); ++it)
        pending.add ({ it.getKey(), it.getValue() });

    for (const auto& p : pending)
    {
        // Sources that already exist are left as they are, so a second call builds only those
        // whose id is new.
        const auto exists = std::any_of (sources.begin(), sources.end(),
                                         [&p] (const auto& source) { return source->getName() == p.id; });

        if (! exists)
            addUserPathContentInternal (juce::File (p.entry.path), splitPatterns (p.entry.fileExtensions),
                                        p.entry.contentType, p.id);
    }
}

void UserContentPaths::writeUserPaths()
{
    // Changes then live in the registry only, and the files on disk stay untouched.
    if (host.isRestoredFromBackup())
        return;

    for (int type = 0; type < numContentTypes; ++type)
    {
        const auto file = getUserPathsFile (type);

        // Without this check an empty File would reach the write and delete calls below.
        if (file == juce::File())
            continue;

        juce::ValueTree root (userContentPathsTag);

        for (auto it = registry.begin(); it != registry.end(); ++it)
        {
            if (it.getValue().contentType != type)
                continue;

            juce::ValueTree item (itemTag);
            item.setProperty (uuidProperty, it.getKey(), nullptr);
            item.setProperty (pathProperty, it.getValue().path, nullptr);
            item.setProperty (fileExtensionsProperty, it.getValue().fileExtensions, nullptr);
            root.appendChild (item, nullptr);
        }

        // On a fresh install nothing has made the settings folder yet; without it the folder the user just
        // added would be gone after a restart.
        if (root.getNumChildren() > 0)
        {
            // The text is written only when the folder exists or could be made; a failure is not
            // reported to the caller.
            if (file.getParentDirectory().createDirectory())
                file.replaceWithText (root.toXmlString());
        }
        else
        {
            // No entry of this type is left, so a file from earlier must go, or the next start
            // would bring the removed folders back.
            file.deleteFile();
        }
    }
}

UserPathContent* UserContentPaths::addUserPathContent (const juce::File& folder, const juce::StringArray& patterns,
                                                       int contentType)
{
    // A folder can be a source only once, whatever its content type. The caller gets null and the
    // existing source keeps its patterns.
    if (findUserPathContent (folder) != nullptr)
        return nullptr;

    auto* added = addUserPathContentInternal (folder, patterns, contentType, {});

    // The callbacks pass on only later changes, so a new source first has to collect what the
    // others already hold.
    for (const auto& other : sources)
        if (other.get() != added)
            takeEverythingFrom (*added, *other);

    return added;
}

// Shared by start-up, which passes the saved id, and by a user's new folder, which passes an empty
// one and gets a fresh id. Its dashed form has 36 characters, which isUuidText() accepts when the
// file is read back.
UserPathContent* UserContentPaths::addUserPathContentInternal (const juce::File& folder,
                                                               const juce::StringArray& patterns, int contentType,
                                                               const juce::String& sourceId)
{
    const auto id = sourceId.isEmpty() ? juce::Uuid().toDashedString() : sourceId;

    sources.push_back (std::make_unique<UserPathContent> (host, *this, id, folder, contentType, patterns));
    // The reference is to the object, not to the vector's element, so it and the returned pointer
    // survive later growth of the vector. Both end when the source is removed.
    auto& source = *sources.back();
    shareUserData (source);

    registry.set (id, { folder.getFullPathName(), patterns.joinIntoString (";"), contentType });
    writeUserPaths();
    return &source;
}

bool UserContentPaths::removeUserPathContent (const juce::String& sourceIdToRemove)
{
    // Callers often pass the source's own name, which dies with the source below.
    const auto sourceId = sourceIdToRemove;

    if (! registry.contains (sourceId))
        return false;

    for (auto it = sources.begin(); it != sources.end();)
    {
        // The source has to delete its own files while it still exists; erasing it destroys it,
        // and pointers handed out earlier become invalid.
        if ((*it)->getName() == sourceId)
        {
            (*it)->deleteUserDataFiles();
            it = sources.erase (it);
        }
        else
        {
            ++it;
        }
    }

    registry.remove (sourceId);
    writeUserPaths();
    return true;
}

bool UserContentPaths::relocateUserPath (const juce::String& sourceId, const juce::File& newFolder)
{
    auto entry = getEntry (sourceId);

    // The same path, or one that is not an existing folder, changes nothing.
    if (entry.path == newFolder.getFullPathName() || ! newFolder.isDirectory())
        return false;

    // Only the registry and the files learn the new folder here. The live source is not told; one
    // built from this entry later gets the new path.
    entry.path = newFolder.getFullPathName();
    registry.set (sourceId, entry);
    writeUserPaths();
    return true;
}

UserPathContent* UserContentPaths::findUserPathContent (const juce::File& folder) const
{
    // Compares whole paths, so a folder inside a source's folder does not count as found.
    for (const auto& source : sources)
        if (source->getRootFolder() == folder)
            return source.get();

    return nullptr;
}

juce::Array<UserPathContent*> UserContentPaths::getUserPathContents (int contentType) const
{
    // The pointers are borrowed from the sources list and valid only until their source is
    // removed.
    juce::Array<UserPathContent*> result;

    for (const auto& source : sources)
        if (source->getKind() == contentType)
            result.add (source.get());

    return result;
}

bool UserContentPaths::isUuidText (const juce::String& text)
{
    const auto isHex = [] (juce::juce_wchar c) { return juce::CharacterFunctions::getHexDigitValue (c) >= 0; };

    // Accepts 32 hex digits, or 36 characters with dashes at 8, 13, 18 and 23 (groups of 8, 4, 4,
    // 4 and 12). Nothing else passes, so an id can't hold a path separator or dots.
    const auto isDashed = text.length() == 36;

    if (! isDashed && text.length() != 32)
        return false;

    for (int i = 0; i < text.length(); ++i)
    {
        const auto c = text[i];
        const auto isDashPosition = isDashed && (i == 8 || i == 13 || i == 18 || i == 23);

        if (isDashPosition ? c != '-' : ! isHex (c))
            return false;
    }

    return true;
}

UserContentPaths::Entry UserContentPaths::getEntry (const juce::String& sourceId) const
{
    return registry.contains (sourceId) ? registry[sourceId] : Entry();
}

//==============================================================================
void UserContentPaths::loadSampleWithAutoLoad (int sampleSlot, const ItemAttributes& attributes, const SampleDesc& desc)
{
    // Whether the load was accepted is not passed on. Slot -1 stands for the current one.
    sampleSlots.loadSampleWithAutoLoad (sampleSlot, attributes, desc);
}

juce::File UserContentPaths::getUserPathsFile (int contentType) const
{
    // A type without a settings folder has no file: an empty File would stand for "/".
    const auto settingsFolder = host.getSettingsDirectory (contentType);
    return settingsFolder == juce::File() ? juce::File() : settingsFolder.getChildFile (userPathsFileName);
}

void UserContentPaths::readFile (int contentType)
{
    const auto file = getUserPathsFile (contentType);

    if (file == juce::File() || ! file.existsAsFile())
        return;

    const auto root = OutsideXmlReader::readTreeFromFile (file);

    if (! root.hasType (userContentPathsTag))
        return;

    for (const auto& item : root)
    {
        if (! item.hasType (itemTag))
            continue;

        // The id names the source's side files, and the path becomes a folder to list.
        const auto id = item[uuidProperty].toString();
        const auto path = item[pathProperty].toString();

        // A bad item is skipped and the rest still load. As files are written from the registry,
        // the skipped item disappears at the next write. Only absolute paths pass, since a
        // relative one names no definite folder.
        if (! isUuidText (id) || ! path.startsWithChar ('/'))
            continue;

        registry.set (id, { path, item[fileExtensionsProperty].toString(), contentType });
    }
}

void UserContentPaths::shareUserData (UserPathContent& source)
{
    // Hands one kind of user data from the source that changed to all others; takeOver picks the
    // kind. The list is walked when the callback fires, so sources added later are served too.
    // Capturing this is possible because the sources holding the callbacks belong to this object.
    const auto forEveryOther =
        [this] (ContentSource* changed, void (UserPathContent::*takeOver) (const UserPathContent&))
    {
        // The callbacks deliver a plain ContentSource, while the take-over methods need a
        // UserPathContent; anything else is ignored.
        auto* changedSource = dynamic_cast<UserPathContent*> (changed);

        if (changedSource == nullptr)
            return;

        for (const auto& other : sources)
            if (other.get() != changedSource)
                ((*other).*takeOver) (*changedSource);
    };

    source.onUserTagsSaved = [forEveryOther] (ContentSource* s)
    { forEveryOther (s, &UserPathContent::takeUserTagsFrom); };
    source.onPinsChanged = [forEveryOther] (ContentSource* s) { forEveryOther (s, &UserPathContent::takePinnedFrom); };
    source.onFavouritesSaved = [forEveryOther] (ContentSource* s)
    { forEveryOther (s, &UserPathContent::takeFavouritesFrom); };
    source.onAuthorsSaved = [forEveryOther] (ContentSource* s)
    { forEveryOther (s, &UserPathContent::takeAuthorsFrom); };
    source.onDescriptionsSaved = [forEveryOther] (ContentSource* s)
    { forEveryOther (s, &UserPathContent::takeDescriptionsFrom); };
}

void UserContentPaths::takeEverythingFrom (UserPathContent& target, const UserPathContent& other)
{
    // The same five kinds that shareUserData() connects. A new kind has to be added in both
    // places, or new sources would start without it.
    target.takeUserTagsFrom (other);
    target.takePinnedFrom (other);
    target.takeFavouritesFrom (other);
    target.takeAuthorsFrom (other);
    target.takeDescriptionsFrom (other);
}
