#include <gtest/gtest.h>

#include "support/MessageLoop.h"
#include "support/TestEditor.h"
#include "ui/ExportReportWindow.h"

TEST (ExportReportWindow, ListsEntriesInTwoColumnsAndScrollsLongLists)
{
    struct ListCase
    {
        int numEntries;
        bool scrolls;
    };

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
        EXPECT_EQ (rows.getHeight(), juce::jmax (list.getViewport().getHeight(), 20 * c.numEntries + 10))
            << c.numEntries;
        EXPECT_EQ (rows.getColumnWidth(), juce::roundToInt (rows.getWidth() * 0.4f));
        EXPECT_EQ (rows.getHeight() > list.getViewport().getHeight(), c.scrolls) << c.numEntries;
        EXPECT_FALSE (list.getViewport().isHorizontalScrollBarShown());

        if (c.numEntries > 0)
        {
            EXPECT_EQ (rows.getLabel (0, false)->getText(), "Preset 0");
            EXPECT_EQ (rows.getLabel (0, true)->getText(), "Already exists");
            EXPECT_EQ (rows.getLabel (1, true)->getY(), 25);
        }
    }
}

TEST (ExportReportWindow, LongCellsKeepTheirTextAsTooltip)
{
    ExportReportWindow window ("Report", { { "Short", juce::String::repeatedString ("very long reason ", 40) } });
    window.updateSize();
    auto& rows = window.getItemList().getRows();

    EXPECT_EQ (rows.getLabel (0, false)->getTooltip(), "");
    EXPECT_EQ (rows.getLabel (0, true)->getTooltip(), rows.getLabel (0, true)->getText());
}

TEST (ExportReportWindow, OkClosesItLikeTheCloseButton)
{
    TestEditor editor (1200, 700);
    ExportReportWindow window ("Report", {});
    window.updateSize();
    auto hidden = 0;
    window.onHidden = [&] { ++hidden; };
    FrontWindow::showCentred (&editor, &window, 2);
    EXPECT_TRUE (editor.isVeiled());

    window.getOkButton().triggerClick();
    MessageLoop::pump (30);

    EXPECT_EQ (hidden, 1);
    EXPECT_EQ (editor.getNumWindows(), 0);
    EXPECT_FALSE (editor.isVeiled());
}

TEST (ExportReportWindow, ATinyContentAreaGivesZeroSizesNeverNegativeOnes)
{
    ExportReportWindow window ("Report", {});
    window.setSize (40, 60);
    EXPECT_GE (window.getItemList().getWidth(), 0);
    EXPECT_GE (window.getItemList().getHeight(), 0);
    EXPECT_GE (window.getItemList().getViewport().getHeight(), 0);
}
