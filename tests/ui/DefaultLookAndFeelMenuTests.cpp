/*
 * Checks the popup menu, tab, tooltip, resizer, window, progress bar and file browser parts of
 * DefaultLookAndFeel. Sizes and placements are compared as exact numbers, while painted parts are
 * rendered into a probe image and sampled at points or counted over regions. Expected text widths
 * are measured with the look-and-feel's own fonts, so they hold whatever the glyph widths are.
 * Where a component or setting is attached to the look-and-feel by hand, the test undoes it at the
 * end, since laf lives until the fixture is destroyed.
 */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/DefaultLookAndFeel.h"
#include "ui/RenderProbe.h"

namespace
{
class DefaultLookAndFeelPieces : public ::testing::Test
{
protected:
    DefaultLookAndFeelPieces() { theme->setTheme (1); }

    juce::SharedResourcePointer<GuiTheme> theme;
    DefaultLookAndFeel laf;
    // Holds only while theme 1 is selected, which the constructor ensures.
    const juce::Colour menuBackground { 0xffb6b6b6 };
};

// Smallest rectangle around all pixels that clearly differ from the background. The tolerance of
// 40 lets faint antialiased fringes pass as background. The first inked pixel replaces the empty
// start value, and a blank page returns an empty rectangle at x 0, which fails the callers'
// minimum-x checks.
juce::Rectangle<int> inkBounds (const RenderProbe& probe, juce::Colour background)
{
    juce::Rectangle<int> bounds;
    for (int y = 0; y < probe.image.getHeight(); ++y)
        for (int x = 0; x < probe.image.getWidth(); ++x)
            if (! RenderProbe::isClose (probe.at (x, y), background, 40))
                bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : bounds.getUnion ({ x, y, 1, 1 });
    return bounds;
}
} // namespace

TEST_F (DefaultLookAndFeelPieces, IdealPopupMenuItemSizes)
{
    const juce::String text ("Save preset");
    struct Case
    {
        bool isSeparator;
        int standardHeight;
        int expectedWidth, expectedHeight;
    };
    const auto width16 = laf.getPopupMenuFont().getStringWidth (text);
    // A row of 20 is too low for the normal menu font, which is cut to 20 / 1.3, about 15.4. Rows
    // of 24 and 30 leave it unchanged.
    const auto width20 = laf.getPopupMenuFont().withHeight (20.0f / 1.3f).getStringWidth (text);
    // An item adds 2.5 times its row height to the text width: 24 gives 60, 30 gives 75 and 20
    // gives 50. A standard height of 0 falls back to 24. Separators are 50 wide whatever the text,
    // and take half the standard height if it is positive (30 gives 15), otherwise 11.
    const Case cases[] = {
        { false, 0, width16 + 60, 24 },
        { true, 0, 50, 11 },
        { true, -3, 50, 11 },
        { true, 30, 50, 15 },
        { false, 30, width16 + 75, 30 },
        { false, 20, width20 + 50, 20 },
    };

    for (const auto& c : cases)
    {
        // Output parameters, reset on each pass so that a value left from the previous case can't
        // satisfy the check.
        int w = 0, h = 0;
        laf.getIdealPopupMenuItemSize (text, c.isSeparator, c.standardHeight, w, h);
        EXPECT_EQ (w, c.expectedWidth) << (c.isSeparator ? "separator" : "item") << " at " << c.standardHeight;
        EXPECT_EQ (h, c.expectedHeight) << (c.isSeparator ? "separator" : "item") << " at " << c.standardHeight;
    }
}

TEST_F (DefaultLookAndFeelPieces, PopupMenuBackgroundHasAOnePixelBlackFrame)
{
    // On a red page, any pixel the menu fails to cover would show.
    RenderProbe probe (200, 100, juce::Colours::red);
    laf.drawPopupMenuBackground (probe.g, 200, 100);

    for (const auto& p : { juce::Point<int> (0, 0), { 199, 50 }, { 100, 99 }, { 0, 99 } })
        EXPECT_COLOUR_NEAR (probe.at (p.x, p.y), juce::Colours::black) << p.toString();
    // (1, 1) and (198, 98) touch the frame diagonally from inside, so a frame two pixels thick
    // would fail here.
    for (const auto& p : { juce::Point<int> (1, 1), { 198, 98 }, { 100, 50 } })
        EXPECT_COLOUR_NEAR (probe.at (p.x, p.y), menuBackground) << p.toString();
}

TEST_F (DefaultLookAndFeelPieces, PopupMenuSeparatorIsAThinLine)
{
    RenderProbe probe (120, 11);
    laf.drawPopupMenuItem (probe.g, { 0, 0, 120, 11 }, true, true, false, false, false, {}, {}, nullptr, nullptr);

    EXPECT_COLOUR_NEAR (probe.at (5, 5), juce::Colour (0xff838383));
    EXPECT_COLOUR_NEAR (probe.at (114, 5), juce::Colour (0xff838383));
    // The line runs from column 5 to 114 in a single row: 120 - 5 - 5 = 110 pixels, with nothing
    // else painted.
    EXPECT_EQ (probe.countPixelsUnlike (juce::Colours::white), 110);
}

TEST_F (DefaultLookAndFeelPieces, PopupMenuItemLayout)
{
    // Row 24 high: r = (1, 1, 198, 22), icon column 27 wide, chevron square 22 wide at the right.
    RenderProbe plain (200, 24);
    // The flags after the area are separator, active, highlighted, ticked and has-submenu. Text
    // starts after the inset and the icon column, 1 + 27 = 28.
    laf.drawPopupMenuItem (plain.g, { 0, 0, 200, 24 }, false, true, false, false, false, "Item", {}, nullptr, nullptr);
    const auto textInk = inkBounds (plain, juce::Colours::white);
    EXPECT_GE (textInk.getX(), 28);
    EXPECT_LT (textInk.getRight(), 80);

    RenderProbe ticked (200, 24);
    // Tick and submenu are both switched on, since their marks fall at opposite ends of the row.
    // The chevron square starts at 1 + 198 - 22 = 177, and the stretch from 100 to 169 between
    // caption and chevron must stay blank.
    laf.drawPopupMenuItem (ticked.g, { 0, 0, 200, 24 }, false, true, false, true, true, "Item", {}, nullptr, nullptr);
    EXPECT_GT (ticked.countPixelsUnlike (juce::Colours::white, { 4, 4, 22, 16 }), 20) << "tick in the icon column";
    EXPECT_GT (ticked.countPixelsUnlike (juce::Colours::white, { 177, 1, 22, 22 }), 10) << "chevron at the right";
    EXPECT_EQ (ticked.countPixelsUnlike (juce::Colours::white, { 100, 0, 70, 24 }), 0);

    RenderProbe highlighted (200, 24);
    laf.drawPopupMenuItem (highlighted.g, { 0, 0, 200, 24 }, false, true, true, false, false, "Item", {}, nullptr,
                           nullptr);
    // Column 150 is well past the short caption, so it shows the pure highlight. Column 0 lies
    // outside the one-pixel inset and stays white.
    EXPECT_COLOUR_NEAR (highlighted.at (150, 12), juce::Colour (0xfff25e0d));
    EXPECT_COLOUR_NEAR (highlighted.at (0, 12), juce::Colours::white);
}

TEST_F (DefaultLookAndFeelPieces, InactiveMenuItemIsFaint)
{
    RenderProbe probe (200, 24);
    laf.drawPopupMenuItem (probe.g, { 0, 0, 200, 24 }, false, false, false, false, false, "MMMM", {}, nullptr, nullptr);

    auto darkest = 255;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 200; ++x)
            darkest = juce::jmin (darkest, (int) probe.at (x, y).getRed());

    // Matches black text at 30 per cent opacity over white: 255 * 0.7 = 178.5. The red channel is
    // enough for a neutral grey.
    EXPECT_NEAR (darkest, 255 * 0.7, 6);
}

TEST_F (DefaultLookAndFeelPieces, TickShapeIgnoresTheHeight)
{
    // The tick path has one fixed size, so a caller that needs another size must scale it.
    EXPECT_EQ (laf.getTickShape (1.0f).getBounds(), laf.getTickShape (100.0f).getBounds());
}

TEST_F (DefaultLookAndFeelPieces, TabButtons)
{
    juce::TabbedButtonBar bar (juce::TabbedButtonBar::TabsAtTop);
    // Attached before tabs are added and the bar is sized, because the bar asks its look-and-feel
    // for tab widths and overlap when laying them out.
    bar.setLookAndFeel (&laf);
    bar.addTab ("Front", juce::Colours::red, -1);
    bar.addTab ("Back", juce::Colours::red, -1);
    bar.setCurrentTabIndex (0);
    bar.setBounds (0, 0, 300, 30);

    auto& front = *bar.getTabButton (0);
    auto& back = *bar.getTabButton (1);

    EXPECT_FLOAT_EQ (laf.getTabButtonFont (front, 20.0f).getHeight(), 14.5f);
    // A negative overlap sets neighbouring tabs one pixel apart instead of letting them cover each
    // other.
    EXPECT_EQ (laf.getTabButtonOverlap (30), -1);
    EXPECT_EQ (laf.getTabButtonBestWidth (front, 30),
               laf.getTabButtonFont (front, 30.0f).getStringWidth ("Front") + 30);

    juce::Path shape;
    laf.createTabButtonShape (back, shape, false, false);
    // The outline is built from the origin, so only the size of the active area matters, not its
    // position in the button.
    EXPECT_EQ (shape.getBounds(), back.getActiveArea().withZeroOrigin().toFloat());

    const auto area = back.getActiveArea();
    RenderProbe backProbe (back.getWidth(), back.getHeight());
    laf.drawTabButton (back, backProbe.g, false, false);
    EXPECT_COLOUR_NEAR (backProbe.at (2, area.getHeight() / 2), juce::Colours::red.darker (0.2f));
    // A back tab ends in a black base line that also fills the square bottom corner. The front tab
    // has none, so its own colour reaches the last row.
    EXPECT_COLOUR_NEAR (backProbe.at (area.getWidth() / 2, area.getHeight() - 1), juce::Colours::black);
    EXPECT_COLOUR_NEAR (backProbe.at (0, 0), juce::Colours::white) << "rounded top corner";
    EXPECT_COLOUR_NEAR (backProbe.at (0, area.getHeight() - 1), juce::Colours::black) << "square bottom corner";

    RenderProbe frontProbe (front.getWidth(), front.getHeight());
    laf.drawTabButton (front, frontProbe.g, false, false);
    EXPECT_COLOUR_NEAR (frontProbe.at (2, front.getActiveArea().getHeight() - 1), juce::Colours::red) << "no base line";

    bar.setLookAndFeel (nullptr);
}

TEST_F (DefaultLookAndFeelPieces, TooltipPlacement)
{
    const juce::String tip ("Cutoff");
    const juce::Rectangle<int> parent (0, 0, 1000, 800);
    const auto textWidth = laf.getLabelBaseFont().withHeight (16.0f).getStringWidth (tip);

    // The box is the text width plus 14, and 24 high, placed 10 right of and 6 below the point:
    // (100, 100) becomes (110, 106).
    EXPECT_EQ (laf.getTooltipBounds (tip, { 100, 100 }, parent), juce::Rectangle<int> (110, 106, textWidth + 14, 24));

    // In the lower-right quarter the box sits left of and fully above the point, clear of the pointer.
    EXPECT_EQ (laf.getTooltipBounds (tip, { 900, 700 }, parent),
               juce::Rectangle<int> (900 - (textWidth + 14) - 10, 700 - 24 - 6, textWidth + 14, 24));

    // Near the right edge but at the top, the box flips to the left side: its right edge is 998 -
    // 10 = 988.
    EXPECT_EQ (laf.getTooltipBounds (tip, { 998, 5 }, parent).getRight(), 988);
    EXPECT_EQ (laf.getTooltipBounds (tip, { 5, 5 }, { 0, 0, 40, 800 }).getWidth(), 40) << "clipped to the parent";

    const auto scale = 2.0f;
    // laf receives the address of a local that goes out of scope before laf does, so it is set
    // back to nullptr below.
    laf.setGuiScale (&scale);
    // At scale 2 the offsets, padding and height double. The text is measured again at height 32,
    // because a whole-number width from height 16 needn't double exactly.
    const auto textWidth2 = laf.getLabelBaseFont().withHeight (32.0f).getStringWidth (tip);
    EXPECT_EQ (laf.getTooltipBounds (tip, { 100, 100 }, parent), juce::Rectangle<int> (120, 112, textWidth2 + 28, 48));
    laf.setGuiScale (nullptr);
}

TEST_F (DefaultLookAndFeelPieces, TooltipBox)
{
    // The red page shows through where the rounded corner leaves it uncovered.
    RenderProbe probe (80, 24, juce::Colours::red);
    laf.drawTooltip (probe.g, "Tip", 80, 24);

    EXPECT_COLOUR_NEAR (probe.at (3, 12), juce::Colours::black);
    EXPECT_COLOUR_NEAR (probe.at (0, 12), juce::Colour (0xff747474));
    EXPECT_COLOUR_NEAR (probe.at (0, 0), juce::Colours::red) << "rounded corner";
    EXPECT_GT (probe.countPixelsUnlike (juce::Colours::black, { 25, 4, 30, 16 }), 20) << "white text in the middle";
}

TEST_F (DefaultLookAndFeelPieces, CornerResizer)
{
    for (const auto active : { false, true })
    {
        RenderProbe probe (20, 20);
        // Only the mouse-over flag varies; dragging stays false, so hovering alone must change the
        // colour.
        laf.drawCornerResizer (probe.g, 20, 20, active, false);
        EXPECT_COLOUR_NEAR (probe.at (14, 14), active ? juce::Colour (0xffccff52) : juce::Colour (0xff808080));
        EXPECT_COLOUR_NEAR (probe.at (4, 4), juce::Colours::white);
    }
}

TEST_F (DefaultLookAndFeelPieces, DocumentWindowPieces)
{
    // The final false keeps the window off the desktop, so no native window is opened.
    juce::DocumentWindow window ("Title", juce::Colours::grey, juce::DocumentWindow::allButtons, false);

    RenderProbe probe (300, 30);
    laf.drawDocumentWindowTitleBar (window, probe.g, 300, 30, 40, 200, nullptr, true);
    EXPECT_COLOUR_NEAR (probe.at (2, 2), juce::Colour (0xffcbcbcb));
    const auto ink = inkBounds (probe, juce::Colour (0xffcbcbcb));
    EXPECT_GE (ink.getX(), 40);
    // Proves the title is left-aligned: centred in the 200 pixels from 40, it would sit around
    // column 140.
    EXPECT_LT (ink.getRight(), 120);

    juce::TextButton minimise, close;
    // A recognisable start position, so any move of the minimise button would show.
    minimise.setBounds (7, 7, 20, 20);
    close.setBounds (0, 0, 20, 16);
    laf.positionDocumentWindowButtons (window, 0, 0, 300, 30, &minimise, nullptr, &close, false);
    // The close button keeps its size and ends one pixel short of the right edge: 300 - 20 - 1 =
    // 279. The maximise button is passed as null.
    EXPECT_EQ (close.getBounds(), juce::Rectangle<int> (279, 10, 20, 16));
    EXPECT_EQ (minimise.getBounds(), juce::Rectangle<int> (7, 7, 20, 20));
}

TEST_F (DefaultLookAndFeelPieces, ProgressBarIsLeftToTheBar)
{
    // ProgressBar keeps a reference to this variable, so it is declared first and outlives the
    // bar.
    double progress = 0.5;
    juce::ProgressBar bar (progress);

    RenderProbe probe (100, 20);
    // Draws nothing at all, even with progress and text supplied.
    laf.drawProgressBar (probe.g, bar, 100, 20, 0.5, "Half");
    EXPECT_EQ (probe.countPixelsUnlike (juce::Colours::white), 0);
}

TEST_F (DefaultLookAndFeelPieces, FileBrowserRows)
{
    juce::FileBrowserComponent browser (juce::FileBrowserComponent::openMode |
                                            juce::FileBrowserComponent::canSelectFiles,
                                        juce::File::getSpecialLocation (juce::File::tempDirectory), nullptr, nullptr);
    browser.setLookAndFeel (&laf);
    browser.setSize (600, 400);
    // Without the tree-view flag the browser shows its files in a FileListComponent. The check
    // after the cast is an ASSERT because the pointer is dereferenced from then on.
    auto* list = dynamic_cast<juce::FileListComponent*> (browser.getDisplayComponent());
    ASSERT_NE (list, nullptr);
    list->setColour (juce::DirectoryContentsDisplayComponent::highlightColourId, juce::Colours::yellow);

    RenderProbe wide (600, 20);
    // The icon argument is null, so the image expected at the left must come from the
    // look-and-feel itself. The last 8 columns remain free as a right margin.
    laf.drawFileBrowserRow (wide.g, 600, 20, {}, "name.txt", nullptr, "12 KB", "yesterday", false, true, 0, *list);
    EXPECT_COLOUR_NEAR (wide.at (599, 0), juce::Colours::yellow) << "selected rows are highlighted";
    EXPECT_GT (wide.countPixelsUnlike (juce::Colours::yellow, { 2, 2, 28, 16 }), 10) << "document image";
    EXPECT_GT (wide.countPixelsUnlike (juce::Colours::yellow, { 32, 0, 100, 20 }), 10) << "name";
    EXPECT_GT (wide.countPixelsUnlike (juce::Colours::yellow, { 420, 0, 52, 20 }), 10) << "size, right-aligned";
    EXPECT_GT (wide.countPixelsUnlike (juce::Colours::yellow, { 480, 0, 112, 20 }), 10) << "time";
    EXPECT_EQ (wide.countPixelsUnlike (juce::Colours::yellow, { 592, 0, 8, 20 }), 0);

    RenderProbe folder (600, 20);
    laf.drawFileBrowserRow (folder.g, 600, 20, {}, "folder", nullptr, "12 KB", "yesterday", true, false, 0, *list);
    // Size and time strings are both passed, yet the right half must stay blank for a folder.
    EXPECT_EQ (folder.countPixelsUnlike (juce::Colours::white, { 300, 0, 300, 20 }), 0) << "folders show no size";

    juce::ComboBox pathBox;
    juce::TextButton goUp;
    // With no preview or filename box, the list takes all the space below the path row: 22 + 4 =
    // 26 at the top and 400 - 26 = 374 high. The path box is 600 - 50 - 6 = 544 wide.
    laf.layoutFileBrowserComponent (browser, list, nullptr, &pathBox, nullptr, &goUp);
    EXPECT_EQ (pathBox.getBounds(), juce::Rectangle<int> (0, 0, 544, 22));
    EXPECT_EQ (goUp.getBounds(), juce::Rectangle<int> (550, 0, 50, 22));
    EXPECT_EQ (list->getBounds(), juce::Rectangle<int> (0, 26, 600, 374));

    // The caller owns the returned button, so the unique_ptr deletes it.
    const std::unique_ptr<juce::Button> upButton (laf.createFileBrowserGoUpButton());
    EXPECT_FALSE (upButton->getWantsKeyboardFocus());
    EXPECT_NE (laf.getDefaultFolderImage(), nullptr);
    EXPECT_NE (laf.getDefaultDocumentFileImage(), nullptr);

    browser.setLookAndFeel (nullptr);
}
