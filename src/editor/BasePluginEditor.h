#pragma once

#include <functional>
#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "browser/ContentBrowser.h"
#include "core/parameters/Parameter.h"

class BasePlugin;

/** The plug-in's single GUI component and the base of the product editors. The plug-in creates it once and
    owns it for its whole life; each host window shows it through a new AudioProcessorEditorWrapper. Hears
    every parameter change asynchronously and ticks every 25 ms from the first time a window shows it until
    the plug-in destroys it. Message thread.
*/
class BasePluginEditor : public juce::Component, public juce::Timer, private Parameter::Listener
{
public:
    static constexpr int defaultWidth = 950, defaultHeight = 320, timerIntervalMs = 25;

    /** The plug-in owns the editor and outlives it. */
    explicit BasePluginEditor (BasePlugin& plugin);
    ~BasePluginEditor() override;

    //==============================================================================
    /** Called once by the plug-in right after creation. */
    void initializeEditor();

    /** Called by every new host window before the editor becomes its child; the first call starts the timer. */
    void editorAttached();

    /** Stores the scale of the display the editor is shown on; returns whether it changed. */
    bool setDisplayScale (float scale);
    float getDisplayScale() const noexcept { return displayScale; }

    /** Clamps the GUI scale to 1..4 and draws the editor at 1 / scale. */
    void applyGuiScale (float scale);
    float getGuiScale() const noexcept { return guiScale; }

    /** Resizes the editor when the size differs, then calls editorSizeChanged(). */
    void setEditorSize (int width, int height);

    /** Runs onParameterChanged() for the parameter with that index; nothing when there is none. */
    void refreshParameter (int index);

    BasePlugin& getPlugin() const noexcept { return plugin; }

    /** Which panes the content browser of a slot shows: all of them, the Sources block in the left pane and no
        source tiles. */
    virtual ContentBrowser::Options getBrowserOptions (int slot) const;

    /** Set by the plug-in: forwards to the processor's updateHostDisplay(). */
    std::function<void (const juce::AudioProcessorListener::ChangeDetails&)> onHostUpdate;

    //==============================================================================
    /** Called last by initializeEditor(). */
    virtual void editorInitialized();
    virtual void editorSizeChanged();

    /** Called at the end of every timer tick; showing is true while the editor is on screen. */
    virtual void guiTick (bool showing);

    /** The reaction to a parameter change; product editors call the base first. */
    virtual void onParameterChanged (Parameter& parameter);

    void timerCallback() override;

    //==============================================================================
    /** The tag of the editor's element in the plug-in's state document: "Editor". */
    virtual juce::String getStateTagName() const;

    /** True when the element's tag is the state tag name. */
    virtual bool isStateElement (const juce::XmlElement& element) const;

    /** Message thread, or a thread that holds the message-manager lock. The editor's element for the plug-in's
        state document: the editor-state content (slot 30). forDefaultState is true when the user default state
        is written; it does not change the element. */
    virtual std::unique_ptr<juce::XmlElement> createStateXml (bool forDefaultState);

    /** Message thread, or a thread that holds the message-manager lock. Called with the editor's element whenever
        the plug-in applies a state document (an empty element when the document has none): applies the stored
        display scale again and the editor-state content, then calls stateRestored(). An element with another tag
        is ignored; a missing "Preset" child leaves slot 30 unchanged. */
    virtual void setStateXml (const juce::XmlElement& element);

    /** Called last by setStateXml(). */
    virtual void stateRestored();

    //==============================================================================
    /** The text of the value tooltip shown while a control of the parameter is dragged: its display text. */
    virtual juce::String getTooltipText (Parameter& parameter);
    virtual juce::Colour getTooltipBackgroundColour();
    virtual juce::Colour getTooltipTextColour();
    virtual juce::Colour getTooltipOutlineColour();

    /** The point of the control the tooltip stands at, as justification flags; 12 (above the control) by default. */
    virtual int getTooltipPlacement (int parameterIndex);
    virtual juce::Point<int> getTooltipOffset (int parameterIndex);

    /** The product's logo for the about window; none by default. */
    virtual std::unique_ptr<juce::Drawable> getAboutLogo() const;

protected:
    BasePlugin& plugin;

private:
    bool isAttached = false;
    float displayScale = 1.0f;
    float guiScale = 1.0f;

    void parameterChanged (Parameter* parameter) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BasePluginEditor)
};
