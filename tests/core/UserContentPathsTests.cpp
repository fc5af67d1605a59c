/*
 * Tests how UserContentPaths keeps the user's content folders in a .userpaths XML file inside a
 * type's settings folder. Tests either write that file by hand and call readUserPaths(), or add,
 * remap and remove folders and read the file back. Some also follow the tags and authors set on a
 * source. The host offers type 0 with a settings folder and type 1 without one. Where a test
 * checks an effect that arrives through the message loop, it calls MessageLoop::pump() first.
 */
#include <gtest/gtest.h>

#include "content/ContentHost.h"
#include "core/SampleSlots.h"
#include "core/UserContentPaths.h"
#include "core/parameters/ParameterManager.h"
#include "support/MessageLoop.h"
#include "support/TempFolder.h"

namespace
{
const char* const definition = R"(<PluginParameters application="Test"/>)";
const juce::String idA { "0f8fad5b-d9cb-469f-a165-70867728950e" }, idB { "7c9e6679-7425-40de-944b-e07fc1f90ae7" };
const juce::StringArray wavPatterns { ".wav", ".aiff", ".aif" };

/** Type 0 keeps its settings in a folder; type 1 has none, as a product without that content. */
struct TwoTypeHost : public ContentHost
{
    // An empty juce::File stands for a type that has no settings folder.
    juce::File getSettingsDirectory (int type) const override { return type == 0 ? settings : juce::File(); }
    bool isRestoredFromBackup() const override { return false; }

    juce::File settings;
};

struct NoSamples : public SampleSlots::Product
{
};

class UserContentPathsTests : public TempFolderTest
{
protected:
    UserContentPathsTests()
    {
        // All members, paths included, are already constructed at this point, so the settings
        // folder becomes known only after the constructor of paths has run.
        host.settings = getFolder().getChildFile ("settings");
        host.settings.createDirectory();
        // create() also makes the missing parent folders, so this line brings Library and
        // Library/Kicks into being. The files are empty, which is enough for tests that deal with
        // names and tags.
        library.getChildFile ("Kicks/kick1.wav").create();
        library.getChildFile ("a.wav").create();
        sampleSlots.initialise();
    }

    juce::File userPathsFile() const { return host.settings.getChildFile (".userpaths"); }

    void writeUserPaths (const juce::String& items)
    {
        userPathsFile().replaceWithText ("<UserContentPaths>" + items + "</UserContentPaths>");
    }

    static juce::String item (const juce::String& id, const juce::File& folder, const juce::String& extensions)
    {
        // The values are inserted without escaping, so ids, paths and extensions must not contain
        // quotes, ampersands or angle brackets.
        return "<item uuid=\"" + id + "\" path=\"" + folder.getFullPathName() + "\" fileExtensions=\"" + extensions +
               "\"/>";
    }

    // Gives an invalid tree with no children when the file is missing or is not XML.
    juce::ValueTree readFileTree() const { return juce::ValueTree::fromXml (userPathsFile().loadFileAsString()); }

    /** Every file under the temporary folder but the settings folder, with its modification time. */
    juce::StringArray filesOutsideSettings() const
    {
        // Comparing two of these lists reveals files that were added, deleted or rewritten in
        // between.
        juce::StringArray files;

        for (const auto& entry : juce::RangedDirectoryIterator (getFolder(), true, "*", juce::File::findFiles))
            if (! entry.getFile().isAChildOf (host.settings))
                files.add (entry.getFile().getFullPathName() + " " +
                           juce::String (entry.getFile().getLastModificationTime().toMilliseconds()));

        return files;
    }

    juce::File library { getFolder().getChildFile ("Library") };
    // The order of these members matters: sampleSlots refers to product and manager, and paths
    // refers to host and sampleSlots, so each must be constructed after what it uses and destroyed
    // before it.
    TwoTypeHost host;
    NoSamples product;
    ParameterManager manager { definition, (int) std::strlen (definition) };
    SampleSlots sampleSlots { product, manager, nullptr };
    UserContentPaths paths { host, 2, sampleSlots };
};
} // namespace

TEST_F (UserContentPathsTests, TheLaterItemOfOneIdWins)
{
    const auto other = getFolder().getChildFile ("Other");
    other.createDirectory();
    writeUserPaths (item (idA, library, ".wav") + item (idA, other, ".wav;.aif"));

    paths.readUserPaths();

    const auto sources = paths.getUserPathContents (0);
    ASSERT_EQ (sources.size(), 1);
    EXPECT_EQ (sources[0]->getRootFolder(), other);
    EXPECT_EQ (sources[0]->getPatterns(), juce::StringArray ({ ".wav", ".aif" }));
    // Reading also tidies the file: two items went in under one id and only the winner is left on
    // disk.
    EXPECT_EQ (readFileTree().getNumChildren(), 1);
}

TEST_F (UserContentPathsTests, OnlyUuidIdsAndAbsolutePathsAreRead)
{
    struct Case
    {
        juce::String id, path;
        bool accepted;
    };

    // The second id is the first in upper case without dashes and is accepted too. An id becomes
    // part of a file name in the settings folder, such as id + ".author", so those with path
    // characters are refused. The last two rows fail on the path: one is relative, the other
    // begins with a tilde.
    const Case cases[] = { { idA, library.getFullPathName(), true },
                           { "0F8FAD5BD9CB469FA16570867728950E", library.getFullPathName(), true },
                           { "../../../escape", library.getFullPathName(), false },
                           { "0f8fad5b-d9cb-469f-a165-70867728950/", library.getFullPathName(), false },
                           { "", library.getFullPathName(), false },
                           { idB, "relative/folder", false },
                           { idB, "~/Samples", false } };

    for (const auto& c : cases)
    {
        userPathsFile().replaceWithText ("<UserContentPaths><item uuid=\"" + c.id + "\" path=\"" + c.path +
                                         "\" fileExtensions=\".wav\"/></UserContentPaths>");
        // A new registry for each case keeps a source accepted in one row from being counted in
        // the next.
        UserContentPaths fresh (host, 1, sampleSlots);
        fresh.readUserPaths();

        EXPECT_EQ (fresh.getUserPathContents (0).size(), c.accepted ? 1 : 0) << c.id << " " << c.path;
    }
}

TEST_F (UserContentPathsTests, PatternsSplitAtSemicolons)
{
    writeUserPaths (item (idA, library, ".wav;.aiff;.aif"));
    paths.readUserPaths();
    EXPECT_EQ (paths.getUserPathContents (0)[0]->getPatterns().size(), 3);

    writeUserPaths (item (idA, library, ""));
    UserContentPaths fresh (host, 1, sampleSlots);
    fresh.readUserPaths();
    // An empty attribute must give no patterns at all, not a list with one empty string.
    EXPECT_TRUE (fresh.getUserPathContents (0)[0]->getPatterns().isEmpty());
}

TEST_F (UserContentPathsTests, AFolderIsAddedOnce)
{
    auto* added = paths.addUserPathContent (library, wavPatterns, 0);
    ASSERT_NE (added, nullptr);
    EXPECT_TRUE (UserContentPaths::isUuidText (added->getName()));
    // A folder that is already registered gives null, and so does the same folder under the other
    // type on the next line.
    EXPECT_EQ (paths.addUserPathContent (library, wavPatterns, 0), nullptr);
    EXPECT_EQ (paths.addUserPathContent (library, wavPatterns, 1), nullptr);

    const auto tree = readFileTree();
    ASSERT_EQ (tree.getNumChildren(), 1);
    EXPECT_EQ (tree.getChild (0)["uuid"].toString(), added->getName());
    EXPECT_EQ (tree.getChild (0)["path"].toString(), library.getFullPathName());
    EXPECT_EQ (tree.getChild (0)["fileExtensions"].toString(), ".wav;.aiff;.aif");
    EXPECT_EQ (paths.findUserPathContent (library), added);

    // The registry survives a restart.
    UserContentPaths restarted (host, 2, sampleSlots);
    restarted.readUserPaths();
    ASSERT_EQ (restarted.getUserPathContents (0).size(), 1);
    EXPECT_EQ (restarted.getUserPathContents (0)[0]->getName(), added->getName());
}

TEST_F (UserContentPathsTests, RemovingTheLastFolderDeletesTheFileAndTouchesNothingElse)
{
    // Lies in the user's own folder, not in the settings, so removing the source must leave it
    // alone.
    library.getChildFile (".tagging").replaceWithText ("<UserTagging/>");
    auto* added = paths.addUserPathContent (library, wavPatterns, 0);
    ASSERT_NE (added, nullptr);
    added->rebuildItems (true);
    added->setItemTags ("a.wav", { "Kick" });
    added->setItemAuthor ("a.wav", "Ann");
    // Lets pending messages run, so that the author file exists before the check below and no late
    // write falls into the comparison of the two file lists.
    MessageLoop::pump();
    // Kept in its own variable so that nothing below needs the source after it has been removed.
    const auto id = added->getName();
    EXPECT_TRUE (host.settings.getChildFile (id + ".author").existsAsFile());

    const auto before = filesOutsideSettings();
    // An unknown id is reported as false, and the folder that is registered stays.
    EXPECT_FALSE (paths.removeUserPathContent (idB));
    ASSERT_TRUE (paths.removeUserPathContent (id));
    MessageLoop::pump();

    // With no folder left the registry file is deleted rather than kept with an empty list.
    EXPECT_FALSE (userPathsFile().exists());
    EXPECT_FALSE (host.settings.getChildFile (id + ".author").exists());
    EXPECT_TRUE (library.getChildFile (".tagging").existsAsFile());
    EXPECT_EQ (filesOutsideSettings(), before);
    EXPECT_TRUE (paths.getUserPathContents (0).isEmpty());
}

TEST_F (UserContentPathsTests, AMissingFolderStillGivesASourceThatCanBeRemapped)
{
    const auto gone = getFolder().getChildFile ("Gone");
    writeUserPaths (item (idA, gone, ".wav"));
    paths.readUserPaths();

    auto* source = paths.getUserPathContents (0)[0];
    ASSERT_NE (source, nullptr);
    EXPECT_FALSE (source->isAvailable());

    // Neither target exists on disk, so both moves are refused: first the folder already stored,
    // then another missing one.
    EXPECT_FALSE (paths.relocateUserPath (idA, gone));
    EXPECT_FALSE (paths.relocateUserPath (idA, getFolder().getChildFile ("AlsoGone")));
    // The remap is made on the source itself, yet the registry file must show the new path
    // afterwards.
    ASSERT_TRUE (source->remapTo (library));

    EXPECT_EQ (readFileTree().getChild (0)["path"].toString(), library.getFullPathName());
    EXPECT_TRUE (source->isAvailable());
}

TEST_F (UserContentPathsTests, TagsFollowAFileIntoAnOverlappingFolder)
{
    // The two folders overlap: Kicks/kick1.wav lies in the outer one and directly in the inner
    // one, so both sources can hold tags for the same file.
    auto* outer = paths.addUserPathContent (library, wavPatterns, 0);
    auto* inner = paths.addUserPathContent (library.getChildFile ("Kicks"), wavPatterns, 0);
    ASSERT_NE (outer, nullptr);
    ASSERT_NE (inner, nullptr);
    outer->rebuildItems (true);
    inner->rebuildItems (true);

    outer->setUserTags (library.getChildFile ("Kicks/kick1.wav"), { "Punchy" });
    MessageLoop::pump();

    EXPECT_EQ (inner->getUserTags (library.getChildFile ("Kicks/kick1.wav")), juce::StringArray ("Punchy"));

    // A folder added later takes over what the others hold.
    paths.removeUserPathContent (inner->getName());
    auto* again = paths.addUserPathContent (library.getChildFile ("Kicks"), wavPatterns, 0);
    ASSERT_NE (again, nullptr);
    // There is no pump() since the folder was added, so the tags must be there without waiting for
    // a message.
    EXPECT_EQ (again->getUserTags (library.getChildFile ("Kicks/kick1.wav")), juce::StringArray ("Punchy"));
}

TEST_F (UserContentPathsTests, ATypeWithoutSettingsFolderWritesNothing)
{
    // A child path built from an empty juce::File would end up in the root folder, so that is
    // where a stray file would appear. The machine may already have one, hence the comparison with
    // the state before.
    const juce::File rootFile ("/.userpaths");
    const auto existedBefore = rootFile.exists();

    auto* added = paths.addUserPathContent (library, wavPatterns, 1);
    ASSERT_NE (added, nullptr);
    paths.readUserPaths();

    EXPECT_EQ (rootFile.exists(), existedBefore);
    // Type 0 has a settings folder but no content here, so its file must not appear either.
    EXPECT_FALSE (userPathsFile().exists());
}

TEST_F (UserContentPathsTests, ApplyingAFileWithoutSampleSlotsLoadsNothing)
{
    library.getChildFile ("a.wav").replaceWithText ("not really audio");
    auto* added = paths.addUserPathContent (library, wavPatterns, 0);
    added->rebuildItems (true);

    // Loading still reports success, although the file is no audio and the definition declares no
    // sample slots that could take it.
    EXPECT_TRUE (added->loadItem ("a.wav"));
    EXPECT_EQ (sampleSlots.getNumSlots(), 0);
    // With no slots index 0 is out of range, and the answer must simply be false.
    EXPECT_FALSE (sampleSlots.isLoaded (0));
}
