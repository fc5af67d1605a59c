#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "ui/AlertWindow.h"
#include "ui/AsyncNotification.h"
#include "ui/ClickFocusKeeper.h"
#include "ui/DesktopDropTarget.h"
#include "ui/QueuedXEventDispatcher.h"

class BasePluginEditor;

/** What the host gets for one window: a thin editor that shows the plug-in's single, long-lived
    BasePluginEditor as its child and follows its size. Closing the window deletes only this wrapper; the
    editor is hidden and lives on. Its ClickFocusKeeper keeps the keyboard focus where a click put it, which a
    window manager's focus round trip around each click would otherwise undo, its QueuedXEventDispatcher has
    the window-system events handled that would otherwise wait for the next one. Its DesktopDropTarget gives the
    desktop's drops onto the window to the editor, and a drop that cannot be taken is explained over the editor.

    The editor draws its skin in physical pixels and scales itself down by the display scale it is given; this
    wrapper gives it the whole scale between its own units and the screen's pixels, once: the scale JUCE draws the
    window's display with, times the content scale a VST3 host asks for (which JUCE applies to this wrapper as a
    transform). On Linux a plug-in's display scale is 1, so there the host's content scale is the whole of it.
    Message thread. */
class AudioProcessorEditorWrapper : public juce::AudioProcessorEditor, private Vq7::AlertWindow::Caller
{
public:
    /** The editor is the plug-in's and outlives the wrapper; null leaves the wrapper empty. */
    AudioProcessorEditorWrapper (juce::AudioProcessor& processorToWrap, BasePluginEditor* editorToShow);
    ~AudioProcessorEditorWrapper() override;

    /** Takes the editor's size divided by its applied scale. */
    void fitToEditor();

    //==============================================================================
    /** The host's content scale: JUCE's transform of this wrapper, and a part of the editor's display scale. */
    void setScaleFactor (float newScale) override;

    void paint (juce::Graphics& g) override;
    void parentHierarchyChanged() override;
    void childBoundsChanged (juce::Component* child) override;

private:
    BasePluginEditor* editor; // the plug-in's
    float hostScale = 1.0f;
    float screenScale = 1.0f;
    AsyncNotification fitNotification;
    ClickFocusKeeper clickFocusKeeper { *this };
    QueuedXEventDispatcher queuedEventDispatcher { *this };
    DesktopDropTarget desktopDropTarget { *this };
    std::unique_ptr<Vq7::AlertWindow> dropRefusedMessage; // shown over the editor

    void alertWindowAnswer (Vq7::AlertWindow* window, Vq7::AlertWindow::Answer answer) override;

    void updateDisplayScale();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioProcessorEditorWrapper)
};
