#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

class XDisplay;

/**
    A host's view of the built plug-in on an X display: the bundle loaded through JUCE's VST3 hosting, its editor in a
    desktop window at the screen's top-left corner, and the screen read back and clicked the way a user would, through
    an XDisplay. The editor shot tool and the editor's display tests share it. Message thread.
*/
class EditorSession
{
public:
    /** Loads the bundle, prepared for 44.1 kHz stereo; getPlugin() is null and getError() says why when that
        failed. */
    explicit EditorSession (const juce::File& bundle);
    ~EditorSession();

    juce::AudioPluginInstance* getPlugin() const noexcept { return plugin.get(); }
    const juce::String& getError() const noexcept { return error; }

    //==============================================================================
    /** A not-presetable parameter's value text in the plug-in's state, or nothing when the state does not name it. */
    std::optional<juce::String> getStateValue (const juce::String& parameterName);

    /** Sets a parameter that is no host parameter (such as "Analyzer Visible") the way a host restores it: through
        a state round trip. False when the state does not name it. */
    bool setStateValue (const juce::String& parameterName, const juce::String& value);

    /** Sets a host parameter by its name, as host automation does. False when there is none of that name. */
    bool setHostParameter (const juce::String& name, float normalisedValue);

    //==============================================================================
    /** Opens the editor in a window at the screen's top-left corner; false when the plug-in gives none. */
    bool openEditor();

    /** Closes the editor's window and deletes the editor, as a host does when the user closes the window; nothing
        when none is open. */
    void closeEditor();

    juce::AudioProcessorEditor* getEditor() const noexcept { return editor.get(); }

    /** Moves the editor's window so that the editor's top-left corner is at that point of the screen, as a user
        moves a window, and waits until the editor is there; false when it is not. */
    bool moveEditorTo (juce::Point<int> screenPosition);

    /** Where the editor is on the screen, at the size the host gave it. */
    juce::Rectangle<int> getEditorBounds() const;

    /** Runs the message loop for that long, playing a quiet tone in noise through the plug-in meanwhile (unless the
        sound is stopped) so that its meters and analyser have something to show. */
    void run (int milliseconds);

    /** Stops or restarts the sound that run() plays, as a host's transport does. */
    void setSoundPlaying (bool shouldPlay) noexcept { isSoundPlaying = shouldPlay; }

    /** Runs the message loop (and the sound) until the condition holds or the time is up; returns the condition.
        The time is generous: a loaded machine can run seconds behind. */
    bool runUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 20000);

    //==============================================================================
    /** What the screen shows in the editor's bounds, or in a part of them given in the editor's coordinates; an
        invalid image when the display cannot be read. */
    juce::Image grabEditor (std::optional<juce::Rectangle<int>> part = std::nullopt);

    /** Moves the pointer to a point of the editor and clicks a button there (1 the left, 3 the right), as a user
        would, holding it down for that long (0: a tap, the press and the release sent together); false when the X
        server offers no way to do that. */
    bool clickEditorAt (juce::Point<int> position, unsigned int button = 1, int holdMilliseconds = 60);

    /** Types the text key by key, as a user would, into whatever has the keyboard focus; false when the X server
        offers no way to do that. Characters that need no modifier only. */
    bool typeText (const juce::String& text);

    /** Presses and releases the key of that X name ("Delete", "Return", "Escape"), as a user would; false when the
        X server offers no way to do that. */
    bool pressKey (const char* keyName);

    /** Presses and releases the keys of those X names one after the other with no pause, so that they reach the
        plug-in together, as from a fast typist or a key macro; false when the X server offers no way to do that. */
    bool pressKeysAtOnce (std::initializer_list<const char*> keyNames);

    /** Holds the keys of those X names down one after the other and lets them go in the reverse order, as a user
        types a shortcut ({ "Control_L", "a" }); false when the X server offers no way to do that. */
    bool pressShortcut (std::initializer_list<const char*> keyNames);

    /** Moves the pointer to a point of the editor, as a user would. */
    void movePointerTo (juce::Point<int> position);

    /** Moves the pointer to the screen's far corner, off the editor, so that nothing shows a hover look. */
    void parkPointer();

private:
    bool tapKey (unsigned long keySymbol);
    std::vector<unsigned long> findKeySymbols (std::initializer_list<const char*> keyNames) const;
    void playBlock();
    void movePointerOnScreen (juce::Point<int> position);
    std::unique_ptr<juce::XmlElement> readState();

    juce::String error;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<juce::DocumentWindow> window;
    std::unique_ptr<XDisplay> x11;
    juce::int64 sampleIndex = 0;
    bool isSoundPlaying = true;
    juce::Random noise { 0x5eed };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorSession)
};
