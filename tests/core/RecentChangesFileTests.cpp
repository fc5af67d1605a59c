/*
 * Checks the file of recent changes that several writers append to and several readers follow
 * beside a target such as User.favorites. Every writer and reader keeps its own Position, which
 * readOn() moves forward, so a second call returns only what was added since. Writer::append()
 * reads on before it writes, and readNames() reduces what a reader receives to names that can be
 * compared. The tests then let the file age, cut a write short, and put foreign contents in its
 * place.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <iterator>

#include "core/RecentChangesFile.h"
#include "support/TempFolder.h"

namespace
{
using RecentChangesFileTest = TempFolderTest;

std::vector<std::unique_ptr<juce::XmlElement>> changesNamed (const juce::StringArray& names, juce::int64 time)
{
    std::vector<std::unique_ptr<juce::XmlElement>> changes;

    for (const auto& name : names)
    {
        auto change = std::make_unique<juce::XmlElement> ("set");
        change->setAttribute ("name", name);
        // Written as text because XmlElement has no 64-bit integer attribute; an int would cut the
        // time and a double is the wrong kind of value.
        change->setAttribute ("time", juce::String (time));
        changes.push_back (std::move (change));
    }

    return changes;
}

/** A writer of the target: what it appends, each write a place later than the one before. */
struct Writer
{
    // Returns void because the ASSERT macros leave the function with a plain return. A failure
    // here ends this helper, not the calling test.
    void append (const juce::StringArray& names, juce::int64 time)
    {
        juce::int64 latest = 0;
        // Brings position up to the end of what others wrote and yields the latest time so far.
        // The append then uses the larger of the two times, so a writer whose clock lags does not
        // put an earlier place after a later one.
        RecentChangesFile::readOn (target, position, latest);
        ASSERT_TRUE (
            RecentChangesFile::append (target, changesNamed (names, time), juce::jmax (latest, time), position));
    }

    juce::File target;
    RecentChangesFile::Position position;
};

/** The names of the changes a reader gets now. */
juce::StringArray readNames (const juce::File& target, RecentChangesFile::Position& position)
{
    juce::int64 latest = 0;
    juce::StringArray names;

    for (const auto& change : RecentChangesFile::readOn (target, position, latest))
        names.add (change->getStringAttribute ("name"));

    return names;
}

void appendBytes (const juce::File& file, const char* bytes)
{
    // FileOutputStream opens an existing file at its end, so the bytes follow what is there. The
    // stream is flushed when it goes out of scope, before the caller reads.
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    out.writeText (bytes, false, false, nullptr);
}
} // namespace

TEST_F (RecentChangesFileTest, EachReaderGetsEachWritersChangesOnceInTheOrderWritten)
{
    const auto target = getFolder().getChildFile ("User.favorites");
    // Two writers with separate positions stand for two running programs: when b writes, it has
    // not seen a's changes until its own readOn().
    Writer a { target }, b { target };
    RecentChangesFile::Position reader;

    a.append ({ "Kick", "Snare" }, 1000);
    EXPECT_EQ (readNames (target, reader), juce::StringArray ({ "Kick", "Snare" }));
    b.append ({ "Hat" }, 1001);
    a.append ({ "Tom" }, 1002);
    EXPECT_EQ (readNames (target, reader), juce::StringArray ({ "Hat", "Tom" }));
    EXPECT_EQ (readNames (target, reader), juce::StringArray());

    // A fresh Position has read nothing, so it receives the whole file from its first change.
    RecentChangesFile::Position newReader;
    EXPECT_EQ (readNames (target, newReader), juce::StringArray ({ "Kick", "Snare", "Hat", "Tom" }));
}

TEST_F (RecentChangesFileTest, AFileThatGrewOldMakesWayForANewOneWithoutLosingWhatAReaderHasNotRead)
{
    const auto target = getFolder().getChildFile ("User.favorites");
    Writer writer { target };
    // Both stop after "Kick" in the first file. From there behind reads after one change of file,
    // twoBehind only after two.
    RecentChangesFile::Position behind, twoBehind;

    writer.append ({ "Kick" }, 1000);
    readNames (target, behind);
    readNames (target, twoBehind);
    writer.append ({ "Snare" }, 2000);

    // Past the time a file takes changes: the next write starts a new one, the current one becomes the old.
    writer.append ({ "Hat" }, 2000 + RecentChangesFile::keptForMs);
    // One read crosses both files: "Snare" comes from the rest of the old one, "Hat" from the new
    // one.
    EXPECT_EQ (readNames (target, behind), juce::StringArray ({ "Snare", "Hat" }));

    // Lies keptForMs + 1000 after "Hat", so the file is replaced again. Only the current and the
    // previous file remain, which hold "Tom" and "Hat".
    writer.append ({ "Tom" }, 3000 + 2 * RecentChangesFile::keptForMs);
    EXPECT_EQ (readNames (target, behind), juce::StringArray ({ "Tom" }));
    // "Snare" was in the first file and is lost to this reader. It starts at the oldest file left
    // instead of getting nothing.
    EXPECT_EQ (readNames (target, twoBehind), juce::StringArray ({ "Hat", "Tom" }))
        << "the first file is gone: what is left";
}

TEST_F (RecentChangesFileTest, AWriteCutShortIsLeftOutAndTheNextOneReadsWhole)
{
    const auto target = getFolder().getChildFile ("User.favorites");
    const auto file = RecentChangesFile::of (target);
    Writer writer { target };
    RecentChangesFile::Position reader;
    RecentChangesFile::Latest seen;

    writer.append ({ "Kick" }, 1000);
    EXPECT_EQ (readNames (target, reader), juce::StringArray ({ "Kick" }));

    // A writer killed in its second line, after its first change: its changes and place were never whole.
    appendBytes (file, "<set name=\"Snare\" time=\"5000\"/>\n<set name=\"Ha");
    EXPECT_EQ (readNames (target, reader), juce::StringArray ({ "Snare" }));
    // The time 5000 of "Snare" does not count, because the line that would have recorded the place
    // of that write is absent. The latest stays at the last whole write, 1000.
    EXPECT_EQ (RecentChangesFile::readLatest (target, seen), 1000);

    // Has to begin on a line of its own; glued to the fragment "<set name=\"Ha" it would be
    // unreadable as well.
    writer.append ({ "Tom" }, 1001);
    EXPECT_EQ (readNames (target, reader), juce::StringArray ({ "Tom" }));
    EXPECT_EQ (RecentChangesFile::readLatest (target, seen), 1001);

    // Reading from the start passes over the fragment in the middle too, and still finds "Tom"
    // behind it.
    RecentChangesFile::Position newReader;
    EXPECT_EQ (readNames (target, newReader), juce::StringArray ({ "Kick", "Snare", "Tom" }));
}

TEST_F (RecentChangesFileTest, AFileThatIsNotOneOfTheseGivesNothingAndIsReplaced)
{
    // In turn: a single XML document with no line end, a first line that names another target, and
    // a first line that is not valid UTF-8. The last two hold a well-formed change in their second
    // line, which must not be taken without a matching first line.
    const char* const contents[] = {
        "<RecentChanges file=\"User.favorites\"><set name=\"Kick\" time=\"1\"/></RecentChanges>",
        "<RecentChanges file=\"Other.favorites\" id=\"1\" from=\"1\"/>\n<set name=\"Kick\" time=\"1\"/>\n",
        "\xff\xfe garbage\n<set name=\"Kick\" time=\"1\"/>\n",
    };

    for (size_t i = 0; i < std::size (contents); ++i)
    {
        const auto* content = contents[i];
        const auto folder = getFolder().getChildFile (juce::String (i));
        ASSERT_TRUE (folder.createDirectory());
        const auto target = folder.getChildFile ("User.favorites");
        ASSERT_TRUE (RecentChangesFile::of (target).replaceWithData (content, std::strlen (content)));
        RecentChangesFile::Position reader;
        RecentChangesFile::Latest seen;
        EXPECT_EQ (readNames (target, reader), juce::StringArray()) << content;
        EXPECT_EQ (RecentChangesFile::readLatest (target, seen), 0) << content;

        Writer writer { target };
        writer.append ({ "Snare" }, 1000);
        // The same reader is used again on purpose: its failed read must not leave a position that
        // hides the changes of the replacing file.
        EXPECT_EQ (readNames (target, reader), juce::StringArray ({ "Snare" })) << content;
    }
}
