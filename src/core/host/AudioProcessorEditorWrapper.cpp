/*
 * Puts the plug-in's editor into a host window and keeps two things in step: the scale the editor
 * draws with and the size of the window. Scales come in from the host and from the window's
 * display, are multiplied together and handed to the editor. Size runs the other way: a resize of
 * the editor, or a scale it took over, triggers a notification that later refits the window to it.
 * A wrapper without an editor skips all of this and only paints black.
 */
#include "core/host/AudioProcessorEditorWrapper.h"

#include "editor/BasePluginEditor.h"
#include "ui/DisplayErrorHandler.h"

AudioProcessorEditorWrapper::AudioProcessorEditorWrapper (juce::AudioProcessor& processorToWrap,
                                                          BasePluginEditor* editorToShow)
    : juce::AudioProcessorEditor (processorToWrap), editor (editorToShow)
{
    // The window's display may have been opened after the instance was made.
    DisplayErrorHandler::coverJuceDisplay();

    fitNotification.onNotify = [this] { fitToEditor(); };
    desktopDropTarget.onDropRefused = [this] (const juce::String& reason)
    {
        if (editor != nullptr)
            dropRefusedMessage.reset (Vq7::AlertWindow::showMessage (this, "Drop refused", reason, editor));
    };

    if (editor != nullptr)
    {
        editor->editorAttached();
        addAndMakeVisible (editor, -1);

        if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            screenScale = (float) display->scale;

        updateDisplayScale();
    }

    fitToEditor();
}

AudioProcessorEditorWrapper::~AudioProcessorEditorWrapper()
{
    // Goes first, while the editor it was shown over is still in the window.
    dropRefusedMessage.reset();

    if (editor != nullptr)
    {
        // The editor is only hidden and detached, never deleted, so that a later wrapper can show
        // it again.
        editor->setVisible (false);
        removeChildComponent (editor);
    }
}

void AudioProcessorEditorWrapper::fitToEditor()
{
    if (editor == nullptr)
        return;

    // An editor 1500 pixels wide with a scale of 1.5 gives a window 1000 units wide.
    const auto scale = editor->getGuiScale();
    setSize (juce::roundToInt ((float) editor->getWidth() / scale),
             juce::roundToInt ((float) editor->getHeight() / scale));
}

void AudioProcessorEditorWrapper::setScaleFactor (float newScale)
{
    juce::AudioProcessorEditor::setScaleFactor (newScale);
    hostScale = newScale;
    updateDisplayScale();
}

void AudioProcessorEditorWrapper::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void AudioProcessorEditorWrapper::parentHierarchyChanged()
{
    // Without a peer the window is not on screen yet, so its bounds tell nothing about the
    // display.
    if (editor == nullptr || getPeer() == nullptr)
        return;

    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (getScreenBounds()))
    {
        screenScale = (float) display->scale;
        updateDisplayScale();
    }
}

void AudioProcessorEditorWrapper::childBoundsChanged (juce::Component*)
{
    // Following the editor at once would resize the window from inside the editor's own resize.
    fitNotification.trigger();
}

void AudioProcessorEditorWrapper::alertWindowAnswer (Vq7::AlertWindow* window, Vq7::AlertWindow::Answer)
{
    if (window == dropRefusedMessage.get())
        dropRefusedMessage.reset();
}

void AudioProcessorEditorWrapper::updateDisplayScale()
{
    // A host scale of 1.5 on a display of scale 2 gives 3. The window is refitted only when the
    // editor answers true.
    if (editor != nullptr && editor->setDisplayScale (hostScale * screenScale))
        fitNotification.trigger();
}
