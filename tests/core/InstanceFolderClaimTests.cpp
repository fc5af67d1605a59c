/*
 * Checks how instance folders are claimed, released and cleared, using real folders on disk. The
 * first test builds a folder for each case, claims the one that stands for a running instance,
 * calls deleteUnused once and compares what is left with the table. The second takes, refuses and
 * retakes a claim within one process. The third works through whole processors, where creating one
 * does the clearing. Age is read from a folder's modification time, so the tests date folders back
 * after filling them and before the clearing starts.
 */
#include <gtest/gtest.h>
#include <vector>

#include "core/InstanceFolderClaim.h"
#include "support/TarnovexBundleTest.h"
#include "support/TempFolder.h"

// The temporary folders of plug-in instances: a killed host's are cleared at a later start, a running instance's
// never, in this process or another.

namespace
{
const auto minAge = juce::RelativeTime::minutes (10);

juce::String uuidName()
{
    return juce::Uuid().toString();
}

/** An instance folder with a copy dragged out of it, last changed that long ago. */
juce::File makeInstanceFolder (const juce::File& productFolder, const juce::String& name, bool withClaimFile,
                               juce::RelativeTime age)
{
    const auto folder = productFolder.getChildFile (name);
    folder.createDirectory();
    folder.getChildFile ("Alpha.txprs").replaceWithText ("<Preset/>");

    if (withClaimFile)
        InstanceFolderClaim::getClaimFile (folder).create();

    // Must come last: adding a file to a folder renews the folder's modification time, which would
    // make it look just changed.
    folder.setLastModificationTime (juce::Time::getCurrentTime() - age);
    return folder;
}
} // namespace

TEST_F (TempFolderTest, OnlyOldFoldersOfInstancesThatAreNoLongerRunningAreCleared)
{
    // Eleven minutes, just past the limit of ten, so age alone protects none of the folders that
    // use it.
    const auto old = minAge + juce::RelativeTime::minutes (1);

    struct Case
    {
        const char* what;
        juce::String name;
        bool withClaimFile, isClaimed;
        juce::RelativeTime age;
        bool isCleared;
    };

    // Each row after the first changes one condition of the first: the claim, the age, the claim
    // file or the name. A folder that stays therefore shows that this one condition is enough to
    // keep it.
    const Case cases[] = {
        { "left by a killed host", uuidName(), true, false, old, true },
        { "of a running instance", uuidName(), true, true, old, false },
        { "just changed", uuidName(), true, false, juce::RelativeTime::seconds (5), false },
        { "without a claim (being created)", uuidName(), false, false, old, false },
        { "not named as an instance folder", "Presets", true, false, old, false },
    };

    const auto productFolder = getFolder().getChildFile ("Tarnovex");
    std::vector<juce::File> folders, running;

    for (const auto& c : cases)
    {
        folders.push_back (makeInstanceFolder (productFolder, c.name, c.withClaimFile, c.age));

        if (c.isClaimed)
        {
            ASSERT_TRUE (InstanceFolderClaim::claim (folders.back()));
            running.push_back (folders.back());
            // Dated back again after the claim, so that the folder is old whatever claiming did to
            // it and its age cannot be what keeps it.
            folders.back().setLastModificationTime (juce::Time::getCurrentTime() - c.age);
        }
    }

    // A link to an old, unclaimed instance folder elsewhere: what it points to is no folder of ours to clear.
    const auto elsewhere = makeInstanceFolder (getFolder(), uuidName(), true, old);
    // The link has a valid instance name and its target is old with a claim file, so neither name
    // nor age explains why it stays.
    const auto link = productFolder.getChildFile (uuidName());
    ASSERT_TRUE (elsewhere.createSymbolicLink (link, true));

    InstanceFolderClaim::deleteUnused (productFolder, minAge);

    for (size_t i = 0; i < folders.size(); ++i)
        EXPECT_EQ (! folders[i].exists(), cases[i].isCleared) << cases[i].what;

    // Looks inside the target, since a recursive delete through the link would empty it.
    EXPECT_TRUE (elsewhere.getChildFile ("Alpha.txprs").existsAsFile());
    EXPECT_TRUE (link.isSymbolicLink());

    // A claim lasts until it is released by folder, so the test gives back those it took.
    for (const auto& folder : running)
        InstanceFolderClaim::release (folder);
}

TEST_F (TempFolderTest, AClaimHoldsAgainstAnotherInTheSameProcessUntilItIsReleased)
{
    const auto folder = makeInstanceFolder (getFolder(), uuidName(), false, {});
    ASSERT_TRUE (InstanceFolderClaim::claim (folder));
    EXPECT_FALSE (InstanceFolderClaim::claim (folder));

    InstanceFolderClaim::release (folder);
    EXPECT_TRUE (InstanceFolderClaim::claim (folder));
    InstanceFolderClaim::release (folder);

    // A folder that does not exist cannot be claimed; the call reports failure.
    EXPECT_FALSE (InstanceFolderClaim::claim (getFolder().getChildFile ("missing")));
}

TEST_F (TarnovexBundleTest, AStartClearsWhatKilledInstancesLeftAndNoRunningInstancesFolder)
{
    const auto old = juce::RelativeTime::hours (1);
    auto running = createProcessor();
    const auto runningFolder = running->getPlugin().getInstanceFolder();
    ASSERT_TRUE (runningFolder.getChildFile ("Alpha.txprs").replaceWithText ("<Preset/>"));
    // As old as the killed folders below, so the claim held by the live processor is what tells it
    // apart.
    runningFolder.setLastModificationTime (juce::Time::getCurrentTime() - old);

    const auto productFolder = runningFolder.getParentDirectory();
    const auto killed = makeInstanceFolder (productFolder, uuidName(), true, old);
    // Holds nothing but its claim file: a host killed before anything was dragged out leaves this.
    const auto emptyKilled = productFolder.getChildFile (uuidName());
    ASSERT_TRUE (emptyKilled.createDirectory().wasOk());
    ASSERT_TRUE (InstanceFolderClaim::getClaimFile (emptyKilled).create().wasOk());
    emptyKilled.setLastModificationTime (juce::Time::getCurrentTime() - old);

    // Creating a second processor while the first still lives triggers the clearing, so all
    // folders have to be in place by now.
    auto next = createProcessor();

    EXPECT_FALSE (killed.exists());
    EXPECT_FALSE (emptyKilled.exists());
    EXPECT_TRUE (runningFolder.getChildFile ("Alpha.txprs").existsAsFile());
    EXPECT_TRUE (next->getPlugin().getInstanceFolder().isDirectory());

    running.reset();
    EXPECT_FALSE (runningFolder.exists()) << "an instance that closes takes its own folder";
}
