#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "EditorSession.h"
#include "support/DisplayTests.h"
#include "support/HostedPlugin.h"
#include "support/PresetFiles.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "support/XdndSource.h"

// Editors of the built bundle open together in one process, as a host shows them: JUCE's VST3 hosting gives every
// editor the same run loop, as Ardour does. Closing one editor, or deleting its instance, must leave every other one
// answering: clicks, drops and repaints all come through that run loop.

namespace
{
const juce::Point<int> browseButton { 803, 23 }, inList { 300, 480 };
const juce::Point<int> shown { 0, 0 }, setAside { 0, 1100 }; // on the screen, and below it

class TarnovexEditorsOpenTogetherDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! DisplayTests::prepare())
            GTEST_SKIP() << "no X display";

        ASSERT_TRUE (dropped.createDirectory());
    }

    void TearDown() override { sessions.clear(); }

    void openEditors (int count)
    {
        for (int i = 0; i < count; ++i)
        {
            auto& session = *sessions.emplace_back (std::make_unique<EditorSession> (HostedPlugin::getBuiltBundle()));
            ASSERT_NE (session.getPlugin(), nullptr) << session.getError();
            session.setSoundPlaying (false);
            ASSERT_TRUE (session.openEditor());
            ASSERT_TRUE (session.moveEditorTo (setAside)) << "editor " << i;
        }

        run (500);
    }

    /** Runs the host's message loop, whichever editors are left. */
    static void run (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (DisplayTests::scaledMs (milliseconds));
    }

    /** Runs the host's message loop until the condition holds, with the source answering the editors meanwhile. */
    bool runUntil (const std::function<bool()>& condition)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) DisplayTests::scaledMs (5000);

        for (source.process(); ! condition(); source.process())
        {
            if (juce::Time::getMillisecondCounter() >= end)
                return false;

            run (10);
        }

        return true;
    }

    /** Whether the editor, shown alone on the screen, opens or closes its browser on a click of its browse button,
        then imports a preset dropped onto its list. It is set aside again afterwards. */
    ::testing::AssertionResult answers (EditorSession& session, const juce::String& name)
    {
        if (! session.moveEditorTo (shown))
            return ::testing::AssertionFailure() << "it cannot be shown";

        const auto result = clickAndDropOnto (session, name);
        session.moveEditorTo (setAside);
        return result;
    }

    ::testing::AssertionResult clickAndDropOnto (EditorSession& session, const juce::String& name)
    {
        run (300);

        for (int click = 0; click < 2 && ! isBrowserOpen (session); ++click)
        {
            const auto height = session.getEditorBounds().getHeight();

            if (! session.clickEditorAt (browseButton, 1, 0))
                return ::testing::AssertionFailure() << "no way to click";

            if (! runUntil ([&] { return session.getEditorBounds().getHeight() != height; }))
                return ::testing::AssertionFailure() << "a click of the browse button changes nothing";
        }

        if (! PresetFiles::write (dropped, name, "", "Ann"))
            return ::testing::AssertionFailure() << "the preset to drop cannot be written";

        const auto point = session.getEditorBounds().getPosition() + inList;

        if (! source.enter (source.findDropWindow (point), point,
                            { dropped.getChildFile (name + ".txprs").getFullPathName() }) ||
            ! runUntil ([&] { return source.getStatus().has_value(); }))
            return ::testing::AssertionFailure() << "the drag over its list gets no answer";

        source.drop();

        if (! runUntil ([&] { return source.getFinished() == true; }))
            return ::testing::AssertionFailure() << "the drop onto its list is not taken";

        if (! runUntil ([&] { return presetsFolder.getChildFile (name + ".txprs").existsAsFile(); }))
            return ::testing::AssertionFailure() << "a preset dropped onto its list is not imported";

        return ::testing::AssertionSuccess();
    }

    static bool isBrowserOpen (EditorSession& session) { return session.getEditorBounds().getHeight() > 400; }

    TempFolder userData;
    ScopedEnvironment environment { "XDG_DATA_HOME", userData.folder.getFullPathName().toRawUTF8() };
    juce::File presetsFolder { userData.folder.getChildFile ("Vq7 Group/Tarnovex/UserStore/Presets") };
    juce::File dropped { userData.folder.getChildFile ("Drag Source") };
    DisplayTests::ExclusiveDisplay exclusive;
    std::vector<std::unique_ptr<EditorSession>> sessions;
    XdndSource source;
};
} // namespace

TEST_F (TarnovexEditorsOpenTogetherDisplay, EveryEditorStillOpenAnswersWhateverOthersClosedOrWereDeleted)
{
    const struct
    {
        int numEditors;
        std::vector<int> closingOrder; // the editors whose windows close, then whose instances go, one by one
    } cases[] = {
        { 2, { 0 } },
        { 2, { 1 } },
        { 3, { 1, 0 } },
        { 3, { 2, 0 } },
    };

    int dropCount = 0;

    for (const auto& c : cases)
    {
        sessions.clear();
        openEditors (c.numEditors);
        std::vector<bool> isOpen ((size_t) c.numEditors, true);

        for (const auto closing : c.closingOrder)
        {
            for (const auto step : { "closing its window", "deleting its instance" })
            {
                if (isOpen[(size_t) closing])
                    sessions[(size_t) closing]->closeEditor();
                else
                    sessions[(size_t) closing].reset();

                isOpen[(size_t) closing] = false;
                run (300);

                for (int i = 0; i < c.numEditors; ++i)
                    if (isOpen[(size_t) i])
                        EXPECT_TRUE (answers (*sessions[(size_t) i], "Dropped " + juce::String (++dropCount)))
                            << c.numEditors << " editors, after " << step << " of editor " << closing << ": editor "
                            << i;
            }
        }
    }
}
