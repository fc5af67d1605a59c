/*
 * Tests the window that lists skipped or failed items beside their reasons, both as a layout and
 * as a window shown over an editor. Entries are given at construction, and updateSize() then lays
 * out the rows that the tests measure. The rows follow simple arithmetic: 20 pixels for a one-line
 * row, more for wrapped text, and a margin of 5 above and below the list.
 */
#include <gtest/gtest.h>

#include "support/MessageLoop.h"
#include "support/Snapshots.h"
#include "support/TestEditor.h"
#include "ui/ExportReportWindow.h"

TEST (ExportReportWindow, ListsEntriesInTwoColumnsAndScrollsLongLists)
{
    struct ListCase
    {
        int numEntries;
        bool scrolls;
    };

    // An empty list, one that fits and one that must scroll.
    for (const auto& c : { ListCase { 0, false }, ListCase { 3, false }, ListCase { 40, true } })
    {
        juce::Array<ExportReportWindow::Entry> entries;
        for (int i = 0; i < c.numEntries; ++i)
            entries.add ({ "Preset " + juce::String (i), "Already exists" });

        ExportReportWindow window ("Skipped items", entries);
        window.updateSize();
        auto& list = window.getItemList();
        auto& rows = list.getRows();

        EXPECT_EQ (window.getWidth(), 826) << c.numEntries;
        EXPECT_EQ (window.getTitle(), "Export");
        EXPECT_EQ (rows.getNumRows(), c.numEntries);
        // The rows fill the viewport at least, so a short list leaves no gap below. 40 entries
        // need 20 * 40 + 10 = 810 pixels, which is more than the viewport has, and the list
        // scrolls.
        EXPECT_EQ (rows.getHeight(), juce::jmax (list.getViewport().getHeight(), 20 * c.numEntries + 10))
            << c.numEntries;
        EXPECT_EQ (rows.getColumnWidth(), juce::roundToInt (rows.getWidth() * 0.4f));
        EXPECT_EQ (rows.getHeight() > list.getViewport().getHeight(), c.scrolls) << c.numEntries;
        EXPECT_FALSE (list.getViewport().isHorizontalScrollBarShown());

        if (c.numEntries > 0)
        {
            EXPECT_EQ (rows.getLabel (0, false)->getText(), "Preset 0");
            EXPECT_EQ (rows.getLabel (0, true)->getText(), "Already exists");
            // The second row starts after the top margin of 5 and one row of 20.
            EXPECT_EQ (rows.getLabel (1, true)->getY(), 25);
        }
    }
}

TEST (ExportReportWindow, LongCellsKeepTheirTextAsTooltip)
{
    // The reason is 17 characters repeated 40 times, 680 in all, while the item is short and gets
    // no tooltip.
    ExportReportWindow window ("Report", { { "Short", juce::String::repeatedString ("very long reason ", 40) } });
    window.updateSize();
    auto& rows = window.getItemList().getRows();

    EXPECT_EQ (rows.getLabel (0, false)->getTooltip(), "");
    EXPECT_EQ (rows.getLabel (0, true)->getTooltip(), rows.getLabel (0, true)->getText());
}

TEST (ExportReportWindow, ALongReasonIsShownWholeOnAsManyLinesAsItTakes)
{
    const juce::String longReason ("couldn't import: The file system refused the change in: "
                                   "/home/someone/.local/share/Vq7 Group/Tarnovex/UserStore/Presets/Drum Buses/"
                                   "Parallel Compression Sends (Input/Output error)");
    const juce::String longName ("A preset whose name is long enough to need a second line of its own.txprs");
    juce::Array<ExportReportWindow::Entry> entries;
    entries.add ({ "Seq1.txprs", longReason });
    entries.add ({ longName, "\"x.txprs\" is empty." });
    entries.add ({ "Short.txprs", "no longer there" });
    ExportReportWindow window ("Nothing was imported. 3 presets skipped", entries, "Import");
    window.updateSize();
    auto& rows = window.getItemList().getRows();
    TestEditor editor (1200, 700);
    FrontWindow::showCentred (&editor, &window, 2);
    MessageLoop::pump (30);

    for (int row = 0; row < rows.getNumRows(); ++row)
    {
        for (const auto right : { false, true })
        {
            auto& label = *rows.getLabel (row, right);
            const auto area = label.getBorderSize().subtractedFrom (label.getLocalBounds()).toFloat();
            // Takes the face the look-and-feel draws labels with, at the label's own height, so
            // that the measured text matches the painted text.
            const auto font = label.getLookAndFeel().getLabelFont (label).withHeight (label.getFont().getHeight());

            // The text laid out at the cell's width, as wrapping text is: every glyph inside the cell.
            juce::GlyphArrangement glyphs;
            // The y passed here is the baseline of the first line, hence the ascent added to the
            // top of the area.
            glyphs.addJustifiedText (font, label.getText(), area.getX(), area.getY() + font.getAscent(),
                                     area.getWidth(), juce::Justification::left);
            // A count of -1 takes in all glyphs, and false leaves out whitespace, so a space at
            // the end of a wrapped line cannot widen the box.
            const auto textBounds = glyphs.getBoundingBox (0, -1, false);
            // The 0.01 absorbs float rounding.
            EXPECT_LE (textBounds.getBottom(), (float) label.getHeight() + 0.01f)
                << row << (right ? " reason" : " item") << ": " << label.getText();
            EXPECT_LE (textBounds.getRight(), (float) label.getWidth() + 0.01f) << row;
        }

        // Each row starts where the one above ends, so a row that grows must push down all that
        // follow.
        if (row > 0)
            EXPECT_EQ (rows.getLabel (row, true)->getY(), rows.getLabel (row - 1, true)->getBottom()) << row;
    }

    // Counts 16 pixels for a line of text, so three lines need at least 48.
    EXPECT_GE (rows.getLabel (0, true)->getHeight(), 3 * 16) << "the long reason takes three lines or more";
    EXPECT_GE (rows.getLabel (1, false)->getHeight(), 2 * 16) << "so does the long name";
    EXPECT_EQ (rows.getLabel (2, true)->getHeight(), 20) << "a short row keeps its height";
    EXPECT_GE (rows.getHeight(), rows.getLabel (2, true)->getBottom() + 5);
    Snapshots::keep (window, "ExportReportWindow-long-reason.png");
}

TEST (ExportReportWindow, OkClosesItLikeTheCloseButton)
{
    TestEditor editor (1200, 700);
    ExportReportWindow window ("Report", {});
    window.updateSize();
    auto hidden = 0;
    // Counts the calls, so that a second notification for one closing would fail the test as well.
    window.onHidden = [&] { ++hidden; };
    FrontWindow::showCentred (&editor, &window, 2);
    EXPECT_TRUE (editor.isVeiled());

    // triggerClick() only posts a message; the click happens while the loop is pumped.
    window.getOkButton().triggerClick();
    MessageLoop::pump (30);

    EXPECT_EQ (hidden, 1);
    EXPECT_EQ (editor.getNumWindows(), 0);
    EXPECT_FALSE (editor.isVeiled());
}

TEST (ExportReportWindow, ATinyContentAreaGivesZeroSizesNeverNegativeOnes)
{
    ExportReportWindow window ("Report", {});
    // Far smaller than the usual width of 826, so the layout has to cope with having hardly any
    // room.
    window.setSize (40, 60);
    EXPECT_GE (window.getItemList().getWidth(), 0);
    EXPECT_GE (window.getItemList().getHeight(), 0);
    EXPECT_GE (window.getItemList().getViewport().getHeight(), 0);
}
