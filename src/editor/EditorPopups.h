#pragma once

#include <atomic>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/AboutWindow.h"
#include "editor/ParameterInfo.h"
#include "editor/ParameterTooltip.h"
#include "ui/MissingSamplesWindow.h"

class BasePluginEditor;

/**
    The editor's answers to presses on skinned controls and the small windows they open: Shift with the left button
    resets the control's parameter, a double click resets it too (except on switches, buttons and text displays), a
    left press on a control of a float parameter shows the value tooltip, the right button opens the parameter
    pop-up beside the control; and the about and missing-samples windows.

    Owns the one parameter pop-up, tooltip, about window and missing-samples window that may be open; each is replaced
   by the next of its kind and deleted when the editor's front-window stack closes it. Owned by the editor; message
   thread only.
*/
class EditorPopups : private ParameterInfo::Listener
{
public:
    static constexpr int infoGap = 5;

    /** The editor owns this object and outlives it. */
    explicit EditorPopups (BasePluginEditor& editor);
    ~EditorPopups() override;

    //==============================================================================
    /** A press somewhere on the editor; only presses on controls of the installed skin count. */
    void mouseDown (const juce::MouseEvent& e);
    void mouseDoubleClick (const juce::MouseEvent& e);

    /** Opens the parameter pop-up for the parameter beside the control, replacing an open one. A running MIDI learn
        ends without keeping what it learned. */
    void showParameterInfoFor (Parameter* parameter, juce::Component* control);

    /** Shows a new about window over the editor, veiled, replacing an open one. */
    void showAboutWindow();

    /** Shows the samples that could not be found, with a search that relinks them. Before the editor's first GUI
        tick the request waits for it (showPendingMissingSamples). */
    void showMissingSamplesWindow (const juce::Array<SampleDesc>& samples, bool showDontShowAgain);

    /** Called by the first GUI tick: shows a request that waited. */
    void showPendingMissingSamples();

    /** The editor's front-window stack closed a window: one of these is forgotten and deleted. Returns whether the
        window was one of them. */
    bool windowClosed (juce::Component* window);

    ParameterInfo* getParameterInfo() const noexcept { return info.get(); }
    ParameterTooltip* getTooltip() const noexcept { return tooltip.get(); }
    AboutWindow* getAboutWindow() const noexcept { return aboutWindow.get(); }
    MissingSamplesWindow* getMissingSamplesWindow() const noexcept { return missingSamplesWindow.get(); }
    bool isInfoExpanded() const noexcept { return infoExpanded; }

private:
    BasePluginEditor& editor;
    std::unique_ptr<ParameterInfo> info;
    juce::Component::SafePointer<juce::Component> infoControl; // the control the pop-up was opened for
    bool infoExpanded = false;
    std::unique_ptr<ParameterTooltip> tooltip;
    std::unique_ptr<AboutWindow> aboutWindow;
    std::unique_ptr<MissingSamplesWindow> missingSamplesWindow;
    juce::File samplesSearchFolder; // the folder the last search used
    juce::Array<SampleDesc> pendingSamples;
    bool pendingDontShowAgain = true;
    std::atomic<bool> missingSamplesPending { false };

    bool isOnInstalledSkin (juce::Component* component) const;
    void showTooltipFor (Parameter* parameter, juce::Component* control);

    void showParameterInfo (ParameterInfo& shown) override;
    void parameterInfoConfirmed (ParameterInfo& shown) override;
    void parameterInfoValueEntered (ParameterInfo& shown) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorPopups)
};
