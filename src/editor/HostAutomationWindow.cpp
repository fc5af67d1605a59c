/*
 * Lists which parameters are reached by a host automation slot or a MIDI controller, in columns
 * that scroll sideways. The constructor calls collectRows, which merges both sources by parameter
 * name and sorts the result. Container::resized sizes the list from the number of rows and the
 * viewport's height, and List::paint derives the same rows per column from its own height. The two
 * have to agree, or rows would be drawn outside the list.
 */
#include "editor/HostAutomationWindow.h"

#include <algorithm>

#include "core/BasePlugin.h"
#include "core/HostAutomationMap.h"
#include "core/MidiControl.h"
#include "ui/DrawingHelpers.h"
#include "ui/EmbeddedFonts.h"
#include "ui/FrontWindow.h"
#include "ui/UiColourIds.h"

namespace
{
// The fields of a row adjoin: the name covers 5 to 200, the slot 200 to 250 and the controller 250
// to 300. Changing one width means moving what follows it.
constexpr int viewportInset = 5, nameX = 5, nameWidth = 195, slotX = 200, controllerX = 250, numberWidth = 50;

/** Rows per column of a list or viewport that high; 0 when not even one row fits. */
int rowsPerColumnFor (int height)
{
    return height / HostAutomationWindow::rowHeight;
}
} // namespace

//==============================================================================
void HostAutomationWindow::List::paint (juce::Graphics& g)
{
    g.setColour (findColour (UiColourIds::resultsColumnSeparator));

    // Starts at the second column and stops before the right edge, so three columns get two lines.
    for (int x = columnWidth; x < getWidth(); x += columnWidth)
        g.drawVerticalLine (x, 0.0f, (float) getHeight());

    const auto rowsPerColumn = rowsPerColumnFor (getHeight());

    // Guards the division and the remainder below against zero.
    if (rowsPerColumn == 0)
        return;

    g.setFont (EmbeddedFonts::get().regularFont.withHeight ((float) rowHeight * 0.725f));
    g.setColour (findColour (UiColourIds::mainText));

    for (int i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows.getReference (i);
        // Columns fill from top to bottom: with 10 rows per column, row 23 lands in column 2 at
        // position 3, both counted from 0.
        const auto x = (i / rowsPerColumn) * columnWidth;
        const auto y = (i % rowsPerColumn) * rowHeight;
        const auto left = juce::Justification::centredLeft;

        g.drawText (row.name, x + nameX, y, nameWidth, rowHeight, left, false);

        // -1 marks a missing number; its field stays blank and the other keeps its place.
        if (row.hostSlot != -1)
            g.drawText ("ID:" + juce::String (row.hostSlot), x + slotX, y, numberWidth, rowHeight, left, false);

        if (row.controller != -1)
            g.drawText ("CC:" + juce::String (row.controller), x + controllerX, y, numberWidth, rowHeight, left, false);
    }
}

//==============================================================================
HostAutomationWindow::Container::Container (const juce::Array<SummaryRow>& rowsToShow)
    : rows (rowsToShow), list (rowsToShow)
{
    viewport.setWantsKeyboardFocus (false);
    // No vertical bar: the list is as high as the viewport and grows in width alone.
    viewport.setScrollBarsShown (false, true);
    // With false the viewport does not delete the list, which is a member of this container.
    viewport.setViewedComponent (&list, false);
    addAndMakeVisible (viewport);
}

void HostAutomationWindow::Container::resized()
{
    auto area = getLocalBounds();
    area.removeFromLeft (viewportInset);
    area.removeFromTop (viewportInset);
    // The bottom gets no inset, so the columns run down to the lower edge.
    area.removeFromRight (viewportInset);
    viewport.setBounds (area);

    // A viewport lower than one row holds no column; the list then has no width rather than a division by zero.
    const auto rowsPerColumn = rowsPerColumnFor (viewport.getHeight());
    // Rounds up: 25 rows at 10 per column give (25 + 9) / 10 = 3 columns, 20 rows give 29 / 10 =
    // 2.
    const auto numColumns = rowsPerColumn > 0 ? (rows.size() + rowsPerColumn - 1) / rowsPerColumn : 0;
    list.setBounds (list.getX(), list.getY(), numColumns * columnWidth, viewport.getHeight());
}

void HostAutomationWindow::Container::paint (juce::Graphics& g)
{
    fillRoundedRect (g, getLocalBounds(),
                     findColour (UiColourIds::resultsBackground).withAlpha (isEnabled() ? 1.0f : 0.5f), 4.0f);
}

//==============================================================================
HostAutomationWindow::HostAutomationWindow (BasePlugin& pluginToShow) : plugin (pluginToShow)
{
    title.setText (plugin.supportsHostAutomationMap() ? "MIDI / Automation Summary" : "MIDI Summary",
                   juce::dontSendNotification);
    addAndMakeVisible (container);
    collectRows();
    // The window needs the keyboard focus for Escape to reach keyPressed; the viewport inside
    // declines it.
    setWantsKeyboardFocus (true);
}

HostAutomationWindow::~HostAutomationWindow() = default;

void HostAutomationWindow::resized()
{
    WindowComponent::resized();
    container.setBounds (getContentArea());
}

bool HostAutomationWindow::keyPressed (const juce::KeyPress& key)
{
    // Other keys are reported as unused, so they can be handled elsewhere.
    if (key != juce::KeyPress::escapeKey)
        return false;

    // Taken off its stack while it has the keys, so they go back to what had them before it opened. The stack's
    // owner deletes the window meanwhile.
    FrontWindow::close (this);
    return true;
}

void HostAutomationWindow::collectRows()
{
    juce::Array<SummaryRow> collected;

    // The map's "index" is already counted from 1.
    if (plugin.supportsHostAutomationMap())
        for (const auto& slot : plugin.createHostAutomationMap())
            collected.add ({ slot.getProperty (HostAutomationMap::parameterProperty).toString(),
                             (int) slot.getProperty (HostAutomationMap::indexProperty), -1 });

    auto& midiControl = plugin.getMidiControl();

    for (int controller = 0; controller < MidiControl::numControllers; ++controller)
    {
        auto* parameter = midiControl.getParameterOn (controller);

        if (parameter == nullptr)
            continue;

        // Matched by name, because that is what a map row holds of its parameter. One with both a
        // slot and a controller therefore gets a single row.
        const auto existing =
            std::find_if (collected.begin(), collected.end(),
                          [parameter] (const SummaryRow& row) { return row.name == parameter->getName(); });

        if (existing != collected.end())
            existing->controller = controller;
        else
            collected.add ({ parameter->getName(), -1, controller });
    }

    // Rows with a slot come first, by slot number, then the rest by controller: CC 7, slot 3 and
    // slot 1 become slot 1, slot 3, CC 7. A row without a slot was added by the loop above, so it
    // has a controller to sort by.
    std::sort (collected.begin(), collected.end(),
               [] (const SummaryRow& a, const SummaryRow& b)
               {
                   const auto aHasSlot = a.hostSlot != -1, bHasSlot = b.hostSlot != -1;

                   if (aHasSlot != bHasSlot)
                       return aHasSlot;

                   return aHasSlot ? a.hostSlot < b.hostSlot : a.controller < b.controller;
               });

    // Replaces the old rows in one go, once the new ones are complete and sorted.
    rows.swapWith (collected);
}
