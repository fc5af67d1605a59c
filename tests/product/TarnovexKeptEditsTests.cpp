#include <array>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "browser/FiltersEditor.h"
#include "content/ContentSource.h"
#include "core/DamagedFile.h"
#include "core/FileUpdateLock.h"
#include "core/host/PluginAudioProcessor.h"
#include "support/FolderListing.h"
#include "support/OtherUser.h"
#include "support/UserPresetsBrowserTest.h"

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

const juce::String keptFromEarlier (" made the last time the plug-in ran, or in another instance of it that has "
                                    "closed since, could not be saved.\n\n");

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
    juce::File keepAuthorEdits (const std::vector<std::array<juce::String, 3>>& edits, juce::int64 timeMs = 0) const
    {
        juce::XmlElement kept ("KeptChanges");
        kept.setAttribute ("file", "Presets");

        for (const auto& [name, before, after] : edits)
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

        const auto file = userStore().getChildFile (".Presets.1.kept");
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
        juce::StringArray kept;

        for (const auto& folder : { userStore(), settingsFile ("User.filter").getParentDirectory() })
            for (const auto& name : namesInFolder (folder))
                if (name.endsWith (".kept"))
                    kept.add (name);

        return kept;
    }
};
} // namespace

TEST_F (TarnovexKeptEdits, AKeptFileThatNamesAFileOutsideTheFolderOrHoldsTooMuchIsSetAsideWholeAndTold)
{
    // Enough steps up end at the root, wherever the test's folder is.
    const auto elsewhere = getFolder().getChildFile ("Elsewhere");
    const auto depth = juce::StringArray::fromTokens (getUserPresetsFolder().getFullPathName(), "/", "").size();
    const auto upToRoot = juce::String::repeatedString ("../", depth) + elsewhere.getFullPathName().substring (1);
    ASSERT_TRUE (getUserPresetsFolder().getChildFile ("a").createDirectory());

    const struct
    {
        const char* label;
        juce::String name, author;
        juce::File victim; // the file the name would reach
        juce::String found;
    } cases[] = {
        { "a name up out of the folder", "../Outside", "Mallory", userStore().getChildFile ("Outside.txprs"),
          "a name that cannot be typed, such as one that leads out of its folder" },
        { "a name into a sub-folder", "a/b", "Mallory", getUserPresetsFolder().getChildFile ("a/b.txprs"),
          "a name that cannot be typed, such as one that leads out of its folder" },
        { "steps up to the root and a path", upToRoot, "Mallory", elsewhere.withFileExtension ("txprs"),
          "a name that cannot be typed, such as one that leads out of its folder" },
        { "an absolute path", elsewhere.getFullPathName(), "Mallory", elsewhere.withFileExtension ("txprs"),
          "a name that cannot be typed, such as one that leads out of its folder" },
        { "an author longer than a typed one", "Other", juce::String::repeatedString ("M", 65), presetFile ("Other"),
          "an author longer than 64 characters" },
    };

    for (const auto& c : cases)
    {
        const auto victim = c.victim;
        ASSERT_TRUE (PresetFiles::write (victim.getParentDirectory(), victim.getFileNameWithoutExtension(), "Bass",
                                         "Ann"));
        const auto kept = keepAuthorEdits ({ { "Mine", "Ann", "Mallory" }, { c.name, "Ann", c.author } });

        // The first read of the folder writes what was kept, under its lock.
        openBrowser();
        const auto message = takeMessage();
        EXPECT_TRUE (message.startsWith ("Change failed|Changes to the presets \"Mine\" and \"")) << c.label << message;
        EXPECT_TRUE (message.endsWith (keptFromEarlier + "The file that kept them, \".Presets.1.kept\", holds " +
                                       c.found + "; it was set aside as damaged."))
            << c.label << ": " << message;

        EXPECT_EQ (authorOf (victim), "Ann") << c.label << ": no file outside touched";
        EXPECT_EQ (authorOf (presetFile ("Mine")), "Ann") << c.label << ": nothing of it applied";
        EXPECT_FALSE (kept.exists()) << c.label;
        EXPECT_TRUE (kept.withFileExtension ("kept.damaged").existsAsFile()) << c.label << ": set aside";

        closeBrowser();
        kept.withFileExtension ("kept.damaged").deleteFile();
        victim.deleteFile();
    }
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
    }

    EXPECT_EQ (authorOf (presetFile ("Mine")), "Ann");
    EXPECT_TRUE (kept.existsAsFile()) << "what was not written stays kept on disk";

    // Another instance writes what was kept, and then its own newer edit.
    ASSERT_EQ (::chmod (getUserPresetsFolder().getFullPathName().toRawUTF8(), 0755), 0);
    {
        auto c = createProcessor();
        EXPECT_TRUE (userSource (*c).setItemAuthor ("Mine", "Carol"));
    }

    EXPECT_EQ (authorOf (presetFile ("Mine")), "Carol");
    EXPECT_EQ (keptFiles(), juce::StringArray());

    // B's next write takes its own kept edit, and nothing it read of the other instance's over the newer one.
    EXPECT_TRUE (sourceB.setItemAuthor ("Third", "Dan"));
    EXPECT_EQ (authorOf (presetFile ("Mine")), "Carol");
    EXPECT_EQ (authorOf (presetFile ("Other")), "Bob");
    EXPECT_EQ (authorOf (presetFile ("Third")), "Dan");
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
        ASSERT_TRUE (settingsFile ("User.filter").replaceWithText ("<Filter><group name=\"Places\" tags=\"Road\"/>"
                                                                   "</Filter>"));
        auto b = createProcessor();
        auto a = createProcessor();
        auto groupsB = std::make_unique<FiltersEditor> (settingsFile ("User.filter"));
        auto groupsA = std::make_unique<FiltersEditor> (settingsFile ("User.filter"));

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

            a.reset();
            groupsA.reset();
            EXPECT_EQ (authorOf (presetFile ("Mine")), "Ann") << c.label << ": kept, not written yet";
            EXPECT_EQ (groupHolding (settingsFile ("User.filter"), "Road"), "Places") << c.label;
        }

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

        const auto told = DamagedFile::takeSetAside();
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
    const auto head = "Save failed|Your changes to the preset \"Mine\" could not be saved.\n\nThe folder is read-only:\n" +
                      getUserPresetsFolder().getFullPathName() +
                      "\n\nThey are kept, and saved with the next change you make in their folder or when the plug-in "
                      "closes";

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
            EXPECT_EQ (takeMessage(), head + c.note) << c.label;
        }

        ::chmod (c.readOnly.getFullPathName().toRawUTF8(), 0755);
        ::chmod (getUserPresetsFolder().getFullPathName().toRawUTF8(), 0755);
    }
}
