#include <array>
#include <atomic>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

#include "EditorSession.h"
#include "XDisplay.h"
#include "core/BasePlugin.h"
#include "core/host/PluginAudioProcessor.h"
#include "editor/BasePluginEditor.h"
#include "support/DisplayTests.h"
#include "support/HostedPlugin.h"
#include "support/PresetFiles.h"
#include "support/ScopedEnvironment.h"
#include "support/TarnovexInBundle.h"
#include "support/TempFolder.h"
#include "support/XdndSource.h"
#include "ui/AlertWindow.h"

// Files dropped from another application onto two editors of the built bundle in one process, as a host shows them:
// each plug-in window a child of a host window. JUCE places drops in such windows by the parent of the one the
// pointer entered last, so the pointer rests over the other editor before each drop.

namespace
{
const juce::Point<int> browseButton { 803, 23 }, saveButton { 832, 23 };
constexpr int mainHeight = 381;

// The browser opens below the faceplate, its list of presets in the middle. The upper editor's faceplate is pushed
// above the screen but for its lowest part, so that both browsers show.
const juce::Point<int> inList { 300, 480 }, onFaceplate { 600, 340 }, restingPoint { 900, 600 };
const juce::Point<int> upperEditor { 0, -300 }, lowerEditor { 0, 380 };

// The list's first row, and a point of the menu that a right click on it opens below it.
const juce::Point<int> firstRow { 260, 442 }, onRowMenu { 290, 490 };

// What the editor tells the user when it refuses a drop.
const juce::String cannotImport ("These files cannot be imported here."),
    nothingTakesFiles ("Nothing there takes files: drop them onto the list of the open browser."),
    closeMenuFirst ("Close the menu first, then drop the files again."),
    closeDialogFirst ("Close the open dialog first, then drop the files again."),
    onlyFiles ("Only files can be dropped here.");

/**
    Reads the message that an editor of the bundle shows over itself, as the user reads it: each text it may say is
    drawn as the editor's message window by the plug-in's own code, in this process over an editor of its own, and
    compared with what the screen shows where that window stands, centred over the editor.
*/
class ShownMessage : private Vq7::AlertWindow::Caller
{
public:
    ShownMessage()
    {
        processor = std::make_unique<PluginAudioProcessor> (
            std::make_unique<TarnovexInBundle> (HostedPlugin::getBuiltBundle()));
        wrapper.reset (processor->createEditor());
    }

    ~ShownMessage() override
    {
        wrapper.reset();
        processor.reset();
    }

    /** The one of the texts whose window, of that title, the editor shows, or an empty string when it shows none of
        them. */
    juce::String read (EditorSession& session, const juce::StringArray& texts, const juce::String& title)
    {
        // Only what is on the screen can be read: the upper editor reaches above it.
        const auto editorOnScreen = session.getEditorBounds();
        const auto shownPart =
            editorOnScreen.getIntersection (juce::Desktop::getInstance().getDisplays().getTotalBounds (true)) -
            editorOnScreen.getPosition();
        const auto screen = session.grabEditor (shownPart);
        juce::String best;
        auto bestMismatch = maxMismatch;

        for (const auto& text : texts)
        {
            const auto window = draw (title, text);
            const auto centred = editorOnScreen.withZeroOrigin().getCentre() - window.getBounds().getCentre();

            if (const auto mismatch = findMismatch (screen, window, centred - shownPart.getPosition());
                mismatch < bestMismatch)
            {
                best = text;
                bestMismatch = mismatch;
            }
        }

        return best;
    }

private:
    // A window drawn with other words differs in far more of its pixels than this.
    static constexpr double maxMismatch = 0.01;

    std::unique_ptr<PluginAudioProcessor> processor;
    std::unique_ptr<juce::AudioProcessorEditor> wrapper;
    std::map<juce::String, juce::Image> drawn; // by title and text

    void alertWindowAnswer (Vq7::AlertWindow*, Vq7::AlertWindow::Answer) override {}

    juce::Image draw (const juce::String& title, const juce::String& text)
    {
        const auto key = title + "\n" + text;

        if (const auto found = drawn.find (key); found != drawn.end())
            return found->second;

        auto* editor = processor->getPlugin().getEditor();
        const std::unique_ptr<Vq7::AlertWindow> window (Vq7::AlertWindow::showMessage (this, title, text, editor));
        const auto image = window->createComponentSnapshot (window->getLocalBounds(), true, 1.0f);
        FrontWindow::close (window.get());
        return drawn[key] = image;
    }

    /** The least share of the window's pixels that differ from the screen's near where it is centred, among
        those the screen shows; 1 when it shows less than a third of them. */
    static double findMismatch (const juce::Image& screen, const juce::Image& window, juce::Point<int> centred)
    {
        if (! screen.isValid() || ! window.isValid())
            return 1.0;

        const juce::Image::BitmapData shown (screen, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData expected (window, juce::Image::BitmapData::readOnly);
        auto least = 1.0;

        for (int dy = -3; dy <= 3; ++dy)
        {
            for (int dx = -3; dx <= 3; ++dx)
            {
                const auto origin = centred + juce::Point<int> (dx, dy);
                int differing = 0, compared = 0;

                for (int y = juce::jmax (0, -origin.y); y < expected.height && origin.y + y < shown.height; ++y)
                {
                    for (int x = juce::jmax (0, -origin.x); x < expected.width && origin.x + x < shown.width;
                         ++x, ++compared)
                    {
                        const auto a = expected.getPixelColour (x, y);
                        const auto b = shown.getPixelColour (origin.x + x, origin.y + y);
                        const auto difference = std::abs (a.getRed() - b.getRed()) +
                                                std::abs (a.getGreen() - b.getGreen()) +
                                                std::abs (a.getBlue() - b.getBlue());
                        differing += difference > 30 ? 1 : 0;
                    }
                }

                if (compared > expected.width * expected.height / 3)
                    least = juce::jmin (least, (double) differing / compared);
            }
        }

        return least;
    }
};

/** Counts the presets in a folder on a thread of its own, several times a second: the count costs the message thread,
    which the plug-in's jobs need for each of their steps, nothing. */
class PresetCount : private juce::Thread
{
public:
    explicit PresetCount (const juce::File& folderToCount) : juce::Thread ("Preset Count"), folder (folderToCount)
    {
        startThread();
    }

    ~PresetCount() override { stopThread (5000); }

    int get() const noexcept { return count.load(); }

private:
    void run() override
    {
        while (! threadShouldExit())
        {
            std::error_code error;
            auto numPresets = 0;

            for (std::filesystem::directory_iterator entry (folder.getFullPathName().toStdString(), error), end;
                 ! error && entry != end; entry.increment (error))
                numPresets += entry->path().extension() == ".txprs" ? 1 : 0;

            count = numPresets;
            wait (50);
        }
    }

    const juce::File folder;
    std::atomic<int> count { 0 };
};

/** A timer of the host's own: notes the longest time between two of its calls while the presets of a drop came. A
    plug-in that keeps the host's loop while it imports leaves it no turn until the end. */
class HostTurnsDuringImport : private juce::Timer
{
public:
    HostTurnsDuringImport (const PresetCount& presetCount, int numFilesToCome)
        : count (presetCount), numToCome (numFilesToCome)
    {
        startTimer (10);
    }

    ~HostTurnsDuringImport() override { stopTimer(); }

    /** The longest time between two of the host's turns while the files came, in milliseconds. */
    double getLongestWait() const noexcept { return longestWait; }

private:
    void timerCallback() override
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();

        if (lastTurn > 0.0)
            longestWait = juce::jmax (longestWait, now - lastTurn);

        lastTurn = count.get() < numToCome ? now : 0.0;
    }

    const PresetCount& count;
    const int numToCome;
    double lastTurn = 0.0, longestWait = 0.0;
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

    /** Runs the editors until the condition holds, with the sources answering the editors meanwhile. */
    bool waitFor (const std::function<bool()>& condition, int milliseconds = 5000)
    {
        return sessions[0]->runUntil (
            [&]
            {
                source.process();
                slowSource.process();
                return condition();
            },
            DisplayTests::scaledMs (milliseconds));
    }

    /** The refusal (or, of another title, the message) that the editor tells the user: the awaited one once it
        shows, else the last one read (an empty string for none). */
    juce::String readMessage (int editor, const juce::String& awaited, const juce::String& title = "Drop refused")
    {
        if (shownMessage == nullptr)
            shownMessage = std::make_unique<ShownMessage>();

        juce::StringArray texts { cannotImport, nothingTakesFiles, closeMenuFirst, closeDialogFirst, onlyFiles };
        texts.addIfNotAlreadyThere (awaited);
        texts.removeEmptyStrings();
        juce::String shown;
        waitFor (
            [&]
            {
                shown = shownMessage->read (*sessions[(size_t) editor], texts, title);
                return shown == awaited;
            },
            3000);
        return shown;
    }

    /** Starts a drag of the files from the source at the point of the editor, the pointer resting over the other
        one; false when no window takes drops there. */
    bool enter (XdndSource& from, int editor, juce::Point<int> point, const juce::StringArray& paths)
    {
        sessions[(size_t) (1 - editor)]->movePointerTo (restingPoint);
        settle (300);
        const auto onScreen = sessions[(size_t) editor]->getEditorBounds().getPosition() + point;
        return from.enter (from.findDropWindow (onScreen), onScreen, paths);
    }

    /** Puts that many presets of one content into the drag source's folder, each under a name of its own (links to
        the first's file, made in a moment however many); their paths. */
    juce::StringArray writeDroppedPresets (int numFiles) const
    {
        juce::StringArray paths;
        const auto nameOf = [] (int i) { return "Dropped " + juce::String (i).paddedLeft ('0', 5); };
        EXPECT_TRUE (PresetFiles::write (dropped, nameOf (0), "", "Ann"));
        const auto first = dropped.getChildFile (nameOf (0) + ".txprs");

        for (int i = 0; i < numFiles; ++i)
        {
            const auto file = dropped.getChildFile (nameOf (i) + ".txprs");
            EXPECT_TRUE (i == 0 ||
                         ::link (first.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) == 0)
                << file.getFullPathName();
            paths.add (file.getFullPathName());
        }

        return paths;
    }

    /** Gives up the job that the editor shows, as the user does: a click on its dialog, in the middle of the editor,
        and Escape. */
    ::testing::AssertionResult cancelJob (int editor)
    {
        auto& session = *sessions[(size_t) editor];

        if (! session.clickEditorAt (session.getEditorBounds().withZeroOrigin().getCentre()) ||
            ! session.pressKey ("Escape"))
            return ::testing::AssertionFailure() << "the X server fakes no input";

        return ::testing::AssertionSuccess();
    }

    /** Drops the files from the source onto the editor's list, the pointer resting over the other one: false when the
        drop is not accepted. */
    ::testing::AssertionResult dropOnto (XdndSource& from, int editor, const juce::StringArray& files)
    {
        if (! enter (from, editor, inList, files))
            return ::testing::AssertionFailure() << "editor " << editor << " takes no drops";

        if (! waitFor (
                [&]
                {
                    from.process();
                    return from.getStatus().has_value();
                }))
            return ::testing::AssertionFailure() << "editor " << editor << " does not answer the drag";

        if (from.getStatus() != true)
            return ::testing::AssertionFailure() << "editor " << editor << " refuses the drop";

        from.drop();
        return ::testing::AssertionSuccess();
    }

    juce::StringArray importedNames() const
    {
        juce::StringArray names;

        for (const auto& file : presetsFolder.findChildFiles (juce::File::findFiles, false, "*.txprs"))
            names.add (file.getFileNameWithoutExtension());

        names.sort (true);
        return names;
    }

    // A drop of this many presets holds the folder for far longer than the steps a test takes meanwhile, on a fast
    // machine too, until the test gives it up.
    static constexpr int numHoldingFiles = 40000;

    TempFolder userData;
    ScopedEnvironment environment { "XDG_DATA_HOME", userData.folder.getFullPathName().toRawUTF8() };
    juce::File presetsFolder { userData.folder.getChildFile ("Vq7 Group/Tarnovex/UserStore/Presets") };
    juce::File dropped { userData.folder.getChildFile ("Drag Source") };
    DisplayTests::ExclusiveDisplay exclusive;
    std::array<std::unique_ptr<EditorSession>, 2> sessions;
    XdndSource source, slowSource;
    std::unique_ptr<ShownMessage> shownMessage; // made at the first message read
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
    const auto preset = dropped.getChildFile ("Kept Out.txprs");
    ASSERT_TRUE (PresetFiles::write (dropped, "Kept Out", "", "Ann"));

    const auto openRowMenu = [this] (EditorSession& session)
    {
        ASSERT_TRUE (session.clickEditorAt (firstRow, 3, 0));
        settle (500);
    };
    // A refused drop leaves its message open over the list.
    const auto refuseADrop = [this, &notes] (EditorSession& session)
    {
        const auto point = session.getEditorBounds().getPosition() + inList;
        ASSERT_TRUE (source.enter (source.findDropWindow (point), point, { notes.getFullPathName() }));
        ASSERT_TRUE (waitFor ([&] { return source.getStatus().has_value(); }));
        source.drop();
        ASSERT_TRUE (waitFor ([&] { return source.getFinished().has_value(); }));
        settle (500);
    };

    const struct
    {
        const char* label;
        std::function<void (EditorSession&)> setUp;
        juce::Point<int> point;
        const juce::File& file;
        bool sourceDropsAnyway; // else it leaves, as a source does when it was told no
        const juce::String& reason;
    } cases[] = {
        { "onto the list, dropped anyway", {}, inList, notes, true, cannotImport },
        { "onto the faceplate, left", {}, onFaceplate, notes, false, nothingTakesFiles },
        { "onto the list's open row menu", openRowMenu, onRowMenu, preset, true, closeMenuFirst },
        { "onto the list under an open message", refuseADrop, inList, preset, true, closeDialogFirst },
    };

    for (const auto& c : cases)
    {
        // A message from the case before would veil the editor: each case starts with fresh ones.
        if (&c != cases)
            openEditors();

        for (int target = 0; target < 2; ++target)
        {
            SCOPED_TRACE (juce::String (c.label) + ", editor " + juce::String (target));
            auto& session = *sessions[(size_t) target];
            auto& other = *sessions[(size_t) (1 - target)];
            other.movePointerTo (restingPoint);
            settle (300);

            if (c.setUp != nullptr)
                c.setUp (session);

            // A source that leaves was told no and the user let go: over the window, with no button held.
            if (! c.sourceDropsAnyway)
                session.movePointerTo (c.point);

            const auto point = session.getEditorBounds().getPosition() + c.point;
            ASSERT_TRUE (source.enter (source.findDropWindow (point), point, { c.file.getFullPathName() }));
            ASSERT_TRUE (waitFor ([&] { return source.getStatus().has_value(); }));
            EXPECT_EQ (source.getStatus(), false);

            if (c.sourceDropsAnyway)
            {
                source.drop();
                ASSERT_TRUE (waitFor ([&] { return source.getFinished().has_value(); }));
                EXPECT_EQ (source.getFinished(), false);
            }
            else
            {
                source.leave();
            }

            // A click beside the message closes the menu, which would hide part of it.
            if (c.reason == closeMenuFirst)
                session.clickEditorAt (onFaceplate);

            EXPECT_EQ (readMessage (target, c.reason), c.reason);
            EXPECT_TRUE (importedNames().isEmpty());
        }
    }
}

TEST_F (TarnovexDropDisplay, AnAnswerThatComesAfterTheNextDragBeganIsNotTakenForIt)
{
    // A slow source still answers for the drag that the user began first, after the second one began: without a
    // time of its own (CurrentTime) its answer has only the property that the target asked it for, to tell it. A
    // source that never answers keeps its property taken; after more such drags than the target has properties, each
    // new request still takes one that the request before did not.
    const struct
    {
        const char* label;
        bool isLateAnswerFiles; // else the slow source refuses
        unsigned long firstTime, secondTime;
        int numUnansweredDragsBefore;
    } cases[] = {
        { "the first drag's files, at the same time", true, 0, 0, 0 },
        { "the first drag's files, at its own time", true, 1000, 2000, 0 },
        { "the first drag's refusal, at its own time", false, 3000, 4000, 0 },
        { "the first drag's files, at the same time, after ten drags never answered", true, 0, 0, 10 },
    };

    const int target = 1;
    XdndSource silentSource;
    silentSource.holdAnswers (true);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        const auto first = "First " + juce::String (&c - cases), second = "Second " + juce::String (&c - cases);
        ASSERT_TRUE (PresetFiles::write (dropped, first, "", "Ann"));
        ASSERT_TRUE (PresetFiles::write (dropped, second, "", "Ann"));

        for (int i = 0; i < c.numUnansweredDragsBefore; ++i)
        {
            const auto numHeld = silentSource.getNumHeldAnswers();
            ASSERT_TRUE (
                enter (silentSource, target, inList, { dropped.getChildFile (first + ".txprs").getFullPathName() }));
            ASSERT_TRUE (waitFor (
                [&]
                {
                    silentSource.process();
                    return silentSource.getNumHeldAnswers() > numHeld;
                }));
            silentSource.leave();
        }

        slowSource.holdAnswers (true);
        slowSource.setTime (c.firstTime);
        ASSERT_TRUE (enter (slowSource, target, inList, { dropped.getChildFile (first + ".txprs").getFullPathName() }));
        ASSERT_TRUE (waitFor ([&] { return slowSource.getNumHeldAnswers() == 1; }));
        slowSource.leave();

        source.holdAnswers (true);
        source.setTime (c.secondTime);
        ASSERT_TRUE (enter (source, target, inList, { dropped.getChildFile (second + ".txprs").getFullPathName() }));
        ASSERT_TRUE (waitFor ([&] { return source.getNumHeldAnswers() == 1; }));

        slowSource.answerHeld (c.isLateAnswerFiles);
        settle (300);
        source.holdAnswers (false);
        source.answerHeld (true);

        ASSERT_TRUE (waitFor ([&] { return source.getStatus().has_value(); }));
        EXPECT_EQ (source.getStatus(), true);
        source.drop();
        ASSERT_TRUE (waitFor ([&] { return source.getFinished().has_value(); }));
        EXPECT_EQ (source.getFinished(), true);
        EXPECT_TRUE (waitFor ([&] { return importedNames().contains (second); }));
        settle (300);
        EXPECT_FALSE (importedNames().contains (first));
    }
}

TEST_F (TarnovexDropDisplay, APresetDraggedFromOneEditorsListOntoTheOthersIsImportedThereOrTheUserIsToldWhyNot)
{
    XDisplay x;

    if (! x.movePointer (restingPoint))
        GTEST_SKIP() << "the X server fakes no input";

    const auto notes = dropped.getChildFile ("notes.txt");
    ASSERT_TRUE (notes.replaceWithText ("not a preset"));

    const struct
    {
        const char* label;
        bool isMessageOpen; // over the list the row is dropped onto
    } cases[] = {
        { "onto the list", false },
        { "onto the list under an open message", true },
    };

    const int from = 0, to = 1;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);

        if (&c != cases)
            openEditors();

        presetsFolder.deleteRecursively();

        if (c.isMessageOpen)
        {
            ASSERT_TRUE (enter (source, to, inList, { notes.getFullPathName() }));
            ASSERT_TRUE (waitFor ([&] { return source.getStatus().has_value(); }));
            source.drop();
            ASSERT_TRUE (waitFor ([&] { return source.getFinished().has_value(); }));
            ASSERT_EQ (readMessage (to, cannotImport), cannotImport);
        }

        // Pressed on a row after resting there, dragged onto the other editor's list and let go there.
        const auto start = sessions[from]->getEditorBounds().getPosition() + firstRow;
        const auto end = sessions[to]->getEditorBounds().getPosition() + inList;
        x.movePointer (start);
        settle (600);
        x.setButton (1, true);
        settle (200);

        for (int i = 1; i <= 12; ++i)
        {
            x.movePointer (start + (end - start) * i / 12);
            settle (40);
        }

        // Held still there for longer than a drag outside the plug-in takes to be handed to the desktop.
        settle (1000);
        x.setButton (1, false);
        settle (300);

        if (c.isMessageOpen)
        {
            EXPECT_EQ (readMessage (to, closeDialogFirst), closeDialogFirst);
            EXPECT_TRUE (importedNames().isEmpty());
        }
        else
        {
            EXPECT_TRUE (waitFor ([&] { return importedNames().size() == 1; })) << "nothing was imported";
        }
    }
}

TEST_F (TarnovexDropDisplay, ALargeDropLeavesTheHostItsTurnsWhileItImportsAndImportsEveryFile)
{
    constexpr int numFiles = 300;
    const auto paths = writeDroppedPresets (numFiles);

    auto& session = *sessions[1];
    sessions[0]->movePointerTo (restingPoint);
    settle (300);

    const auto point = session.getEditorBounds().getPosition() + inList;
    ASSERT_TRUE (source.enter (source.findDropWindow (point), point, paths));
    ASSERT_TRUE (waitFor ([&] { return source.getStatus().has_value(); }));
    ASSERT_EQ (source.getStatus(), true);

    const PresetCount imported (presetsFolder);
    HostTurnsDuringImport host (imported, numFiles);
    source.drop();
    ASSERT_TRUE (waitFor ([&] { return imported.get() == numFiles; }, 120000))
        << imported.get() << " of " << numFiles << " imported";

    // Held for the whole import, the host waited seconds; given its turns, it never waits more than a job's step
    // and a repaint. The bound is loose, and stretched as the waits are, so that a loaded machine does not fail it.
    EXPECT_LT (host.getLongestWait(), DisplayTests::scaledMs (1000))
        << "the host's timer waited " << host.getLongestWait() << " ms";
}

TEST_F (TarnovexDropDisplay, WorkAskedOfEitherEditorWhileOnesImportHoldsTheFolderIsDoneAfterItWithoutARefusal)
{
    const auto paths = writeDroppedPresets (numHoldingFiles);

    for (const auto* name : { "Onto The Other", "Onto The Importing" })
        ASSERT_TRUE (PresetFiles::write (dropped, name, "", "Ann"));

    // Each drop has a source of its own, which hears once its files are in whether they were taken.
    XdndSource ontoOther, ontoImporting;
    const auto hearSources = [&]
    {
        ontoOther.process();
        ontoImporting.process();
    };

    const PresetCount imported (presetsFolder);
    ASSERT_TRUE (dropOnto (source, 0, paths));
    ASSERT_TRUE (waitFor ([&] { return imported.get() > 0; }, 20000)) << "the import does not start";

    // The lower editor saves under a typed name, then takes a drop; the importing one takes a drop onto its job.
    auto& other = *sessions[1];
    ASSERT_TRUE (other.clickEditorAt (saveButton));
    settle (700);
    ASSERT_TRUE (other.typeText ("saved meanwhile"));
    ASSERT_TRUE (other.pressKey ("Return"));
    settle (300);
    EXPECT_TRUE (dropOnto (ontoOther, 1, { dropped.getChildFile ("Onto The Other.txprs").getFullPathName() }));
    EXPECT_TRUE (dropOnto (ontoImporting, 0, { dropped.getChildFile ("Onto The Importing.txprs").getFullPathName() }));
    settle (300);
    hearSources();

    ASSERT_LT (imported.get(), numHoldingFiles) << "the import ended before the other work was asked for";
    EXPECT_FALSE (source.getFinished().has_value() || ontoOther.getFinished().has_value() ||
                  ontoImporting.getFinished().has_value())
        << "a source was answered before its files were in";
    EXPECT_EQ (readMessage (0, {}), "") << "a refusal covers the importing editor's job";
    EXPECT_EQ (readMessage (1, {}), "") << "a refusal covers the other editor";
    EXPECT_FALSE (presetsFolder.getChildFile ("saved meanwhile.txprs").exists()) << "saved against the job's lock";

    // The user stops the import: what waited for it is done.
    ASSERT_TRUE (cancelJob (0));
    EXPECT_TRUE (waitFor (
        [&]
        {
            hearSources();
            const auto names = importedNames();
            return names.contains ("saved meanwhile") && names.contains ("Onto The Other") &&
                   names.contains ("Onto The Importing") && source.getFinished().has_value() &&
                   ontoOther.getFinished().has_value() && ontoImporting.getFinished().has_value();
        },
        60000))
        << imported.get() << " presets";

    EXPECT_EQ (source.getFinished(), true);
    EXPECT_EQ (ontoOther.getFinished(), true);
    EXPECT_EQ (ontoImporting.getFinished(), true);

    settle (500);
    EXPECT_EQ (readMessage (0, {}), "");
    EXPECT_EQ (readMessage (1, {}), "");
}

TEST_F (TarnovexDropDisplay, ASaveAskedOfAnEditorWhileItsImportRunsIsDoneAfterItWithTheTypedName)
{
    const auto paths = writeDroppedPresets (numHoldingFiles);
    const PresetCount imported (presetsFolder);
    ASSERT_TRUE (dropOnto (source, 1, paths));
    ASSERT_TRUE (waitFor ([&] { return imported.get() > 0; }, 20000)) << "the import does not start";

    // Only the save button works over the job's dialog: the browse button beside it would close the browser.
    auto& session = *sessions[1];
    const auto height = session.getEditorBounds().getHeight();
    ASSERT_TRUE (session.clickEditorAt (browseButton));
    settle (300);
    EXPECT_EQ (session.getEditorBounds().getHeight(), height) << "the browser closed behind the job's dialog";

    // The save dialog opens over the job's and takes the keys.
    ASSERT_TRUE (session.clickEditorAt (saveButton));
    settle (700);
    ASSERT_TRUE (session.typeText ("saved meanwhile"));
    ASSERT_TRUE (session.pressKey ("Return"));
    settle (300);
    ASSERT_LT (imported.get(), numHoldingFiles) << "the import ended before the save was asked for";
    EXPECT_FALSE (presetsFolder.getChildFile ("saved meanwhile.txprs").exists()) << "saved against the job's lock";

    // The save dialog is gone: the job's dialog takes the keys again.
    ASSERT_TRUE (cancelJob (1));
    EXPECT_TRUE (waitFor ([&] { return presetsFolder.getChildFile ("saved meanwhile.txprs").existsAsFile(); }, 60000))
        << "the typed name is lost";
    settle (500);
    EXPECT_EQ (readMessage (1, {}), "");
}

TEST_F (TarnovexDropDisplay, AWaitForTheOtherEditorsImportCancelledTellsItsDropsSourceAndNamesWhatWasNotDone)
{
    const auto paths = writeDroppedPresets (numHoldingFiles);
    ASSERT_TRUE (PresetFiles::write (dropped, "Dropped Meanwhile", "", "Ann"));
    const auto notDone = juce::String ("You stopped waiting for the other job, so this was not done:\n\n"
                                       "Importing the file \"Dropped Meanwhile.txprs\"\n\n"
                                       "Ask for it again once that job has ended.");

    const PresetCount imported (presetsFolder);
    ASSERT_TRUE (dropOnto (source, 0, paths));
    ASSERT_TRUE (waitFor ([&] { return imported.get() > 0; }, 20000)) << "the import does not start";

    // The lower editor's drop waits for the upper one's import, and its source for the end of the drop.
    XdndSource waiting;
    ASSERT_TRUE (dropOnto (waiting, 1, { dropped.getChildFile ("Dropped Meanwhile.txprs").getFullPathName() }));
    settle (500);
    waiting.process();
    EXPECT_FALSE (waiting.getFinished().has_value()) << "answered before the wait ended";

    // Escape in the wait's dialog, which stands in the middle of the editor, gives the wait up.
    auto& session = *sessions[1];
    ASSERT_LT (imported.get(), numHoldingFiles) << "the import ended before the wait was given up";
    ASSERT_TRUE (session.clickEditorAt (session.getEditorBounds().withZeroOrigin().getCentre()));
    ASSERT_TRUE (session.pressKey ("Escape"));

    ASSERT_TRUE (waitFor (
        [&]
        {
            waiting.process();
            return waiting.getFinished().has_value();
        }))
        << "the source is never answered";
    EXPECT_EQ (waiting.getFinished(), false) << "told that the files were taken";
    EXPECT_EQ (readMessage (1, notDone, "Waiting cancelled"), notDone);

    const auto numBefore = imported.get();
    EXPECT_TRUE (waitFor ([&] { return imported.get() > numBefore; })) << "the other import stops";
    ASSERT_TRUE (cancelJob (0));
    EXPECT_TRUE (waitFor (
        [&]
        {
            source.process();
            return source.getFinished().has_value();
        }))
        << "the other import does not end";
    settle (500);
    EXPECT_FALSE (importedNames().contains ("Dropped Meanwhile")) << "imported after it was given up";
}

TEST_F (TarnovexDropDisplay, AnImportCutShortByThePluginsEndTellsItsSourceThatFilesWereTaken)
{
    const auto paths = writeDroppedPresets (numHoldingFiles);
    const PresetCount imported (presetsFolder);
    ASSERT_TRUE (dropOnto (source, 1, paths));
    ASSERT_TRUE (waitFor ([&] { return imported.get() > 0; }, 20000)) << "the import does not start";

    // The host closes while the import runs: the plug-in goes, and its import with it.
    sessions[1].reset();
    ASSERT_TRUE (waitFor (
        [&]
        {
            source.process();
            return source.getFinished().has_value();
        }))
        << "the source is never answered";
    EXPECT_EQ (source.getFinished(), true) << imported.get() << " presets came, and the source heard none was taken";
    EXPECT_LT (imported.get(), numHoldingFiles) << "the import was not cut short";
}

TEST_F (TarnovexDropDisplay, ADropOntoOneEditorLeavesTheKeysWithTheOthersRenameDialog)
{
    // "Aaa" is the list's second row, after the factory's "- Init -"; its menu opens below it.
    ASSERT_TRUE (PresetFiles::write (presetsFolder, "Aaa", "", "Ann"));
    openEditors();
    const juce::Point<int> secondRow { 260, 462 }, renameItem { 290, 510 }, renameDialogField { 650, 408 };
    auto& renaming = *sessions[0];
    const auto isDialogShown = [&]
    {
        return renaming.grabEditor ({ { renameDialogField.x, renameDialogField.y, 1, 1 } })
                   .getPixelAt (0, 0)
                   .getBrightness() > 0.9f;
    };

    renaming.movePointerTo (secondRow);
    settle (300);
    ASSERT_TRUE (renaming.clickEditorAt (secondRow, 3));
    settle (500);
    ASSERT_TRUE (renaming.clickEditorAt (renameItem));
    ASSERT_TRUE (waitFor (isDialogShown, 3000)) << "the rename dialog opens";

    // A preset dropped onto the other editor is imported there; the keys stay in the dialog.
    ASSERT_TRUE (dropOnto (source, 1, writeDroppedPresets (1)));
    ASSERT_TRUE (waitFor ([&] { return source.getFinished().has_value(); }));
    ASSERT_TRUE (waitFor ([&] { return importedNames().contains ("Dropped 00000"); })) << "nothing was imported";
    settle (500);

    ASSERT_TRUE (renaming.pressShortcut ({ "Control_L", "a" }));
    ASSERT_TRUE (renaming.typeText ("renamed"));
    ASSERT_TRUE (renaming.pressKey ("Return"));
    EXPECT_TRUE (waitFor ([&] { return importedNames().contains ("renamed"); }))
        << importedNames().joinIntoString (", ");
    EXPECT_FALSE (importedNames().contains ("Aaa"));
}
