#include <gtest/gtest.h>

#include "browser/FilterComp.h"
#include "support/JucePrinters.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "ui/DefaultLookAndFeel.h"
#include "ui/UiColourIds.h"

namespace
{
bool holdsColour (const juce::Drawable* drawing, juce::Colour colour)
{
    return drawing != nullptr && drawing->createCopy()->replaceColour (colour, juce::Colours::transparentBlack);
}

FilterDesign designOf (std::initializer_list<TagGroup> groups)
{
    FilterDesign design;

    for (const auto& group : groups)
        design.groups.add (group);

    return design;
}

/** A filter editor over a design, with the default look-and-feel and a width. */
struct ChipsTest : public ::testing::Test
{
    ChipsTest() { comp.setLookAndFeel (&laf); }
    ~ChipsTest() override { comp.setLookAndFeel (nullptr); }

    void show (const FilterDesign& design, int width = 300)
    {
        comp.setDesign (design);
        comp.setLayoutWidth (width);
    }

    FilterGroupComp& row (int index) { return *comp.getRow (index); }
    FilterTagComp& chip (int rowIndex, int chipIndex) { return *row (rowIndex).getChip (chipIndex); }

    void click (FilterTagComp& target, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        target.mouseUp (mouseEventFor (target, mods));
    }

    DefaultLookAndFeel laf;
    FilterComp comp;
};
} // namespace

TEST_F (ChipsTest, AnAuthorTagShowsWithoutItsPrefixButReportsWithIt)
{
    show (designOf ({ { "Authors", { "author/Ann", "author/Bo" }, false } }));
    comp.configureChips (true, false, {}, {}, {});
    juce::StringArray reported;
    comp.onTagStateChanged = [&] { reported = comp.getOnTags(); };

    EXPECT_EQ (chip (0, 0).getButtonText(), "Ann");
    click (chip (0, 0));
    EXPECT_EQ (reported, juce::StringArray ({ "author/Ann" }));
}

TEST_F (ChipsTest, ClicksCycleFromTheConfiguredStateAndMarkChanges)
{
    struct CycleCase
    {
        const char* what;
        juce::StringArray on, mixed;
        std::vector<int> states; // after configuring, then after each click
        std::vector<bool> changedMarks;
    };

    const CycleCase cases[] = {
        { "configured on toggles", { "a" }, {}, { 1, 2, 1 }, { false, true, false } },
        { "configured off toggles", {}, {}, { 2, 1, 2 }, { false, true, false } },
        { "configured mixed cycles through all three", {}, { "a" }, { 0, 1, 2, 0 }, { false, true, true, false } },
    };

    for (const auto& c : cases)
    {
        show (designOf ({ { "G", { "a", "b" }, false } }));
        comp.configureChips (true, true, c.on, c.mixed, {});
        auto& target = chip (0, 0);

        for (size_t i = 0; i < c.states.size(); ++i)
        {
            if (i > 0)
                click (target);

            EXPECT_EQ (target.getState(), c.states[i]) << c.what << ", step " << i;
            EXPECT_EQ (target.isChangedMarkShown(), c.changedMarks[i]) << c.what << ", step " << i;
        }
    }
}

TEST_F (ChipsTest, UnconfiguredLockedAndDisabledChipsIgnoreLeftClicks)
{
    show (designOf ({ { "G", { "a", "b", "c" }, false } }));
    auto reports = 0;
    comp.onTagStateChanged = [&] { ++reports; };

    FilterTagComp unconfigured (comp, "a");
    click (unconfigured);
    EXPECT_EQ (unconfigured.getState(), -1);

    comp.configureChips (true, true, { "a" }, {}, { "b" });
    click (chip (0, 1));
    EXPECT_EQ (chip (0, 1).getState(), 2);
    EXPECT_TRUE (chip (0, 1).isLockedMarkShown());
    EXPECT_FALSE (chip (0, 1).isChangedMarkShown());

    comp.configureChips (false, false, {}, {}, {});
    click (chip (0, 2));
    EXPECT_EQ (chip (0, 2).getState(), 2);
    EXPECT_EQ (reports, 0);
}

TEST_F (ChipsTest, APressReleasedAwayFromTheChipChangesNothing)
{
    show (designOf ({ { "G", { "a" }, false } }));
    comp.configureChips (true, true, {}, {}, {});
    auto& target = chip (0, 0);
    auto reports = 0;
    comp.onTagStateChanged = [&] { ++reports; };

    const auto inside = target.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();

    for (const auto away : { juce::Point<float> (-1.0f, inside.y), juce::Point<float> (inside.x, 1000.0f),
                             juce::Point<float> (3000.0f, -400.0f) })
        target.mouseUp (mouseEventFor (target, juce::ModifierKeys::leftButtonModifier, away, inside, now, now, true));

    EXPECT_EQ (target.getState(), 2);
    EXPECT_EQ (reports, 0);

    click (target);
    EXPECT_EQ (target.getState(), 1);
    EXPECT_EQ (reports, 1);
}

TEST_F (ChipsTest, SetStateTakesTheInitialStateOnlyWithANewState)
{
    show (designOf ({ { "G", { "a" }, false } }));
    auto& target = chip (0, 0);
    target.setState (1, 1);
    target.setState (1, 2);
    EXPECT_EQ (target.getInitialState(), 1);
}

TEST_F (ChipsTest, MarksWidenTheChipByTheMarkArea)
{
    show (designOf ({ { "G", { "abc" }, false } }));
    const auto plain = chip (0, 0).getWidth();
    EXPECT_EQ (chip (0, 0).getHeight(), 16);
    TagButtonLAF tagLaf;
    EXPECT_EQ (plain, tagLaf.getTextButtonWidthToFitText (chip (0, 0), 16)) << "the row's tag look-and-feel";

    comp.configureChips (true, true, {}, {}, {});
    EXPECT_EQ (chip (0, 0).getWidth(), plain + 12);
}

TEST_F (ChipsTest, RowsFlowChipsInLinesOfTheirWidth)
{
    show (designOf ({ { "G", { "one", "two", "three", "four", "five", "six" }, false } }), 120);
    auto& group = row (0);
    auto lines = 0, lastY = -1;

    for (int i = 0; i < group.getNumChips(); ++i)
    {
        auto& c = *group.getChip (i);
        EXPECT_LE (c.getRight(), 115);
        EXPECT_EQ ((c.getY() - 22) % 21, 0);

        if (c.getY() != lastY)
        {
            EXPECT_EQ (c.getX(), 5) << "a new line starts at the left margin";
            ++lines;
            lastY = c.getY();
        }
        else
        {
            EXPECT_EQ (c.getX(), group.getChip (i - 1)->getRight() + 5);
        }
    }

    EXPECT_GT (lines, 1);
    EXPECT_EQ (group.getHeight(), 22 + 21 * lines);
    EXPECT_EQ (group.getWidth(), 120);

    show (designOf ({ { "Empty", {}, false } }));
    EXPECT_EQ (row (0).getHeight(), 22);
}

TEST_F (ChipsTest, AChipWiderThanTheRowIsNarrowedToTheRowLessTen)
{
    show (designOf ({ { "G", { juce::String::repeatedString ("wide", 30) }, false } }), 100);
    EXPECT_EQ (chip (0, 0).getBounds(), juce::Rectangle<int> (5, 22, 90, 16));
}

TEST_F (ChipsTest, ANarrowedChipGrowsBackWhenItsRowWidens)
{
    show (designOf ({ { "G", { "Low End", "Punch" }, false } }), 300);
    const auto fullWidth = chip (0, 0).getWidth();
    ASSERT_GT (fullWidth, 30);

    for (const auto& [rowWidth, expected] : { std::pair (30, 20), std::pair (300, fullWidth), std::pair (40, 30) })
    {
        comp.setLayoutWidth (rowWidth);
        EXPECT_EQ (chip (0, 0).getWidth(), expected) << "row " << rowWidth;
    }
}

TEST_F (ChipsTest, TheSwitchNeedsTwoTagsAndTheUnnamedGroupIsGreyed)
{
    show (designOf ({ { "One", { "a" }, false }, { "Two", { "b", "c" }, true }, { "", { "d", "e" }, false } }));
    comp.setShowOperators (true);

    EXPECT_FALSE (row (0).getOperatorSwitch().isVisible());
    EXPECT_TRUE (row (1).getOperatorSwitch().isVisible());
    EXPECT_TRUE (row (1).getOperatorSwitch().getSwitchButton().getToggleState()) << "starts as the group's flag";
    EXPECT_EQ (row (2).getTitle().getText(), "Unassigned");
    EXPECT_FALSE (row (2).getTitle().isEnabled());
    EXPECT_TRUE (row (0).getTitle().isEnabled());

    // Column layout: the switch ends 8 pixels before the right edge, at the top.
    EXPECT_EQ (row (1).getOperatorSwitch().getBounds().getRight(), 300 - 8);
    EXPECT_EQ (row (1).getOperatorSwitch().getY(), 0);
    EXPECT_EQ (row (1).getOperatorSwitch().getHeight(), 17);
}

TEST_F (ChipsTest, TheSwitchSetsTheGroupsFlagAndTellsTheOwner)
{
    show (designOf ({ { "Two", { "b", "c" }, false } }));
    comp.setShowOperators (true);
    auto changes = 0;
    comp.onOperatorChanged = [&] { ++changes; };
    auto& operators = row (0).getOperatorSwitch();

    EXPECT_TRUE (operators.getAnyLabel().isEnabled());
    EXPECT_FALSE (operators.getAllLabel().isEnabled());

    operators.getSwitchButton().setToggleState (true, juce::dontSendNotification);
    operators.getSwitchButton().onClick();
    EXPECT_TRUE (comp.getDesign().groups[0].all);
    EXPECT_TRUE (comp.getSelectionDesign().groups[0].all);
    EXPECT_FALSE (operators.getAnyLabel().isEnabled());
    EXPECT_TRUE (operators.getAllLabel().isEnabled());
    EXPECT_EQ (changes, 1);
}

TEST_F (ChipsTest, InTheFlowLayoutALongTitleIsCutToFortyPixels)
{
    comp.flowLayout = true;
    show (designOf ({ { "A rather long group title", { "a" }, false }, { "Short", { "b", "c", "d", "e" }, false } }));
    EXPECT_EQ (row (0).getTitle().getWidth(), 40);
    EXPECT_EQ (row (0).getWidth(), 40) << "wider than its one chip";

    // A title that fits over its chips keeps its width.
    const auto shortTitle = row (1).getTitle().getFont().withHeight (17.0f).getStringWidth ("Short") + 8;
    EXPECT_EQ (row (1).getTitle().getWidth(), shortTitle);
}

TEST_F (ChipsTest, TheSwitchFollowsEveryThemeChange)
{
    show (designOf ({ { "Two", { "b", "c" }, false } }));
    comp.setShowOperators (true);
    auto& button = row (0).getOperatorSwitch().getSwitchButton();

    for (const auto hover : { juce::Colours::red, juce::Colours::blue })
    {
        laf.setColour (UiColourIds::tagGroupOperatorIconOver, hover);
        laf.setColour (UiColourIds::tagGroupOperatorIcon, hover.contrasting());
        comp.sendLookAndFeelChange();
        EXPECT_TRUE (holdsColour (button.getOverImage(), hover));
        EXPECT_TRUE (holdsColour (button.getNormalImage(), hover.contrasting()));
    }

    EXPECT_FALSE (holdsColour (button.getOverImage(), juce::Colours::red));
    EXPECT_EQ (row (0).getTitle().findColour (juce::Label::textColourId),
               laf.findColour (UiColourIds::tagGroupCaption));
}

TEST_F (ChipsTest, ChipsPaintTheirStateColours)
{
    show (designOf ({ { "G", { "onnnnnnnn", "offfffffff", "mixxxxxxxx" }, false } }));
    comp.configureChips (true, false, { "onnnnnnnn" }, { "mixxxxxxxx" }, {});

    // Chips take their colours from their row's tag look-and-feel.
    auto& tagLaf = chip (0, 0).getLookAndFeel();
    tagLaf.setColour (UiColourIds::tagChipBackground, juce::Colours::blue);
    tagLaf.setColour (UiColourIds::tagChipBackgroundSelected, juce::Colours::red);

    const auto colourAt = [&] (FilterTagComp& target, int y)
    {
        juce::Image image (juce::Image::ARGB, target.getWidth(), target.getHeight(), true);
        juce::Graphics g (image);
        target.paintButton (g, false, false);
        return image.getPixelAt (1, y);
    };

    EXPECT_EQ (colourAt (chip (0, 0), 8), juce::Colours::red);
    EXPECT_EQ (colourAt (chip (0, 1), 8), juce::Colours::blue);
    EXPECT_EQ (colourAt (chip (0, 2), 4), juce::Colours::blue);
    EXPECT_EQ (colourAt (chip (0, 2), 11), juce::Colours::red);
}

TEST_F (ChipsTest, AClickWhoseReportRebuildsTheRowsLeavesNoDanglingChip)
{
    show (designOf ({ { "G", { "a", "b" }, false } }));
    comp.configureChips (true, false, {}, {}, {});
    comp.onTagStateChanged = [&] { comp.rebuild(); };

    click (chip (0, 0));
    EXPECT_EQ (chip (0, 0).getState(), 1) << "the new chip shows the state the click set";
}

TEST_F (ChipsTest, ARowDrawsItsLineFromTheTitleToTheSwitchOrTheEdge)
{
    laf.setColour (UiColourIds::tagGroupFrame, juce::Colours::red);
    show (designOf ({ { "G", { "a", "b" }, false } }), 200);
    comp.setShowOperators (true);

    const auto lineIn = [&] (FilterGroupComp& target)
    {
        juce::Image image (juce::Image::ARGB, target.getWidth(), target.getHeight(), true);
        juce::Graphics g (image);
        target.paint (g);
        juce::Range<int> span;

        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, target.getTitle().getBounds().getCentreY()).getAlpha() > 0)
                span = span.isEmpty() ? juce::Range<int> (x, x + 1) : span.getUnionWith (x + 1);

        return span;
    };

    auto& group = row (0);
    const auto halfTitle = group.getTitle().getHeight() / 2;
    EXPECT_EQ (lineIn (group),
               juce::Range<int> (group.getTitle().getRight(), group.getOperatorSwitch().getX() - halfTitle));

    comp.setShowOperators (false);
    EXPECT_EQ (lineIn (group), juce::Range<int> (group.getTitle().getRight(), 200 - halfTitle));
}

namespace
{
/** One group of thousands of author tags in a filter editor that a viewport scrolls, below a header, as the
    browser's left pane shows it. */
struct ChipsInViewTest : public ChipsTest
{
    static constexpr int numTags = 3000, headerHeight = 50;

    ChipsInViewTest()
    {
        for (int i = 0; i < numTags; ++i)
            tags.add ("author/Author " + juce::String (i));

        content.addAndMakeVisible (comp);
        viewport.setViewedComponent (&content, false);
        viewport.setBounds (0, 0, 300, 400);
        show (designOf ({ { "Author", tags, false } }));
        comp.setTopLeftPosition (0, headerHeight);
        content.setSize (300, headerHeight + comp.getHeight());
    }

    FilterGroupComp& group() { return row (0); }

    /** Scrolls the tag's line to the top of the view, over content as tall as the rows now are. */
    void scrollTo (int tagIndex)
    {
        content.setSize (300, headerHeight + comp.getHeight());
        viewport.setViewPosition (0, headerHeight + group().getChipBounds (tagIndex).getY());
    }

    /** The chip made for the tag, or null. */
    FilterTagComp* chipOf (int tagIndex) { return group().getChip (tagIndex - group().getFirstChipTagIndex()); }

    juce::StringArray tags;
    juce::Component content;
    juce::Viewport viewport;
};
} // namespace

TEST_F (ChipsInViewTest, ChipsAreMadeOnlyForTheLinesInViewAndFollowTheScroll)
{
    // The row keeps the height of all its lines, so that the viewport scrolls over all of them.
    const auto lastChip = group().getChipBounds (numTags - 1);
    EXPECT_EQ (group().getHeight(), lastChip.getBottom() + 5);
    EXPECT_GT (group().getHeight(), 10 * viewport.getHeight());

    for (const auto target : { 0, numTags / 2, numTags - 1 })
    {
        scrollTo (target);
        const auto first = group().getFirstChipTagIndex(), made = group().getNumChips();
        const auto view = viewport.getViewArea() - comp.getPosition() - group().getPosition();
        EXPECT_LT (made, 100) << "scrolled to " << target;
        ASSERT_NE (chipOf (target), nullptr) << "scrolled to " << target;

        // Every chip that shows lies where the full layout puts it, and every line in view has its chips.
        for (int i = 0; i < made; ++i)
        {
            auto& shown = *group().getChip (i);
            EXPECT_EQ (shown.getTag(), tags[first + i]) << "scrolled to " << target;
            EXPECT_EQ (shown.getBounds(), group().getChipBounds (first + i)) << shown.getTag();
            EXPECT_EQ (shown.getWidth(), shown.getWidthToFit()) << shown.getTag();
            EXPECT_TRUE (shown.getBounds().getY() < view.getBottom() && shown.getBottom() > view.getY());
        }

        EXPECT_FALSE (group().getChipBounds (first - 1).intersects (view)) << "scrolled to " << target;
        EXPECT_FALSE (group().getChipBounds (first + made).intersects (view)) << "scrolled to " << target;
    }
}

TEST_F (ChipsInViewTest, AChipScrolledIntoViewClicksAndKeepsItsStateWhileOutOfView)
{
    const auto target = numTags / 2;
    comp.configureChips (true, true, {}, {}, {});
    juce::StringArray reported;
    comp.onTagStateChanged = [&] { reported = comp.getOnTags(); };

    scrollTo (target);
    ASSERT_NE (chipOf (target), nullptr);
    click (*chipOf (target));
    EXPECT_EQ (reported, juce::StringArray (tags[target]));

    scrollTo (0);
    EXPECT_EQ (chipOf (target), nullptr) << "dropped out of view";
    EXPECT_EQ (group().getTagsInState (FilterComp::on), juce::StringArray (tags[target]));

    scrollTo (target);
    ASSERT_NE (chipOf (target), nullptr);
    EXPECT_EQ (chipOf (target)->getState(), FilterComp::on);
    EXPECT_TRUE (chipOf (target)->isChangedMarkShown());

    // A configuration reaches the tags out of view as well.
    comp.configureChips (true, true, {}, { tags[numTags - 1] }, { tags[target] });
    EXPECT_TRUE (chipOf (target)->isLockedMarkShown());
    scrollTo (numTags - 1);
    EXPECT_EQ (chipOf (numTags - 1)->getState(), FilterComp::mixed);
}

TEST_F (ChipsInViewTest, ARowMovedOutOfViewDropsItsChipsAndARowBackInViewMakesThem)
{
    scrollTo (0);
    ASSERT_GT (group().getNumChips(), 0);

    comp.setTopLeftPosition (0, content.getHeight());
    EXPECT_EQ (group().getNumChips(), 0);

    comp.setTopLeftPosition (0, headerHeight);
    EXPECT_GT (group().getNumChips(), 0);
    EXPECT_EQ (group().getFirstChipTagIndex(), 0);
}

TEST_F (ChipsInViewTest, AViewTakenApartMakesNoChipsForTheWholeGroupUntilItIsWholeAgain)
{
    // Detached from its viewport, as when the browser is taken apart, the content would seem wholly in view.
    scrollTo (numTags / 2);
    const auto made = group().getNumChips();
    viewport.setViewedComponent (nullptr, false);
    EXPECT_LE (group().getNumChips(), made);

    viewport.setViewedComponent (&content, false);
    MessageLoop::pump();
    EXPECT_LT (group().getNumChips(), 100);
    EXPECT_EQ (group().getFirstChipTagIndex(), 0) << "the view starts at the top again";
}
