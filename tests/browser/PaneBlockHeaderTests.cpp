/*
 * Checks a pane header made of a title, an expand toggle and optional cells from a subclass: what
 * it reports, where it places its parts and which colours it draws with. No window is needed, as
 * bounds are set directly and the children's bounds read back. Tests that measure or colour the
 * header give it a look and feel first and detach it at the end. Expected title widths come from
 * the same font the header uses, so they hold on machines with different fonts.
 */
#include <gtest/gtest.h>

#include "browser/PaneBlockHeader.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "ui/DefaultLookAndFeel.h"
#include "ui/UiColourIds.h"

namespace
{
// replaceColour returns true only if it found the colour, which makes it usable as a search. It
// changes the drawing, so it runs on a copy and the button keeps its own image. A missing image
// counts as not holding the colour.
bool holdsColour (const juce::Drawable* drawing, juce::Colour colour)
{
    return drawing != nullptr && drawing->createCopy()->replaceColour (colour, juce::Colours::transparentBlack);
}

/** A header with a button before the title and one after it, as the browser's panes make them. */
struct HeaderWithCells : public PaneBlockHeader
{
    HeaderWithCells() : PaneBlockHeader ("Sources")
    {
        addAndMakeVisible (before);
        addAndMakeVisible (after);
        // Every cell needs both a grid item and a column, added in the same order. Here 30 pixels
        // go before the title and 40 after it.
        leadingCells.items.add (juce::GridItem (before));
        leadingCells.columns.add (juce::Grid::Px (30));
        trailingCells.items.add (juce::GridItem (after));
        trailingCells.columns.add (juce::Grid::Px (40));
    }

    juce::TextButton before, after;
};

// Call it after the look and feel and the bounds are set, since the label's font depends on both.
int titleTextWidth (PaneBlockHeader& header)
{
    auto& label = header.getTitleLabel();
    const auto width = header.getLookAndFeel().getLabelFont (label).getStringWidth (label.getText());
    EXPECT_GT (width, 20) << "measured at the header's height";
    return width;
}
} // namespace

TEST (PaneBlockHeader, StartsExpandedAndReportsEveryToggle)
{
    PaneBlockHeader header ("Filter");
    juce::Array<bool> reports;
    header.onExpandToggled = [&] (bool expanded) { reports.add (expanded); };

    EXPECT_TRUE (header.isExpanded());
    EXPECT_FALSE (header.getExpandButton().getWantsKeyboardFocus());

    header.getExpandButton().triggerClick();
    // triggerClick works through the message queue, so the first report is awaited before the
    // second click is sent.
    MessageLoop::pumpUntil ([&] { return reports.size() == 1; }, 1000);
    header.getExpandButton().triggerClick();
    MessageLoop::pumpUntil ([&] { return reports.size() == 2; }, 1000);

    // The header starts expanded, so the first click reports false and the second true.
    EXPECT_EQ (reports, juce::Array<bool> ({ false, true }));
}

TEST (PaneBlockHeader, TheTitleIsNotClickableSoItsCallbackNeverRuns)
{
    PaneBlockHeader header ("Filter");
    auto clicks = 0;
    header.onTitleClicked = [&] { ++clicks; };
    header.getTitleLabel().mouseDown (mouseEventFor (header.getTitleLabel()));
    EXPECT_EQ (clicks, 0);

    // The callback runs once the flag is set, which shows that it was connected and that only the
    // flag held it back.
    header.getTitleLabel().clickable = true;
    header.getTitleLabel().mouseDown (mouseEventFor (header.getTitleLabel()));
    EXPECT_EQ (clicks, 1);
}

TEST (PaneBlockHeader, LaysTheTitleAndTheToggleOutInOneRow)
{
    DefaultLookAndFeel laf;
    PaneBlockHeader header ("Filter");
    header.setLookAndFeel (&laf);
    header.setBounds (0, 0, 200, 20);
    const auto text = titleTextWidth (header);

    // The toggle is a square as high as the header, so it starts at 200 - 20 = 180.
    EXPECT_EQ (header.getExpandButton().getBounds(), juce::Rectangle<int> (180, 0, 20, 20));
    EXPECT_EQ (header.getTitleLabel().getBounds(), juce::Rectangle<int> (0, 0, 10 + text, 20));

    // A long title shrinks so that the toggle still fits.
    header.getTitleLabel().setText (juce::String::repeatedString ("Long title ", 20), juce::dontSendNotification);
    // The header's own bounds have not changed, so the layout is run by hand to take in the new
    // text.
    header.resized();
    EXPECT_EQ (header.getTitleLabel().getBounds(), juce::Rectangle<int> (0, 0, 180, 20));
    EXPECT_EQ (header.getExpandButton().getBounds(), juce::Rectangle<int> (180, 0, 20, 20));

    header.setLookAndFeel (nullptr);
}

TEST (PaneBlockHeader, PutsSubclassCellsAroundTheTitle)
{
    DefaultLookAndFeel laf;
    HeaderWithCells header;
    header.setLookAndFeel (&laf);
    header.setBounds (0, 0, 300, 24);
    const auto text = titleTextWidth (header);

    EXPECT_EQ (header.before.getBounds(), juce::Rectangle<int> (0, 0, 30, 24));
    // The title is as wide as its text plus half the header's height: 12 at a height of 24 here,
    // 10 at a height of 20 in the test above.
    EXPECT_EQ (header.getTitleLabel().getBounds(), juce::Rectangle<int> (30, 0, 12 + text, 24));
    EXPECT_EQ (header.after.getBounds(), juce::Rectangle<int> (42 + text, 0, 40, 24));
    // The positions add up from the left: 30 for the first cell, 12 + text for the title and 40
    // for the second cell give 82 + text.
    EXPECT_EQ (header.getExpandButton().getBounds(), juce::Rectangle<int> (82 + text, 0, 24, 24))
        << "pixel cells leave the rest of the row empty";

    // Narrow: the title column takes what the cells and the toggle leave.
    header.setBounds (0, 0, 100, 24);
    // The cells take 30 + 40 and the toggle 24, so 6 of the 100 pixels are left for the title.
    EXPECT_EQ (header.getTitleLabel().getWidth(), 100 - (70 + 24));

    header.setLookAndFeel (nullptr);
}

TEST (PaneBlockHeader, TakesItsColoursFromTheLookAndFeel)
{
    DefaultLookAndFeel laf;
    laf.setColour (UiColourIds::paneHeaderText, juce::Colours::red);
    laf.setColour (UiColourIds::paneHeaderIcon, juce::Colours::green);
    laf.setColour (UiColourIds::paneHeaderIconOver, juce::Colours::blue);

    PaneBlockHeader header ("Filter");
    header.setLookAndFeel (&laf);
    auto& button = header.getExpandButton();

    EXPECT_EQ (header.getTitleLabel().findColour (juce::Label::textColourId), juce::Colours::red);
    EXPECT_TRUE (holdsColour (button.getCurrentImage(), juce::Colours::green)) << "expanded: normal";
    EXPECT_TRUE (holdsColour (button.getOverImage(), juce::Colours::blue));
    // The pressed image shares the colour of the hovered one.
    EXPECT_TRUE (holdsColour (button.getDownImage(), juce::Colours::blue));

    // The toggle has separate images for its two states, so the colours are checked again when
    // collapsed. No notification is sent, as only the drawing matters here.
    button.setToggleState (false, juce::dontSendNotification);
    EXPECT_TRUE (holdsColour (button.getCurrentImage(), juce::Colours::green)) << "collapsed: normal";
    EXPECT_FALSE (holdsColour (button.getCurrentImage(), juce::Colours::black));

    header.setLookAndFeel (nullptr);
}
