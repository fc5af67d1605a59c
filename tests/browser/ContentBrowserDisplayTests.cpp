/*
 * Draws the content browser into images and compares pixels and bounds with what a user should
 * see. The fixture skips where there is no display, and otherwise leaves one preset in the user
 * folder. A test opens the browser, brings it into the state it is about, draws it and reads
 * single pixels, held against colours looked up from the components or sampled from a picture. The
 * last test compares bounds instead, and keeps its picture without checking it.
 */
#include <gtest/gtest.h>

#include "support/BrowserTestSetup.h"
#include "support/DisplayTests.h"
#include "support/FilterChips.h"
#include "support/Snapshots.h"
#include "ui/UiColourIds.h"

namespace
{
class ContentBrowserDisplay : public TarnovexBrowserTest
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp at once, so neither the base set-up nor the preset write
        // below runs, and the test body is left out.
        if (! DisplayTests::prepare())
            GTEST_SKIP() << "no display";

        TarnovexBrowserTest::SetUp();
        ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Warm Bass", "Tx Bass|Tx Warm", "Ann"));
    }

    /** The window as drawn; kept as a PNG file when TARNOVEX_SNAPSHOT_DIR names a folder. */
    juce::Image snapshot (const juce::String& fileName) { return Snapshots::keep (*browser, fileName); }
};
} // namespace

TEST_F (ContentBrowserDisplay, DrawsTheResultsAreaBetweenTheDividers)
{
    openBrowser (1000, 560);
    ASSERT_TRUE (browser->selectItem ({ {}, {}, {}, "Factory/Kick Weight" }, true));
    browser->resized();

    const auto image = snapshot ("content-browser.png");
    const auto results = browser->getResultsList().getBounds();
    const auto info = browser->getItemInfo().getBounds();
    ASSERT_TRUE (browser->getItemInfo().isVisible());

    const auto background = browser->findColour (UiColourIds::resultsBackground);
    const auto separator = browser->findColour (UiColourIds::browserSeparator);
    const auto y = results.getCentreY();
    EXPECT_EQ (image.getPixelAt (results.getCentreX(), y), background);
    // getRight() is the first column past the pane: one that covers columns 0 to 199 gives 200,
    // where the divider starts. On the other side the divider's last column is getX() - 1.
    EXPECT_EQ (image.getPixelAt (browser->getLeftPaneViewport().getRight(), y), separator);
    EXPECT_EQ (image.getPixelAt (info.getX() - 1, y), separator);
}

TEST_F (ContentBrowserDisplay, DrawsTheChipsOfAGroupOfManyAuthorsThatScrollIntoView)
{
    // Each preset brings an author of its own but shares one tag, so the author group is the one
    // that reaches 600 tags. The search below goes by that size, not by a heading.
    for (int i = 0; i < 600; ++i)
        ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Preset " + juce::String (i), "Tx Bass",
                                         "Author " + juce::String (i)));

    openBrowser (1000, 560);
    auto& filterComp = browser->getFiltersEditor().getFilterComp();
    FilterGroupComp* authors = nullptr;

    for (int i = 0; i < filterComp.getNumRows(); ++i)
        if (filterComp.getRow (i)->getGroup().tags.size() >= 600)
            authors = filterComp.getRow (i);

    ASSERT_NE (authors, nullptr);
    auto& viewport = browser->getLeftPaneViewport();
    const auto middle = authors->getGroup().tags.size() / 2;
    const auto middleTop = authors->getChipBounds (middle).getY();

    // At a line's top, and part way into one, so that the line on the view's edge is cut.
    for (const auto offset : { 0, 10 })
    {
        // setViewPosition() takes coordinates of the viewed component, while the chip's place is
        // known in its group, so the point is converted first.
        const auto top = viewport.getViewedComponent()->getLocalPoint (authors, juce::Point (0, middleTop + offset)).y;
        viewport.setViewPosition (0, top);

        const auto image = snapshot ("many-authors-scrolled-" + juce::String (offset) + ".png");
        // Only chips near the view should exist, so fewer than 200 of the 600 are allowed. None at
        // all must fail here, since the loop below would then check nothing and pass.
        ASSERT_GT (authors->getNumChips(), 0);
        EXPECT_LT (authors->getNumChips(), 200);
        const auto viewArea = browser->getLocalArea (&viewport, viewport.getLocalBounds());

        for (int i = 0; i < authors->getNumChips(); ++i)
        {
            auto& chip = *authors->getChip (i);
            const auto at = browser->getLocalPoint (&chip, juce::Point (2, chip.getHeight() / 2));

            // A chip may exist though this point of it lies outside the view, on a cut line for
            // example; the picture shows something else there, so it is passed over.
            if (viewArea.contains (at))
                EXPECT_EQ (image.getPixelAt (at.x, at.y), chip.findColour (UiColourIds::tagChipBackground))
                    << chip.getTag() << ", offset " << offset;
        }
    }
}

TEST_F (ContentBrowserDisplay, AnEmptyListBeingReadSaysSoUntilItComes)
{
    // A filter that only a preset of the user's folder passes leaves the list empty until the folder is read.
    ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Mine Preset", "Mine", "Ann"));
    openBrowser (1000, 560);
    auto* chip = findChip (browser->getFiltersEditor().getFilterComp(), "Mine");
    ASSERT_NE (chip, nullptr);
    clickChip (*chip);
    MessageLoop::pump();
    ASSERT_EQ (resultNames(), juce::StringArray ("Mine Preset"));
    const auto state = browser->getState (true);
    closeBrowser();

    // The test runs no message loop of its own from here until waitForList(), since that could
    // bring in the folder's items before the sign is drawn.
    makeBrowser (1000, 560);
    browser->setState (state);
    ASSERT_TRUE (resultNames().isEmpty());

    // The sign stands in the title bar, where nothing else is drawn: its corner shows the bar's own colour.
    const auto signArea = browser->getReadingSign().getBounds();
    // With no area the count below would be 0 whatever is drawn, and the later checks for 0 would
    // prove nothing.
    ASSERT_FALSE (signArea.isEmpty());
    const auto numInked = [&] (const juce::Image& image)
    {
        const auto bar = image.getPixelAt (signArea.getRight() - 1, signArea.getY());
        int inked = 0;

        for (int y = signArea.getY(); y < signArea.getBottom(); ++y)
            for (int x = signArea.getX(); x < signArea.getRight(); ++x)
                inked += image.getPixelAt (x, y) != bar ? 1 : 0;

        return inked;
    };

    EXPECT_GT (numInked (snapshot ("results-being-read.png")), 50) << "the sign in the title bar";

    waitForList();
    EXPECT_EQ (resultNames(), juce::StringArray ("Mine Preset"));
    EXPECT_EQ (numInked (snapshot ("results-read.png")), 0);

    // Read, a list that finds nothing is only empty.
    browser->getSearchInput().setText ("nothing of that name", true);
    MessageLoop::pump();
    ASSERT_TRUE (resultNames().isEmpty());
    EXPECT_EQ (numInked (snapshot ("results-none-found.png")), 0);
}

TEST_F (ContentBrowserDisplay, TheFilterSwitchShowsWholeAndCentredEitherWayAtEachScale)
{
    openBrowser (1000, 560);
    auto& header = browser->getFilterHeader();
    auto& toggle = header.filterToggle;
    const auto area = browser->getLocalArea (&toggle, toggle.getLocalBounds());
    const auto background = browser->getLocalArea (&header, header.getLocalBounds()).getTopLeft();

    // The drawn part of the switch, in the browser's coordinates: what differs from the header around it.
    const auto drawnArea = [&] (bool on, float scale)
    {
        toggle.setToggleState (on, juce::sendNotificationSync);
        const auto name =
            juce::String ("filter-switch-") + (on ? "on-" : "off-") + juce::String ((int) scale) + "x.png";
        // The picture takes in 4 units around the switch, so that a drawing which runs up to or
        // over its edge is seen whole.
        const auto image = Snapshots::keep (*browser, name, area.expanded (4), scale);
        const auto ground =
            browser->createComponentSnapshot ({ background.x, background.y, 1, 1 }, true, scale).getPixelAt (0, 0);
        juce::Rectangle<int> drawn;

        // A pixel counts as drawn when its brightness differs by more than 0.1, which leaves out
        // the faintest edge smoothing. The rectangle grows around each such pixel and stays empty
        // if there is none.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (std::abs (image.getPixelAt (x, y).getBrightness() - ground.getBrightness()) > 0.1f)
                    drawn = drawn.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : drawn.getUnion ({ x, y, 1, 1 });

        // Back from pixels to the browser's units: column 16 of the 2x picture is 8 units from its
        // left edge, which lies 4 units left of the switch, so it comes out as area.getX() + 4.
        return (drawn.toFloat() / scale).translated ((float) area.getX() - 4.0f, (float) area.getY() - 4.0f);
    };

    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto on = drawnArea (true, scale), off = drawnArea (false, scale);
        const auto label = juce::String (scale) + "x";
        ASSERT_FALSE (on.isEmpty()) << label;
        EXPECT_TRUE (area.toFloat().contains (on)) << label << ": " << on.toString();
        EXPECT_NEAR (on.getCentreY(), area.toFloat().getCentreY(), 1.0f) << label << ": " << on.toString();

        // Off is the same drawing with the knob at the other end: the same place, the same size.
        EXPECT_NEAR (off.getX(), on.getX(), 1.0f) << label << ": " << off.toString() << " / " << on.toString();
        EXPECT_NEAR (off.getY(), on.getY(), 1.0f) << label << ": " << off.toString() << " / " << on.toString();
        EXPECT_NEAR (off.getWidth(), on.getWidth(), 1.0f) << label << ": " << off.toString() << " / " << on.toString();
        EXPECT_NEAR (off.getHeight(), on.getHeight(), 1.0f)
            << label << ": " << off.toString() << " / " << on.toString();
    }
}

TEST_F (ContentBrowserDisplay, TheLeftPanesBlocksKeepTheirPlaceThroughEveryChange)
{
    openBrowser (1000, 560);
    auto& filterHeader = browser->getFilterHeader();
    auto& filters = browser->getFiltersEditor();
    auto& sources = browser->getSourcesManager();
    const auto place = [&]
    {
        return juce::String (sources.getHeight()) + " " + filterHeader.getBounds().toString() + " " +
               filters.getBounds().toString();
    };
    const auto first = place();
    const auto& results = browser->getResultsList().getResults();

    // What a user does in a few minutes: presets picked, the filter switched, the blocks closed and opened.
    for (int round = 0; round < 40; ++round)
    {
        ASSERT_TRUE (browser->getResultsList().selectItem (results[round % results.size()], true, true));
        // On in even rounds and off in odd ones. The notices go out synchronously, so listeners
        // have run before place() is read.
        filterHeader.filterToggle.setToggleState (round % 2 == 0, juce::sendNotificationSync);

        for (auto* block : std::initializer_list<PaneBlockHeader*> { &browser->getSourcesHeader(), &filterHeader })
        {
            block->getExpandButton().setToggleState (false, juce::sendNotificationSync);
            block->getExpandButton().setToggleState (true, juce::sendNotificationSync);
        }

        // Held against the first layout, not the round before, so that a shift of one unit a round
        // cannot creep through.
        ASSERT_EQ (place(), first) << "round " << round;
    }

    EXPECT_FALSE (browser->getLeftPaneViewport().getVerticalScrollBar().isVisible());
    // Round 39 left the filter off; the kept picture shows it on.
    filterHeader.filterToggle.setToggleState (true, juce::sendNotificationSync);
    snapshot ("left-pane-after-changes.png");
}
