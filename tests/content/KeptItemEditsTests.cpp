/*
 * Tests edits of item attributes that are kept until they can be applied to a file. An edit is
 * given as the attributes before and after, and what differs between them is replayed by applyTo
 * on whatever the file holds by then. Edits carry times, so sets kept by several instances can be
 * merged and replayed in the order they were made. They travel between instances as XML, which
 * fromXml checks and takes or refuses as a whole. Renames and ends of a name are kept alongside
 * and also act on edits that are read later.
 */
#include <gtest/gtest.h>

#include "content/KeptItemEdits.h"
#include "support/JucePrinters.h"

namespace
{
// Fields left at their defaults are equal in the before and after of an edit, so they do not count
// as changed.
ItemAttributes withTags (const juce::StringArray& tags, const juce::String& author = "Ann",
                         const juce::String& description = {})
{
    return { tags, author, description, {} };
}
} // namespace

TEST (KeptItemEdits, EditsApplyInOrderToWhatTheFileHoldsAndAValueSetBackIsTheLastEdit)
{
    const struct
    {
        const char* label;
        // The before of a later pair may differ from the after of the earlier one, where something
        // written by another instance was read in between.
        std::vector<std::pair<ItemAttributes, ItemAttributes>> edits; // before and after, as the user made them
        ItemAttributes onDisk, expected;
    } cases[] = {
        { "a tag taken back is removed, whoever gave it meanwhile",
          { { withTags ({ "Bass" }), withTags ({ "Bass", "Road" }) },
            { withTags ({ "Bass", "Road" }), withTags ({ "Bass" }) } },
          withTags ({ "Bass", "Road" }),
          withTags ({ "Bass" }) },
        { "a tag removed and given again is there",
          { { withTags ({ "Bass", "Road" }), withTags ({ "Bass" }) },
            { withTags ({ "Bass" }), withTags ({ "Bass", "Road" }) } },
          withTags ({ "Bass", "Live" }),
          withTags ({ "Bass", "Live", "Road" }) },
        { "tags of the joined edits not touched last keep their own last action",
          { { withTags ({ "Bass" }), withTags ({ "Road" }) },
            { withTags ({ "Road" }), withTags ({ "Road", "Live" }) } },
          withTags ({ "Bass", "Warm" }),
          withTags ({ "Warm", "Road", "Live" }) },
        { "an edit after another instance's tag was read keeps both edits",
          { { withTags ({ "Bass" }), withTags ({ "Bass", "Road" }) },
            { withTags ({ "Bass", "Live", "Road" }), withTags ({ "Bass", "Road" }) } },
          withTags ({ "Bass", "Live" }),
          withTags ({ "Bass", "Road" }) },
        { "an author set back gives that author",
          { { withTags ({}, "Ann"), withTags ({}, "Bob") }, { withTags ({}, "Bob"), withTags ({}, "Ann") } },
          withTags ({}, "Cid"),
          withTags ({}, "Ann") },
        { "an author set back after another instance's description was read gives that author",
          { { withTags ({}, "Ann", "Old"), withTags ({}, "Bob", "Old") },
            { withTags ({}, "Bob", "Theirs"), withTags ({}, "Ann", "Theirs") } },
          withTags ({}, "Cid", "Theirs"),
          withTags ({}, "Ann", "Theirs") },
        { "the author set back leaves the description edit of the same step",
          { { withTags ({}, "Ann", "Old"), withTags ({}, "Bob", "Old") },
            { withTags ({}, "Bob", "Old"), withTags ({}, "Ann", "New") } },
          withTags ({}, "Cid", "Old"),
          withTags ({}, "Ann", "New") },
    };

    for (const auto& c : cases)
    {
        KeptItemEdits kept;

        // No time is given here, so the order of the calls has to decide.
        for (const auto& [before, after] : c.edits)
            kept.add ("Mine", before, after);

        EXPECT_FALSE (kept.isEmpty()) << c.label;
        const auto result = kept.applyTo ("Mine", c.onDisk);
        EXPECT_EQ (result.tags, c.expected.tags) << c.label;
        EXPECT_EQ (result.author, c.expected.author) << c.label;
        EXPECT_EQ (result.desc, c.expected.desc) << c.label;

        // Kept in a file and read by the next one, the edits apply as they did.
        KeptItemEdits next;
        juce::String error;
        // The second half of the test goes through text, so the kept form must hold the order of
        // the edits and removals as well as additions.
        ASSERT_TRUE (KeptItemEdits::fromXml (*juce::parseXML (kept.toXml()->toString()), next, error)) << c.label;
        const auto reread = next.applyTo ("Mine", c.onDisk);
        EXPECT_EQ (reread.tags, result.tags) << c.label << ", read back";
        EXPECT_EQ (reread.author, result.author) << c.label << ", read back";
        EXPECT_EQ (reread.desc, result.desc) << c.label << ", read back";
    }
}

TEST (KeptItemEdits, AValueSetBackGoesAfterAnOlderEditKeptElsewhereAndBeforeANewerOne)
{
    const struct
    {
        const char* label;
        // Falls between the two own edits, at 1000 and 2000, or after both.
        juce::int64 keptMs; // the edit another instance kept
        const char* expectedAuthor;
        juce::StringArray expectedTags;
    } cases[] = {
        { "the kept edit is older than the setting back", 1500, "Ann", { "Bass" } },
        { "the kept edit is newer than the setting back", 2500, "Zed", { "Bass", "Road" } },
    };

    for (const auto& c : cases)
    {
        KeptItemEdits own, elsewhere;
        own.add ("Mine", withTags ({ "Bass" }, "Ann"), withTags ({ "Bass", "Road" }, "Bob"), 1000);
        // Sets both values back to what they were at 1000. This has to remain an edit of its own
        // time: against a kept edit of 1500 it wins and gives Ann without Road, against one of
        // 2500 it loses and gives Zed with Road.
        own.add ("Mine", withTags ({ "Bass", "Road" }, "Bob"), withTags ({ "Bass" }, "Ann"), 2000);
        elsewhere.add ("Mine", withTags ({ "Bass" }, "Ann"), withTags ({ "Bass", "Road" }, "Zed"), c.keptMs);

        own.merge (elsewhere);
        const auto result = own.applyTo ("Mine", withTags ({ "Bass" }, "Ann"));
        EXPECT_EQ (result.author, juce::String (c.expectedAuthor)) << c.label;
        EXPECT_EQ (result.tags, c.expectedTags) << c.label;
    }
}

TEST (KeptItemEdits, AnEditMadeAfterTheClockWasSetBackStaysAfterTheEarlierOne)
{
    KeptItemEdits own, elsewhere;
    own.add ("Mine", withTags ({}, "Ann"), withTags ({}, "Bob", "Old"), 5000);
    // Its stated time is earlier than the edit it follows, which was made at 5000. If 1000 were
    // used for sorting, the edit of 3000 from elsewhere would come last and the description would
    // be "Theirs". Staying after 5000 gives "New".
    own.add ("Mine", withTags ({}, "Bob", "Old"), withTags ({}, "Bob", "New"), 1000); // the clock went back
    elsewhere.add ("Mine", withTags ({}, "Ann", "Old"), withTags ({}, "Ann", "Theirs"), 3000);

    own.merge (elsewhere);
    EXPECT_EQ (own.applyTo ("Mine", withTags ({}, "Ann", "Old")).desc, "New");
}

TEST (KeptItemEdits, AnEditMadeAfterOneKeptByAClockThatWasAheadWasReadStaysAfterItWhenBothAreReadAgain)
{
    // Kept by a process whose clock was a little ahead: every edit of this process is dated after it once it is read,
    // until the clock passes it, which the test waits for at its end.
    const auto aheadMs = juce::Time::currentTimeMillis() + 200;
    KeptItemEdits elsewhere;
    elsewhere.add ("Mine", withTags ({}, "Ann"), withTags ({}, "Zed"), aheadMs);
    const auto keptElsewhere = elsewhere.toXml()->toString();

    KeptItemEdits read;
    juce::String error;
    // This reading is what makes later edits take a later date. The set "own" below is a separate
    // object that is never given "read", so the latest time seen has to be shared by the whole
    // process.
    ASSERT_TRUE (KeptItemEdits::fromXml (*juce::parseXML (keptElsewhere), read, error)) << error;

    // The user's edit, made once that one was read, is kept too; a while later both are read again.
    KeptItemEdits own;
    // Made without a time, so it takes the current one, moved past aheadMs. With the plain clock
    // it would be dated up to 200 ms before the edit it follows, and the merge would give Zed.
    own.add ("Mine", withTags ({}, "Zed"), withTags ({}, "Bob"));
    const auto keptHere = own.toXml()->toString();
    juce::Thread::sleep (10);

    KeptItemEdits again, readElsewhere;
    ASSERT_TRUE (KeptItemEdits::fromXml (*juce::parseXML (keptHere), again, error)) << error;
    ASSERT_TRUE (KeptItemEdits::fromXml (*juce::parseXML (keptElsewhere), readElsewhere, error)) << error;
    again.merge (readElsewhere);

    EXPECT_EQ (again.applyTo ("Mine", withTags ({}, "Ann")).author, "Bob");

    // Edits made by tests that run after this one would otherwise still be dated ahead of the
    // clock.
    while (juce::Time::currentTimeMillis() <= aheadMs + 1)
        juce::Thread::sleep (10);
}

TEST (KeptItemEdits, EditsKeptByAnInstanceThatClosedGoBeforeOwnOnesAndWhatIsNoEditIsPassedOver)
{
    KeptItemEdits closed;
    // One call changes three fields at once: a tag is added, the author is cleared and the
    // description is replaced.
    closed.add ("Mine", withTags ({ "Bass" }, "Ann", "Old"), withTags ({ "Bass", "Road trip" }, "", "New"), 1000);

    auto xml = closed.toXml();
    auto* unknown = xml->createNewChildElement ("Item");
    unknown->setAttribute ("name", "Other");
    // An edit of a field that is not known is passed over without an error, and an item left with
    // no edits is not listed.
    unknown->createNewChildElement ("Edit")->setAttribute ("field", "colour");

    KeptItemEdits own, read;
    own.add ("Mine", withTags ({}, "", "New"), withTags ({}, "Bob", "New"), 2000);
    juce::String error;
    ASSERT_TRUE (KeptItemEdits::fromXml (*juce::parseXML (xml->toString()), read, error)) << error;
    // The merge goes from the newer set to the older one, yet the order of the times holds: the
    // author is cleared at 1000 and set to Bob at 2000, so Bob remains.
    own.merge (read);

    EXPECT_EQ (own.getItemNames(), juce::StringArray ("Mine"));
    const auto result = own.applyTo ("Mine", withTags ({ "Bass", "Live" }, "Ann", "Old"));
    // Live was in the file but in no edit, so it stays.
    EXPECT_EQ (result.tags, juce::StringArray ({ "Bass", "Live", "Road trip" }));
    EXPECT_EQ (result.author, "Bob");
    EXPECT_EQ (result.desc, "New");
}

TEST (KeptItemEdits, EditsOfSeveralInstancesApplyInTheOrderTheyWereMadeAndAContinuedEditTakesItsLaterTime)
{
    const struct
    {
        const char* label;
        juce::int64 ownMs, keptMs, continuedMs; // continuedMs: the own edit continued then; 0: not continued
        const char* expected;
    } cases[] = {
        { "the kept edit is the newer", 1000, 2000, 0, "Zed" },
        { "the own edit is the newer", 2000, 1000, 0, "Bob" },
        { "the own edit continued after the kept one", 1000, 2000, 3000, "Cid" },
        { "a kept edit of no time is older than any", 1000, 0, 0, "Bob" },
        { "of edits made at the same time, the kept one goes first", 1000, 1000, 0, "Bob" },
    };

    for (const auto& c : cases)
    {
        KeptItemEdits own, closed, read;
        own.add ("Mine", withTags ({}, "Ann"), withTags ({}, "Bob"), c.ownMs);

        // Continues the own edit of the same field, which then counts from the later time. With
        // 1000, 2000 and 3000 the result is Cid; had it stayed at 1000, Zed would win.
        if (c.continuedMs != 0)
            own.add ("Mine", withTags ({}, "Bob"), withTags ({}, "Cid"), c.continuedMs);

        closed.add ("Mine", withTags ({}, "Ann"), withTags ({}, "Zed"), c.keptMs);
        auto xml = closed.toXml();

        // An edit without a time attribute has to be readable, and sorts before any that has one.
        if (c.keptMs == 0)
            for (auto* item : xml->getChildIterator())
                for (auto* edit : item->getChildIterator())
                    edit->removeAttribute ("time");

        juce::String error;
        ASSERT_TRUE (KeptItemEdits::fromXml (*juce::parseXML (xml->toString()), read, error)) << c.label;
        // Equal times do not make the result a matter of chance: what is merged in goes before
        // what was there, so the own edit has the last word.
        own.merge (read);
        EXPECT_EQ (own.applyTo ("Mine", withTags ({}, "Ann")).author, juce::String (c.expected)) << c.label;
    }
}

TEST (KeptItemEdits, AFileWithANameNoFileCanHaveOrAValueBeyondATypedOnesLimitIsRefusedWhole)
{
    // The limits come from ItemAttributes, so the cases sit exactly at the limit and one character
    // beyond it.
    const juce::String longest (juce::String::repeatedString ("x", ItemAttributes::maxAuthorLength)),
        longestDescription (juce::String::repeatedString ("x", ItemAttributes::maxDescriptionLength));

    const struct
    {
        const char* label;
        juce::String name;
        ItemAttributes after;
        // The start of the message that is expected, which lets a case leave out the rest of a
        // long one.
        juce::String found; // empty: read
    } cases[] = {
        { "a name up out of the folder", "../Outside", withTags ({}, "Bob"),
          "a name that leads out of its folder (\"../Outside\")" },
        { "a name into a sub-folder", "a/b", withTags ({}, "Bob"), "a name that leads out of its folder" },
        { "a name with a backslash", "a\\b", withTags ({}, "Bob"), "a name that leads out of its folder" },
        { "the folder's parent", "..", withTags ({}, "Bob"), "a name that leads out of its folder" },
        { "an absolute path", "/tmp/Elsewhere", withTags ({}, "Bob"), "a name that leads out of its folder" },
        { "a name with a control character", "Be\x01ta", withTags ({}, "Bob"),
          "a name with a control character (\"Be[U+0001]ta\")" },
        { "an empty name", "", withTags ({}, "Bob"), "an item without a name" },
        { "a name longer than a file name", juce::String::repeatedString ("x", 256), withTags ({}, "Bob"),
          "a name longer than a file name can be" },
        { "an author one character too long", "Other", withTags ({}, longest + "x"), "an author longer than 64" },
        { "a description one character too long", "Other", withTags ({}, "Ann", longestDescription + "x"),
          "a description longer than 1024" },
        { "the longest author and description", "Other", withTags ({}, longest, longestDescription), {} },
        { "a tag holding the separator of a list", "Other", withTags ({ "Rock|Pop" }),
          "a tag (\"Rock|Pop\") that holds \"|\"" },
        { "a tag with a control character", "Other", withTags ({ "Bell\x07" }),
          "a tag (\"Bell[U+0007]\") that holds a control character" },
        { "an empty tag", "Other", withTags ({ "" }), "a tag (\"\") that is empty" },
        { "a tag longer than a typed one, told cut short", "Other",
          withTags ({ juce::String::repeatedString ("t", 1025) }),
          "a tag (\"" + juce::String::repeatedString ("t", 99) +
              "...\") that is longer than 1024 characters in its "
              "changes to \"Other\"" },
        { "an author over two lines", "Other", withTags ({}, "Line1\nLine2"),
          "an author with a control character (\"Line1[U+000A]Line2\")" },
        { "a description with a control character", "Other", withTags ({}, "Ann", "Ring\x07"),
          "a description with a control character" },
        { "a description with a carriage return", "Other", withTags ({}, "Ann", "One\rTwo"),
          "a description with a control character" },
        { "a description over lines, as its field makes them, and tags a user types",
          "Other",
          withTags ({ "80's", "Drum'n'Bass" }, "Ann", "One\nTwo"),
          {} },
        { "names the product lists though nobody types them", ".hidden", withTags ({}, "Bob"), {} },
        { "a name starting with a tilde", "~Mine", withTags ({}, "Bob"), {} },
    };

    for (const auto& c : cases)
    {
        KeptItemEdits closed;
        // A valid edit ahead of the one under test. If fromXml took edits as it went, "Mine" would
        // be left behind after a refusal.
        closed.add ("Mine", withTags ({}, "Ann"), withTags ({}, "Bob"));
        // Adding does not check names or values; that happens when the kept edits are read.
        closed.add (c.name, withTags ({}, "Ann"), c.after);

        KeptItemEdits read;
        read.add ("Own", withTags ({}, "Ann"), withTags ({}, "Cid"));
        juce::String found;
        // The element is passed on directly, without going through text, so control characters
        // arrive just as they were set.
        EXPECT_EQ (KeptItemEdits::fromXml (*closed.toXml(), read, found), c.found.isEmpty()) << c.label;
        EXPECT_TRUE (found.startsWith (c.found)) << c.label << ": " << found;

        // Refused whole: nothing of it is taken, and what was there stays.
        const auto expectedNames = c.found.isEmpty() ? closed.getItemNames() : juce::StringArray ("Own");
        EXPECT_EQ (read.getItemNames(), expectedNames) << c.label;
    }
}

TEST (KeptItemEdits, ARenameMovesTheEditsMadeBeforeItAlsoWhenReadLater)
{
    KeptItemEdits renames;
    // A rename is kept with its time, apart from any edit, so it can be read back and act on edits
    // that turn up afterwards.
    renames.keepRename ("zzz", "Renamed", 2000);

    KeptItemEdits read;
    juce::String error;
    ASSERT_TRUE (KeptItemEdits::fromXml (*juce::parseXML (renames.toXml()->toString()), read, error)) << error;

    // Edits of the old name made before the rename, read after it, and one of a new preset of the old name made after.
    KeptItemEdits elsewhere;
    elsewhere.add ("zzz", withTags ({}, "Ann"), withTags ({}, "Mallory"), 1000);
    elsewhere.add ("Other", withTags ({}, "Ann"), withTags ({}, "Mallory"), 1000);
    elsewhere.add ("zzz", withTags ({}, "Ann", "Old"), withTags ({}, "Ann", "New"), 3000);
    // Unlike a plain merge, mergeLater first lets the incoming edits follow the renames already
    // held. The edit of "zzz" from 1000 is older than the rename at 2000 and moves to "Renamed";
    // the one from 3000 belongs to a new item and stays under "zzz". "Other" is not touched by the
    // rename.
    read.mergeLater (std::move (elsewhere));

    EXPECT_EQ (read.getItemNames(), juce::StringArray ({ "Other", "Renamed", "zzz" }));
    EXPECT_EQ (read.applyTo ("Renamed", withTags ({}, "Ann")).author, "Mallory");
    // The author edit left with the rename, so the new "zzz" keeps Ann and gets the new
    // description alone.
    EXPECT_EQ (read.applyTo ("zzz", withTags ({}, "Ann", "Old")).author, "Ann");
    EXPECT_EQ (read.applyTo ("zzz", withTags ({}, "Ann", "Old")).desc, "New");
}

TEST (KeptItemEdits, AFileThatTookANameEndsItsOlderEditsWhereverTheyWaitAndEachChangeAppliesOnce)
{
    // Held: edits of "Old", and of "Taken" before a save over it at 2000. Then "Old" was renamed onto "Taken", whose
    // file was deleted first, at 3000.
    KeptItemEdits held;
    held.add ("Old", withTags ({}, "Ann"), withTags ({}, "Bob"), 1000);
    held.add ("Taken", withTags ({}, "Ann"), withTags ({}, "Mallory"), 1500);
    held.add ("Taken", withTags ({}, "Ann", "Before"), withTags ({}, "Ann", "After"), 2500);

    KeptItemEdits savedOver;
    // An end drops the edits of a name made before its time. The one of 2000 takes the edit of
    // 1500 from "Taken" and leaves that of 2500.
    savedOver.keepEnd ("Taken", 2000);
    KeptItemEdits renamedOnto;
    // At the same time 3000 the end has to act before the rename. It clears "Taken" of the edit of
    // 2500, and then the edit of "Old" moves in. The other way round, the end would also take the
    // edit that had just moved.
    renamedOnto.keepEnd ("Taken", 3000);
    renamedOnto.keepRename ("Old", "Taken", 3000);

    // The changes are followed in the order they happened. follow applies a change to the edits
    // held now; merge then keeps the change itself for edits that arrive later.
    for (const auto* changes : { &savedOver, &renamedOnto })
    {
        held.follow (*changes);
        held.merge (*changes); // kept for what is read later
    }

    EXPECT_EQ (held.getItemNames(), juce::StringArray ("Taken"));
    // This edit dates from 1000, before both ends of "Taken", but it came there with the rename at
    // 3000 and so outlives them.
    EXPECT_EQ (held.applyTo ("Taken", withTags ({}, "Ann", "Before")).author, "Bob");
    EXPECT_EQ (held.applyTo ("Taken", withTags ({}, "Ann", "Before")).desc, "Before") << "ended by the rename onto it";

    // Read later, from a file kept through all of it: what was made before each change follows it; what came after
    // stays. The renamed edits are not taken again by the end that came before them.
    KeptItemEdits later;
    // Traced against the changes held: 1800 is before the end at 2000, so Eve is dropped. "Old" at
    // 2900 is before the rename at 3000, so its description moves to "Taken". "Taken" at 3500 is
    // after all of them and stays.
    later.add ("Taken", withTags ({}, "Ann"), withTags ({}, "Eve"), 1800);
    later.add ("Old", withTags ({}, "Ann", "x"), withTags ({}, "Ann", "y"), 2900);
    later.add ("Taken", withTags ({ "Late" }), withTags ({ "Late", "New" }), 3500);
    // Changes also act in the other direction: this end comes in with the later set and reaches
    // edits that are already in "written".
    later.keepEnd ("Other", 500);
    KeptItemEdits written;
    written.add ("Other", withTags ({}, "Ann"), withTags ({}, "Cid"), 400);
    // The second argument names edits that were written before and must follow the incoming
    // changes too. The edit of "Other" from 400 is older than the end at 500, which empties the
    // set.
    held.mergeLater (std::move (later), &written);

    const auto taken = held.applyTo ("Taken", withTags ({ "Late" }, "Ann", "x"));
    EXPECT_EQ (taken.author, "Bob");
    EXPECT_EQ (taken.desc, "y");
    EXPECT_EQ (taken.tags, juce::StringArray ({ "Late", "New" }));
    EXPECT_EQ (held.getItemNames(), juce::StringArray ("Taken"));
    EXPECT_TRUE (written.isEmpty()) << "the end read later reaches edits written already";

    // Kept for another reader, the ends read back as they were kept.
    KeptItemEdits read;
    juce::String error;
    ASSERT_TRUE (KeptItemEdits::fromXml (*juce::parseXML (renamedOnto.toXml()->toString()), read, error)) << error;
    KeptItemEdits olderEdits;
    // One millisecond before the end and the rename, both at 3000, so both act: Mallory is dropped
    // from "Taken" and Zed moves there from "Old". It also shows that the end still goes before
    // the rename after being read from XML.
    olderEdits.add ("Taken", withTags ({}, "Ann"), withTags ({}, "Mallory"), 2999);
    olderEdits.add ("Old", withTags ({}, "Ann"), withTags ({}, "Zed"), 2999);
    read.mergeLater (std::move (olderEdits));
    EXPECT_EQ (read.getItemNames(), juce::StringArray ("Taken"));
    EXPECT_EQ (read.applyTo ("Taken", withTags ({}, "Ann")).author, "Zed");
}
