#include <array>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "browser/FiltersEditor.h"
#include "browser/SavePresetWindow.h"
#include "content/ContentSource.h"
#include "content/DirectoryContent.h"
#include "core/DamagedFile.h"
#include "core/FileUpdateLock.h"
#include "core/KeptChangesFiles.h"
#include "core/host/PluginAudioProcessor.h"
#include "product/Tarnovex.h"
#include "support/FolderListing.h"
#include "support/LockHoldingJob.h"
#include "support/OtherUser.h"
#include "support/SetAsideFiles.h"
#include "support/StopAtFileStep.h"
#include "support/UserPresetsBrowserTest.h"
#include "ui/DefaultLookAndFeel.h"
#include "ui/TextHelpers.h"

// Edits that an instance could not write when it closed are kept beside their folder or file for the next writer:
// what such a file may reach, when it goes, and whose edit wins when several instances edited.

namespace
{
ContentSource& userSource (PluginAudioProcessor& processor)
{
    auto& source = *processor.getPlugin().getContentSlots().getUserContentSource (0);
    source.rebuildItems (false);
    return source;
}

/** A preset file's author. */
juce::String authorOf (const juce::File& file)
{
    const auto xml = juce::parseXML (file);
    return xml != nullptr ? xml->getStringAttribute ("author") : juce::String();
}

/** The author the source's item shows; empty when it lists none. */
juce::String authorShownBy (ContentSource& source, const juce::String& itemName = "Mine")
{
    const auto* item = source.findItemSpelledSo (itemName);
    return item != nullptr ? item->attributes.author : juce::String();
}

/** The group of the file's filter groups that holds the tag; empty when none does. */
juce::String groupHolding (const juce::File& filterFile, const juce::String& tag)
{
    for (const auto& group : FilterDesign::loadFromFile (filterFile).groups)
        if (group.tags.contains (tag))
            return group.name;

    return {};
}

/** The design with the tag moved into a new group of that name. */
FilterDesign withTagMovedTo (FilterDesign design, const juce::String& tag, const juce::String& groupName)
{
    for (auto& group : design.groups)
        group.tags.removeString (tag);

    design.groups.add ({ groupName, { tag }, false });
    return design;
}

const juce::String
    keptFromEarlier (" made earlier, in this or another instance of the plug-in, could not be saved.\n\n");

/** One author edit of a preset as an instance keeps it: made at timeMs (0: written with no time). */
struct AuthorEdit
{
    juce::String itemName, before, after;
    juce::int64 timeMs = 0;
};

/** Whether the path is of a file of changes kept beside the folder. */
bool isKeptBeside (const juce::File& folder, const juce::String& path)
{
    const juce::File file (path);
    return file.getParentDirectory() == folder.getParentDirectory() &&
           file.getFileName().startsWith ("." + folder.getFileName() + ".") && file.getFileName().endsWith (".kept");
}

/** The presets folder of the plug-in's user source. */
juce::File presetsFolderOf (ContentSource& source)
{
    return dynamic_cast<DirectoryContent&> (source).getFolder();
}

class TarnovexKeptEdits : public TarnovexUserPresetsTest
{
protected:
    void SetUp() override
    {
        TarnovexUserPresetsTest::SetUp();

        for (const auto* name : { "Mine", "Other", "Third" })
            ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), name, "Bass", "Ann"));
    }

    /** Where the presets folder's kept edits go. */
    juce::File userStore() const { return getUserPresetsFolder().getParentDirectory(); }

    /** A file as an instance that closed keeps beside the presets folder, with author edits (item name, before,
        after) made at timeMs (0: written with no time). */
    juce::File keepAuthorEdits (const std::vector<std::array<juce::String, 3>>& edits, juce::int64 timeMs = 0,
                                const juce::String& fileName = ".Presets.1.kept") const
    {
        std::vector<AuthorEdit> timed;

        for (const auto& [name, before, after] : edits)
            timed.push_back ({ name, before, after, timeMs });

        return keepAuthorEdits (timed, fileName);
    }

    /** The same, each edit with its time. */
    juce::File keepAuthorEdits (const std::vector<AuthorEdit>& edits, const juce::String& fileName) const
    {
        juce::XmlElement kept ("KeptChanges");
        kept.setAttribute ("file", "Presets");

        for (const auto& [name, before, after, timeMs] : edits)
        {
            auto* item = kept.createNewChildElement ("Item");
            item->setAttribute ("name", name);
            auto* edit = item->createNewChildElement ("Edit");
            edit->setAttribute ("field", "author");

            if (timeMs != 0)
                edit->setAttribute ("time", juce::String (timeMs));

            edit->createNewChildElement ("Before")->setAttribute ("text", before);
            edit->createNewChildElement ("After")->setAttribute ("text", after);
        }

        const auto file = userStore().getChildFile (fileName);
        EXPECT_TRUE (kept.writeTo (file));
        return file;
    }

    /** A file as an instance that closed keeps beside the filter groups: one edit from the groups the file holds to
        "Places" left empty and a group of that name and tags added. */
    juce::File keepGroupEdit (const juce::String& groupName, const juce::String& tags) const
    {
        const auto filterFile = settingsFile ("User.filter");
        juce::XmlElement kept ("KeptChanges");
        kept.setAttribute ("file", "User.filter");
        auto* edit = kept.createNewChildElement ("Edit");
        edit->createNewChildElement ("Before")->addChildElement (
            FilterDesign::loadFromFile (filterFile).toValueTree().createXml().release());
        auto* after = edit->createNewChildElement ("After")->createNewChildElement ("Filter");
        auto* places = after->createNewChildElement ("group");
        places->setAttribute ("name", "Places");
        places->setAttribute ("tags", "");
        auto* added = after->createNewChildElement ("group");
        added->setAttribute ("name", groupName);
        added->setAttribute ("tags", tags);
        const auto keptFile = filterFile.getSiblingFile (".User.filter.1.kept");
        EXPECT_TRUE (kept.writeTo (keptFile));
        return keptFile;
    }

    /** The kept files beside the presets folder and the filter groups. */
    juce::StringArray keptFiles() const
    {
        auto kept = presetKeptFiles();

        for (const auto& name : namesInFolder (settingsFile ("User.filter").getParentDirectory()))
            if (name.endsWith (".kept"))
                kept.add (name);

        return kept;
    }

    /** The kept files beside the presets folder. */
    juce::StringArray presetKeptFiles() const
    {
        juce::StringArray kept;

        for (const auto& name : namesInFolder (userStore()))
            if (name.endsWith (".kept"))
                kept.add (name);

        return kept;
    }

    /** The items whose edits the files beside the presets folder keep. */
    juce::StringArray itemsKept() const
    {
        juce::StringArray names;

        for (const auto& name : presetKeptFiles())
            if (const auto xml = juce::parseXML (userStore().getChildFile (name)))
                for (const auto* item : xml->getChildWithTagNameIterator ("Item"))
                    names.add (item->getStringAttribute ("name"));

        names.sort (false);
        return names;
    }

    /** Runs the message loop until no edit is kept beside the presets folder: all are written or refused. Ends as
        soon as they are: only a fault uses up the time. */
    bool waitUntilPresetEditsWritten() const
    {
        return MessageLoop::pumpUntil ([this] { return presetKeptFiles().isEmpty(); }, 120000);
    }

    /** Presets "P000" on, each with the author "Ann", and their names. */
    juce::StringArray writeNumberedPresets (int count) const
    {
        juce::StringArray names;

        for (int i = 0; i < count; ++i)
        {
            names.add ("P" + juce::String (i).paddedLeft ('0', 3));
            EXPECT_TRUE (PresetFiles::write (getUserPresetsFolder(), names.strings.getLast(), "Bass", "Ann"));
        }

        return names;
    }

    /** Author edits from "Ann" to the author, one for each name. */
    static std::vector<std::array<juce::String, 3>> authorEdits (const juce::StringArray& names,
                                                                 const juce::String& author)
    {
        std::vector<std::array<juce::String, 3>> edits;

        for (const auto& name : names)
            edits.push_back ({ name, "Ann", author });

        return edits;
    }

    /** The presets among these whose file carries the author. */
    juce::StringArray presetsBy (const juce::StringArray& names, const juce::String& author) const
    {
        juce::StringArray carrying;

        for (const auto& name : names)
            if (authorOf (presetFile (name)) == author)
                carrying.add (name);

        return carrying;
    }
};
} // namespace

TEST_F (TarnovexKeptEdits, AKeptFileWithANameNoFileCanHaveOrTooMuchIsSetAsideWholeAndToldOnce)
{
    // Enough steps up end at the root, wherever the test's folder is.
    const auto elsewhere = getFolder().getChildFile ("Elsewhere");
    const auto depth = juce::StringArray::fromTokens (getUserPresetsFolder().getFullPathName(), "/", "").size();
    const auto upToRoot = juce::String::repeatedString ("../", depth) + elsewhere.getFullPathName().substring (1);
    ASSERT_TRUE (getUserPresetsFolder().getChildFile ("a").createDirectory());
    ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Beta", "Bass", "Ann"));
    const auto leadsOut = juce::String ("a name that leads out of its folder (\"");

    const struct
    {
        const char* label;
        juce::String name, author;
        juce::File victim; // the file the name would reach
        juce::String found;
    } cases[] = {
        { "a name up out of the folder", "../Outside", "Mallory", userStore().getChildFile ("Outside.txprs"),
          leadsOut + "../Outside\")" },
        { "a name into a sub-folder", "a/b", "Mallory", getUserPresetsFolder().getChildFile ("a/b.txprs"),
          leadsOut + "a/b\")" },
        { "steps up to the root and a path", upToRoot, "Mallory", elsewhere.withFileExtension ("txprs"),
          leadsOut + upToRoot + "\")" },
        { "an absolute path", elsewhere.getFullPathName(), "Mallory", elsewhere.withFileExtension ("txprs"),
          leadsOut + elsewhere.getFullPathName() + "\")" },
        { "a name with a control character", "Be\x01ta", "Mallory", presetFile ("Beta"),
          "a name with a control character (\"Be[U+0001]ta\")" },
        { "an empty name", "", "Mallory", presetFile ("Beta"), "an item without a name" },
        { "an author longer than a typed one", "Other", juce::String::repeatedString ("M", 65), presetFile ("Other"),
          "an author longer than 64 characters in its changes to \"Other\"" },
        { "an author over two lines", "Other", "Line1\nLine2", presetFile ("Other"),
          "an author with a control character (\"Line1[U+000A]Line2\") in its changes to \"Other\"" },
    };

    for (const auto& c : cases)
    {
        const auto victim = c.victim;
        ASSERT_TRUE (
            PresetFiles::write (victim.getParentDirectory(), victim.getFileNameWithoutExtension(), "Bass", "Ann"));
        const auto kept = keepAuthorEdits ({ { "Mine", "Ann", "Mallory" }, { c.name, "Ann", c.author } });
        juce::ignoreUnused (DamagedFile::takeSetAside());

        // The first read of the folder takes what was kept.
        openBrowser();
        EXPECT_TRUE (MessageLoop::pumpUntil ([&kept] { return ! kept.exists(); })) << c.label;
        EXPECT_EQ (takeMessage (300), juce::String()) << c.label << ": told by the editor's alert alone";

        const auto told = SetAsideFiles::waitFor (1);
        ASSERT_EQ (told.size(), 1u) << c.label;
        EXPECT_EQ (told[0].keptAs, kept.withFileExtension ("kept.damaged")) << c.label;
        const auto names =
            c.name.isEmpty() ? juce::String ("\"Mine\"") : "\"Mine\" and \"" + showControlCharacters (c.name) + "\"";
        EXPECT_EQ (told[0].reason, "The changes to " + names + " in \"" + getUserPresetsFolder().getFullPathName() +
                                       "\" that were kept in \".Presets.1.kept\" to be written later were not "
                                       "applied: that file holds " +
                                       c.found + ".")
            << c.label;

        EXPECT_EQ (authorOf (victim), "Ann") << c.label << ": no file outside touched";
        EXPECT_EQ (authorOf (presetFile ("Mine")), "Ann") << c.label << ": nothing of it applied";
        EXPECT_TRUE (kept.withFileExtension ("kept.damaged").existsAsFile()) << c.label << ": set aside";

        closeBrowser();
        kept.withFileExtension ("kept.damaged").deleteFile();
        victim.deleteFile();
    }
}

TEST_F (TarnovexKeptEdits, AKeptFileWithANulCharacterReferenceIsSetAsideAndNothingOfItAppliesToAnotherName)
{
    ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Beta", "Bass", "Ann"));
    const auto kept = userStore().getChildFile (".Presets.1.kept");
    ASSERT_TRUE (kept.replaceWithText ("<KeptChanges file=\"Presets\"><Item name=\"Be&#0;ta\"><Edit field=\"author\">"
                                       "<Before text=\"Ann\"/><After text=\"Mallory\"/></Edit></Item></KeptChanges>"));
    juce::ignoreUnused (DamagedFile::takeSetAside());

    openBrowser();
    EXPECT_TRUE (MessageLoop::pumpUntil ([&kept] { return ! kept.exists(); }));
    EXPECT_EQ (takeMessage (300), juce::String());
    EXPECT_EQ (authorOf (presetFile ("Beta")), "Ann");

    const auto told = SetAsideFiles::waitFor (1);
    ASSERT_EQ (told.size(), 1u);
    EXPECT_EQ (told[0].keptAs, kept.withFileExtension ("kept.damaged"));
}

TEST_F (TarnovexKeptEdits, AKeptFileStaysUntilAllItHeldIsWrittenAndANewerEditElsewhereStays)
{
    if (! ScopedOtherUser::isAvailable())
        GTEST_SKIP() << "a folder an instance cannot write needs an ordinary user, which only root can switch to";

    auto b = createProcessor();
    auto& sourceB = userSource (*b);

    // Kept by an instance that closed a while ago; B cannot write into the folder, so "Mine" keeps "Ann".
    const auto kept = keepAuthorEdits ({ { "Mine", "Ann", "Mallory" } }, juce::Time::currentTimeMillis() - 1000);
    ScopedOtherUser::giveAway (userDataRoot);
    ASSERT_EQ (::chmod (getUserPresetsFolder().getFullPathName().toRawUTF8(), 0555), 0);

    {
        const ScopedOtherUser ordinaryUser;
        EXPECT_TRUE (sourceB.setItemAuthor ("Other", "Bob")) << "kept";
        MessageLoop::pump (200);
    }

    EXPECT_EQ (authorOf (presetFile ("Mine")), "Ann");
    EXPECT_TRUE (itemsKept().contains ("Mine")) << "what was not written stays kept on disk";

    // Another instance keeps its newer edit beside the folder too; B's next change in the folder writes all, each in
    // the order made.
    ASSERT_EQ (::chmod (getUserPresetsFolder().getFullPathName().toRawUTF8(), 0755), 0);
    {
        auto c = createProcessor();
        EXPECT_TRUE (userSource (*c).setItemAuthor ("Mine", "Carol"));
    }

    EXPECT_TRUE (sourceB.setItemAuthor ("Third", "Dan"));
    EXPECT_TRUE (waitUntilPresetEditsWritten());
    EXPECT_EQ (authorOf (presetFile ("Mine")), "Carol");
    EXPECT_EQ (authorOf (presetFile ("Other")), "Bob");
    EXPECT_EQ (authorOf (presetFile ("Third")), "Dan");
    EXPECT_EQ (keptFiles(), juce::StringArray());

    // B's next write is its own alone: nothing it read of the other instances' goes over the newer edit.
    EXPECT_TRUE (sourceB.setItemAuthor ("Third", "Eve"));
    EXPECT_EQ (authorOf (presetFile ("Mine")), "Carol");
    EXPECT_EQ (authorOf (presetFile ("Third")), "Eve");
    MessageLoop::pump();
}

TEST_F (TarnovexKeptEdits, TheEditMadeLastWinsAcrossInstances)
{
    const struct
    {
        const char* label;
        bool isKeptEditNewer; // the edit of the instance that closed first was made after the other's
    } cases[] = {
        { "the edit kept at close is the newer", true },
        { "the edit of the instance still open is the newer", false },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Mine", "Bass", "Ann"));
        ASSERT_TRUE (settingsFile ("User.filter")
                         .replaceWithText ("<Filter><group name=\"Places\" tags=\"Road\"/>"
                                           "</Filter>"));
        auto b = createProcessor();
        auto a = createProcessor();
        DefaultLookAndFeel lookAndFeel;
        auto groupsB = std::make_unique<FiltersEditor> (settingsFile ("User.filter"), lookAndFeel);
        auto groupsA = std::make_unique<FiltersEditor> (settingsFile ("User.filter"), lookAndFeel);

        {
            // Another instance holds the locks until A closed: A's edits are kept beside the folder and the file.
            const FileUpdateLock presetsLock (getUserPresetsFolder()), groupsLock (settingsFile ("User.filter"));
            ASSERT_TRUE (presetsLock.isLocked() && groupsLock.isLocked());

            const std::function<void()> editB = [&]
            {
                EXPECT_TRUE (userSource (*b).setItemAuthor ("Mine", "Bob"));
                groupsB->setMergedDesign (withTagMovedTo (groupsB->getMergedDesign(), "Road", "Bob"), true);
            };
            const std::function<void()> editA = [&]
            {
                EXPECT_TRUE (userSource (*a).setItemAuthor ("Mine", "Zed"));
                groupsA->setMergedDesign (withTagMovedTo (groupsA->getMergedDesign(), "Road", "Zed"), true);
            };

            // Edits in the same millisecond would have no order: once a wait for a lock ran out, the next try of the
            // same message gives up at once.
            (c.isKeptEditNewer ? editB : editA)();
            juce::Thread::sleep (5);
            (c.isKeptEditNewer ? editA : editB)();

            // Edits that cannot be written are kept beside the folder at once, by both instances.
            MessageLoop::pump();
            a.reset();
            groupsA.reset();
            EXPECT_EQ (authorOf (presetFile ("Mine")), "Ann") << c.label << ": kept, not written yet";
            EXPECT_EQ (groupHolding (settingsFile ("User.filter"), "Road"), "Places") << c.label;
            EXPECT_EQ (presetKeptFiles().size(), 2) << c.label;
        }

        // B, still open, writes what is kept beside the folder.
        EXPECT_TRUE (waitUntilPresetEditsWritten()) << c.label;
        b.reset();
        groupsB.reset();
        const auto* expected = c.isKeptEditNewer ? "Zed" : "Bob";
        EXPECT_EQ (authorOf (presetFile ("Mine")), expected) << c.label;
        EXPECT_EQ (groupHolding (settingsFile ("User.filter"), "Road"), expected) << c.label;
        EXPECT_EQ (keptFiles(), juce::StringArray()) << c.label;
    }
}

TEST_F (TarnovexKeptEdits, KeptEditsFollowARenameByAnotherInstance)
{
    auto a = createProcessor();
    auto& sourceA = userSource (*a);

    {
        const FileUpdateLock otherInstance (getUserPresetsFolder());
        auto b = createProcessor();
        auto& sourceB = userSource (*b);
        EXPECT_TRUE (sourceB.setItemTags ("Mine", { "Bass", "Road" }));
        EXPECT_TRUE (sourceB.setItemAuthor ("Mine", "Bob"));
    }

    ASSERT_EQ (keptFiles().size(), 1);
    ASSERT_TRUE (sourceA.renameItem ("Mine", "Renamed"));
    EXPECT_TRUE (waitUntilPresetEditsWritten());

    const auto xml = juce::parseXML (presetFile ("Renamed"));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("tags"), "Bass|Road");
    EXPECT_EQ (xml->getStringAttribute ("author"), "Bob");
    EXPECT_EQ (keptFiles(), juce::StringArray());
}

TEST_F (TarnovexKeptEdits, APresetsTagMovedIntoAGroupWhileTheFileIsHeldIsWrittenAtTheNextStart)
{
    ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Eighties", "80's|Drum'n'Bass", "Ann"));
    const auto filterFile = settingsFile ("User.filter");
    juce::ignoreUnused (DamagedFile::takeSetAside()); // what earlier tests of this process set aside

    // The second kept edit carries the first tag too: a group that holds one takes later kept edits all the same.
    for (const auto* tag : { "80's", "Drum'n'Bass" })
    {
        openBrowser();

        {
            // Another instance holds the groups past this one's close.
            const FileUpdateLock otherInstance (filterFile);
            ASSERT_TRUE (otherInstance.isLocked());
            auto& filter = browser->getFiltersEditor().getFilterComp();
            filter.createTagMenu (tag);
            filter.tagMenuResult (100 + filter.getDesign().groupNames().indexOf ("Places")); // "Move to"
            MessageLoop::pump();
            EXPECT_TRUE (takeMessage().startsWith ("Save failed|")) << tag;
            closeBrowser();
        }

        EXPECT_EQ (groupHolding (filterFile, tag), juce::String()) << tag << ": kept, not written";
        openBrowser();
        EXPECT_TRUE (MessageLoop::pumpUntil ([this] { return keptFiles().isEmpty(); })) << tag;
        EXPECT_EQ (groupHolding (filterFile, tag), "Places") << tag;
        EXPECT_EQ (takeMessage (300), juce::String()) << tag;
        EXPECT_TRUE (DamagedFile::takeSetAside().empty()) << tag;
        closeBrowser();
    }

    EXPECT_EQ (FilterDesign::loadFromFile (filterFile).groups[0].tags,
               juce::StringArray ({ "Road", "80's", "Drum'n'Bass" }));
}

TEST_F (TarnovexKeptEdits, KeptEditsOfManyPresetsAreAllWrittenAndWhatIsLeftWhenAnInstanceClosesIsKeptOnce)
{
    // Kept by an instance that closed: an author set on hundreds of presets and on thousands that are gone since.
    const auto presets = writeNumberedPresets (1500);
    juce::StringArray gone;

    for (int i = 0; i < 3000; ++i)
        gone.add ("Gone " + juce::String (i));

    auto edits = authorEdits (presets, "Mallory");

    for (const auto& edit : authorEdits (gone, "Mallory"))
        edits.push_back (edit);

    const auto kept = keepAuthorEdits (edits, juce::Time::currentTimeMillis());

    // Closed while the edits are written: the file read goes, and what is left is kept once.
    openBrowser();
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return ! presetsBy (presets, "Mallory").isEmpty(); }, 60000));
    closeBrowser();

    const auto written = presetsBy (presets, "Mallory");
    const auto left = itemsKept();
    EXPECT_FALSE (kept.exists());
    ASSERT_EQ (presetKeptFiles().size(), 1) << "closed before all was written";

    for (const auto& name : presets)
        EXPECT_NE (written.contains (name), left.contains (name)) << name << ": written, or else kept";

    // The next start writes the rest, and tells of the gone ones once.
    openBrowser();
    EXPECT_TRUE (waitUntilPresetEditsWritten());
    EXPECT_EQ (presetsBy (presets, "Mallory"), presets);
    EXPECT_TRUE (takeMessage().startsWith ("Change failed|Changes to the presets \"Gone 0\", \"Gone 1\", \"Gone 10\" "
                                           "and 2997 more made earlier"));
    EXPECT_EQ (takeMessage (300), juce::String());
}

TEST_F (TarnovexKeptEdits, KeptEditsFollowARenameMadeWhileTheyAreWritten)
{
    const struct
    {
        const char* label;
        bool isByAnotherInstance;
    } cases[] = {
        { "renamed in the instance that writes them", false },
        { "renamed by another instance", true },
    };

    for (const auto& c : cases)
    {
        // "zzz" comes last in the order they are written.
        auto presets = writeNumberedPresets (600);
        presets.add ("zzz");
        ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "zzz", "Bass", "Ann"));
        keepAuthorEdits (authorEdits (presets, "Mallory"), juce::Time::currentTimeMillis());

        openBrowser();
        ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return ! presetsBy (presets, "Mallory").isEmpty(); }, 60000));
        ASSERT_EQ (authorOf (presetFile ("zzz")), "Ann") << c.label << ": renamed before its edit is written";

        auto other = c.isByAnotherInstance ? createProcessor() : nullptr;
        ASSERT_TRUE (userSource (c.isByAnotherInstance ? *other : *processor).renameItem ("zzz", "Renamed")) << c.label;

        EXPECT_TRUE (waitUntilPresetEditsWritten()) << c.label;
        EXPECT_EQ (authorOf (presetFile ("Renamed")), "Mallory") << c.label;
        EXPECT_EQ (presetsBy (presets, "Mallory").size(), presets.size() - 1) << c.label;
        EXPECT_EQ (takeMessage (300), juce::String()) << c.label << ": nothing refused";

        other.reset();
        closeBrowser();
        ASSERT_TRUE (getUserPresetsFolder().deleteRecursively() && getUserPresetsFolder().createDirectory());
    }
}

TEST_F (TarnovexKeptEdits, AnEditTheLockHeldBackNeverGoesOverANewerOneAnotherInstanceWrote)
{
    const struct
    {
        const char* label;
        bool isHeldBackEditOlder;
        const char* expected;
    } cases[] = {
        { "the edit held back is the older", true, "Bob" },
        { "the edit held back is the newer", false, "Zed" },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Mine", "Bass", "Ann"));
        auto a = createProcessor();
        auto b = createProcessor();

        if (! c.isHeldBackEditOlder)
        {
            EXPECT_TRUE (userSource (*b).setItemAuthor ("Mine", "Bob")) << c.label;
            ASSERT_EQ (authorOf (presetFile ("Mine")), "Bob") << c.label << ": written at once";
            juce::Thread::sleep (5);
        }

        {
            // Another instance holds the folder while A sets the author: A keeps its edit.
            const FileUpdateLock otherInstance (getUserPresetsFolder());
            EXPECT_TRUE (userSource (*a).setItemAuthor ("Mine", "Zed")) << c.label;
            MessageLoop::pump();
        }

        if (c.isHeldBackEditOlder)
        {
            juce::Thread::sleep (5);
            EXPECT_TRUE (userSource (*b).setItemAuthor ("Mine", "Bob")) << c.label;
        }

        EXPECT_TRUE (waitUntilPresetEditsWritten()) << c.label;
        a.reset();
        EXPECT_EQ (authorOf (presetFile ("Mine")), juce::String (c.expected)) << c.label;
        EXPECT_EQ (presetKeptFiles(), juce::StringArray()) << c.label;
    }
}

TEST_F (TarnovexKeptEdits, AnAuthorSetAndSetBackIsTheLastEditAgainstOneKeptElsewhere)
{
    const struct
    {
        const char* label;
        bool isKeptAfterSetBack;        // the other instance's edit was made after the setting back, else long before
        const char* shownBeforeSetBack; // once the kept edit is read, the items show it in its place among the edits
        const char* expected;
    } cases[] = {
        { "the kept edit is older", false, "Zed", "Ann" },
        { "the kept edit is newer", true, "Zed", "Mallory" },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Mine", "Bass", "Ann"));
        auto a = createProcessor();

        {
            // Another instance holds the folder, and kept an edit of its own beside it.
            const FileUpdateLock otherInstance (getUserPresetsFolder());
            const auto keepOthersEdit = [this] (juce::int64 agoMs) {
                keepAuthorEdits ({ { "Mine", "Ann", "Mallory" } }, juce::Time::currentTimeMillis() - agoMs);
            };

            if (! c.isKeptAfterSetBack)
                keepOthersEdit (60000);

            EXPECT_TRUE (userSource (*a).setItemAuthor ("Mine", "Zed")) << c.label;
            ASSERT_TRUE (MessageLoop::pumpUntil (
                [&] { return userSource (*a).findItemSpelledSo ("Mine")->attributes.author == c.shownBeforeSetBack; }))
                << c.label;
            EXPECT_TRUE (userSource (*a).setItemAuthor ("Mine", "Ann")) << c.label;
            MessageLoop::pump();

            if (c.isKeptAfterSetBack)
            {
                juce::Thread::sleep (5);
                keepOthersEdit (0);
            }
        }

        EXPECT_TRUE (waitUntilPresetEditsWritten()) << c.label;
        EXPECT_EQ (authorOf (presetFile ("Mine")), juce::String (c.expected)) << c.label;
    }
}

TEST_F (TarnovexKeptEdits, KeptEditsReadWhileAnotherInstanceHoldsTheFolderShowAtOnceWithoutAnotherRead)
{
    auto instance = createProcessor();
    auto& source = userSource (*instance);
    const auto authorShown = [&source] { return authorShownBy (source); };

    // The folder does not change meanwhile: the list read before is what the edits show on.
    const FileUpdateLock otherInstance (getUserPresetsFolder());
    keepAuthorEdits ({ { "Mine", "Ann", "Mallory" } }, juce::Time::currentTimeMillis());
    source.requestRescan (false);

    EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return authorShown() == "Mallory"; }));
    EXPECT_TRUE (MessageLoop::pumpUntil ([&source] { return source.getAuthorTags().contains ("author/Mallory"); }));
    EXPECT_EQ (authorOf (presetFile ("Mine")), "Ann") << "not written while the folder is held";
}

TEST_F (TarnovexKeptEdits, AReadOnlyPresetIsNotRewrittenAndItsEditsStayKeptAndAreToldOnce)
{
    const auto mine = presetFile ("Mine");
    const auto inFile = mine.loadFileAsString();
    ASSERT_EQ (::chmod (mine.getFullPathName().toRawUTF8(), 0444), 0);
    const auto readOnly = "could not be saved.\n\nThe file \"" + mine.getFullPathName() + "\" is read-only.\n\n";

    // Kept by an instance that closed: it cannot be written at this start, which says so once, and leaves it for
    // later rather than trying again and again.
    keepAuthorEdits ({ { "Mine", "Ann", "Mallory" }, { "Other", "Ann", "Mallory" } },
                     juce::Time::currentTimeMillis() - 1000);
    openBrowser();
    ASSERT_TRUE (MessageLoop::pumpUntil ([this] { return authorOf (presetFile ("Other")) == "Mallory"; }));
    EXPECT_EQ (takeMessage(), "Save failed|Changes to the preset \"Mine\" made earlier, in this or another instance of "
                              "the plug-in, " +
                                  readOnly +
                                  "They stay kept, and are saved with the next change you make in their folder, or "
                                  "else the next time the plug-in starts.");
    EXPECT_TRUE (
        MessageLoop::pumpUntil ([this] { return ! KeptChangesFiles::Claim::isHeldElsewhere (getUserPresetsFolder()); }))
        << "the series ended";
    EXPECT_EQ (itemsKept(), juce::StringArray ("Mine"));

    // An edit of the user's own waits the same way, and is told as a change of its own; nothing is told twice.
    EXPECT_TRUE (userSource (*processor).setItemDescription ("Mine", "Mine now"));
    EXPECT_EQ (takeMessage(), "Save failed|Your changes to the preset \"Mine\" " + readOnly +
                                  "They are kept, and saved with the next change you make in their folder or when "
                                  "the plug-in closes, or else the next time it starts.");
    EXPECT_TRUE (userSource (*processor).setItemAuthor ("Third", "Dan"));
    EXPECT_EQ (takeMessage (1500), juce::String());
    closeBrowser();

    EXPECT_EQ (mine.loadFileAsString(), inFile);
    EXPECT_EQ (itemsKept(), juce::StringArray ("Mine"));

    // Once the file may be written again, the next start writes both.
    ASSERT_EQ (::chmod (mine.getFullPathName().toRawUTF8(), 0644), 0);
    openBrowser();
    EXPECT_TRUE (waitUntilPresetEditsWritten());
    const auto xml = juce::parseXML (mine);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("author"), "Mallory");
    EXPECT_EQ (xml->getStringAttribute ("desc"), "Mine now");
    EXPECT_EQ (takeMessage (300), juce::String());
}

TEST_F (TarnovexKeptEdits, AKeptGroupFileWithAnUnsafeNameIsSetAsideWholeAndToldOnceByTheDamagedFilesAlert)
{
    const auto filterFile = settingsFile ("User.filter");
    const auto groupsAtStart = filterFile.loadFileAsString();
    juce::ignoreUnused (DamagedFile::takeSetAside()); // what earlier tests of this process set aside

    const struct
    {
        const char* label;
        juce::String groupName, tag, found;
    } cases[] = {
        { "a control character in a tag", "Trips", juce::String ("Day") + juce::String::charToString (1),
          "the tag \"Day[U+0001]\" in its changes to the filter groups holds a control character." },
        { "the list separator in a group name", "Road|Trips", "Day",
          "the group name \"Road|Trips\" in its changes to the filter groups holds \"|\", which separates the tags of "
          "a list." },
    };

    for (const auto& c : cases)
    {
        const auto keptFile = keepGroupEdit (c.groupName, "Road|" + c.tag);

        openBrowser();
        EXPECT_EQ (takeMessage (300), juce::String()) << c.label << ": the browser tells nothing of it";
        EXPECT_EQ (filterFile.loadFileAsString(), groupsAtStart) << c.label << ": nothing of it applied";

        const auto told = SetAsideFiles::waitFor (1);
        ASSERT_EQ (told.size(), 1u) << c.label;
        EXPECT_EQ (told[0].keptAs, keptFile.withFileExtension ("kept.damaged")) << c.label;
        EXPECT_EQ (told[0].reason, "\".User.filter.1.kept\" holds changes that cannot be applied: " + c.found)
            << c.label;
        closeBrowser();
        keptFile.withFileExtension ("kept.damaged").deleteFile();
    }
}

TEST_F (TarnovexKeptEdits, KeptGroupEditsThatStillCannotBeWrittenAtTheNextStartStayAndAreToldOnce)
{
    if (! ScopedOtherUser::isAvailable())
        GTEST_SKIP() << "a read-only folder needs an ordinary user, which only root can switch to";

    const auto filterFile = settingsFile ("User.filter");
    const auto keptFile = keepGroupEdit ("Trips", "Road");

    ScopedOtherUser::giveAway (userDataRoot);
    const auto folder = filterFile.getParentDirectory();
    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0555), 0);

    {
        const ScopedOtherUser ordinaryUser;
        openBrowser();
        const auto message = takeMessage();
        EXPECT_TRUE (message.startsWith ("Change failed|Changes to the filter groups" + keptFromEarlier +
                                         "The folder is read-only:\n" + folder.getFullPathName()))
            << message;
        EXPECT_TRUE (message.endsWith ("\n\nThey stay kept, and are saved with the next change to the filter groups in "
                                       "any instance of the plug-in, or else the next time it starts."))
            << message;
        closeBrowser();
        EXPECT_TRUE (keptFile.existsAsFile());

        openBrowser();
        EXPECT_EQ (takeMessage (300), juce::String()) << "told once";
        closeBrowser();
    }

    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0755), 0);
    openBrowser();
    EXPECT_TRUE (MessageLoop::pumpUntil ([this] { return keptFiles().isEmpty(); }));
    EXPECT_EQ (groupHolding (filterFile, "Road"), "Trips");
}

TEST_F (TarnovexKeptEdits, ASaveFailedMessagePromisesKeepingForTheNextStartOnlyWhereTheChangesCanBeKept)
{
    if (! ScopedOtherUser::isAvailable())
        GTEST_SKIP() << "a read-only folder needs an ordinary user, which only root can switch to";

    // The folder's lock file is there from its earlier use.
    openBrowser();
    ASSERT_TRUE (FileUpdateLock::getLockFile (getUserPresetsFolder()).create());
    ScopedOtherUser::giveAway (userDataRoot);
    const auto head = [] (const juce::File& readOnly)
    {
        return "Save failed|Your changes to the preset \"Mine\" could not be saved.\n\nThe folder is read-only:\n" +
               readOnly.getFullPathName() +
               "\n\nThey are kept, and saved with the next change you make in their folder or when the plug-in "
               "closes";
    };

    // The second edit goes over the first, kept beside the presets folder: it is written only once it can be kept
    // there too, and the folder named is the one that keeps it from that.
    const struct
    {
        const char* label;
        juce::File readOnly;
        juce::String note;
    } cases[] = {
        { "the presets folder is read-only", getUserPresetsFolder(), ", or else the next time it starts." },
        { "the whole user folder is read-only", userStore(),
          ". If they still cannot be saved when the plug-in closes, they are lost." },
    };

    for (const auto& c : cases)
    {
        ASSERT_EQ (::chmod (getUserPresetsFolder().getFullPathName().toRawUTF8(), 0555), 0);
        ASSERT_EQ (::chmod (c.readOnly.getFullPathName().toRawUTF8(), 0555), 0);

        {
            const ScopedOtherUser ordinaryUser;
            EXPECT_TRUE (userSource (*processor).setItemAuthor ("Mine", juce::String ("Bob ") + c.label));
            EXPECT_EQ (takeMessage(), head (c.readOnly) + c.note) << c.label;
        }

        ::chmod (c.readOnly.getFullPathName().toRawUTF8(), 0755);
        ::chmod (getUserPresetsFolder().getFullPathName().toRawUTF8(), 0755);
    }
}

TEST_F (TarnovexKeptEdits, APresetFileThatTakesANameEndsTheOlderEditsKeptOfItWhereverTheyWait)
{
    const auto setAuthorToSave = [] (PluginAudioProcessor& actor, const juce::String& author)
    {
        auto& slots = actor.getPlugin().getContentSlots();
        auto attributes = slots.getItemAttributes (0);
        attributes.tags = { "Bass" };
        attributes.author = author;
        slots.setItemAttributes (0, attributes);
    };

    const auto outside = getFolder().getChildFile ("Outside");
    ASSERT_TRUE (outside.createDirectory() && PresetFiles::write (outside, "Mine", "Bass", "New"));

    const struct
    {
        const char* label;
        juce::int64 keptAgoMs; // when the other instance's kept edit was made
        std::function<void (PluginAudioProcessor&)> act;
        const char* expected;
    } cases[] = {
        { "saved over", 600000,
          [&] (PluginAudioProcessor& actor)
          {
              setAuthorToSave (actor, "New");
              ASSERT_TRUE (userSource (actor).saveItem ("Mine", ItemAttributes ({ "Bass" }, "Ann", {}, {})));
          },
          "New" },
        { "saved over before the kept edit was made", -60000,
          [&] (PluginAudioProcessor& actor)
          {
              setAuthorToSave (actor, "New");
              ASSERT_TRUE (userSource (actor).saveItem ("Mine", ItemAttributes ({ "Bass" }, "Ann", {}, {})));
          },
          "Old" },
        { "deleted and saved anew", 600000,
          [&] (PluginAudioProcessor& actor)
          {
              ASSERT_TRUE (userSource (actor).deleteItem ("Mine"));
              setAuthorToSave (actor, "New");
              ASSERT_TRUE (userSource (actor).saveItem ("Mine"));
          },
          "New" },
        { "deleted and imported anew", 600000,
          [&] (PluginAudioProcessor& actor)
          {
              ASSERT_TRUE (userSource (actor).deleteItem ("Mine"));
              ASSERT_EQ (userSource (actor).importFile (outside.getChildFile ("Mine.txprs")), "Mine");
          },
          "New" },
        { "deleted and another renamed onto it", 600000,
          [&] (PluginAudioProcessor& actor)
          {
              ASSERT_TRUE (userSource (actor).deleteItem ("Mine"));
              ASSERT_TRUE (userSource (actor).renameItem ("Other", "Mine"));
          },
          "Ann" },
    };

    for (const auto& c : cases)
    {
        for (const auto byAnotherInstance : { false, true })
        {
            const auto label = juce::String (c.label) + (byAnotherInstance ? ", by another instance" : "");
            ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Mine", "Bass", "Ann"));
            ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Other", "Bass", "Ann"));
            openBrowser();
            auto& writerSource = userSource (*processor);

            {
                // A third instance runs a series over the kept edits meanwhile.
                KeptChangesFiles::Claim thirdInstance;
                ASSERT_TRUE (thirdInstance.take (getUserPresetsFolder()));
                keepAuthorEdits ({ { "Mine", "Ann", "Old" } }, juce::Time::currentTimeMillis() - c.keptAgoMs);
                writerSource.rebuildItems (false);

                auto actor = byAnotherInstance ? createProcessor() : nullptr;
                c.act (byAnotherInstance ? *actor : *processor);
                MessageLoop::pump();
            }

            EXPECT_TRUE (waitUntilPresetEditsWritten()) << label;
            EXPECT_EQ (authorOf (presetFile ("Mine")), juce::String (c.expected)) << label;
            writerSource.rebuildItems (false);
            ASSERT_NE (writerSource.findItemSpelledSo ("Mine"), nullptr) << label;
            EXPECT_EQ (writerSource.findItemSpelledSo ("Mine")->attributes.author, juce::String (c.expected)) << label;
            EXPECT_EQ (takeMessage (300), juce::String()) << label << ": the user's delete is no failure";
            closeBrowser();
            ASSERT_TRUE (getUserPresetsFolder().deleteRecursively() && getUserPresetsFolder().createDirectory());
        }
    }
}

TEST_F (TarnovexKeptEdits, WhatIsOnDiskAtAnyMomentOfASeriesReplaysToTheEditMadeLast)
{
    const auto presets = writeNumberedPresets (1500);
    keepAuthorEdits (authorEdits (presets, "Old"), juce::Time::currentTimeMillis() - 600000);
    const auto snapshot = getFolder().getChildFile ("Snapshot");

    {
        auto dying = createProcessor();
        auto& source = userSource (*dying);

        // The user's own edit of a preset the series wrote, while the files it read are still there.
        ASSERT_TRUE (MessageLoop::pumpUntil ([this] { return authorOf (presetFile ("P000")) == "Old"; }, 60000));
        EXPECT_TRUE (source.setItemAuthor ("P000", "Newer"));
        ASSERT_EQ (authorOf (presetFile ("P000")), "Newer") << "written at once";
        ASSERT_TRUE (userStore().copyDirectoryTo (snapshot));
        ASSERT_FALSE (presetKeptFiles().isEmpty()) << "killed before the series ended";
    }

    // Killed at that moment: the disk as it was then, with the temporary file a write cut short leaves behind.
    ASSERT_TRUE (userStore().deleteRecursively() && snapshot.copyDirectoryTo (userStore()));
    const auto cutShort = getUserPresetsFolder().getChildFile (".P001.txprs.0123abcd.tmp");
    ASSERT_TRUE (cutShort.replaceWithText ("<Preset"));
    ASSERT_TRUE (cutShort.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (5)));

    openBrowser();
    EXPECT_TRUE (waitUntilPresetEditsWritten());
    EXPECT_EQ (authorOf (presetFile ("P000")), "Newer");
    EXPECT_EQ (presetsBy (presets, "Old").size(), presets.size() - 1);
    EXPECT_TRUE (MessageLoop::pumpUntil ([&cutShort] { return ! cutShort.exists(); })) << "a killed writer's leftover";
}

TEST_F (TarnovexKeptEdits, TheSaveDialogStartsFromWhatThePresetShowsAndItsSaveOverEndsTheOlderKeptEdit)
{
    keepAuthorEdits ({ { "Mine", "Ann", "Old" } }, juce::Time::currentTimeMillis() - 600000);

    {
        // Another instance holds the folder: the kept edit is read and shown, not written.
        const FileUpdateLock otherInstance (getUserPresetsFolder());
        openBrowser();
        ASSERT_TRUE (MessageLoop::pumpUntil (
            [this]
            {
                const auto* mine = userSource (*processor).findItemSpelledSo ("Mine");
                return mine != nullptr && mine->attributes.author == "Old";
            }));
        ASSERT_EQ (authorOf (presetFile ("Mine")), "Ann");
    }

    ASSERT_TRUE (userSource (*processor).loadItem ("Mine"));
    browser->showSavePresetWindow ("Mine");
    auto* dialog = browser->getSaveWindow();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getEditedAttributes().author, "Old") << "as the item pane shows it";

    dialog->getAttributesHeader().getExpandButton().setToggleState (true, juce::sendNotificationSync);
    dialog->getAuthorHeader().getEditButton().onClick();
    dialog->getAuthorEditor().setText ("New", true);
    dialog->getAuthorHeader().getOkButton().onClick();
    dialog->closeWithAnswer (Vq7::AlertWindow::okButton);
    auto* question = browser->getOverwriteQuestion();
    ASSERT_NE (question, nullptr);
    question->closeWithAnswer (Vq7::AlertWindow::okButton);

    EXPECT_TRUE (waitUntilPresetEditsWritten());
    EXPECT_EQ (authorOf (presetFile ("Mine")), "New");
    EXPECT_EQ (takeMessage (300), juce::String());
}

TEST_F (TarnovexKeptEdits, AnEditKeptOverAValueTheProductWouldNotMakeIsWrittenAndNothingIsSetAside)
{
    const auto longAuthor = juce::String::repeatedString ("A", 66);
    const struct
    {
        const char* label;
        juce::String author, description; // as another program or an older file wrote them
        std::function<bool (ContentSource&)> edit;
        const char *expectedAuthor, *expectedDescription;
    } cases[] = {
        { "an author longer than one typed",
          longAuthor,
          {},
          [] (ContentSource& s) { return s.setItemAuthor ("Mine", "Short"); },
          "Short",
          "" },
        { "a description with a tab", "Ann", "One\tTwo",
          [] (ContentSource& s) { return s.setItemAuthor ("Mine", "Short"); }, "Short", "One\tTwo" },
        { "a description over lines ending in CR LF", "Ann", "One\r\nTwo",
          [] (ContentSource& s) { return s.setItemAuthor ("Mine", "Short"); }, "Short", "One\r\nTwo" },
        { "a description with a tab, edited keeping it", "Ann", "One\tTwo",
          [] (ContentSource& s) { return s.setItemDescription ("Mine", "One\tTwo three"); }, "Ann", "One\tTwo three" },
    };

    for (const auto& c : cases)
    {
        juce::XmlElement preset ("Preset");
        preset.setAttribute ("author", c.author);
        preset.setAttribute ("desc", c.description);
        preset.createNewChildElement ("Parameters");
        ASSERT_TRUE (preset.writeTo (presetFile ("Mine"))) << c.label;
        juce::ignoreUnused (DamagedFile::takeSetAside());

        {
            // Kept, as another editor's job holds the folder; this instance closes before it can write it.
            const LockHoldingJob otherJob (getUserPresetsFolder());
            auto a = createProcessor();
            EXPECT_TRUE (c.edit (userSource (*a))) << c.label;
            MessageLoop::pump();
        }

        ASSERT_FALSE (itemsKept().isEmpty()) << c.label;

        // Another instance, as another process would, writes it.
        auto b = createProcessor();
        userSource (*b);
        EXPECT_TRUE (waitUntilPresetEditsWritten()) << c.label;
        const auto xml = juce::parseXML (presetFile ("Mine"));
        ASSERT_NE (xml, nullptr) << c.label;
        EXPECT_EQ (xml->getStringAttribute ("author"), c.expectedAuthor) << c.label;
        EXPECT_EQ (xml->getStringAttribute ("desc"), c.expectedDescription) << c.label;
        EXPECT_TRUE (DamagedFile::takeSetAside().empty()) << c.label << ": told kept, then set aside";
    }
}

TEST_F (TarnovexKeptEdits, AnEditEndedInAnotherInstanceLeavesTheOneThatMadeItAndItsSaveOverKeepsTheNewerValue)
{
    const struct
    {
        const char* label;
        bool isDeletedFirst; // the other instance deletes the preset and saves a new one of its name
    } cases[] = {
        { "saved over", false },
        { "deleted and saved anew", true },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Mine", "", "Ann"));
        keepAuthorEdits ({ { "Gone", "Ann", "Mallory" } }, juce::Time::currentTimeMillis() - 60000);
        auto job = std::make_unique<LockHoldingJob> (getUserPresetsFolder());

        // A third instance's series takes what is kept, and waits for the folder: it will end A's edit.
        auto third = createProcessor();
        userSource (*third);
        ASSERT_TRUE (MessageLoop::pumpUntil (
            [this] { return KeptChangesFiles::Claim::isHeldElsewhere (getUserPresetsFolder()); }))
            << c.label;

        openBrowser();
        auto& sourceA = userSource (*processor);
        ASSERT_TRUE (sourceA.loadItem ("Mine")) << c.label;
        auto b = createProcessor();
        auto& sourceB = userSource (*b);
        EXPECT_TRUE (sourceA.setItemAuthor ("Mine", "AuthA")) << c.label;
        EXPECT_TRUE (takeMessage().startsWith ("Save failed|")) << c.label;
        ASSERT_TRUE (itemsKept().contains ("Mine")) << c.label;

        // B saves as soon as the folder is free, and the third instance applies what is kept a while later.
        job.reset();

        if (c.isDeletedFirst)
            ASSERT_TRUE (sourceB.deleteItem ("Mine")) << c.label;

        auto& slotsB = b->getPlugin().getContentSlots();
        auto attributes = slotsB.getItemAttributes (0);
        attributes.author = "AuthB";
        slotsB.setItemAttributes (0, attributes);
        ASSERT_TRUE (sourceB.saveItem ("Mine", ItemAttributes ({}, "Ann", {}, {}))) << c.label;
        job = std::make_unique<LockHoldingJob> (getUserPresetsFolder());
        MessageLoop::pump (2500);
        sourceA.rebuildItems (false);
        job.reset();

        EXPECT_TRUE (waitUntilPresetEditsWritten()) << c.label;
        ASSERT_EQ (authorOf (presetFile ("Mine")), "AuthB") << c.label;

        // A shows what the file holds, in its list and in its save dialog, and its save over writes it.
        EXPECT_TRUE (MessageLoop::pumpUntil ([&sourceA] { return authorShownBy (sourceA) == "AuthB"; })) << c.label;
        browser->showSavePresetWindow ("Mine");
        auto* dialog = browser->getSaveWindow();
        ASSERT_NE (dialog, nullptr) << c.label;
        EXPECT_EQ (dialog->getEditedAttributes().author, "AuthB") << c.label;
        dialog->closeWithAnswer (Vq7::AlertWindow::okButton);
        ASSERT_NE (browser->getOverwriteQuestion(), nullptr) << c.label;
        browser->getOverwriteQuestion()->closeWithAnswer (Vq7::AlertWindow::okButton);
        MessageLoop::pump();
        EXPECT_EQ (authorOf (presetFile ("Mine")), "AuthB") << c.label << ": the ended edit written back";

        b.reset();
        third.reset();
        closeBrowser();
    }
}

TEST_F (TarnovexKeptEdits, AKeptEditDatedAheadOfTheClockGoesBeforeTheUsersLaterEdit)
{
    keepAuthorEdits ({ { "Mine", "Ann", "Future" } }, juce::Time::currentTimeMillis() + 3600000);
    auto a = createProcessor();
    auto& source = userSource (*a);
    const auto authorShown = [&source] { return authorShownBy (source); };

    {
        // Read and shown while another instance holds the folder; the user sets the author after that.
        const FileUpdateLock otherInstance (getUserPresetsFolder());
        source.requestRescan (false);
        ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return authorShown() == "Future"; }));
        juce::Thread::sleep (5);
        EXPECT_TRUE (source.setItemAuthor ("Mine", "Mine"));
        EXPECT_FALSE (MessageLoop::pumpUntil ([&] { return authorShown() != "Mine"; }, 1500)) << authorShown();
    }

    EXPECT_TRUE (waitUntilPresetEditsWritten());
    EXPECT_EQ (authorOf (presetFile ("Mine")), "Mine");
    EXPECT_EQ (authorShown(), "Mine");
}

TEST_F (TarnovexKeptEdits, AKeptFileOfManyGoodEditsAndOneBadOneIsSetAsideNamingTheBadOne)
{
    const auto presets = writeNumberedPresets (500);
    auto edits = authorEdits (presets, "Mallory");
    edits.push_back ({ "Other", "Ann", juce::String::repeatedString ("M", 65) });
    const auto kept = keepAuthorEdits (edits, juce::Time::currentTimeMillis());
    juce::ignoreUnused (DamagedFile::takeSetAside());

    auto a = createProcessor();
    userSource (*a);
    ASSERT_TRUE (MessageLoop::pumpUntil ([&kept] { return ! kept.exists(); }));
    const auto told = SetAsideFiles::waitFor (1);
    ASSERT_EQ (told.size(), 1u);
    EXPECT_TRUE (told[0].reason.endsWith ("that file holds an author longer than 64 characters in its changes to "
                                          "\"Other\"."))
        << told[0].reason;
    EXPECT_TRUE (presetsBy (presets, "Mallory").isEmpty()) << "nothing of it applied";
}

TEST_F (TarnovexKeptEdits, WhatKilledWritersLeftInThePresetsFolderGoesWhenTheFolderIsFirstRead)
{
    const auto leftover = getUserPresetsFolder().getChildFile (".Mine.txprs.0123abcd.tmp");
    const auto atWork = getUserPresetsFolder().getChildFile (".Other.txprs.4567cdef.tmp");
    ASSERT_TRUE (leftover.replaceWithText ("<Preset") && atWork.replaceWithText ("<Preset"));
    ASSERT_TRUE (leftover.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (5)));

    // Nothing is kept or written: only the start looks.
    openBrowser();
    EXPECT_TRUE (MessageLoop::pumpUntil ([&leftover] { return ! leftover.exists(); }));
    EXPECT_TRUE (atWork.exists()) << "another writer's may still be at work";
}

TEST_F (TarnovexKeptEdits, TheUsersEditOverOlderKeptEditsIsWhatTheNextStartShowsWhereverAKillLands)
{
    const struct
    {
        const char* label;
        const char* stop; // the moment the other process is killed at
    } cases[] = {
        { "killed right after the edit reached the preset's file", "written" },
        { "killed right after the edit was kept beside the older ones", "kept" },
    };

    for (const auto& c : cases)
    {
        // Kept by an instance that closed long ago; the other process writes them when it starts, and its user sets
        // the author of a preset they reached while the files they came from are still there.
        const auto presets = writeNumberedPresets (1500);
        keepAuthorEdits (authorEdits (presets, "Old"), juce::Time::currentTimeMillis() - 600000);
        ASSERT_EQ (StopAtFileStep::killChildWhereItStops (
                       "TarnovexKeptEditsKilled.DISABLED_SetsTheAuthorOfAPresetItsSeriesWrote", c.stop),
                   juce::String())
            << c.label;

        openBrowser();
        EXPECT_TRUE (waitUntilPresetEditsWritten()) << c.label;
        EXPECT_EQ (authorOf (presetFile ("P000")), "Newer") << c.label;
        EXPECT_EQ (authorShownBy (userSource (*processor), "P000"), "Newer") << c.label;
        EXPECT_EQ (presetsBy (presets, "Old").size(), presets.size() - 1) << c.label;
        closeBrowser();
    }
}

/** The other process of TheUsersEditOverOlderKeptEditsIsWhatTheNextStartShowsWhereverAKillLands; runs only when that
    test starts it. */
TEST (TarnovexKeptEditsKilled, DISABLED_SetsTheAuthorOfAPresetItsSeriesWrote)
{
    StopAtFileStep::shareTestsUserData();
    PluginAudioProcessor processor (std::make_unique<Tarnovex>());
    auto& source = userSource (processor);
    const auto folder = presetsFolderOf (source);
    const auto preset = folder.getChildFile ("P000.txprs");
    ASSERT_TRUE (MessageLoop::pumpUntil ([&preset] { return authorOf (preset) == "Old"; }, 60000));
    ASSERT_TRUE (KeptChangesFiles::hasAny (folder)) << "the series ended before the edit";

    if (StopAtFileStep::getCase() == "kept")
        StopAtFileStep::stopAfter (StopAtFileStep::Step::named,
                                   [folder] (const juce::String& path) { return isKeptBeside (folder, path); });
    else
        StopAtFileStep::stopAfter (StopAtFileStep::Step::named,
                                   [preset] (const juce::String& path) { return path == preset.getFullPathName(); });

    EXPECT_TRUE (source.setItemAuthor ("P000", "Newer"));
    ADD_FAILURE() << "not stopped at " << StopAtFileStep::getCase();
}

TEST_F (TarnovexKeptEdits, AKillBetweenTheDeletesOfKeptFilesWrittenBringsBackNoOlderEdit)
{
    const struct
    {
        const char* label;
        const char* stop; // where the other process deletes the files it wrote
    } cases[] = {
        { "killed as its series ends", "ended" },
        { "killed as it closes before its series ended", "closed" },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Mine", "Bass", "Ann"));
        ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Other", "Bass", "Ann"));

        // Two instances kept edits of the same presets in turns: the newer of "Mine" is in the second file, that of
        // "Other" in the first. The files read oldest first, and go in that order.
        const auto nowMs = juce::Time::currentTimeMillis();
        const auto first = keepAuthorEdits (std::vector<AuthorEdit> { { "Mine", "Ann", "First", nowMs - 4000 },
                                                                      { "Other", "Ann", "First", nowMs - 1000 } },
                                            ".Presets.1.kept");
        const auto second = keepAuthorEdits (std::vector<AuthorEdit> { { "Mine", "Ann", "Second", nowMs - 2000 },
                                                                       { "Other", "Ann", "Second", nowMs - 3000 } },
                                             ".Presets.2.kept");
        ASSERT_TRUE (first.setLastModificationTime (juce::Time (nowMs - 20000)));
        ASSERT_TRUE (second.setLastModificationTime (juce::Time (nowMs - 10000)));

        // Edits of many more, written after those two: closed early, the instance keeps what it did not write.
        juce::StringArray presets;

        if (juce::String (c.stop) == "closed")
        {
            presets = writeNumberedPresets (1500);
            keepAuthorEdits (authorEdits (presets, "Old"), nowMs - 5000, ".Presets.3.kept");
        }

        ASSERT_EQ (StopAtFileStep::killChildWhereItStops (
                       "TarnovexKeptEditsKilled.DISABLED_WritesKeptEditsUntilTheFirstFileGoes", c.stop),
                   juce::String())
            << c.label;
        ASSERT_FALSE (first.exists()) << c.label;

        openBrowser();
        EXPECT_TRUE (waitUntilPresetEditsWritten()) << c.label;
        EXPECT_EQ (authorOf (presetFile ("Mine")), "Second") << c.label;
        EXPECT_EQ (authorOf (presetFile ("Other")), "First") << c.label;
        EXPECT_EQ (presetsBy (presets, "Old"), presets) << c.label;
        EXPECT_EQ (takeMessage (300), juce::String()) << c.label;
        closeBrowser();
        ASSERT_TRUE (getUserPresetsFolder().deleteRecursively() && getUserPresetsFolder().createDirectory());
    }
}

/** The other process of AKillBetweenTheDeletesOfKeptFilesWrittenBringsBackNoOlderEdit; runs only when that test
    starts it. */
TEST (TarnovexKeptEditsKilled, DISABLED_WritesKeptEditsUntilTheFirstFileGoes)
{
    StopAtFileStep::shareTestsUserData();
    auto processor = std::make_unique<PluginAudioProcessor> (std::make_unique<Tarnovex>());
    auto& source = userSource (*processor);
    const auto folder = presetsFolderOf (source);
    const auto first = folder.getSiblingFile (".Presets.1.kept").getFullPathName();
    const auto stopAtFirst = [first]
    {
        StopAtFileStep::stopAfter (StopAtFileStep::Step::removed,
                                   [first] (const juce::String& path) { return path == first; });
    };

    if (StopAtFileStep::getCase() == "ended")
    {
        stopAtFirst();
        MessageLoop::pumpUntil ([] { return false; }, 60000);
    }
    else
    {
        // Both presets of the two files are written, the many after them not yet.
        ASSERT_TRUE (MessageLoop::pumpUntil (
            [&folder] { return authorOf (folder.getChildFile ("Other.txprs")) == "First"; }, 60000));
        stopAtFirst();
        processor.reset();
    }

    ADD_FAILURE() << "not stopped at " << StopAtFileStep::getCase();
}
