#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <set>

#include "EditorSession.h"
#include "support/DisplayTests.h"
#include "support/HostedPlugin.h"
#include "support/PresetFiles.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "support/XdndSource.h"

// Files dropped from another application onto two editors of the built bundle in one process, as a host shows them:
// each plug-in window a child of a host window. JUCE places drops in such windows by the parent of the one the
// pointer entered last, so the pointer rests over the other editor before each drop.

namespace
{
const juce::Point<int> browseButton { 803, 23 };
constexpr int mainHeight = 381;

// The browser opens below the faceplate, its list of presets in the middle. The upper editor's faceplate is pushed
// above the screen but for its lowest part, so that both browsers show.
const juce::Point<int> inList { 300, 480 }, onFaceplate { 600, 340 }, restingPoint { 900, 600 };
const juce::Point<int> upperEditor { 0, -300 }, lowerEditor { 0, 380 };
const juce::Rectangle<int> shownOfBoth { 0, 400, 1180, 240 }; // of the browser, on the screen in both editors

/** A timer of the host's own: notes in which tenths of the import of a drop it was called, by the number of files the
    folder held then. A plug-in that keeps the host's loop while it imports leaves it no turn until the end. */
class HostTurnsDuringImport : private juce::Timer
{
public:
    HostTurnsDuringImport (const juce::File& folderToWatch, int numFilesToCome)
        : folder (folderToWatch), numToCome (numFilesToCome)
    {
        startTimer (10);
    }

    ~HostTurnsDuringImport() override { stopTimer(); }

    int getNumFiles() const { return folder.getNumberOfChildFiles (juce::File::findFiles, "*.txprs"); }

    std::set<int> tenthsWithATurn;

private:
    void timerCallback() override
    {
        if (const auto numFiles = getNumFiles(); numFiles > 0 && numFiles < numToCome)
            tenthsWithATurn.insert (numFiles * 10 / numToCome);
    }

    const juce::File folder;
    const int numToCome;
};

class TarnovexDropDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! DisplayTests::prepare())
            GTEST_SKIP() << "no X display";

        ASSERT_TRUE (dropped.createDirectory());
        openEditors();
    }

    void TearDown() override
    {
        for (auto& session : sessions)
            session.reset();
    }

    /** Opens both editors anew, their browsers shown. */
    void openEditors()
    {
        TearDown();

        for (int i = 0; i < 2; ++i)
        {
            auto& session = sessions[(size_t) i];
            session = std::make_unique<EditorSession> (HostedPlugin::getBuiltBundle());
            ASSERT_NE (session->getPlugin(), nullptr) << session->getError();
            session->setSoundPlaying (false); // a still picture: the test compares what the editors show
            ASSERT_TRUE (session->openEditor());
            ASSERT_TRUE (session->clickEditorAt (browseButton));
            ASSERT_TRUE (session->runUntil ([&] { return session->getEditorBounds().getHeight() > mainHeight; }))
                << "editor " << i << ": the browser does not open";
            ASSERT_TRUE (session->moveEditorTo (i == 0 ? upperEditor : lowerEditor)) << "editor " << i;
        }

        settle (500);
    }

    void settle (int milliseconds) const { sessions[0]->run (DisplayTests::scaledMs (milliseconds)); }

    /** Runs the editors until the condition holds, with the source answering the editors meanwhile. */
    bool waitFor (const std::function<bool()>& condition, int milliseconds = 5000)
    {
        return sessions[0]->runUntil (
            [&]
            {
                source.process();
                return condition();
            },
            DisplayTests::scaledMs (milliseconds));
    }

    /** Whether most of the editor's browser changed since the image: a dialog veils the whole editor in a light
        tint. */
    static bool isMostlyChanged (EditorSession& session, const juce::Image& before)
    {
        const auto now = session.grabEditor (shownOfBoth);
        int changed = 0, count = 0;

        for (int y = 0; y < now.getHeight() && y < before.getHeight(); y += 8)
        {
            for (int x = 0; x < now.getWidth() && x < before.getWidth(); x += 8, ++count)
            {
                const auto a = now.getPixelAt (x, y), b = before.getPixelAt (x, y);
                const auto difference = std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) +
                                        std::abs (a.getBlue() - b.getBlue());

                if (difference > 10)
                    ++changed;
            }
        }

        return count > 0 && changed > count / 3;
    }

    TempFolder userData;
    ScopedEnvironment environment { "XDG_DATA_HOME", userData.folder.getFullPathName().toRawUTF8() };
    juce::File presetsFolder { userData.folder.getChildFile ("Vq7 Group/Tarnovex/UserStore/Presets") };
    juce::File dropped { userData.folder.getChildFile ("Drag Source") };
    DisplayTests::ExclusiveDisplay exclusive;
    std::array<std::unique_ptr<EditorSession>, 2> sessions;
    XdndSource source;
};
} // namespace

TEST_F (TarnovexDropDisplay, APresetDroppedOntoEitherEditorIsImportedByItWhereverThePointerWasLast)
{
    for (int target = 0; target < 2; ++target)
    {
        auto& session = *sessions[(size_t) target];
        auto& other = *sessions[(size_t) (1 - target)];
        const auto name = "Dropped on " + juce::String (target);
        ASSERT_TRUE (PresetFiles::write (dropped, name, "", "Ann"));

        other.movePointerTo (restingPoint);
        settle (300);

        const auto point = session.getEditorBounds().getPosition() + inList;
        const auto window = source.findDropWindow (point);
        ASSERT_NE (window, 0u) << "editor " << target;
        ASSERT_TRUE (source.enter (window, point, { dropped.getChildFile (name + ".txprs").getFullPathName() }));
        ASSERT_TRUE (waitFor ([&] { return source.getStatus().has_value(); })) << "editor " << target;
        EXPECT_EQ (source.getStatus(), true) << "editor " << target;

        source.drop();
        ASSERT_TRUE (waitFor ([&] { return source.getFinished().has_value(); })) << "editor " << target;
        EXPECT_EQ (source.getFinished(), true) << "editor " << target;
        EXPECT_TRUE (waitFor ([&] { return presetsFolder.getChildFile (name + ".txprs").existsAsFile(); }))
            << "editor " << target << " imports nothing";
    }
}

TEST_F (TarnovexDropDisplay, ADropThatCannotBeTakenIsRefusedToTheSourceAndTheUserIsToldWhy)
{
    const auto notes = dropped.getChildFile ("notes.txt");
    ASSERT_TRUE (notes.replaceWithText ("not a preset"));

    const struct
    {
        const char* label;
        juce::Point<int> point;
        bool sourceDropsAnyway; // else it leaves, as a source does when it was told no
    } cases[] = {
        { "onto the list, dropped anyway", inList, true },
        { "onto the faceplate, left", onFaceplate, false },
    };

    for (const auto& c : cases)
    {
        // A message from the case before would veil the editor: each case starts with fresh ones.
        if (&c != cases)
            openEditors();

        for (int target = 0; target < 2; ++target)
        {
            auto& session = *sessions[(size_t) target];
            auto& other = *sessions[(size_t) (1 - target)];
            const auto before = session.grabEditor (shownOfBoth);
            other.movePointerTo (restingPoint);
            settle (300);

            // A source that leaves was told no and the user let go: over the window, with no button held.
            if (! c.sourceDropsAnyway)
                session.movePointerTo (c.point);

            const auto point = session.getEditorBounds().getPosition() + c.point;
            ASSERT_TRUE (source.enter (source.findDropWindow (point), point, { notes.getFullPathName() })) << c.label;
            ASSERT_TRUE (waitFor ([&] { return source.getStatus().has_value(); })) << c.label << ", " << target;
            EXPECT_EQ (source.getStatus(), false) << c.label << ", " << target;

            if (c.sourceDropsAnyway)
            {
                source.drop();
                ASSERT_TRUE (waitFor ([&] { return source.getFinished().has_value(); })) << c.label;
                EXPECT_EQ (source.getFinished(), false) << c.label << ", " << target;
            }
            else
            {
                source.leave();
            }

            EXPECT_TRUE (waitFor ([&] { return isMostlyChanged (session, before); }, 3000))
                << c.label << ", " << target << ": no message veils the editor";
            EXPECT_FALSE (presetsFolder.getChildFile ("notes.txt").exists()) << c.label;
        }
    }
}

TEST_F (TarnovexDropDisplay, ALargeDropLeavesTheHostItsTurnsWhileItImportsAndImportsEveryFile)
{
    constexpr int numFiles = 300;
    juce::StringArray paths;

    for (int i = 0; i < numFiles; ++i)
    {
        const auto name = "Dropped " + juce::String (i).paddedLeft ('0', 3);
        ASSERT_TRUE (PresetFiles::write (dropped, name, "", "Ann"));
        paths.add (dropped.getChildFile (name + ".txprs").getFullPathName());
    }

    auto& session = *sessions[1];
    sessions[0]->movePointerTo (restingPoint);
    settle (300);

    const auto point = session.getEditorBounds().getPosition() + inList;
    ASSERT_TRUE (source.enter (source.findDropWindow (point), point, paths));
    ASSERT_TRUE (waitFor ([&] { return source.getStatus().has_value(); }));
    ASSERT_EQ (source.getStatus(), true);

    HostTurnsDuringImport host (presetsFolder, numFiles);
    source.drop();
    ASSERT_TRUE (waitFor ([&] { return host.getNumFiles() == numFiles; }, 120000))
        << host.getNumFiles() << " of " << numFiles << " imported";

    // Each of the host's turns is one message of its own queue: a turn in every tenth of the import shows that the
    // plug-in gave them all along, not only when it happened to find its queue empty.
    EXPECT_EQ (host.tenthsWithATurn.size(), 10u)
        << "the host's timer ran in only " << host.tenthsWithATurn.size() << " tenths of the import";
}
