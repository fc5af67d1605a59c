#pragma once

#include <array>
#include <memory>

#include <juce_audio_utils/juce_audio_utils.h>

#include "skin/ImageStrip.h"
#include "skin/ImageStripComponent.h"

class Skin;

/** The keyboard state of an image keyboard whose skin has no parameters. A base of the keyboard, so that the state
    is made before the JUCE keyboard that listens to it and outlives it. */
struct ImgKeyboardOwnState
{
    std::unique_ptr<juce::MidiKeyboardState> ownState; // null when the keyboard plays into a state of its owner
};

/**
    The skinned on-screen MIDI keyboard ("ImgKeyboard" elements): a JUCE keyboard whose keys are drawn from per-key
    image strips placed by the skin. A key's frame shows whether the key is down and which of its neighbours are
    down, so the artwork can shade adjacent keys. Plays into and shows the keyboard state of the parameter manager;
    bound to no parameter.

    Built on the skin-loading thread; afterwards message thread only. Notes that other threads put into the state
    show at the next tick of the keyboard's 20 Hz timer.
*/
class ImgKeyboard : private ImgKeyboardOwnState, public juce::MidiKeyboardComponent
{
public:
    /** One key: its strip, where it is drawn, and how many neighbours on each side change its frame. A key strip
        holds 2^(left + right) frames for the key up, one per pattern of pressed neighbours (the farthest right
        neighbour is the most significant bit, the farthest left one the least), then as many for the key down. */
    class Key : public ImageStripComponent
    {
    public:
        Key() = default;
        ~Key() override = default;

        int note = 0;
        bool pressed = false;
        int left = 0, right = 0;
        int downOffset = 0; // half the strip's frames: where the frames of the key down begin
        int x = 0, y = 0;   // the key image's top-left corner in the keyboard

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Key)
    };

    /** Neighbour counts from a skin are clamped to this, so a frame pattern always fits an int. */
    static constexpr int maxNeighbours = 15;

    /** A keyboard on the state with JUCE's geometry until keys are given images. It takes no keyboard focus and
        has no computer-key mappings; white notes, separator lines and shadow are transparent. */
    ImgKeyboard (juce::MidiKeyboardState& state, Orientation orientation, const juce::String& name);

    /** Reads "x", "y", "w", "h", "firstKey" (default 0), "lastKey" (default 127), one key per child element from
        the first available note on ("x", "y", "img", "left", "right"), "blackKeyShadow", "blackKeyShadowOfsX" and
        "blackKeyShadowOfsY". Plays into the parameter manager's keyboard state. */
    ImgKeyboard (const juce::ValueTree& element, Skin& skin);
    ~ImgKeyboard() override;

    //==============================================================================
    /** The key of a MIDI note; the note is clamped to 0 to 127. */
    const Key& getKey (int note) const;

    /** Marks the key down or up and updates the frames of every key whose neighbourhood holds it; nothing for a
        note outside 0 to 127. Repaints the keyboard. */
    void setKeyPressed (int note, bool shouldBePressed);

    const ImageStrip& getBlackKeyShadow() const noexcept { return blackKeyShadow; }
    juce::Point<int> getBlackKeyShadowOffset() const noexcept { return shadowOffset; }

    //==============================================================================
    /** Brings the keys in step with the keyboard state, then does the JUCE keyboard's own timer work. */
    void timerCallback() override;
    void paintOverChildren (juce::Graphics& g) override;

    void drawWhiteNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour lineColour, juce::Colour textColour) override;
    void drawBlackNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour noteFillColour) override;
    bool mouseDownOnKey (int midiNoteNumber, const juce::MouseEvent& e) override;
    bool mouseDraggedToKey (int midiNoteNumber, const juce::MouseEvent& e) override;
    void mouseUpOnKey (int midiNoteNumber, const juce::MouseEvent& e) override;

protected:
    /** A key with an image spans its image; other keys keep JUCE's geometry. */
    juce::Range<float> getKeyPosition (int midiNoteNumber, float keyWidth) const override;

private:
    ImgKeyboard (const juce::ValueTree& element, Skin& skin, std::unique_ptr<juce::MidiKeyboardState> own);

    std::array<Key, 128> keys;
    juce::MidiKeyboardState& state;
    int lastNote = -1; // the note the mouse last pressed
    ImageStrip blackKeyShadow;
    juce::Point<int> shadowOffset;

    void initialise (const juce::String& name);
    void readKeys (const juce::ValueTree& element, Skin& skin);
    void setBlackKeyLength();
    bool isNotePressed (int note) const noexcept;
    void updateKeyFrame (Key& key);
    bool drawKeyImage (int note, juce::Graphics& g) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImgKeyboard)
};
