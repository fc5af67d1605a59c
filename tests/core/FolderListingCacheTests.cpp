/*
 * Tests look-ups of names in a folder, with and without a Scope, the object whose lifetime marks
 * one action. Each test fills a real temporary folder, asks the static functions, changes the disk
 * and tells the cache through fileAdded or fileRemoved. Without a scope the name look-ups follow
 * the disk at each call. Within one they answer from a listing kept for the action, so a change on
 * disk that is not reported stays unseen there.
 */
#include <gtest/gtest.h>
#include <optional>

#include "core/FolderListingCache.h"
#include "support/TempFolder.h"

using FolderListingCacheTest = TempFolderTest;

TEST_F (FolderListingCacheTest, ANameIsFoundInAnyLettersAndTheActionsOwnChangesKeepTheAnswersTrue)
{
    const auto folder = getFolder();

    // The last two names differ only in case, so the test needs a file system that keeps them as
    // two files.
    for (const auto* name : { "bass.TXPRS", "ÄRGER.txprs", "Pad.txprs", "pad.txprs" })
        ASSERT_TRUE (folder.getChildFile (juce::String::fromUTF8 (name)).replaceWithText ("x"));

    ASSERT_TRUE (folder.getChildFile ("Kit").createDirectory());

    // Without a scope the folder is listed at each look-up; within one, once, and kept by what the action changes.
    for (const auto withinOneAction : { false, true })
    {
        // Left empty, this round runs without a scope. Filled, the scope lasts until the end of
        // the round.
        std::optional<FolderListingCache::Scope> action;

        if (withinOneAction)
            action.emplace();

        const auto label = withinOneAction ? "within one action" : "listed each time";

        for (const auto* name : { "Bass.txprs", "ärger.TXPRS", "PAD.txprs", "kit" })
            EXPECT_TRUE (FolderListingCache::hasNameIgnoringCase (folder, juce::String::fromUTF8 (name)))
                << name << ", " << label;

        // "Bass" lacks the extension, so only whole names match. "arger.txprs" shows that case is
        // ignored but accents are not.
        for (const auto* name : { "Bass", "Lead.txprs", "arger.txprs" })
            EXPECT_FALSE (FolderListingCache::hasNameIgnoringCase (folder, name)) << name << ", " << label;

        // One of two spellings goes: the name is still there in the other.
        const auto pad = folder.getChildFile ("Pad.txprs");
        // The look-ups above have already made the listing in the scoped round, so the deletion
        // must be reported as well as done. "pad.txprs" remains and still answers for the name.
        ASSERT_TRUE (pad.deleteFile());
        FolderListingCache::fileRemoved (pad);
        EXPECT_TRUE (FolderListingCache::hasNameIgnoringCase (folder, "PAD.TXPRS")) << label;

        const auto lead = folder.getChildFile ("Lead.txprs");
        ASSERT_TRUE (lead.replaceWithText ("x"));
        FolderListingCache::fileAdded (lead);
        // Reporting the same file twice must not list it twice.
        FolderListingCache::fileAdded (lead);
        EXPECT_TRUE (FolderListingCache::hasNameIgnoringCase (folder, "LEAD.txprs")) << label;
        // Four files and "Kit" make five; "Pad.txprs" went and "Lead.txprs" came. A doubled entry
        // would give six.
        EXPECT_EQ (FolderListingCache::getNames (folder).size(), 5) << label << ": each name once";

        ASSERT_TRUE (lead.deleteFile());
        FolderListingCache::fileRemoved (lead);
        EXPECT_FALSE (FolderListingCache::hasNameIgnoringCase (folder, "lead.txprs")) << label;

        // Restores the file for the next round. It needs no report, because a scope of this round
        // ends here.
        ASSERT_TRUE (pad.replaceWithText ("x"));
    }
}

TEST_F (FolderListingCacheTest, OnlyARegularFileSpelledExactlySoIsListedAsOneAndOnlyWithinAnAction)
{
    const auto folder = getFolder();
    const auto pad = folder.getChildFile ("Pad.txprs");
    ASSERT_TRUE (pad.replaceWithText ("x"));
    ASSERT_TRUE (folder.getChildFile ("Kit.txprs").createDirectory());
    // "Link.txprs" points to the existing "Pad.txprs", while "Broken.txprs" points to a file that
    // was never made.
    ASSERT_TRUE (pad.createSymbolicLink (folder.getChildFile ("Link.txprs"), true));
    ASSERT_TRUE (folder.getChildFile ("Gone").createSymbolicLink (folder.getChildFile ("Broken.txprs"), true));

    // The file does exist, so outside a scope a false answer does not mean that it is missing.
    EXPECT_FALSE (FolderListingCache::listsRegularFile (folder, "Pad.txprs")) << "outside an action nothing is listed";

    const FolderListingCache::Scope action;

    // Unlike hasNameIgnoringCase, this look-up wants the exact spelling. A link counts by what it
    // leads to, and a folder does not count even when it is named like a file.
    const struct
    {
        const char* name;
        bool isListed;
    } cases[] = {
        { "Pad.txprs", true },  { "pad.txprs", false },    { "Pad.TXPRS", false },  { "Kit.txprs", false },
        { "Link.txprs", true }, { "Broken.txprs", false }, { "Lead.txprs", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (FolderListingCache::listsRegularFile (folder, c.name), c.isListed) << c.name;

    // The action's own changes keep the answers true.
    const auto lead = folder.getChildFile ("Lead.txprs");
    ASSERT_TRUE (lead.replaceWithText ("x"));
    FolderListingCache::fileAdded (lead);
    EXPECT_TRUE (FolderListingCache::listsRegularFile (folder, "Lead.txprs"));

    ASSERT_TRUE (pad.deleteFile());
    FolderListingCache::fileRemoved (pad);
    EXPECT_FALSE (FolderListingCache::listsRegularFile (folder, "Pad.txprs"));
    // "Kit.txprs", "Link.txprs", "Broken.txprs" and "Lead.txprs": the names include folders and
    // links that lead nowhere.
    EXPECT_EQ (FolderListingCache::getNames (folder).size(), 4);
}

TEST_F (FolderListingCacheTest, AnActionOfItsOwnInsideAnotherSeesTheFolderAsItIsNowAndTheOuterListingComesBack)
{
    const auto folder = getFolder();
    const auto pad = folder.getChildFile ("Pad.txprs");
    const auto lead = folder.getChildFile ("Lead.txprs");
    ASSERT_TRUE (pad.replaceWithText ("x"));

    const FolderListingCache::Scope job;
    // This look-up also makes the job's listing, and has to come before the disk changes below.
    EXPECT_TRUE (FolderListingCache::listsRegularFile (folder, "Pad.txprs"));

    // Another process changes the folder during the job; a write inside it checks its items as they are now.
    ASSERT_TRUE (pad.deleteFile());
    // Neither change is reported to the cache, just as one made by another process would not be.
    ASSERT_TRUE (lead.replaceWithText ("x"));

    for (int round = 0; round < 2; ++round)
    {
        // With true the scope starts from a listing of its own and leaves the job's untouched. The
        // second round shows that this works again after the first such scope has ended.
        const FolderListingCache::Scope write (true);
        EXPECT_FALSE (FolderListingCache::listsRegularFile (folder, "Pad.txprs")) << round;
        EXPECT_TRUE (FolderListingCache::listsRegularFile (folder, "Lead.txprs")) << round;

        // A plain scope inside the write must not reach past it to the job's listing, where
        // "Lead.txprs" is missing.
        const FolderListingCache::Scope inner;
        EXPECT_TRUE (FolderListingCache::listsRegularFile (folder, "Lead.txprs")) << "nested in the write";
    }

    // The disk now holds the opposite of both answers: the job keeps the listing from before the
    // change.
    EXPECT_TRUE (FolderListingCache::listsRegularFile (folder, "Pad.txprs")) << "the job's own listing";
    EXPECT_FALSE (FolderListingCache::listsRegularFile (folder, "Lead.txprs")) << "the job's own listing";
}

TEST_F (FolderListingCacheTest, AnEntryIsFoundAsTheFolderSpellsItTheOneSpelledSoFirst)
{
    const auto folder = getFolder();

    for (const auto* name : { "PAD.txprs", "Pad.txprs", "bass.TXPRS", "\xc3\x84RGER.txprs" })
        ASSERT_TRUE (folder.getChildFile (juce::String::fromUTF8 (name)).replaceWithText ("x"));

    // An exact spelling wins over one that differs in case, as the two "Pad" rows show. The
    // trailing space in "bass.TXPRS " is not trimmed, so nothing matches.
    const struct
    {
        const char* sought;
        const char* found; // as the folder spells it; empty: none
    } cases[] = {
        { "Pad.txprs", "Pad.txprs" },
        { "PAD.txprs", "PAD.txprs" },
        { "Bass.txprs", "bass.TXPRS" },
        { "Lead.txprs", "" },
        { "bass", "" },
        { "bass.TXPRS ", "" },
        { "\xc3\xa4rger.txprs", "\xc3\x84RGER.txprs" },
    };

    // Without a scope each entry is compared as the folder lists it; within one, the action's listing is searched.
    for (const auto withinOneAction : { false, true })
    {
        std::optional<FolderListingCache::Scope> action;

        if (withinOneAction)
            action.emplace();

        for (const auto& c : cases)
            EXPECT_EQ (FolderListingCache::findNameIgnoringCase (folder, juce::String::fromUTF8 (c.sought)),
                       juce::String::fromUTF8 (c.found))
                << c.sought << (withinOneAction ? ", within one action" : ", listed each time");
    }

    // "pad.txprs" is neither spelling: one of the others, whichever the folder lists first.
    EXPECT_TRUE (FolderListingCache::findNameIgnoringCase (folder, "pad.txprs").equalsIgnoreCase ("pad.txprs"));
    // A folder that does not exist gives the same empty string as a name that is not found.
    EXPECT_EQ (FolderListingCache::findNameIgnoringCase (folder.getChildFile ("none"), "Pad.txprs"), juce::String());
}
