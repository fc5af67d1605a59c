/*
 * Tests FilterDesign as plain data, largely in tables: makeDesign turns a line of text into a
 * design, an operation runs on it, and describe turns the result back into text to compare. The
 * operations go from edits in place, through applyChanges, which replays the difference between
 * two designs on a third one, to XML text and files. Two rules recur: tags are compared exactly
 * while group names often match in any letter case, and a group's id identifies it across renames.
 */
#include <functional>
#include <gtest/gtest.h>

#include "browser/FilterDesign.h"
#include "support/DesignText.h"
#include "support/JucePrinters.h"
#include "support/ScopedCLocale.h"
#include "support/TempFolder.h"

namespace
{
using namespace DesignText;

// Operations that return nothing are wrapped to return true, so only rows that expect a refusal
// need to state expectedResult.
struct OperationCase
{
    const char* what;
    const char* start;
    std::function<bool (FilterDesign&)> operation;
    const char* expected;
    bool expectedResult = true;
};

juce::StringArray tags (std::initializer_list<const char*> list)
{
    juce::StringArray result;

    for (auto* tag : list)
        result.add (tag);

    return result;
}

/** A design as makeDesign reads it, where "Name#id" gives a group its id. */
FilterDesign makeDesignWithIds (const juce::String& text)
{
    auto design = makeDesign (text);

    for (auto& group : design.groups)
    {
        // The id has to be taken before the next line cuts the name. "GX#a" gives id a and name
        // GX; a name without "#" gives an empty id and stays whole.
        group.id = group.name.fromFirstOccurrenceOf ("#", false, false);
        group.name = group.name.upToFirstOccurrenceOf ("#", false, false);
    }

    return design;
}

juce::StringArray idsOf (const FilterDesign& design)
{
    juce::StringArray ids;

    for (const auto& group : design.groups)
        ids.add (group.id);

    return ids;
}
} // namespace

TEST (FilterDesign, InPlaceOperationsFollowTheirMergeAndCaseRules)
{
    // The lambdas capture by value because the returned operation runs after the factory call has
    // ended. The design's own order wins and repeats go: b, a, b with a, b, c allowed becomes b,
    // a.
    const auto keep = [] (juce::StringArray allowed, bool removeEmpty)
    {
        return [=] (FilterDesign& d)
        {
            d.keepOnlyTags (allowed, removeEmpty);
            return true;
        };
    };
    // A group is refused whole if its name is taken in any letter case or if another group holds
    // one of its tags: C with x and b is not added at all when B holds b.
    const auto addIfNew = [] (const char* group)
    {
        return [=] (FilterDesign& d)
        {
            d.addGroupIfNew (makeDesign (group).groups[0]);
            return true;
        };
    };
    // The group is looked up by its exact name. With A present, "a" is not found, and adding it as
    // a new group then fails because the name is taken in another letter case, so the result is
    // false.
    const auto addTags = [] (juce::StringArray list, const char* group)
    { return [=] (FilterDesign& d) { return d.addTagsToGroup (list, group); }; };
    // With a held already, the list a, b, b, c adds b and c once each, whereas addTagsToGroup
    // appends to an existing group without looking for repeats.
    const auto addMissing = [] (juce::StringArray list, const char* group)
    { return [=] (FilterDesign& d) { return d.addMissingTags (list, group); }; };
    // Only the first group that matches is considered. With A holding a tag and an empty "a" after
    // it, removing "a" stops at A and returns false.
    const auto removeIfEmpty = [] (const char* group)
    { return [=] (FilterDesign& d) { return d.removeGroupIfEmpty (group); }; };
    const auto removeNamed = [] (juce::StringArray names)
    {
        return [=] (FilterDesign& d)
        {
            d.removeGroupsNamed (names);
            return true;
        };
    };
    // Filtering also drops repeats: a, b, a without b leaves a single a. With an empty list
    // nothing is filtered, and a, a stays as it is.
    const auto removeTags = [] (juce::StringArray list)
    {
        return [=] (FilterDesign& d)
        {
            d.removeTags (list);
            return true;
        };
    };
    // A group goes only if all its tags are author tags; one other tag keeps it, and so does
    // having no tags.
    const auto removeAuthors = [] (FilterDesign& d)
    {
        d.removeAuthorGroups();
        return true;
    };
    // Only the Any/All choice is taken over, not the tags. A and B take the choice of their
    // partners, C has no partner and stays All, and the extra x is ignored.
    const auto copyOperators = [] (const char* other)
    {
        return [=] (FilterDesign& d)
        {
            d.copyOperatorsFrom (makeDesign (other));
            return true;
        };
    };

    const OperationCase cases[] = {
        { "keep: order kept, repeats dropped, empty group stays",
          "A:b|a|b;B:c;C:", keep (tags ({ "a", "b", "c" }), false), "A:b|a;B:c;C:" },
        { "keep: tags compare case-sensitively", "A:a|B", keep (tags ({ "b", "a" }), false), "A:a" },
        { "keep: removeEmpty drops groups left without tags", "A:a;B:x;C:", keep (tags ({ "a" }), true), "A:a" },
        { "keep: an empty allowed list clears every group", "A:a;*B:b", keep ({}, false), "A:;*B:" },

        { "addIfNew: goes before a last unnamed group", "A:a;:z", addIfNew ("B:b"), "A:a;B:b;:z" },
        { "addIfNew: appended when the unnamed group is not last", ":z;A:a", addIfNew ("B:b"), ":z;A:a;B:b" },
        { "addIfNew: a name taken in another letter case refuses", "Mood:a", addIfNew ("mOOD:x"), "Mood:a" },
        { "addIfNew: a tag held by any group refuses", "A:a;B:b", addIfNew ("C:x|b"), "A:a;B:b" },
        { "addIfNew: tags compare case-sensitively", "A:a", addIfNew ("B:A"), "A:a;B:A" },
        { "addIfNew: a second unnamed group is refused", "A:a;:z", addIfNew (":y"), "A:a;:z" },

        { "addTags: appended without a repeat check", "A:a", addTags (tags ({ "a", "b" }), "A"), "A:a|a|b" },
        { "addTags: a missing group is added as Any", "*A:a", addTags (tags ({ "b" }), "B"), "*A:a;B:b" },
        { "addTags: an empty list does nothing", "A:a", addTags ({}, "A"), "A:a", false },
        { "addTags: a group refused by its name reports false", "A:a", addTags (tags ({ "b" }), "a"), "A:a", false },
        { "addTags: a group refused by a held tag reports false", "A:a", addTags (tags ({ "a" }), "B"), "A:a", false },

        { "addMissing: only tags no group holds, each once", "A:a;:u", addMissing (tags ({ "a", "b", "b", "c" }), ""),
          "A:a;:u|b|c" },
        { "addMissing: nothing missing", "A:a", addMissing (tags ({ "a" }), "A"), "A:a", false },

        { "removeIfEmpty: matched ignoring case", "A:;B:b", removeIfEmpty ("a"), "B:b" },
        { "removeIfEmpty: a group with tags stays", "A:a", removeIfEmpty ("A"), "A:a", false },
        { "removeIfEmpty: only the first match counts", "A:a;a:", removeIfEmpty ("a"), "A:a;a:", false },
        { "removeIfEmpty: unknown name", "A:", removeIfEmpty ("B"), "A:", false },

        { "removeNamed: exact names", "A:a;B:b;a:", removeNamed (tags ({ "A" })), "B:b;a:" },

        { "removeTags: order kept, repeats dropped", "A:a|b|a;B:b;C:", removeTags (tags ({ "b" })), "A:a;B:;C:" },
        { "removeTags: an empty list keeps repeats", "A:a|a", removeTags ({}), "A:a|a" },
        { "removeTags: case-sensitive", "A:b", removeTags (tags ({ "B" })), "A:b" },

        { "removeAuthors: only author-only groups", "Au:author/x|author/y;M:author/x|z;E:", removeAuthors,
          "M:author/x|z;E:" },

        { "copyOperators: partner found ignoring case", "A:a;*B:b;*C:c", copyOperators ("*a:;B:;x:"), "*A:a;B:b;*C:c" },
    };

    for (const auto& c : cases)
    {
        auto design = makeDesign (c.start);
        EXPECT_EQ (c.operation (design), c.expectedResult) << c.what;
        EXPECT_EQ (describe (design), c.expected) << c.what;
    }
}

TEST (FilterDesign, GroupNamesInOtherLettersAreOneGroupWhateverTheLocale)
{
    // Most hosts leave the C locale, where the C library folds ASCII letters only.
    const ScopedCLocale cLocale;
    // Makes sure the locale really changed; under another one the rows could pass without testing
    // the folding.
    ASSERT_EQ (ScopedCLocale::current(), "C");

    // The names are not ASCII, and juce::String needs fromUTF8 to read such bytes correctly.
    const auto utf8 = [] (const char* text) { return juce::String::fromUTF8 (text); };
    const struct
    {
        const char* what;
        std::function<bool (FilterDesign&)> operation;
        const char *start, *expected;
    } cases[] = {
        { "addIfNew: a name taken in other letters refuses",
          [&] (FilterDesign& d)
          {
              d.addGroupIfNew (makeDesign (utf8 ("ÄRGER:x")).groups[0]);
              return true;
          },
          "Ärger:a", "Ärger:a" },
        { "removeIfEmpty: matched in other letters",
          [&] (FilterDesign& d) { return d.removeGroupIfEmpty (utf8 ("äRGER")); }, "Ärger:;B:b", "B:b" },
        { "copyOperators: partner found in other letters",
          [&] (FilterDesign& d)
          {
              d.copyOperatorsFrom (makeDesign (utf8 ("*ωMEGA:")));
              return true;
          },
          "Ωmega:a", "*Ωmega:a" },
        { "applyChanges: a rename of the letter case",
          [&] (FilterDesign& d)
          {
              d.applyChanges (makeDesign (utf8 ("ärger:a")), makeDesign (utf8 ("Ärger:a")));
              return true;
          },
          "ärger:a", "Ärger:a" },
    };

    for (const auto& c : cases)
    {
        auto design = makeDesign (utf8 (c.start));
        EXPECT_TRUE (c.operation (design)) << c.what;
        EXPECT_EQ (describe (design), utf8 (c.expected)) << c.what;
    }
}

TEST (FilterDesign, EqualityComparesGroupsNotTheDesignName)
{
    struct EqualityCase
    {
        const char* a;
        const char* b;
        bool equal;
    };

    const EqualityCase cases[] = {
        { "A:a|b;*B:", "A:a|b;*B:", true }, { "A:a", "a:a", false },         { "A:a|b", "A:b|a", false },
        { "A:a", "*A:a", false },           { "A:a;B:b", "B:b;A:a", false }, { "", "", true },
        { "A:a", "A:a;B:", false },
    };

    // The names differ in every row, so an equal result shows that they are ignored, and comparing
    // both ways shows that the result is symmetric. Order counts: a|b and b|a are unequal.
    for (const auto& c : cases)
    {
        auto a = makeDesign (c.a), b = makeDesign (c.b);
        a.name = "one";
        b.name = "two";
        EXPECT_EQ (a.equals (b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ (b.equals (a), c.equal) << c.a << " / " << c.b;
    }
}

TEST (FilterDesign, ListsTagsWithRepeatsAndGroupNamesInOrder)
{
    const auto design = makeDesign ("B:x|y;:y;A:");
    // Neither list is sorted or reduced: y appears once for each group that holds it, and the
    // unnamed group contributes an empty name.
    EXPECT_EQ (design.allTags(), tags ({ "x", "y", "y" }));
    EXPECT_EQ (design.groupNames(), tags ({ "B", "", "A" }));
}

// The edit is the difference between before and after, not after itself. With now "A:a|x;B:b",
// before "A:a;B:b" and after "R:a;B:b", the only edit is the rename from A to R. Tag x is in
// neither of the two and therefore is no edit, so the result is "R:a|x;B:b".
TEST (FilterDesign, AppliesOnlyTheEditsFromBeforeToAfterToWhatItHoldsNow)
{
    // "now" holds what another editor wrote since before was read, its groups perhaps renamed meanwhile; only this
    // editor's edits reach it. "Name#id" gives a group its id.
    const struct
    {
        const char* what;
        // A group here is matched to one in before by its id, or by its name where it has none:
        // GX#a is the GA#a of before, and so is GA without an id.
        const char* now;
        const char* before;
        // New entries are placed after the entry they follow here: going from a to a|n puts n
        // right behind a, so a group that now holds a|x becomes a|n|x.
        const char* after;
        // Renames are judged together. A to B and B to C works because B becomes free, and so does
        // swapping A and B. If another group already has the name C, B cannot move on, its name
        // does not become free, and A must keep its own as well.
        const char* expected;
    } cases[] = {
        { "no edit leaves everything", "A:a;X:x", "A:a", "A:a", "A:a;X:x" },
        { "a group added goes after the one it follows", "A:;X:", "A:", "A:;*N:n", "A:;*N:n;X:" },
        { "a first group goes first", "X:", "", "N:", "N:;X:" },
        { "a group removed", "A:;B:;X:", "A:;B:", "B:", "B:;X:" },
        { "a group removed elsewhere stays removed", "B:", "A:;B:", "A:;B:;N:", "B:;N:" },
        { "a rename keeps the tags added elsewhere", "A:a|x;B:b", "A:a;B:b", "R:a;B:b", "R:a|x;B:b" },
        { "a rename of the letter case", "mood:a", "mood:a", "Mood:a", "Mood:a" },
        { "a move keeps the other groups in place", "A:;X:;B:", "A:;B:", "B:;A:", "B:;X:;A:" },
        { "a tag added after the one it follows", "A:a|x", "A:a", "A:a|n", "A:a|n|x" },
        { "a tag renamed in place", "A:a|b|x", "A:a|b", "A:a|c", "A:a|c|x" },
        { "a tag moved to another group", "A:a|x;B:b", "A:a;B:b", "A:;B:b|a", "A:x;B:b|a" },
        { "a tag removed", "A:a|x", "A:a", "A:", "A:x" },
        { "a tag put into a group removed elsewhere brings it back", "X:", "A:", "A:n", "A:n;X:" },
        { "the Any/All choice of a kept group is not an edit", "*A:a", "*A:a", "A:a", "*A:a" },
        { "a rename reaches the group renamed elsewhere", "P#p:r;GX#a:", "P#p:r;GA#a:", "P#p:r;GY#a:", "P:r;GY:" },
        { "a removal reaches it", "GX#a:;Z#z:", "GA#a:", "", "Z:" },
        { "a tag put into it goes there", "P#p:r;GX#a:", "P#p:r;GA#a:", "P#p:;GA#a:r", "P:;GX:r" },
        { "a group added after it goes after it", "GX#a:;Z#z:", "GA#a:", "GA#a:;N#n:", "GX:;N:;Z:" },
        { "a move reaches it", "GX#a:;M#m:;GZ#b:", "GA#a:;GB#b:", "GB#b:;GA#a:", "GZ:;M:;GX:" },
        { "a rename of a group removed elsewhere brings it back as the later edit",
          "P#p:", "P#p:;GA#a:", "P#p:;GY#a:", "P:;GY:" },
        { "a rename onto a name another group took elsewhere keeps the old name",
          "GA#a:;gy#y:", "GA#a:", "GY#a:", "GA:;gy:" },
        { "a rename onto a name the same edit frees takes it", "A#a:;B#b:", "A#a:;B#b:", "B#a:;C#b:", "B:;C:" },
        { "names swapped in one edit", "A#a:;B#b:", "A#a:;B#b:", "B#a:;A#b:", "B:;A:" },
        { "a name passed on to a group that cannot take the next one stays",
          "A#a:;B#b:;C#c:", "A#a:;B#b:", "B#a:;C#b:", "A:;B:;C:" },
        { "a group added in two editors is one, spelled as added last", "Drums#d:x", "", "DRUMS#e:", "DRUMS:x" },
        { "a group whose id never reached the file is known by its name", "GA:x", "GA#a:x", "GY#a:x", "GY:x" },
    };

    for (const auto& c : cases)
    {
        auto design = makeDesignWithIds (c.now);
        design.applyChanges (makeDesignWithIds (c.before), makeDesignWithIds (c.after));
        EXPECT_EQ (describe (design), juce::String (c.expected)) << c.what;
    }

    // What a rename could not take is said, and only that.
    for (const auto& [now, expected] : { std::pair ("A#a:;Z#z:", ""), std::pair ("A#a:;B#z:", "A>B") })
    {
        auto design = makeDesignWithIds (now);
        std::vector<std::pair<juce::String, juce::String>> refused;
        // The last argument is optional and receives the old and the wanted name of a rename that
        // was turned down. Here A cannot become B while the group with id z has that name, which
        // gives "A>B"; with Z instead, nothing is refused and the list stays empty.
        design.applyChanges (makeDesignWithIds ("A#a:"), makeDesignWithIds ("B#a:"), &refused);
        juce::StringArray said;

        for (const auto& [from, to] : refused)
            said.add (from + ">" + to);

        EXPECT_EQ (said.joinIntoString (","), juce::String (expected)) << now;
    }

    // A group keeps its id through a rename and tells the next edit where it is.
    auto design = makeDesignWithIds ("GX#a:");
    design.applyChanges (makeDesignWithIds ("GA#a:"), makeDesignWithIds ("GY#a:"));
    EXPECT_EQ (idsOf (design), tags ({ "a" }));
}

TEST (FilterDesign, GroupsReadWithoutIdsAreOneGroupInEveryEditorThroughRenames)
{
    // Two editors read a file written before groups had ids; the name gives the id, in any letter case.
    auto a = makeDesign ("Mood:a;Kit:"), b = makeDesign ("MOOD:a;Kit:");
    // The id is derived from the name without regard to letter case, so Mood and MOOD get the same
    // one, while Mood and Kit get different ones.
    a.identifyGroups();
    b.identifyGroups();
    EXPECT_EQ (idsOf (a), idsOf (b));
    EXPECT_NE (idsOf (a)[0], idsOf (a)[1]);

    // The one renames the group in the file; the other, which read the file before, then puts a tag into it.
    auto file = makeDesign ("Mood:a;Kit:");
    auto renamed = a;
    renamed.groups.getReference (0).name = "Feel";
    // The file has no ids yet, so Mood is found by name; the change renames it and also gives it
    // the id from a.
    file.applyChanges (a, renamed);

    // This editor still knows the group as MOOD, a name the file no longer has. The shared id
    // leads its tag to Feel.
    auto tagged = b;
    tagged.groups.getReference (0).tags.add ("b");
    file.applyChanges (b, tagged);
    EXPECT_EQ (describe (file), "Feel:a|b;Kit:");
    EXPECT_EQ (idsOf (file), idsOf (a)) << "written with the ids the names gave";

    // A new group's id is its own.
    EXPECT_NE (TagGroup::makeId(), TagGroup::makeId());
    EXPECT_EQ (TagGroup::makeId().length(), 32);
}

TEST (FilterDesign, GroupIdsGoThroughXmlAndOnesThePluginCannotMakeAreLeftOut)
{
    const auto design = makeDesignWithIds ("A#0123456789abcdef0123456789ABCDEF:a;B:b");
    const auto read = FilterDesign::fromValueTree (design.toValueTree());
    EXPECT_EQ (idsOf (read), idsOf (design));
    EXPECT_FALSE (design.toValueTree().getChild (1).hasProperty ("id")) << "no id, no attribute";

    const struct
    {
        // Ids from makeId are 32 characters long, so 33 hex digits are one too many; the other
        // rows hold characters that are no hex digits.
        const char* what;
        const char* id;
    } hostile[] = {
        { "33 hex digits", "0123456789abcdef0123456789abcdef0" },
        { "markup", "12<b>" },
        { "a control character", "12&#1;" },
        { "a letter that is no hex digit", "12g4" },
    };

    for (const auto& c : hostile)
    {
        const auto parsed = FilterDesign::fromXmlText ("<Filter><group name=\"A\" tags=\"a\" id=\"" +
                                                       juce::String (c.id) + "\"/></Filter>");
        EXPECT_EQ (describe (parsed), "A:a") << c.what << ": the group stays";
        EXPECT_EQ (idsOf (parsed), tags ({ "" })) << c.what;
    }
}

TEST (FilterDesign, WritesJucesDefaultXmlText)
{
    auto design = makeDesign ("*Mood:Dark|Warm;:odd & <end>");
    design.name = "Mine";

    // The all attribute appears only for an All group, and no id is written because none was set.
    // An unnamed group still writes an empty name, whereas a design without a name leaves the
    // attribute out, as checked at the end.
    EXPECT_EQ (design.toXmlText(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                   "\r\n"
                                   "<Filter name=\"Mine\">\r\n"
                                   "  <group name=\"Mood\" tags=\"Dark|Warm\" all=\"1\"/>\r\n"
                                   "  <group name=\"\" tags=\"odd &amp; &lt;end&gt;\"/>\r\n"
                                   "</Filter>\r\n");

    EXPECT_FALSE (makeDesign ("A:a").toValueTree().hasProperty ("name"));
}

TEST (FilterDesign, ReadsXmlTextAndRefusesAnythingElseCleanly)
{
    struct ReadCase
    {
        const char* what;
        const char* text;
        const char* name;
        const char* groups;
    };

    // Text that cannot be read, or has another root, gives an empty design. Children follow the
    // rules of addGroupIfNew: the repeated MOOD is dropped, B with b and a is dropped whole
    // because A holds a, and A goes before the unnamed group although it comes later in the text.
    const ReadCase cases[] = {
        { "empty text", "", "", "" },
        { "not XML", "Mood:Dark|Warm", "", "" },
        { "truncated XML", "<Filter name=\"x\"><group name=\"A\" tags=\"a\"", "", "" },
        { "another root", "<Preset><group name=\"A\" tags=\"a\"/></Preset>", "", "" },
        { "no name, no groups", "<Filter/>", "", "" },
        { "all absent means Any, \"1\" means All",
          "<Filter name=\"N\"><group name=\"A\" tags=\"a\"/>"
          "<group name=\"B\" tags=\"b|c\" all=\"1\"/></Filter>",
          "N", "A:a;*B:b|c" },
        { "children of any type are groups", "<Filter><row name=\"A\" tags=\"a\"/></Filter>", "", "A:a" },
        { "a repeated name in another case drops the child",
          "<Filter><group name=\"Mood\" tags=\"a\"/><group name=\"MOOD\" tags=\"b\"/></Filter>", "", "Mood:a" },
        { "a shared tag drops the whole child",
          "<Filter><group name=\"A\" tags=\"a\"/><group name=\"B\" tags=\"b|a\"/></Filter>", "", "A:a" },
        { "missing attributes read as an empty Any group", "<Filter><group/></Filter>", "", ":" },
        { "named groups go before an unnamed one",
          "<Filter><group name=\"\" tags=\"u\"/><group name=\"A\" tags=\"a\"/></Filter>", "", "A:a;:u" },
    };

    for (const auto& c : cases)
    {
        const auto design = FilterDesign::fromXmlText (c.text);
        EXPECT_EQ (design.name, c.name) << c.what;
        EXPECT_EQ (describe (design), c.groups) << c.what;
    }
}

// GoogleTest does not let TEST and TEST_F share a suite, so the tests that need a folder get a
// suite name of their own.
class FilterDesignFileTest : public TempFolderTest
{
};

TEST_F (FilterDesignFileTest, FilterFilesRoundTripAsPlainTextWithCrLfLineEnds)
{
    // Covers what escaping and encoding could damage: a letter outside ASCII, both kinds of quote,
    // a group set to All, an empty group and an unnamed one.
    auto design = makeDesign ("*Mood:Dark|Wärm;Kit:a \"b\"|c'd;Empty:;:loose");
    design.name = "User";
    const auto file = getFolder().getChildFile ("User.filter");

    ASSERT_TRUE (design.writeToFile (file));

    const auto read = FilterDesign::loadFromFile (file);
    EXPECT_TRUE (read.equals (design)) << describe (read);
    EXPECT_EQ (read.name, "User");

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const auto text = bytes.toString();
    EXPECT_TRUE (text.startsWith ("<?xml")) << "no byte-order mark";
    // With the CR LF pairs taken out, a CR or LF that is left would be a line end of another kind;
    // -1 means none was found.
    EXPECT_EQ (text.replace ("\r\n", "").indexOfAnyOf ("\r\n"), -1) << "every line end is CR LF";

    // Rewriting replaces the whole file.
    ASSERT_TRUE (makeDesign ("B:b").writeToFile (file));
    EXPECT_EQ (describe (FilterDesign::loadFromFile (file)), "B:b");
}

TEST_F (FilterDesignFileTest, MissingOrMalformedFilesReadAsEmptyDesigns)
{
    const auto missing = getFolder().getChildFile ("none.filter");
    EXPECT_TRUE (FilterDesign::loadFromFile (missing).groups.isEmpty());

    const auto broken = getFolder().getChildFile ("broken.filter");
    // The closing Filter tag is missing. Group A is complete in the text, but the result must be
    // empty and not a partial design.
    ASSERT_TRUE (broken.replaceWithText ("<Filter><group name=\"A\" tags=\"a\"/>"));
    EXPECT_TRUE (FilterDesign::loadFromFile (broken).groups.isEmpty());

    EXPECT_TRUE (FilterDesign::loadFromFile (getFolder()).groups.isEmpty()) << "a folder is not a file";
}

TEST_F (FilterDesignFileTest, AFailedWriteReportsFalseAndCreatesNothing)
{
    const auto file = getFolder().getChildFile ("missing").getChildFile ("User.filter");
    EXPECT_FALSE (makeDesign ("A:a").writeToFile (file));
    EXPECT_FALSE (file.getParentDirectory().exists());
}

TEST_F (FilterDesignFileTest, ReadingTellsADamagedFileFromAMissingOrEmptyOne)
{
    const auto file = getFolder().getChildFile ("User.filter");
    // The design starts with a group so that the two outcomes can be told apart: a missing or
    // empty file clears it and returns true, a damaged one returns false and leaves it as it was.
    // loadFromFile gives an empty design either way.
    auto design = makeDesign ("Kept:k");
    juce::String error;

    EXPECT_TRUE (FilterDesign::readFromFile (file, design, error));
    EXPECT_TRUE (design.groups.isEmpty()) << "missing";

    ASSERT_TRUE (file.create());
    design = makeDesign ("Kept:k");
    EXPECT_TRUE (FilterDesign::readFromFile (file, design, error));
    EXPECT_TRUE (design.groups.isEmpty()) << "empty";

    // The second text is well-formed XML, but its root is not Filter, and that counts as damage
    // too.
    for (const auto* text : { "<Filter><group name=\"A\" tags=\"a\"/>", "<Other/>", "not xml" })
    {
        ASSERT_TRUE (file.replaceWithText (text));
        design = makeDesign ("Kept:k");
        // An error left from the previous text would also contain the file name and hide a missing
        // one.
        error.clear();
        EXPECT_FALSE (FilterDesign::readFromFile (file, design, error)) << text;
        EXPECT_EQ (describe (design), "Kept:k") << text;
        EXPECT_TRUE (error.contains ("User.filter")) << text << ": " << error;
    }
}
