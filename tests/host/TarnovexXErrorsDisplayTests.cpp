#include <functional>
#include <gtest/gtest.h>

#include "EditorSession.h"
#include "support/DisplayTests.h"
#include "support/FocusChurn.h"
#include "support/HostXErrorHandler.h"
#include "support/HostedPlugin.h"
#include "support/PresetFiles.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "support/WindowManager.h"
#include "support/XdndSource.h"

// The X errors of the plug-in's own connection, which Xlib hands to the one error handler of the process: the host's,
// which may end the process. The test stands for the host and installs that handler; the editor is the built
// bundle's, in a window of the test's.

namespace
{
const juce::Point<int> browseButton { 803, 23 }, inList { 300, 480 };
constexpr int mainHeight = 381;

class TarnovexXErrorsDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! DisplayTests::prepare())
            GTEST_SKIP() << "no X display";

        ASSERT_TRUE (windowManager.isRunning()) << "needs openbox (scripts/setup-deps.sh installs it)";
        host = std::make_unique<HostXErrorHandler>();
        openEditor();
    }

    void TearDown() override
    {
        session.reset();
        host.reset();
    }

    void openEditor()
    {
        session = std::make_unique<EditorSession> (HostedPlugin::getBuiltBundle());
        ASSERT_NE (session->getPlugin(), nullptr) << session->getError();
        session->setSoundPlaying (false);
        ASSERT_TRUE (session->openEditor());
        settle (500);
    }

    void settle (int milliseconds) const { session->run (DisplayTests::scaledMs (milliseconds)); }

    /** The kinds of error that reached the host's handler from connections other than the host's own. */
    juce::String listOtherErrors() const
    {
        auto errors = host->getOtherErrors();
        errors.removeDuplicates (false);
        return errors.joinIntoString (", ");
    }

    TempFolder userData;
    ScopedEnvironment environment { "XDG_DATA_HOME", userData.folder.getFullPathName().toRawUTF8() };
    DisplayTests::ExclusiveDisplay exclusive;
    // Without one, the server lacks atoms that JUCE sets on its windows, and each such call is an error.
    ScopedWindowManager windowManager;
    std::unique_ptr<HostXErrorHandler> host;
    std::unique_ptr<EditorSession> session;
};
} // namespace

TEST_F (TarnovexXErrorsDisplay, ASourceThatQuitsBeforeItIsAnsweredBringsTheHostNoError)
{
    const auto presetsFolder = userData.folder.getChildFile ("Vq7 Group/Tarnovex/UserStore/Presets");
    const auto dropped = userData.folder.getChildFile ("Drag Source");
    ASSERT_TRUE (dropped.createDirectory());

    // The browser's list takes the presets dropped onto it.
    ASSERT_TRUE (session->clickEditorAt (browseButton));
    ASSERT_TRUE (session->runUntil ([&] { return session->getEditorBounds().getHeight() > mainHeight; }));
    settle (300);

    const struct
    {
        const char* label;
        bool quitsAfterDrop; // else right after its first position, before the files were asked for
    } cases[] = {
        { "right after its drop", true },
        { "right after its first position", false },
    };

    for (const auto& c : cases)
    {
        const juce::String name = c.label;
        ASSERT_TRUE (PresetFiles::write (dropped, name, "", "Ann"));

        XdndSource source;
        const auto point = session->getEditorBounds().getPosition() + inList;
        ASSERT_TRUE (source.enter (source.findDropWindow (point), point,
                                   { dropped.getChildFile (name + ".txprs").getFullPathName() }))
            << c.label;

        if (c.quitsAfterDrop)
        {
            ASSERT_TRUE (session->runUntil (
                [&]
                {
                    source.process();
                    return source.getStatus().has_value();
                },
                DisplayTests::scaledMs (5000)))
                << c.label;
            source.drop();
        }

        source.quit();

        const auto preset = presetsFolder.getChildFile (name + ".txprs");

        if (c.quitsAfterDrop)
        {
            EXPECT_TRUE (session->runUntil ([&] { return preset.existsAsFile(); }, DisplayTests::scaledMs (5000)))
                << c.label << ": the preset is not imported";
        }

        // The answer to the gone source comes back as an error a moment later.
        settle (1000);
        EXPECT_EQ (preset.existsAsFile(), c.quitsAfterDrop) << c.label;
        EXPECT_EQ (listOtherErrors(), "") << c.label;
    }
}

TEST_F (TarnovexXErrorsDisplay, TheFocusGoingToWindowsThatGoAtOnceBringsTheHostNoError)
{
    // The plug-in's own window: the one at a point of the editor that takes drops. On losing or gaining the focus,
    // JUCE asks which window has it now, and then about that window and its parents.
    const auto pluginWindow = XdndSource().findDropWindow (session->getEditorBounds().getCentre());
    ASSERT_NE (pluginWindow, 0u);

    {
        const FocusChurn churn (pluginWindow);
        settle (1000);
        EXPECT_GT (churn.getNumReturns(), 10);
    }

    // The host closes the editor's window and lets the plug-in go.
    session->closeEditor();
    session.reset();
    EXPECT_EQ (listOtherErrors(), "");
}

TEST_F (TarnovexXErrorsDisplay, TheHostsOwnErrorsStillReachItsHandler)
{
    const struct
    {
        const char* label;
        bool isAnotherInstalledLater; // by the host, over the plug-in's
    } cases[] = {
        { "the host's one handler", false },
        { "a handler the host installed later", true },
    };

    // The plug-in's display serves every instance: another one coming and going leaves its handler in place.
    {
        EditorSession other (HostedPlugin::getBuiltBundle());
        ASSERT_NE (other.getPlugin(), nullptr) << other.getError();
        ASSERT_TRUE (other.openEditor());
        other.run (DisplayTests::scaledMs (300));
    }

    for (const auto& c : cases)
    {
        if (session == nullptr)
        {
            host.reset();
            host = std::make_unique<HostXErrorHandler>();
            openEditor();
        }

        // The plug-in has installed its handler over the host's.
        EXPECT_FALSE (host->isInstalled()) << c.label;

        auto later = c.isAnotherInstalledLater ? std::make_unique<HostXErrorHandler>() : nullptr;
        auto& latest = later != nullptr ? *later : *host;

        latest.causeOwnError();
        EXPECT_EQ (latest.getNumOwnErrors(), 1) << c.label << ", while the plug-in's editor is open";

        session.reset();
        EXPECT_TRUE (latest.isInstalled()) << c.label << ", once the plug-in is gone";
        latest.causeOwnError();
        EXPECT_EQ (latest.getNumOwnErrors(), 2) << c.label << ", once the plug-in is gone";

        // The plug-in's handler, still under the later one, hands the host's errors on.
        if (later != nullptr)
        {
            later.reset();
            host->causeOwnError();
            EXPECT_EQ (host->getNumOwnErrors(), 1) << c.label << ", once the later one is gone";
        }

        EXPECT_EQ (listOtherErrors(), "") << c.label;
    }
}
