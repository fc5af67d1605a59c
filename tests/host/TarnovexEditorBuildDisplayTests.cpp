#include <gtest/gtest.h>

#include "EditorSession.h"
#include "content/KeptItemEdits.h"
#include "core/FileUpdateLock.h"
#include "core/KeptChangesFiles.h"
#include "support/CapturedStderr.h"
#include "support/DisplayTests.h"
#include "support/HostedPlugin.h"
#include "support/PresetFiles.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "support/WindowManager.h"

// A host builds the editor on its own thread while the plug-in's own message thread may still run its work (on
// Linux, until the host's run loop takes over): every step of the building must hold that thread off.

namespace
{
namespace ReopenedDuringJob // the test files are compiled in batches: the names here are this file's own
{
// The browser opens below the faceplate; a search leaves the matching presets in the list's first rows.
constexpr int mainHeight = 381;
const juce::Point<int> browseButton { 803, 23 }, searchField { 370, 397 }, firstRow { 260, 442 };

/** Another instance's hold of the presets folder, from a thread of its own, as while it writes there: the plug-in's
    jobs wait for it. It lets go when told, or a second after it took the folder at the latest, well within the time
    a job of the plug-in waits. */
class FolderHold : private juce::Thread
{
public:
    explicit FolderHold (const juce::File& folder) : juce::Thread ("Folder Hold"), target (folder)
    {
        startThread();
        taken.wait (5000);
    }

    ~FolderHold() override { letGo(); }

    bool wasTaken() const noexcept { return isTaken.load(); }

    void letGo()
    {
        release.signal();
        stopThread (5000);
    }

private:
    static constexpr int maxHoldMs = 1000;

    void run() override
    {
        const FileUpdateLock lock (target);
        isTaken = lock.isLocked();
        taken.signal();
        release.wait (maxHoldMs);
    }

    const juce::File target;
    juce::WaitableEvent taken, release;
    std::atomic<bool> isTaken { false };
};
} // namespace ReopenedDuringJob

/** The assertions of the plug-in's own code among the lines JUCE wrote, one per line; JUCE's own are left out. */
juce::StringArray ownAssertions (const juce::String& text)
{
    const juce::String prefix ("JUCE Assertion failure in ");
    juce::StringArray found;

    for (const auto& line : juce::StringArray::fromLines (text))
        if (const auto at = line.indexOf (prefix);
            at >= 0 && ! line.substring (at + prefix.length()).startsWith ("juce_"))
            found.addIfNotAlreadyThere (line.substring (at + prefix.length()).trim());

    return found;
}
} // namespace

TEST (TarnovexEditorBuildDisplay, TheHostsThreadBuildsTheEditorOnlyWhileThePluginsOwnMessageThreadIsHeldOff)
{
    if (! DisplayTests::prepare())
        GTEST_SKIP() << "no X display";

    const DisplayTests::ExclusiveDisplay exclusive;
    const TempFolder userData;
    const ScopedEnvironment environment ("XDG_DATA_HOME", userData.folder.getFullPathName().toRawUTF8());
    const auto presetsFolder = userData.folder.getChildFile ("Vq7 Group/Tarnovex/UserStore/Presets");
    ASSERT_TRUE (presetsFolder.createDirectory());

    // Another instance's kept edits give the plug-in's own message thread work of its own while the editor is built.
    KeptItemEdits kept;

    for (int i = 0; i < 200; ++i)
    {
        const auto name = "Preset " + juce::String (i);
        ASSERT_TRUE (PresetFiles::write (presetsFolder, name, "Bass", "Ann"));
        ItemAttributes before, after;
        before.author = "Ann";
        after.author = "Mallory";
        kept.add (name, before, after);
    }

    ASSERT_TRUE (KeptChangesFiles::keep (presetsFolder, *kept.toXml()));

    // A favourites file cut short is set aside under its lock when the building first reads it.
    const auto favourites = presetsFolder.getChildFile ("settings/User.favorites");
    ASSERT_TRUE (favourites.getParentDirectory().createDirectory());
    ASSERT_TRUE (favourites.replaceWithText ("<UserAttributes name=\"favorites\"><item name=\"Preset 1\"/>"));

    CapturedStderr captured;
    {
        EditorSession session (HostedPlugin::getBuiltBundle());
        ASSERT_NE (session.getPlugin(), nullptr) << session.getError();
        ASSERT_TRUE (session.openEditor());
        session.run (DisplayTests::scaledMs (1000));
        session.closeEditor();
    }

    // A Debug build checks, at each step of the building, that the message thread is held off; a Release build
    // checks nothing here.
    const auto assertions = ownAssertions (captured.take());
    EXPECT_TRUE (assertions.isEmpty()) << assertions.joinIntoString ("\n");
    EXPECT_FALSE (favourites.existsAsFile()) << "the damaged favourites were not set aside";
}

TEST (TarnovexEditorBuildDisplay, AHostReopeningTheEditorInTheFirstSecondOfADeleteGetsItWhileTheJobGoesOn)
{
    using namespace ReopenedDuringJob;

    if (! DisplayTests::prepare())
        GTEST_SKIP() << "no X display";

    const DisplayTests::ExclusiveDisplay exclusive;
    const ScopedWindowManager windowManager; // the search field takes typed keys as on a desktop
    ASSERT_TRUE (windowManager.isRunning()) << "needs openbox (scripts/setup-deps.sh installs it)";
    const TempFolder userData;
    const ScopedEnvironment environment ("XDG_DATA_HOME", userData.folder.getFullPathName().toRawUTF8());
    const auto presetsFolder = userData.folder.getChildFile ("Vq7 Group/Tarnovex/UserStore/Presets");
    ASSERT_TRUE (presetsFolder.createDirectory());
    constexpr int numPresets = 500;

    for (int i = 0; i < numPresets; ++i)
        ASSERT_TRUE (PresetFiles::write (presetsFolder, "Many " + juce::String (i).paddedLeft ('0', 4), "", "Ann"));

    const auto numLeft = [&presetsFolder]
    { return presetsFolder.getNumberOfChildFiles (juce::File::findFiles, "*.txprs"); };

    CapturedStderr captured;
    {
        EditorSession session (HostedPlugin::getBuiltBundle());
        ASSERT_NE (session.getPlugin(), nullptr) << session.getError();
        ASSERT_TRUE (session.openEditor());
        ASSERT_TRUE (session.clickEditorAt (browseButton));
        ASSERT_TRUE (session.runUntil ([&] { return session.getEditorBounds().getHeight() > mainHeight; }))
            << "the browser does not open";
        session.run (DisplayTests::scaledMs (500));

        // The user's presets alone, all selected, and "Delete" asked for.
        ASSERT_TRUE (session.clickEditorAt (searchField));
        session.run (DisplayTests::scaledMs (300));
        ASSERT_TRUE (session.typeText ("many"));
        session.run (DisplayTests::scaledMs (500));
        ASSERT_TRUE (session.clickEditorAt (firstRow));
        ASSERT_TRUE (session.pressShortcut ({ "Control_L", "a" }));
        ASSERT_TRUE (session.pressKey ("Delete"));
        session.run (DisplayTests::scaledMs (500));

        // Confirmed while another instance writes into the folder, so that the job cannot end before the editor is
        // built again, however fast this machine deletes. Closed, the window leaves the plug-in's messages to its own
        // thread, which the host's thread then has to hold off to build the editor.
        FolderHold otherInstance (presetsFolder);
        ASSERT_TRUE (otherInstance.wasTaken());
        ASSERT_TRUE (session.pressKey ("Return"));
        session.closeEditor();
        ASSERT_TRUE (session.openEditor());
        const auto leftWhenBuilt = numLeft();
        otherInstance.letGo();

        EXPECT_GT (leftWhenBuilt, 0) << "the job ended before the editor was built";
        EXPECT_TRUE (session.runUntil ([&] { return numLeft() == 0; }, DisplayTests::scaledMs (60000)))
            << numLeft() << " presets are left: the job did not go on after the editor was built";
        session.closeEditor();
    }

    const auto assertions = ownAssertions (captured.take());
    EXPECT_TRUE (assertions.isEmpty()) << assertions.joinIntoString ("\n");
}
