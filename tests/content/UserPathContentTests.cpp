/*
 * Exercises UserPathContent on a real folder tree built afresh in a temporary directory, so
 * listing, searching, loading and saving go through actual files. The fixture keeps the library
 * folder and the settings folder side by side, and sources built by makeSource share one host and
 * one recording owner. Tests change a source, often pump the message loop, then check the item
 * list, the strings the owner recorded, or the side files named after the source id in settings.
 * Persistence is proved by destroying a source or using a second one with the same id. Where order
 * is not under test, names are sorted first.
 */
#include <gtest/gtest.h>

#include "content/SampleDesc.h"
#include "content/UserPathContent.h"
#include "core/FileUpdateLock.h"
#include "support/MessageLoop.h"
#include "support/TempFolder.h"
#include "support/TestContentHost.h"

namespace
{
const juce::String sourceId { "0f8fad5b-d9cb-469f-a165-70867728950e" };
// Lower case on purpose: the fixture's "a.WAV" is listed only if extensions are compared without
// regard to case.
const juce::StringArray wavPatterns { ".wav", ".aiff", ".aif" };

// Turns each call from the source into one line of text, so a test can compare a whole call, or
// the lack of one, with a plain string.
struct RecordingOwner : public UserPathContent::Owner
{
    bool relocateUserPath (const juce::String& id, const juce::File& folder) override
    {
        relocations.add (id + " -> " + folder.getFullPathName());
        // The request is recorded before it is answered, so refused relocations count in the list
        // as well.
        return acceptsRelocation;
    }

    void loadSampleWithAutoLoad (int slot, const ItemAttributes& attributes, const SampleDesc& desc) override
    {
        loads.add (juce::String (slot) + " " + attributes.location + " [" + desc.location + "]");
    }

    bool acceptsRelocation = true;
    juce::StringArray relocations, loads;
};

class UserPathContentTests : public TempFolderTest
{
protected:
    UserPathContentTests()
    {
        settings.createDirectory();
        root.createDirectory();
        // "b.txt" is the counterexample here: it sits beside a matching file but has none of the
        // accepted extensions, so it must stay out of listings.
        root.getChildFile ("a.WAV").replaceWithText ("a");
        root.getChildFile ("b.txt").replaceWithText ("b");
        root.getChildFile ("Kicks/kick1.wav").create();
        root.getChildFile ("Kicks/Kick2.aif").create();
        root.getChildFile ("Kicks/snare.wav").create();
        // An empty directory whose name matches the search text "kick". A search or load that
        // confused folders with samples would pick it up.
        root.getChildFile ("Kicks/kick").createDirectory();
    }

    // Rebuilds before returning, so callers can read items at once. The source keeps using the
    // fixture's owner, as later changes to acceptsRelocation affect it; the owner must therefore
    // outlive the source.
    std::unique_ptr<UserPathContent> makeSource (const juce::File& folder)
    {
        auto source = std::make_unique<UserPathContent> (host, owner, sourceId, folder, 1, wavPatterns);
        source->rebuildItems (true);
        return source;
    }

    static juce::StringArray namesOf (const juce::Array<ContentItem*>& items)
    {
        juce::StringArray names;

        for (const auto* item : items)
            names.add (item->name);

        // Sorting ignores case, which puts "Kicks/kick1.wav" before "Kicks/Kick2.aif"; expected
        // lists must be written in that order.
        names.sort (true);
        return names;
    }

    // Must stay declared before host, which is constructed from it: members are initialised in
    // declaration order.
    juce::File settings { getFolder().getChildFile ("settings") };
    juce::File root { getFolder().getChildFile ("Library") };
    TestContentHost host { settings };
    RecordingOwner owner;
};
} // namespace

TEST_F (UserPathContentTests, ListsMatchingFilesAndFoldersIgnoringExtensionCase)
{
    auto source = makeSource (root);

    EXPECT_EQ (namesOf (source->getItems()), juce::StringArray ({ "a.WAV", "Kicks" }));
    EXPECT_EQ (source->findItem ("Kicks")->kind, ContentItem::Kind::subFolder);

    // Unlike getItems, which shows one level, the names reach into subfolders and leave the
    // folders themselves out. "Kicks" and the empty "Kicks/kick" are therefore absent.
    auto keys = source->getItemNames();
    keys.sort (true);
    EXPECT_EQ (keys, juce::StringArray ({ "a.WAV", "Kicks/kick1.wav", "Kicks/Kick2.aif", "Kicks/snare.wav" }));
    EXPECT_EQ (source->getDisplayName(), "Library");
    EXPECT_EQ (source->getState()["curDir"].toString(), ".");
}

TEST_F (UserPathContentTests, StepsIntoSubFoldersAndSearchesBelowTheCurrentOne)
{
    auto source = makeSource (root);
    source->openSubfolder ("Kicks");
    source->rebuildItems (false);

    const auto items = source->getItems();
    ASSERT_FALSE (items.isEmpty());
    EXPECT_EQ (items.getFirst()->name, "[..]");
    EXPECT_EQ (items.getFirst()->kind, ContentItem::Kind::parentLink);
    // Names stay relative to the root folder even while a subfolder is open, so they can be used
    // as keys from anywhere in the tree.
    EXPECT_TRUE (namesOf (items).contains ("Kicks/kick1.wav"));
    EXPECT_EQ (source->getState()["curDir"].toString(), "Kicks");

    // The text is matched against the file name, not the relative path: "Kicks/snare.wav" contains
    // "kick" in its folder part and still must not be found.
    const auto found = source->findItems ({}, "kick", false, false);
    EXPECT_EQ (namesOf (found), juce::StringArray ({ "Kicks/kick1.wav", "Kicks/Kick2.aif" }));
    EXPECT_TRUE (source->ownsItem (found.getFirst()));
    EXPECT_NE (source->findItem ("kicks/kick1.WAV"), nullptr);

    // The parent link and a folder must be refused without reaching the owner, which the empty
    // load list confirms.
    EXPECT_FALSE (source->loadItem ("[..]"));
    EXPECT_FALSE (source->loadItem ("Kicks/kick"));
    EXPECT_TRUE (owner.loads.isEmpty());
    EXPECT_TRUE (source->loadItem ("Kicks/kick1.wav"));
    // The recorded line reads as slot -1, the full path, then an empty description location
    // between the brackets.
    EXPECT_EQ (owner.loads,
               juce::StringArray ("-1 " + root.getChildFile ("Kicks/kick1.wav").getFullPathName() + " []"));
}

TEST_F (UserPathContentTests, ASearchStopsAtTheResultLimit)
{
    const auto many = root.getChildFile ("Many");

    // Creates 20 more matches than the limit, so the result count can come only from the cap and
    // not from running out of files.
    for (int i = 0; i < UserPathContent::maxSearchResults + 20; ++i)
        many.getChildFile ("hit" + juce::String (i) + ".wav").create();

    auto source = makeSource (root);
    EXPECT_EQ (source->findItems ({}, "hit", false, false).size(), UserPathContent::maxSearchResults);
}

TEST_F (UserPathContentTests, AHostProjectCannotPointTheBrowserOutsideTheFolder)
{
    auto source = makeSource (root);

    // "Kicks/../../settings" climbs from Library/Kicks to the temporary folder and down into
    // settings, which exists. Checking that the target exists is not enough; it has to lie below
    // the root.
    for (const auto* curDir : { "../..", "/etc", "~", "Kicks/../../settings" })
    {
        auto state = source->getState();
        state.setProperty ("curDir", curDir, nullptr);
        source->setState (state);
        EXPECT_EQ (source->getCurrentFolder(), root) << curDir;
    }

    // The counterpart to the loop: a valid relative folder is accepted, which shows that the
    // refusals above are not due to curDir being ignored.
    auto state = source->getState();
    state.setProperty ("curDir", "Kicks", nullptr);
    source->setState (state);
    EXPECT_EQ (source->getCurrentFolder(), root.getChildFile ("Kicks"));
}

TEST_F (UserPathContentTests, TagsAuthorsAndDescriptionsPersist)
{
    {
        // The inner scope destroys this source, so the values checked later are read by one that
        // never had them set.
        auto source = makeSource (root);
        ASSERT_TRUE (source->setItemTags ("a.WAV", { "Punchy" }));
        ASSERT_TRUE (source->setItemAuthor ("a.WAV", "Ann"));
        ASSERT_TRUE (source->setItemDescription ("a.WAV", "A hit"));
        MessageLoop::pump();
    }

    EXPECT_TRUE (settings.getChildFile (sourceId + ".tagging").existsAsFile());
    EXPECT_TRUE (settings.getChildFile (sourceId + ".author").existsAsFile());
    EXPECT_TRUE (settings.getChildFile (sourceId + ".desc").existsAsFile());

    auto source = makeSource (root);
    source->rebuildItems (true);
    const auto* item = source->findItem ("a.WAV");
    ASSERT_NE (item, nullptr);
    EXPECT_EQ (item->attributes.tags, juce::StringArray ("Punchy"));
    EXPECT_EQ (item->attributes.author, "Ann");
    EXPECT_EQ (item->attributes.desc, "A hit");
    EXPECT_EQ (source->getUserTags (root.getChildFile ("a.WAV")), juce::StringArray ("Punchy"));
    // Same file name, but one level above the root. Lookup by file depends on its place below the
    // root, not on its name alone, and setting an author out there reports failure.
    EXPECT_TRUE (source->getUserTags (getFolder().getChildFile ("a.WAV")).isEmpty());
    EXPECT_FALSE (source->setUserAuthor (getFolder().getChildFile ("elsewhere.wav"), "x"));
}

TEST_F (UserPathContentTests, SideFilesInTheFolderAreUsedButNeverDeleted)
{
    const auto folderTagging = root.getChildFile (".tagging");
    // The lambda is called on the spot to build the one-entry map, which is then stored in the
    // same XML form that tagsToTree gives for saved tags.
    folderTagging.replaceWithText (UserPathContent::tagsToTree (
                                       []
                                       {
                                           juce::StringPairArray p;
                                           p.set ("a.WAV", "Shipped");
                                           return p;
                                       }())
                                       .toXmlString());

    // Created only after the folder's own tagging file is in place, so the first rebuild can
    // already pick up "Shipped".
    auto source = makeSource (root);
    EXPECT_EQ (source->findItem ("a.WAV")->attributes.tags, juce::StringArray ("Shipped"));

    auto* item = source->findItem ("a.WAV");
    source->setItemFavourite (*item, true);
    source->setItemAuthor ("a.WAV", "Ann");
    MessageLoop::pump();
    EXPECT_TRUE (settings.getChildFile (sourceId + ".favorites").existsAsFile());
    EXPECT_TRUE (settings.getChildFile (sourceId + ".author").existsAsFile());

    source->deleteUserDataFiles();
    EXPECT_TRUE (folderTagging.existsAsFile()) << "the library's own file stays";
    EXPECT_FALSE (settings.getChildFile (sourceId + ".favorites").exists());
    EXPECT_FALSE (settings.getChildFile (sourceId + ".author").exists());

    // A change made after the deletion must not bring a side file back, either when the source is
    // destroyed or when remaining messages run.
    source->setItemAuthor ("a.WAV", "Bob");
    source.reset();
    MessageLoop::pump();

    // The lock files stay: another instance may hold one.
    for (const auto& left : settings.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
        EXPECT_TRUE (left.getFileName().startsWith ("." + sourceId) && left.getFileName().endsWith (".lock"))
            << left.getFileName();
}

TEST_F (UserPathContentTests, AMissingFolderIsUnavailableUntilRemapped)
{
    const auto missing = getFolder().getChildFile ("Gone");
    auto source = makeSource (missing);

    EXPECT_FALSE (source->isAvailable());
    EXPECT_FALSE (source->canReload());
    juce::PopupMenu menu;
    source->onSourceMenu (menu);
    EXPECT_EQ (menu.getNumItems(), 1);

    // The first two attempts name folders that do not exist and are refused without asking the
    // owner. The third names a real folder and is refused by the owner, leaving the root
    // unchanged.
    EXPECT_FALSE (source->remapTo (missing));
    EXPECT_FALSE (source->remapTo (getFolder().getChildFile ("AlsoGone")));
    owner.acceptsRelocation = false;
    EXPECT_FALSE (source->remapTo (root));
    EXPECT_EQ (source->getRootFolder(), missing);

    owner.acceptsRelocation = true;
    bool moved = false;
    source->onLocationChanged = [&moved] { moved = true; };
    ASSERT_TRUE (source->remapTo (root));
    EXPECT_TRUE (moved);
    // One refused and one accepted request; the two attempts with missing folders left no entry.
    EXPECT_EQ (owner.relocations.size(), 2);
    // The new folder's items may arrive after remapTo has returned, so the loop is pumped until
    // one shows up.
    EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return source->findItem ("a.WAV") != nullptr; }));
    EXPECT_EQ (source->getDisplayName(), "Library");
}

TEST_F (UserPathContentTests, AnInactiveFolderListsOnlyExistingFilesWithUserData)
{
    auto source = makeSource (root);
    source->setItemTags ("a.WAV", { "Punchy" });
    source->setItemTags ("Kicks/snare.wav", { "Snare" });
    MessageLoop::pump();
    // Deleted after tagging, which leaves three cases: "a.WAV" has a tag and a file,
    // "Kicks/snare.wav" has only a tag, and "Kicks/kick1.wav" has only a file. Just the first may
    // be listed.
    root.getChildFile ("Kicks/snare.wav").deleteFile();

    source->setActive (false);
    source->rebuildItems (true);

    EXPECT_EQ (namesOf (source->getItems()), juce::StringArray ("a.WAV"));
    EXPECT_TRUE (source->getAllTags().contains ("Punchy"));
}

TEST_F (UserPathContentTests, ArchiveTreesRoundTrip)
{
    juce::StringPairArray authors;
    authors.set ("b/x.wav", "Bob");
    authors.set ("a.wav", "Ann");

    juce::StringPairArray back;
    UserPathContent::authorsFromXml (UserPathContent::authorsToTree (authors).toXmlString(), back);
    EXPECT_EQ (back, authors);

    juce::StringPairArray none;
    // Author data read as tags must yield nothing, so the reader has to tell the kinds of tree
    // apart rather than accept any list of pairs.
    UserPathContent::tagsFromXml (UserPathContent::authorsToTree (authors).toXmlString(), none);
    EXPECT_EQ (none.size(), 0);
}

TEST_F (UserPathContentTests, WhatAnotherInstanceSetShowsAtTheNextRebuild)
{
    auto mine = makeSource (root);
    // Both sources are built before anything is set, so the first one holds items without user
    // data until its own rebuild.
    auto theirs = makeSource (root);

    ASSERT_TRUE (theirs->setItemAuthor ("a.WAV", "Ann"));
    ASSERT_TRUE (theirs->setItemDescription ("a.WAV", "Round"));
    ASSERT_TRUE (theirs->setItemTags ("a.WAV", { "Warm" }));
    theirs->setItemFavourite (*theirs->findItem ("a.WAV"), true);
    MessageLoop::pump();

    mine->rebuildItems (false);
    const auto* item = mine->findItem ("a.WAV");
    ASSERT_NE (item, nullptr);
    EXPECT_EQ (item->attributes.author, "Ann");
    EXPECT_EQ (item->attributes.desc, "Round");
    EXPECT_EQ (item->attributes.tags, juce::StringArray ("Warm"));
    EXPECT_TRUE (item->favourite);
}

TEST_F (UserPathContentTests, AuthorsAndDescriptionsThatCannotBeWrittenAreToldOnceAndWrittenAtTheEnd)
{
    auto source = makeSource (root);
    juce::StringArray told;
    source->onUserDataNotSaved =
        [&told] (ContentSource*, UserDataKind what, const juce::StringArray&, const WriteProblem& problem)
    { told.add ((what == UserDataKind::authors ? "authors: " : "descriptions: ") + problem.describe()); };

    {
        // Another instance holds both files.
        const FileUpdateLock authorsHeld (settings.getChildFile (sourceId + ".author"));
        // Both locks last until the end of this block, so saving cannot succeed while the test
        // waits for the two reports.
        const FileUpdateLock descriptionsHeld (settings.getChildFile (sourceId + ".desc"));
        ASSERT_TRUE (source->findItem ("a.WAV")->setAuthor ("Ann"));
        ASSERT_TRUE (source->findItem ("a.WAV")->setDescription ("Round"));
        ASSERT_TRUE (MessageLoop::pumpUntil ([&told] { return told.size() == 2; }, 10000))
            << told.joinIntoString ("\n");
    }

    // The two reports may come in either order.
    told.sort (true);
    const auto busy = [] (const juce::String& name)
    { return "Another instance of the plug-in kept \"" + sourceId + name + "\" locked for more than 2 seconds."; };
    EXPECT_EQ (told, juce::StringArray ("authors: " + busy (".author"), "descriptions: " + busy (".desc")));
    EXPECT_EQ (source->findItem ("a.WAV")->attributes.author, "Ann") << "kept";

    // The locks are released by now, and destroying the source must write the values still held in
    // memory. The files are read straight afterwards, with no pumping in between.
    source.reset();
    EXPECT_TRUE (settings.getChildFile (sourceId + ".author").loadFileAsString().contains ("Ann"));
    EXPECT_TRUE (settings.getChildFile (sourceId + ".desc").loadFileAsString().contains ("Round"));
}
