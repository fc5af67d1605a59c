#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "ui/AsyncNotification.h"

class BasePluginEditor;

/** What the host gets for one window: a thin editor that shows the plug-in's single, long-lived
    BasePluginEditor as its child and follows its size. Closing the window deletes only this wrapper; the
    editor is hidden and lives on. Message thread. */
class AudioProcessorEditorWrapper : public juce::AudioProcessorEditor
{
public:
    /** The editor is the plug-in's and outlives the wrapper; null leaves the wrapper empty. */
    AudioProcessorEditorWrapper (juce::AudioProcessor& processorToWrap, BasePluginEditor* editorToShow);
    ~AudioProcessorEditorWrapper() override;

    /** Takes the editor's size divided by its GUI scale. */
    void fitToEditor();

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void parentHierarchyChanged() override;
    void childBoundsChanged (juce::Component* child) override;

private:
    BasePluginEditor* editor; // the plug-in's
    AsyncNotification fitNotification;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioProcessorEditorWrapper)
};
