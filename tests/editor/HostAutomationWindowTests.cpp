/*
 * Checks the summary window that lists which parameters are tied to host slots and MIDI
 * controllers, and how its rows are laid out. The first two tests assign parameters on a
 * RecordingPlugin and read the rows the window collected when it was built, once with a
 * host-automation map and once without. The last test needs no plug-in: it feeds rows straight to
 * the container and checks sizes, scroll bars and painted separators.
 */
#include <gtest/gtest.h>

#include "core/host/PluginAudioProcessor.h"
#include "editor/HostAutomationWindow.h"
#include "support/RecordingPlugin.h"
#include "ui/DefaultLookAndFeel.h"
#include "ui/UiColourIds.h"

namespace
{
using Row = HostAutomationWindow::SummaryRow;

juce::StringArray namesOf (const juce::Array<Row>& rows)
{
    juce::StringArray names;

    for (const auto& row : rows)
        names.add (row.name);

    return names;
}

class HostAutomationWindowTest : public ::testing::Test
{
protected:
    // The default argument lets the test framework build the fixture without arguments, which
    // gives a plug-in with a host-automation map.
    explicit HostAutomationWindowTest (bool automationMap = true)
        : processor (std::make_unique<RecordingPlugin> (automationMap))
    {
    }

    Parameter* param (int index) { return &plugin().parameter (index); }
    // The cast holds because the constructor gives the processor a RecordingPlugin.
    RecordingPlugin& plugin() { return static_cast<RecordingPlugin&> (processor.getPlugin()); }

    PluginAudioProcessor processor;
};
} // namespace

TEST_F (HostAutomationWindowTest, SlotRowsComeFirstBySlotThenMidiRowsByController)
{
    // Slots and controllers are assigned out of order, so the expected order must come from
    // sorting. Five assignments give four rows, because Gain has both slot 1 and controller 7.
    plugin().assignHostSlot (1, param (RecordingPlugin::gainIndex), false);
    plugin().assignHostSlot (0, param (RecordingPlugin::modeIndex), false);
    auto& midi = plugin().getMidiControl();
    midi.assign (param (RecordingPlugin::gainIndex), 7);
    midi.assign (param (RecordingPlugin::delayIndex), 5);
    midi.assign (param (RecordingPlugin::hiddenIndex), 0);

    const HostAutomationWindow window (plugin());
    const auto& rows = window.getRows();
    EXPECT_EQ (window.getTitle(), "MIDI / Automation Summary");

    EXPECT_EQ (namesOf (rows), juce::StringArray ("Mode", "Gain", "Hidden", "Delay"));
    ASSERT_EQ (rows.size(), 4);
    EXPECT_EQ (rows[0].hostSlot, 1);
    EXPECT_EQ (rows[0].controller, -1);
    EXPECT_EQ (rows[1].hostSlot, 2) << "slots are counted from 1";
    EXPECT_EQ (rows[1].controller, 7) << "one row joins a parameter's slot and controller";
    EXPECT_EQ (rows[2].hostSlot, -1);
    // Controller 0 is a valid assignment; -1 is the value for none.
    EXPECT_EQ (rows[2].controller, 0);

    midi.assign (param (RecordingPlugin::switchIndex), 9);
    EXPECT_EQ (window.getRows().size(), 4) << "the rows are a snapshot";
}

TEST (HostAutomationWindowWithoutMap, OnlyMidiRowsAreListedAndNoneWithoutAssignments)
{
    PluginAudioProcessor processor { std::make_unique<RecordingPlugin> (false) };
    auto& plugin = static_cast<RecordingPlugin&> (processor.getPlugin());
    // Proves that a host slot is in use, so the empty list below comes from the missing map and
    // not from a lack of assignments.
    ASSERT_TRUE (plugin.isParameterOnHostSlot (&plugin.parameter (RecordingPlugin::gainIndex)));

    EXPECT_TRUE (HostAutomationWindow (plugin).getRows().isEmpty());
    EXPECT_EQ (HostAutomationWindow (plugin).getTitle(), "MIDI Summary");

    plugin.getMidiControl().assign (&plugin.parameter (RecordingPlugin::modeIndex), 1);
    const HostAutomationWindow window (plugin);
    ASSERT_EQ (window.getRows().size(), 1);
    EXPECT_EQ (window.getRows()[0].name, "Mode");
    EXPECT_EQ (window.getRows()[0].hostSlot, -1) << "host slots are shown only with a host-automation map";
}

TEST (HostAutomationWindowGeometry, RowsFillColumnsThatScrollSideways)
{
    juce::Array<Row> rows;

    // 45 rows at 20 a column fill two columns and leave 5 rows in the third. At 300 pixels a
    // column the list is 900 wide, more than the 610 of the viewport, so it scrolls sideways.
    for (int i = 0; i < 45; ++i)
        rows.add ({ "Parameter " + juce::String (i), -1, i });

    DefaultLookAndFeel lookAndFeel;
    HostAutomationWindow::Container container (rows);
    container.setLookAndFeel (&lookAndFeel);
    container.setSize (620, 405);

    auto& viewport = container.getViewport();
    auto& list = container.getList();
    EXPECT_EQ (viewport.getBounds(), juce::Rectangle<int> (5, 5, 610, 400));
    EXPECT_EQ (list.getWidth(), 900) << "20 rows a column, three columns";
    EXPECT_EQ (list.getHeight(), 400);
    EXPECT_FALSE (viewport.isVerticalScrollBarShown());
    EXPECT_TRUE (viewport.isHorizontalScrollBarShown());

    const auto image = list.createComponentSnapshot (list.getLocalBounds());
    const auto separator = lookAndFeel.findColour (UiColourIds::resultsColumnSeparator);
    // The middle of the twentieth row, y = 390 with rows 20 high. The third column has no entry
    // that far down, yet the separator at x = 600 must still reach it.
    const auto lastRowY = 19 * HostAutomationWindow::rowHeight + 10;
    EXPECT_EQ (image.getPixelAt (300, 5), separator);
    EXPECT_EQ (image.getPixelAt (600, lastRowY), separator);
    EXPECT_NE (image.getPixelAt (450, lastRowY), separator);

    // Lower than one row: no column fits, and neither laying out nor painting divides by zero.
    container.setSize (620, 20);
    // With the 5-pixel top margin, 15 pixels remain of 20, less than one row, so the number of
    // rows per column is 0.
    EXPECT_EQ (list.getWidth(), 0);
    container.setSize (620, 3);
    // 3 minus the margin of 5 would be negative; the height must stop at 0.
    EXPECT_EQ (viewport.getHeight(), 0);
    EXPECT_TRUE (container.createComponentSnapshot (container.getLocalBounds()).isValid());

    container.setLookAndFeel (nullptr);
}
