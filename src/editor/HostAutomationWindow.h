#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/WindowComponent.h"

class BasePlugin;

/**
    A read-only summary of how the parameters are reached from outside: one row per parameter that sits on a
    host-automation slot or a MIDI controller, with its slot ("ID:") and controller ("CC:"). Rows are laid out in
    columns that scroll sideways. The rows are collected once, when the window is made; the window does not follow
    later changes. The editor owns it and shows it through its front-window stack. Message thread only.
*/
class HostAutomationWindow : public WindowComponent
{
public:
    /** One parameter's outside connections. */
    struct SummaryRow
    {
        juce::String name;
        int hostSlot = -1;   // counted from 1; -1 when none
        int controller = -1; // 0 to 127; -1 when none
    };

    /** The rows drawn in columns of a fixed width, as many rows to a column as fit its height. */
    class List : public juce::Component
    {
    public:
        explicit List (const juce::Array<SummaryRow>& rowsToShow) : rows (rowsToShow) {}
        void paint (juce::Graphics& g) override;

    private:
        const juce::Array<SummaryRow>& rows; // the window's

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (List)
    };

    /** The content: a rounded background with the list in a sideways-scrolling viewport. */
    class Container : public juce::Component
    {
    public:
        explicit Container (const juce::Array<SummaryRow>& rows);
        void resized() override;
        void paint (juce::Graphics& g) override;

        juce::Viewport& getViewport() noexcept { return viewport; }
        List& getList() noexcept { return list; }

    private:
        const juce::Array<SummaryRow>& rows; // the window's
        juce::Viewport viewport;
        List list;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Container)
    };

    static constexpr int columnWidth = 300, rowHeight = 20;

    /** Collects the rows from the plug-in's host-automation map and MIDI controller map; the title says whether host
        slots are shown ("MIDI / Automation Summary") or not ("MIDI Summary"). */
    explicit HostAutomationWindow (BasePlugin& plugin);
    ~HostAutomationWindow() override;

    /** Host-automated rows by slot, then MIDI-only rows by controller. */
    const juce::Array<SummaryRow>& getRows() const noexcept { return rows; }
    Container& getContainer() noexcept { return container; }

    void resized() override;
    /** Escape closes the window. */
    bool keyPressed (const juce::KeyPress& key) override;

private:
    BasePlugin& plugin;
    juce::Array<SummaryRow> rows;
    Container container { rows };

    void collectRows();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostAutomationWindow)
};
