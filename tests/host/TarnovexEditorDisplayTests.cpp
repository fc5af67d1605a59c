#include <atomic>
#include <functional>
#include <gtest/gtest.h>

#include "EditorSession.h"
#include "support/DisplayTests.h"
#include "support/HostedPlugin.h"
#include "support/PresetFiles.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "support/WindowManager.h"

namespace
{
constexpr int width = 1180, mainHeight = 381, fullHeight = 679;
const juce::Point<int> analyserButton { 590, 366 };

// The browser opens below the faceplate. The user presets' search leaves them in the list's first rows, the first
// row's menu opens below the row, and the rename dialog's name field shows in the middle of the editor.
const juce::Point<int> browseButton { 803, 23 }, searchField { 370, 397 }, firstRow { 260, 442 },
    renameItem { 290, 490 }, renameDialogField { 650, 408 };
// Where the empty search field shows its placeholder, and rows of the list's first column: the first, and the tenth
// to fourteenth, which every preset fills and the few user presets that the search for "keep" leaves do not.
const juce::Rectangle<int> searchFieldText { 222, 388, 200, 18 }, firstRowText { 240, 435, 90, 14 },
    laterRowsText { 240, 615, 90, 94 };

/** The built bundle in a window on the test's X server, as a host shows it. Holds the display for its whole run:
    it moves the real pointer. */
class TarnovexEditorDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! DisplayTests::prepare())
            GTEST_SKIP() << "no X display";

        ASSERT_TRUE (openFreshSession());
    }

    /** A fresh instance of the bundle in place of the last one, its editor open, the pointer off it. */
    ::testing::AssertionResult openFreshSession()
    {
        session.reset();
        session = std::make_unique<EditorSession> (HostedPlugin::getBuiltBundle());

        if (session->getPlugin() == nullptr)
            return ::testing::AssertionFailure() << session->getError();

        pluginLoaded();

        if (! session->openEditor())
            return ::testing::AssertionFailure() << "the plug-in gives no editor";

        session->parkPointer();
        return ::testing::AssertionSuccess();
    }

    /** Called with the plug-in loaded, before its editor opens. */
    virtual void pluginLoaded() {}

    /** Runs the editor for that long, stretched on a slower build or machine, so that what the last step set off
        has settled. */
    void settle (int milliseconds) const { session->run (DisplayTests::scaledMs (milliseconds)); }

    /** Runs the editor until the condition holds; false when it does not within that long, stretched on a slower
        build or machine. */
    bool waitFor (const std::function<bool()>& condition, int milliseconds) const
    {
        return session->runUntil (condition, DisplayTests::scaledMs (milliseconds));
    }

    bool hasSize (int expectedWidth, int expectedHeight) const
    {
        return session->runUntil (
            [&]
            {
                return session->getEditorBounds().getWidth() == expectedWidth &&
                       session->getEditorBounds().getHeight() == expectedHeight;
            });
    }

    bool analyserIs (const juce::String& value) const
    {
        return session->runUntil ([&] { return session->getStateValue ("Analyzer Visible") == value; });
    }

    /** The brightest pixel around a point of the grabbed editor, so a one-pixel shift of a thin line still counts. */
    static juce::Colour brightestAround (const juce::Image& image, juce::Point<int> point)
    {
        juce::Colour brightest (0xff000000);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (const auto c = image.getPixelAt (point.x + dx, point.y + dy);
                    c.getBrightness() > brightest.getBrightness())
                    brightest = c;
        return brightest;
    }

    /** True when the area of the editor shows a dark pixel, as a line of text on a light ground does. */
    bool showsText (juce::Rectangle<int> area) const
    {
        const auto image = session->grabEditor (area);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getBrightness() < 0.4f)
                    return true;
        return false;
    }

    /** True when the area of the editor shows grey text, as an empty field's placeholder does: a field with the
        keys shows none, only its dark caret. */
    bool showsPlaceholder (juce::Rectangle<int> area) const
    {
        const auto image = session->grabEditor (area);
        return ! hardlyAnyPixel (image,
                                 [&image] (juce::Point<int> p)
                                 {
                                     const auto brightness = image.getPixelAt (p.x, p.y).getBrightness();
                                     return brightness > 0.4f && brightness < 0.9f;
                                 });
    }

    bool isWhiteAt (juce::Point<int> point) const
    {
        return session->grabEditor ({ { point.x, point.y, 1, 1 } }).getPixelAt (0, 0).getBrightness() > 0.9f;
    }

    /** True when the image was grabbed and fewer than one in a hundred of its pixels match. */
    static bool hardlyAnyPixel (const juce::Image& image, const std::function<bool (juce::Point<int>)>& matches)
    {
        int numMatching = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                numMatching += matches ({ x, y }) ? 1 : 0;
        return image.isValid() && numMatching < image.getWidth() * image.getHeight() / 100;
    }

    static bool isCream (juce::Colour c) { return c.getRed() > 180 && c.getGreen() > 165 && c.getBlue() > 130; }
    static bool isAmber (juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 110 && c.getBlue() < 120; }
    static bool isLampLit (juce::Colour c) { return c.getBrightness() > 0.8f && c.getRed() > c.getBlue() + 50; }
    static bool isCharcoal (juce::Colour c) { return c.getBrightness() < 0.3f && c.getSaturation() < 0.25f; }

    DisplayTests::ExclusiveDisplay exclusive;
    std::unique_ptr<EditorSession> session;
};

/** The editor on a desktop: a window manager moves the system focus around every click, between the host's window
    and the plug-in's own. */
class TarnovexEditorOnDesktopDisplay : public TarnovexEditorDisplay
{
protected:
    void SetUp() override
    {
        if (! DisplayTests::prepare())
            GTEST_SKIP() << "no X display";

        windowManager = std::make_unique<ScopedWindowManager>();
        ASSERT_TRUE (windowManager->isRunning()) << "needs openbox (scripts/setup-deps.sh installs it)";
        TarnovexEditorDisplay::SetUp();
    }

    void TearDown() override
    {
        session.reset();
        windowManager.reset();
    }

    std::unique_ptr<ScopedWindowManager> windowManager;
};

/** The desktop editor over a user folder of the test's own that holds one user preset. */
class TarnovexEditorWithUserPresetDisplay : public TarnovexEditorOnDesktopDisplay
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (presetsFolder.createDirectory());
        ASSERT_TRUE (PresetFiles::write (presetsFolder, "Keep Me", "", "Ann"));
        TarnovexEditorOnDesktopDisplay::SetUp();
    }

    /** Opens the browser and searches for "keep", which leaves the user presets alone in the list. */
    ::testing::AssertionResult showOnlyTheUserPresets()
    {
        if (! session->clickEditorAt (browseButton) ||
            ! session->runUntil ([this] { return session->getEditorBounds().getHeight() > mainHeight; }))
            return ::testing::AssertionFailure() << "the browser does not open";

        settle (500);

        if (! session->clickEditorAt (searchField))
            return ::testing::AssertionFailure() << "the search field takes no click";

        // The field drops its placeholder once it has the keys; a window manager may let the click through late.
        if (! session->runUntil ([this] { return ! showsPlaceholder (searchFieldText); }))
            return ::testing::AssertionFailure() << "the search field does not take the keys";

        if (! session->typeText ("keep"))
            return ::testing::AssertionFailure() << "nothing can be typed";

        if (! session->runUntil ([this] { return showsText (firstRowText) && ! showsText (laterRowsText); }))
            return ::testing::AssertionFailure() << "the search does not leave the user presets alone in the list";

        settle (500);
        return ::testing::AssertionSuccess();
    }

    /** Right-clicks the first row and waits until its menu shows below it, then for as long as a new menu takes no
        click (JUCE's guard against the release of the press that opened it), as a user waits to see the menu. */
    ::testing::AssertionResult openFirstRowMenu()
    {
        // Seen with the pointer on the row already, so that nothing but the menu changes what shows there.
        const juce::Rectangle<int> underMenu { renameItem.x - 20, renameItem.y - 3, 40, 6 };
        session->movePointerTo (firstRow);
        settle (100);
        const auto before = session->grabEditor (underMenu);

        if (! session->clickEditorAt (firstRow, 3))
            return ::testing::AssertionFailure() << "nothing can be clicked";

        const auto isMenuShown = [&]
        {
            const auto now = session->grabEditor (underMenu);

            for (int y = 0; y < now.getHeight(); ++y)
                for (int x = 0; x < now.getWidth(); ++x)
                    if (now.getPixelAt (x, y) != before.getPixelAt (x, y))
                        return true;

            return false;
        };

        if (! waitFor (isMenuShown, 3000))
            return ::testing::AssertionFailure() << "the row's menu does not show";

        settle (300);
        return ::testing::AssertionSuccess();
    }

    juce::StringArray presetFiles() const
    {
        juce::StringArray names;

        for (const auto& file : presetsFolder.findChildFiles (juce::File::findFiles, false, "*.txprs"))
            names.add (file.getFileNameWithoutExtension());

        return names;
    }

    TempFolder userData;
    ScopedEnvironment environment { "XDG_DATA_HOME", userData.folder.getFullPathName().toRawUTF8() };
    juce::File presetsFolder { userData.folder.getChildFile ("Vq7 Group/Tarnovex/UserStore/Presets") };
};

/** The desktop editor with one user preset, and what its host hears of changes of the plug-in's state from before the
    editor opens: a host marks its project modified at each. */
class TarnovexEditorStateNoticesDisplay : public TarnovexEditorWithUserPresetDisplay,
                                          private juce::AudioProcessorListener
{
protected:
    void pluginLoaded() override
    {
        session->getPlugin()->addListener (this);

        // What the plug-in's start set off (its default state) comes before the editor is opened.
        settle (500);
        numStateNotices = 0;
    }

    std::atomic<int> numStateNotices { 0 };

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.nonParameterStateChanged)
            ++numStateNotices;
    }
};
} // namespace

//======================================================================================================================
TEST_F (TarnovexEditorDisplay, OpensAtTheMainPartAndAtTheWholeSkinWithTheAnalyser)
{
    // A fresh instance starts with its analyser closed.
    EXPECT_TRUE (hasSize (width, mainHeight)) << session->getEditorBounds().toString();
    EXPECT_TRUE (analyserIs ("Off"));

    ASSERT_TRUE (session->setStateValue ("Analyzer Visible", "On"));
    EXPECT_TRUE (hasSize (width, fullHeight)) << session->getEditorBounds().toString();
}

TEST_F (TarnovexEditorDisplay, ClickingTheAnalyserButtonTogglesTheAnalyserAndTheHeight)
{
    ASSERT_TRUE (hasSize (width, mainHeight));

    const struct
    {
        const char* value;
        int height;
    } steps[] = { { "On", fullHeight }, { "Off", mainHeight } };

    for (const auto& step : steps)
    {
        ASSERT_TRUE (session->clickEditorAt (analyserButton));
        EXPECT_TRUE (analyserIs (step.value)) << step.value;
        EXPECT_TRUE (hasSize (width, step.height)) << step.value << ": " << session->getEditorBounds().toString();
    }
}

TEST_F (TarnovexEditorDisplay, HostAutomationTurnsItsKnob)
{
    ASSERT_TRUE (hasSize (width, mainHeight));

    // The "Low Boost" knob's pointer, halfway along: 145 degrees left of twelve o'clock at 0, right of it at 10.
    const juce::Point<int> atZero { 55, 274 }, atTen { 73, 274 };
    settle (300);
    auto image = session->grabEditor();
    ASSERT_TRUE (image.isValid());
    EXPECT_TRUE (isCream (brightestAround (image, atZero)));
    EXPECT_FALSE (isCream (brightestAround (image, atTen)));

    ASSERT_TRUE (session->setHostParameter ("Low Boost", 1.0f));
    EXPECT_TRUE (session->runUntil ([&] { return isCream (brightestAround (session->grabEditor(), atTen)); }));
    image = session->grabEditor();
    EXPECT_FALSE (isCream (brightestAround (image, atZero)));
}

TEST_F (TarnovexEditorDisplay, ScreenShowsTheFaceplate)
{
    ASSERT_TRUE (hasSize (width, mainHeight));
    settle (300);
    const auto image = session->grabEditor();
    ASSERT_TRUE (image.isValid());

    const struct
    {
        const char* what;
        juce::Point<int> where;
        std::function<bool (juce::Colour)> looksRight;
    } probes[] = {
        { "the logo's ring", { 29, 12 }, isAmber },
        { "the top bar", { 300, 24 }, isCharcoal },
        { "the panel between the dials", { 400, 196 }, isCharcoal },
        { "the left VU meter's face", { 1040, 86 }, isCream },
        { "the lit Active lamp", { 1084, 231 }, isLampLit },
        { "the chosen mode word", { 340, 128 }, isAmber },
    };

    for (const auto& probe : probes)
        EXPECT_TRUE (probe.looksRight (brightestAround (image, probe.where)))
            << probe.what << " at " << probe.where.toString() << " is "
            << brightestAround (image, probe.where).toDisplayString (false);
}

TEST_F (TarnovexEditorDisplay, PresetBarButtonsLightUnderThePointer)
{
    ASSERT_TRUE (hasSize (width, mainHeight));
    const juce::Rectangle<int> nextButton { 752, 10, 26, 26 };

    auto same = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };

    // On a loaded machine the leave event of the parked pointer can arrive late: take the button at rest only
    // once it stops changing.
    juce::Image atRest;
    ASSERT_TRUE (session->runUntil (
        [&]
        {
            const auto before = session->grabEditor (nextButton);
            settle (150);
            atRest = session->grabEditor (nextButton);
            return same (before, atRest);
        }));

    auto differs = [&] (const juce::Image& image) { return ! same (image, atRest); };

    session->movePointerTo (nextButton.getCentre());
    EXPECT_TRUE (session->runUntil ([&] { return differs (session->grabEditor (nextButton)); }));
    session->parkPointer();
    EXPECT_TRUE (session->runUntil ([&] { return ! differs (session->grabEditor (nextButton)); }));
}

TEST_F (TarnovexEditorOnDesktopDisplay, TypingIntoTheBrowsersSearchFieldFiltersTheList)
{
    ASSERT_TRUE (hasSize (width, mainHeight));

    // The browser opens below the faceplate with the factory presets listed one per row, the list focused.
    const auto listRow = [] (int row) { return juce::Rectangle<int> (240, 435 + 20 * row, 90, 14); };

    ASSERT_TRUE (session->clickEditorAt (browseButton));
    ASSERT_TRUE (session->runUntil ([&] { return showsText (listRow (5)); })) << "the browser shows its presets";

    // Each click makes the window manager take the focus from the plug-in's window and give it back.
    ASSERT_TRUE (session->clickEditorAt (searchField));
    settle (300);
    ASSERT_TRUE (session->typeText ("vo"));

    EXPECT_TRUE (session->runUntil ([&] { return ! showsText (listRow (5)); })) << "only the two vocal presets stay";
    EXPECT_TRUE (showsText (listRow (1)));
    EXPECT_FALSE (showsText (listRow (2)));
}

TEST_F (TarnovexEditorWithUserPresetDisplay, TheRenameDialogFromTheListsMenuTakesTheKeys)
{
    ASSERT_TRUE (hasSize (width, mainHeight));

    ASSERT_TRUE (showOnlyTheUserPresets());
    ASSERT_TRUE (openFirstRowMenu());
    ASSERT_TRUE (session->clickEditorAt (renameItem));
    settle (500);

    // Delete empties the field, and Return with an empty name does nothing; in the list behind they would delete.
    ASSERT_TRUE (session->pressKey ("Delete"));
    ASSERT_TRUE (session->pressKey ("Return"));
    settle (1000);
    EXPECT_EQ (presetFiles().joinIntoString (","), "Keep Me");

    ASSERT_TRUE (session->typeText ("renamed"));
    ASSERT_TRUE (session->pressKey ("Return"));
    EXPECT_TRUE (session->runUntil ([this] { return presetFiles().joinIntoString (",") == "renamed"; }))
        << presetFiles().joinIntoString (",");
}

TEST_F (TarnovexEditorOnDesktopDisplay, ATapOnTheAnalyserButtonPaintsTheGrownAreaWithoutAPointerMove)
{
    // With no sound playing nothing else moves on screen, so no later event could stand in for a missed one.
    const juce::Rectangle<int> grownArea { 0, mainHeight, width, fullHeight - mainHeight };
    const auto isPainted = [&]
    {
        const auto image = session->grabEditor (grownArea);
        return hardlyAnyPixel (image, [&] (auto p) { return image.getPixelAt (p.x, p.y) == juce::Colours::white; });
    };

    for (int sessionNumber = 1; sessionNumber <= 5; ++sessionNumber)
    {
        if (sessionNumber > 1)
            ASSERT_TRUE (openFreshSession()) << sessionNumber;

        ASSERT_TRUE (hasSize (width, mainHeight)) << sessionNumber;
        session->setSoundPlaying (false);
        settle (300);

        ASSERT_TRUE (session->clickEditorAt (analyserButton, 1, 0)) << sessionNumber;
        ASSERT_TRUE (hasSize (width, fullHeight)) << sessionNumber;
        EXPECT_TRUE (waitFor (isPainted, 1000)) << "session " << sessionNumber;
    }
}

TEST_F (TarnovexEditorOnDesktopDisplay, WhatAClosedMenuCoveredIsPaintedAgainWithoutAPointerMove)
{
    ASSERT_TRUE (hasSize (width, mainHeight));

    // The gear menu opens below the gear at the editor's right edge, its MIDI submenu to the left of it. The MIDI
    // summary that "Show Map" opens leaves the right strip of the gear menu's place uncovered. Without sound the
    // meters rest there, and nothing else on screen moves to bring a later event.
    const juce::Point<int> gearButton { 1153, 22 }, midiItem { 1160, 50 }, showMapItem { 1040, 108 };
    const juce::Rectangle<int> uncovered { 1130, 40, 50, 100 };
    session->setSoundPlaying (false);
    settle (1000);
    const auto before = session->grabEditor (uncovered);
    const auto isAsBefore = [&]
    {
        const auto image = session->grabEditor (uncovered);
        return hardlyAnyPixel (image,
                               [&] (auto p) { return image.getPixelAt (p.x, p.y) != before.getPixelAt (p.x, p.y); });
    };

    for (int round = 1; round <= 3; ++round)
    {
        ASSERT_TRUE (session->clickEditorAt (gearButton)) << round;
        ASSERT_TRUE (waitFor ([&] { return ! isAsBefore(); }, 3000)) << round << ": the menu opens";
        session->movePointerTo (midiItem);
        settle (500);
        session->movePointerTo (showMapItem);
        settle (300);
        ASSERT_TRUE (session->clickEditorAt (showMapItem)) << round;
        EXPECT_TRUE (waitFor (isAsBefore, 1000)) << round << ": the menu's place shows the editor again";

        // The next click on the gear closes the summary as it opens the menu.
        settle (300);
    }
}

TEST_F (TarnovexEditorWithUserPresetDisplay, KeysRightAfterTheMenusRenameDialogAppearsStayInIt)
{
    ASSERT_TRUE (hasSize (width, mainHeight));

    const juce::Point<int> saveButton { 832, 23 }, saveDialogField { 650, 393 };
    const auto showsDialogField = [this] (juce::Point<int> field)
    { return waitFor ([&] { return isWhiteAt (field); }, 3000); };
    const auto files = [this]
    {
        auto names = presetFiles();
        names.sort (true);
        return names.joinIntoString (",");
    };

    ASSERT_TRUE (showOnlyTheUserPresets());

    // Typed at once into the save dialog, not into the search field that had the keys.
    ASSERT_TRUE (session->clickEditorAt (saveButton));
    ASSERT_TRUE (showsDialogField (saveDialogField));
    ASSERT_TRUE (session->typeText ("keep saved"));
    ASSERT_TRUE (session->pressKey ("Return"));
    ASSERT_TRUE (waitFor ([&] { return files() == "Keep Me,keep saved"; }, 5000)) << files();

    // Then renames, each right after the last. In the dialog Delete empties the name and Return with no name does
    // nothing; behind it they would delete the preset. Escape closes the dialog; behind it, the browser.
    for (int round = 1; round <= 9; ++round)
    {
        const auto before = files();
        ASSERT_TRUE (openFirstRowMenu()) << round;
        ASSERT_TRUE (session->clickEditorAt (renameItem)) << round;
        ASSERT_TRUE (showsDialogField (renameDialogField)) << round;

        if (round % 3 == 0)
        {
            ASSERT_TRUE (session->pressKey ("Escape"));
            settle (300);
            ASSERT_GT (session->getEditorBounds().getHeight(), mainHeight)
                << round << ": Escape closes the dialog only";
            ASSERT_EQ (files(), before) << round;
            continue;
        }

        ASSERT_TRUE (session->pressKey ("Delete"));
        ASSERT_TRUE (session->pressKey ("Return"));
        settle (200);
        ASSERT_EQ (files(), before) << round;

        const auto newName = "keep " + juce::String (round);
        ASSERT_TRUE (session->typeText (newName));
        ASSERT_TRUE (session->pressKey ("Return"));
        ASSERT_TRUE (waitFor ([&] { return files().contains (newName) && presetFiles().size() == 2; }, 5000))
            << round << ": " << files();
    }
}

TEST_F (TarnovexEditorWithUserPresetDisplay, ATapActsOnAMenuItemAndOnTheSearchFieldsClearButton)
{
    ASSERT_TRUE (hasSize (width, mainHeight));

    // Without the search the list shows the factory presets in its sixth row too.
    const juce::Point<int> clearButton { 506, 397 };
    const juce::Rectangle<int> sixthRow { 240, 535, 90, 14 };
    ASSERT_TRUE (showOnlyTheUserPresets());
    ASSERT_TRUE (session->runUntil ([&] { return ! showsText (sixthRow); })) << "the search leaves one preset";

    // The pointer rests on the item, then the press and the release arrive together. A release left waiting would
    // leave the menu open with the item lit, and the Escape meant for the dialog would then run the item.
    for (int round = 1; round <= 8; ++round)
    {
        ASSERT_TRUE (openFirstRowMenu()) << round;
        ASSERT_TRUE (session->clickEditorAt (renameItem, 1, 0)) << round;
        ASSERT_TRUE (waitFor ([&] { return isWhiteAt (renameDialogField); }, 1000))
            << round << ": the tapped item opens the dialog";
        ASSERT_TRUE (session->pressKey ("Escape")) << round;
        ASSERT_TRUE (waitFor ([&] { return ! isWhiteAt (renameDialogField); }, 1000))
            << round << ": one dialog, closed";
        settle (200);
    }

    ASSERT_TRUE (session->clickEditorAt (clearButton, 1, 0));
    EXPECT_TRUE (waitFor ([&] { return showsText (sixthRow); }, 1000)) << "the tapped clear button empties the search";
}

TEST_F (TarnovexEditorWithUserPresetDisplay, ATapOnTheClearButtonEmptiesTheFieldJustTypedIn)
{
    ASSERT_TRUE (hasSize (width, mainHeight));

    // The window manager takes the focus from the plug-in's window as the tap arrives and gives it back after, so
    // the field being typed in loses the focus just before the tap.
    const juce::Point<int> clearButton { 506, 397 };
    const juce::Rectangle<int> sixthRow { 240, 535, 90, 14 };
    const auto listsEveryPreset = [&] { return showsText (sixthRow); };

    for (int round = 1; round <= 5; ++round)
    {
        ASSERT_TRUE (round == 1 ? showOnlyTheUserPresets()
                                : session->clickEditorAt (searchField) && session->typeText ("keep"))
            << round;
        ASSERT_TRUE (session->runUntil ([&] { return ! listsEveryPreset(); })) << round << ": the search filters";

        ASSERT_TRUE (session->clickEditorAt (clearButton, 1, 0)) << round;
        ASSERT_TRUE (waitFor (listsEveryPreset, 1000)) << round << ": the tapped clear button empties the search";
        settle (300);
        ASSERT_TRUE (listsEveryPreset()) << round << ": the search stays empty";
    }
}

TEST_F (TarnovexEditorWithUserPresetDisplay, EscapeClosesTheMenusRenameDialogThoughOtherKeysCameWithIt)
{
    ASSERT_TRUE (hasSize (width, mainHeight));
    const auto dialogShows = [this] { return isWhiteAt (renameDialogField); };
    ASSERT_TRUE (showOnlyTheUserPresets());

    // Delete empties the name, and Return with no name does nothing and keeps the dialog open; behind the dialog
    // they would delete the preset. Sent at once, the three keys arrive before the dialog has handled the first.
    for (int round = 1; round <= 12; ++round)
    {
        ASSERT_TRUE (openFirstRowMenu()) << round;
        ASSERT_TRUE (session->clickEditorAt (renameItem)) << round;
        ASSERT_TRUE (waitFor (dialogShows, 3000)) << round;

        ASSERT_TRUE (session->pressKeysAtOnce ({ "Delete", "Return", "Escape" })) << round;
        EXPECT_TRUE (waitFor ([&] { return ! dialogShows(); }, 1000)) << round << ": Escape closes the dialog";
        ASSERT_GT (session->getEditorBounds().getHeight(), mainHeight) << round << ": and only the dialog";
        ASSERT_EQ (presetFiles().joinIntoString (","), "Keep Me") << round;

        if (dialogShows())
        {
            ASSERT_TRUE (session->pressKey ("Escape")) << round;
        }

        settle (200);
    }
}

TEST_F (TarnovexEditorStateNoticesDisplay, ShowingTheBrowserChangesNothingTheHostKeepsButALoadedPresetDoes)
{
    ASSERT_TRUE (hasSize (width, mainHeight));
    settle (500);
    EXPECT_EQ (numStateNotices.load(), 0) << "the editor opening";

    // Shown, with its lists read and searched, then hidden and shown again.
    ASSERT_TRUE (showOnlyTheUserPresets());
    EXPECT_EQ (numStateNotices.load(), 0) << "the browser shown";

    for (const auto isOpen : { false, true })
    {
        ASSERT_TRUE (session->clickEditorAt (browseButton));
        EXPECT_TRUE (
            session->runUntil ([&] { return (session->getEditorBounds().getHeight() > mainHeight) == isOpen; }));
        settle (500);
    }

    EXPECT_EQ (numStateNotices.load(), 0) << "the browser hidden and shown again";

    ASSERT_TRUE (session->clickEditorAt (firstRow));
    EXPECT_TRUE (session->runUntil ([this] { return numStateNotices.load() > 0; }, DisplayTests::scaledMs (5000)))
        << "a preset loaded from the list";
}

TEST_F (TarnovexEditorOnDesktopDisplay, EscapeClosesTheMidiSummaryAndTheKeysGoBackToWhatHadThem)
{
    ASSERT_TRUE (hasSize (width, mainHeight));

    // "Show Map" in the gear menu's MIDI submenu opens the summary over the editor, over the browser too when it is
    // open. Without sound nothing else on screen moves. The search "vo" leaves the two vocal presets in the list.
    const juce::Point<int> gearButton { 1153, 22 }, midiItem { 1160, 50 }, showMapItem { 1040, 108 };
    const juce::Rectangle<int> underSummary { 400, 150, 200, 60 }, sixthRow { 240, 535, 90, 14 };
    session->setSoundPlaying (false);

    for (const auto withBrowser : { false, true })
    {
        const auto label = withBrowser ? "over the browser's search" : "over the faceplate";

        if (withBrowser)
        {
            ASSERT_TRUE (session->clickEditorAt (browseButton));
            ASSERT_TRUE (session->runUntil ([this] { return session->getEditorBounds().getHeight() > mainHeight; }));
            settle (500);
            ASSERT_TRUE (session->clickEditorAt (searchField));
            settle (300);
            ASSERT_TRUE (session->typeText ("vo"));
            ASSERT_TRUE (session->runUntil ([&] { return ! showsText (sixthRow); })) << "the search filters";
        }

        settle (1000);
        const auto before = session->grabEditor (underSummary);
        const auto isAsBefore = [&]
        {
            const auto image = session->grabEditor (underSummary);
            return hardlyAnyPixel (image, [&] (auto p)
                                   { return image.getPixelAt (p.x, p.y) != before.getPixelAt (p.x, p.y); });
        };

        ASSERT_TRUE (session->clickEditorAt (gearButton)) << label;
        settle (500);
        session->movePointerTo (midiItem);
        settle (500);
        session->movePointerTo (showMapItem);
        settle (300);
        ASSERT_TRUE (session->clickEditorAt (showMapItem)) << label;
        ASSERT_TRUE (waitFor ([&] { return ! isAsBefore(); }, 3000)) << label << ": the summary opens";
        session->parkPointer();
        settle (300);

        ASSERT_TRUE (session->pressKey ("Escape")) << label;
        EXPECT_TRUE (waitFor (isAsBefore, 1000)) << label << ": Escape closes the summary";
        EXPECT_EQ (session->getEditorBounds().getHeight() > mainHeight, withBrowser) << label << ": and only it";
    }

    // The search field has the keys again: the search typed away, every preset shows.
    settle (300);
    ASSERT_TRUE (session->pressKey ("BackSpace"));
    ASSERT_TRUE (session->pressKey ("BackSpace"));
    EXPECT_TRUE (waitFor ([&] { return showsText (sixthRow); }, 1000));
}

TEST_F (TarnovexEditorWithUserPresetDisplay, TheSaveDialogTakesItsKeysAgainAfterEachAttributeEdit)
{
    // With "Attributes" open in the save dialog of a fresh instance, each block's pencil starts its edit, and the
    // tick that takes its place confirms it. The tags edit shows every tag, which moves the dialog up.
    const juce::Point<int> saveButton { 832, 23 }, saveDialogField { 650, 393 }, attributesToggle { 729, 432 };
    const juce::Point<int> tagsPencil { 691, 337 }, bassChip { 604, 314 }, tagsTick { 669, 272 },
        authorPencil { 691, 377 }, authorTick { 669, 377 }, descriptionPencil { 691, 447 },
        descriptionTick { 669, 447 };

    const struct
    {
        const char* edit;
        std::function<bool()> steps;
        const char* saved; // in the preset's file
    } edits[] = {
        { "tags",
          [&]
          {
              return session->clickEditorAt (tagsPencil) && session->clickEditorAt (bassChip) &&
                     session->clickEditorAt (tagsTick);
          },
          "tags=\"Bass\"" },
        { "author, Return",
          [&] {
              return session->clickEditorAt (authorPencil) && session->typeText ("zed") && session->pressKey ("Return");
          },
          "author=\"zed\"" },
        { "author, tick",
          [&] {
              return session->clickEditorAt (authorPencil) && session->typeText ("zed") &&
                     session->clickEditorAt (authorTick);
          },
          "author=\"zed\"" },
        { "description",
          [&]
          {
              return session->clickEditorAt (descriptionPencil) && session->typeText ("soft") &&
                     session->clickEditorAt (descriptionTick);
          },
          "desc=\"soft\"" },
    };

    int round = 0;

    for (const auto& edit : edits)
    {
        for (const auto* answer : { "Return", "Escape" })
        {
            const auto label = juce::String (edit.edit) + ", then " + answer;
            const auto name = "keep " + juce::String (++round);

            if (round > 1)
                ASSERT_TRUE (openFreshSession()) << label;

            ASSERT_TRUE (hasSize (width, mainHeight)) << label;
            ASSERT_TRUE (showOnlyTheUserPresets()) << label;
            ASSERT_TRUE (session->clickEditorAt (saveButton)) << label;
            ASSERT_TRUE (waitFor ([&] { return isWhiteAt (saveDialogField); }, 3000)) << label;
            ASSERT_TRUE (session->clickEditorAt (attributesToggle)) << label;
            settle (500);
            ASSERT_TRUE (edit.steps()) << label;
            settle (500);

            // The name typed now, over what the field holds, and the answer: keys the dialog takes as before the edit.
            ASSERT_TRUE (session->pressShortcut ({ "Control_L", "a" })) << label;
            ASSERT_TRUE (session->typeText (name)) << label;
            ASSERT_TRUE (session->pressKey (answer)) << label;
            const auto file = presetsFolder.getChildFile (name + ".txprs");

            if (juce::String (answer) == "Return")
            {
                ASSERT_TRUE (waitFor ([&] { return file.existsAsFile(); }, 3000))
                    << label << ": " << presetFiles().joinIntoString (",");
                EXPECT_TRUE (file.loadFileAsString().contains (edit.saved)) << label;
            }
            else
            {
                EXPECT_TRUE (waitFor ([&] { return ! isWhiteAt (saveDialogField); }, 3000))
                    << label << ": the dialog closes";
                settle (300);
                EXPECT_FALSE (file.exists()) << label;
                EXPECT_GT (session->getEditorBounds().getHeight(), mainHeight) << label << ": only the dialog closes";
            }
        }
    }
}

TEST_F (TarnovexEditorWithUserPresetDisplay, TheRenameDialogHasTheKeysWhenTheWindowComesBack)
{
    ASSERT_TRUE (hasSize (width, mainHeight));
    ASSERT_TRUE (showOnlyTheUserPresets());
    ASSERT_TRUE (openFirstRowMenu());
    ASSERT_TRUE (session->clickEditorAt (renameItem));
    ASSERT_TRUE (waitFor ([this] { return isWhiteAt (renameDialogField); }, 3000));

    // The host closes the plug-in's window and opens it again: the editor, kept, comes back in a new window with the
    // browser and the dialog as they were. The keys reach the dialog without a click.
    session->closeEditor();
    settle (300);
    ASSERT_TRUE (session->openEditor());
    ASSERT_TRUE (waitFor ([this] { return isWhiteAt (renameDialogField); }, 3000)) << "the dialog comes back";
    settle (500);

    ASSERT_TRUE (session->pressShortcut ({ "Control_L", "a" }));
    ASSERT_TRUE (session->typeText ("back again"));
    ASSERT_TRUE (session->pressKey ("Return"));
    EXPECT_TRUE (waitFor ([this] { return presetFiles().joinIntoString (",") == "back again"; }, 3000))
        << presetFiles().joinIntoString (",");
}
