#include <gtest/gtest.h>

#include "EditorSession.h"
#include "content/KeptItemEdits.h"
#include "core/FileUpdateLock.h"
#include "core/KeptChangesFiles.h"
#include "support/CapturedStderr.h"
#include "support/DisplayTests.h"
#include "support/HostedPlugin.h"
#include "support/LockHoldingJob.h"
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
} // namespace ReopenedDuringJob

/** The built bundle with a user folder of the test's own, on the display. */
class TarnovexEditorBuildDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! DisplayTests::prepare())
            GTEST_SKIP() << "no X display";

        ASSERT_TRUE (presetsFolder.createDirectory());
    }

    DisplayTests::ExclusiveDisplay exclusive;
    TempFolder userData;
    ScopedEnvironment environment { "XDG_DATA_HOME", userData.folder.getFullPathName().toRawUTF8() };
    juce::File presetsFolder { userData.folder.getChildFile ("Vq7 Group/Tarnovex/UserStore/Presets") };
};
} // namespace

TEST_F (TarnovexEditorBuildDisplay, TheHostsThreadBuildsTheEditorOnlyWhileThePluginsOwnMessageThreadIsHeldOff)
{
    // Another instance's kept edits give the plug-in's own message thread work of its own while the editor is built:
    // the series that writes them starts a moment after the plug-in first read the folder, and takes seconds.
    constexpr int numKept = 3000;
    const auto presetFile = [this] (int i)
    { return presetsFolder.getChildFile ("Preset " + juce::String (i) + ".txprs"); };
    KeptItemEdits kept;

    for (int i = 0; i < numKept; ++i)
    {
        const auto name = presetFile (i).getFileNameWithoutExtension();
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

        // The first building reads the folder. Its window closed, the editor is built again once the series writes,
        // which it does on the plug-in's own message thread until the host's loop takes over.
        ASSERT_TRUE (session.openEditor());
        session.closeEditor();
        ASSERT_TRUE (session.runUntil ([&] { return presetFile (0).loadFileAsString().contains ("Mallory"); }))
            << "the kept edits are never written";
        ASSERT_TRUE (session.openEditor());
        session.run (DisplayTests::scaledMs (1000));
        session.closeEditor();
    }

    // A Debug build checks, at each step of the building, that the message thread is held off; a Release build
    // checks nothing here.
    const auto assertions = CapturedStderr::findAssertions (captured.take(), false);
    EXPECT_TRUE (assertions.isEmpty()) << assertions.joinIntoString ("\n");
    EXPECT_FALSE (favourites.existsAsFile()) << "the damaged favourites were not set aside";
}

TEST_F (TarnovexEditorBuildDisplay, ADebugEditorWithTheBrowserShownAndOpenedAgainAssertsNothing)
{
    for (const auto* name : { "Bass", "Lead" })
        ASSERT_TRUE (PresetFiles::write (presetsFolder, name, "Warm", "Ann"));

    // The browser opens below the faceplate, which is all the editor shows without it.
    const juce::Point<int> browseButton { 803, 23 };
    constexpr int faceplateHeight = 381;

    // JUCE's host tidies its run loop up when its last plug-in goes, and may find there a descriptor that a plug-in let
    // go of while it was ready: the host's own check, kept out of the capture by an instance that outlives it.
    std::unique_ptr<EditorSession> keeper;
    CapturedStderr captured;
    {
        EditorSession session (HostedPlugin::getBuiltBundle());
        ASSERT_NE (session.getPlugin(), nullptr) << session.getError();
        const auto isBrowserShown = [&session] { return session.getEditorBounds().getHeight() > faceplateHeight; };

        ASSERT_TRUE (session.openEditor());
        ASSERT_TRUE (session.clickEditorAt (browseButton));
        ASSERT_TRUE (session.runUntil (isBrowserShown)) << "the browser does not open";
        session.run (DisplayTests::scaledMs (500));
        session.closeEditor();
        keeper = std::make_unique<EditorSession> (HostedPlugin::getBuiltBundle());

        // The browser left open comes back with the editor's window.
        ASSERT_TRUE (session.openEditor());
        EXPECT_TRUE (session.runUntil (isBrowserShown)) << "the browser does not come back";
        session.run (DisplayTests::scaledMs (500));
        session.closeEditor();
    }

    // JUCE's own checks fail in its files too when our code calls it wrongly: every one counts, but for the host's,
    // in its hosting code (this process is the host): JUCE's Linux plug-in wrapper asks it for restarts from a thread
    // of its own until the host's loop takes over.
    juce::StringArray assertions;

    for (const auto& place : CapturedStderr::findAssertions (captured.take(), true))
        if (! place.startsWith ("juce_VST3PluginFormat.cpp"))
            assertions.add (place);

    EXPECT_TRUE (assertions.isEmpty()) << assertions.joinIntoString ("\n");
}

TEST_F (TarnovexEditorBuildDisplay, AHostReopeningTheEditorInTheFirstSecondOfADeleteGetsItWhileTheJobGoesOn)
{
    using namespace ReopenedDuringJob;

    const ScopedWindowManager windowManager; // the search field takes typed keys as on a desktop
    ASSERT_TRUE (windowManager.isRunning()) << "needs openbox (scripts/setup-deps.sh installs it)";
    constexpr int numPresets = 500;

    for (int i = 0; i < numPresets; ++i)
        ASSERT_TRUE (PresetFiles::write (presetsFolder, "Many " + juce::String (i).paddedLeft ('0', 4), "", "Ann"));

    const auto numLeft = [this] { return presetsFolder.getNumberOfChildFiles (juce::File::findFiles, "*.txprs"); };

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
        // It lets go a second after it took the folder at the latest, well within the time a job of the plug-in waits.
        LockHoldingJob otherInstance (presetsFolder, 1000);
        ASSERT_TRUE (otherInstance.isHolding());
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

    const auto assertions = CapturedStderr::findAssertions (captured.take(), false);
    EXPECT_TRUE (assertions.isEmpty()) << assertions.joinIntoString ("\n");
}
