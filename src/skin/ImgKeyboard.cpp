/*
 * Lays skin artwork over JUCE's MIDI keyboard, whose own drawing and geometry remain for keys
 * without an image. The pressed flags in keys are the shared state: mouse callbacks set them at
 * once, timerCallback matches them to the MIDI state, and both go through setKeyPressed, which
 * also refreshes the frames of neighbouring keys. Painting only reads the stored frames. Building
 * from a skin depends on its order: the note range, the keys, the black key length, then a new
 * layout, as each step uses results of earlier ones.
 */
#include "skin/ImgKeyboard.h"

#include <utility>

#include "core/parameters/ParameterManager.h"
#include "skin/Skin.h"

namespace
{
const juce::Identifier xAttribute { "x" }, yAttribute { "y" }, widthAttribute { "w" }, heightAttribute { "h" },
    firstKeyAttribute { "firstKey" }, lastKeyAttribute { "lastKey" }, leftAttribute { "left" },
    rightAttribute { "right" }, shadowAttribute { "blackKeyShadow" }, shadowXAttribute { "blackKeyShadowOfsX" },
    shadowYAttribute { "blackKeyShadowOfsY" };

constexpr int numNotes = 128;
// A mask with one bit for each of the 16 MIDI channels.
constexpr int allChannels = 0xffff;

/** 0 for C#, 1 for D#, 2 for F#, 3 for G#, 4 for A#; -1 for a white key. */
int getBlackKeyIndex (int note)
{
    switch (note % 12)
    {
        case 1:
            return 0;
        case 3:
            return 1;
        case 6:
            return 2;
        case 8:
            return 3;
        case 10:
            return 4;
        default:
            return -1;
    }
}

bool isValidNote (int note)
{
    return juce::isPositiveAndBelow (note, numNotes);
}

// Null means that the skin has a parameter manager, and pickState relies on exactly that.
std::unique_ptr<juce::MidiKeyboardState> makeOwnStateIfNeeded (Skin& skin)
{
    return skin.getParameterManager() == nullptr ? std::make_unique<juce::MidiKeyboardState>() : nullptr;
}

// The manager is used without a null test, since makeOwnStateIfNeeded leaves ownState null only
// when there is one.
juce::MidiKeyboardState& pickState (const std::unique_ptr<juce::MidiKeyboardState>& ownState, Skin& skin)
{
    return ownState != nullptr ? *ownState : skin.getParameterManager()->getKeyboardState();
}
} // namespace

//==============================================================================
ImgKeyboard::ImgKeyboard (juce::MidiKeyboardState& stateToUse, Orientation orientationToUse, const juce::String& name)
    : juce::MidiKeyboardComponent (stateToUse, orientationToUse), state (stateToUse)
{
    initialise (name);
}

// Delegates so that the state exists before any base is built and can be handed to the JUCE
// keyboard's constructor.
ImgKeyboard::ImgKeyboard (const juce::ValueTree& element, Skin& skin)
    : ImgKeyboard (element, skin, makeOwnStateIfNeeded (skin))
{
}

// The argument is moved into the first base, so both pickState calls read the member ownState and
// not the emptied argument. They therefore pick the same state for JUCE and for this class.
ImgKeyboard::ImgKeyboard (const juce::ValueTree& element, Skin& skin, std::unique_ptr<juce::MidiKeyboardState> own)
    : ImgKeyboardOwnState { std::move (own) }, juce::MidiKeyboardComponent (pickState (ownState, skin),
                                                                            horizontalKeyboard),
      state (pickState (ownState, skin))
{
    initialise ({});
    setBounds (element[xAttribute], element[yAttribute], element[widthAttribute], element[heightAttribute]);

    // JUCE takes only notes 0 to 127 in rising order.
    const auto first = juce::jlimit (0, numNotes - 1, (int) element.getProperty (firstKeyAttribute, 0));
    // For example, firstKey 60 with lastKey 48 becomes the range 48 to 60, and a lastKey of 200
    // becomes 127.
    const auto last = juce::jlimit (0, numNotes - 1, (int) element.getProperty (lastKeyAttribute, numNotes - 1));
    setAvailableRange (juce::jmin (first, last), juce::jmax (first, last));

    readKeys (element, skin);
    setBlackKeyLength();

    blackKeyShadow = ImageStrip::fromSkin (skin, element, shadowAttribute);
    shadowOffset = { (int) element[shadowXAttribute], (int) element[shadowYAttribute] };

    // The keys' spans replace JUCE's geometry only now: lay the keyboard out again.
    resized();
}

ImgKeyboard::~ImgKeyboard() = default;

//==============================================================================
const ImgKeyboard::Key& ImgKeyboard::getKey (int note) const
{
    return keys[(size_t) juce::jlimit (0, numNotes - 1, note)];
}

void ImgKeyboard::setKeyPressed (int note, bool shouldBePressed)
{
    if (isValidNote (note) && keys[(size_t) note].pressed != shouldBePressed)
    {
        keys[(size_t) note].pressed = shouldBePressed;

        for (auto n = getRangeStart(); n <= getRangeEnd(); ++n)
        {
            auto& key = keys[(size_t) n];

            // A key watches the notes from n - left to n + right, itself included. With left 1 and
            // right 2, key 60 is updated for changes of notes 59 to 62. The flag must already be
            // set here, because updateKeyFrame reads it.
            if (! key.getImageStrip().isEmpty() && n - key.left <= note && note <= n + key.right)
                updateKeyFrame (key);
        }
    }

    repaint();
}

//==============================================================================
void ImgKeyboard::timerCallback()
{
    for (auto note = getRangeStart(); note <= getRangeEnd(); ++note)
    {
        const auto isOn = state.isNoteOnForChannels (allChannels, note);

        if (isOn != keys[(size_t) note].pressed)
            setKeyPressed (note, isOn);
    }

    juce::MidiKeyboardComponent::timerCallback();
}

// JUCE calls this after paint, so the shadows lie on top of the finished keys, white neighbours
// included.
void ImgKeyboard::paintOverChildren (juce::Graphics& g)
{
    if (blackKeyShadow.isEmpty())
        return;

    for (auto note = getRangeStart(); note <= getRangeEnd(); ++note)
    {
        const auto blackIndex = getBlackKeyIndex (note);

        if (blackIndex < 0)
            continue;

        // The shadow strip holds two frames per black key of the octave, up and then down. A
        // pressed F# has index 2 and gives 2 * 2 + 1 = 5; a strip of only four frames is held at
        // its last frame, 3.
        const auto frame = 2 * blackIndex + (keys[(size_t) note].pressed ? 1 : 0);
        blackKeyShadow.drawFrame (g, shadowOffset.x + (int) getKeyStartPosition (note), shadowOffset.y,
                                  juce::jmin (frame, blackKeyShadow.getNumFrames() - 1));
    }
}

// The mouse and colour arguments matter only to JUCE's own drawing; a key with an image shows the
// frame that updateKeyFrame stored.
void ImgKeyboard::drawWhiteNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area, bool isDown,
                                 bool isOver, juce::Colour lineColour, juce::Colour textColour)
{
    if (! drawKeyImage (midiNoteNumber, g))
        juce::MidiKeyboardComponent::drawWhiteNote (midiNoteNumber, g, area, isDown, isOver, lineColour, textColour);
}

void ImgKeyboard::drawBlackNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area, bool isDown,
                                 bool isOver, juce::Colour noteFillColour)
{
    if (! drawKeyImage (midiNoteNumber, g))
        juce::MidiKeyboardComponent::drawBlackNote (midiNoteNumber, g, area, isDown, isOver, noteFillColour);
}

bool ImgKeyboard::mouseDownOnKey (int midiNoteNumber, const juce::MouseEvent&)
{
    setKeyPressed (midiNoteNumber, true);
    lastNote = midiNoteNumber;
    // True lets JUCE go on and play the note into the keyboard state. Setting the flag first shows
    // the key down without waiting for the next timer tick.
    return true;
}

bool ImgKeyboard::mouseDraggedToKey (int midiNoteNumber, const juce::MouseEvent&)
{
    // Up comes before down because a drag inside one key names the same note twice, and this order
    // leaves it pressed. A lastNote of -1 changes no key.
    setKeyPressed (lastNote, false);
    setKeyPressed (midiNoteNumber, true);
    lastNote = midiNoteNumber;
    return true;
}

void ImgKeyboard::mouseUpOnKey (int midiNoteNumber, const juce::MouseEvent&)
{
    // The key the mouse pressed goes up, also when the release happens over another key; a key that other code
    // holds down comes back with the next timer tick.
    setKeyPressed (lastNote >= 0 ? lastNote : midiNoteNumber, false);
    lastNote = -1;
}

//==============================================================================
juce::Range<float> ImgKeyboard::getKeyPosition (int midiNoteNumber, float defaultKeyWidth) const
{
    if (isValidNote (midiNoteNumber))
    {
        const auto& key = keys[(size_t) midiNoteNumber];
        const auto& strip = key.getImageStrip();

        // JUCE uses this span for layout and for finding the key under the mouse, so both follow
        // the artwork: x 30 with a 20 pixel frame gives 30 to 50.
        if (! strip.isEmpty())
            return { (float) key.x, (float) (key.x + juce::jmax (0, strip.getFrameWidth())) };
    }

    return juce::MidiKeyboardComponent::getKeyPosition (midiNoteNumber, defaultKeyWidth);
}

//==============================================================================
void ImgKeyboard::initialise (const juce::String& name)
{
    // updateKeyFrame receives only a Key and finds its neighbours by counting from this number.
    for (int note = 0; note < numNotes; ++note)
        keys[(size_t) note].note = note;

    setWantsKeyboardFocus (false);
    clearKeyMappings();
    setName (name);

    for (const auto id : { whiteNoteColourId, keySeparatorLineColourId, shadowColourId })
        setColour (id, juce::Colours::transparentBlack);
}

void ImgKeyboard::readKeys (const juce::ValueTree& element, Skin& skin)
{
    auto note = getRangeStart();

    for (const auto& child : element)
    {
        // Children take consecutive notes, black and white alike: with firstKey 36 the third child
        // is note 38. Children past note 127 are dropped, as keys has no place for them.
        if (note >= numNotes)
            break;

        auto& key = keys[(size_t) note++];
        key.x = child[xAttribute];
        key.y = child[yAttribute];
        key.loadImageStrip (child, skin);

        // Each neighbour doubles the frames a key needs; more than a few are no real strip, and past 31 bits the
        // frame pattern would not fit an int.
        key.left = juce::jlimit (0, maxNeighbours, (int) child[leftAttribute]);
        key.right = juce::jlimit (0, maxNeighbours, (int) child[rightAttribute]);
        // Needs the strip loaded above; an empty strip gives 0.
        key.downOffset = key.getImageStrip().getNumFrames() / 2;
    }
}

void ImgKeyboard::setBlackKeyLength()
{
    const Key* firstWhite = nullptr;
    const Key* firstBlack = nullptr;

    for (auto note = getRangeStart(); note <= getRangeEnd(); ++note)
    {
        // A reference to one of the two pointers, so the assignment below fills firstWhite or
        // firstBlack and later keys of that colour are passed over.
        auto*& first = getBlackKeyIndex (note) < 0 ? firstWhite : firstBlack;

        if (first == nullptr)
            first = &keys[(size_t) note];
    }

    // JUCE's proportion stays as it is when either colour is absent or has no image. The height
    // test also prevents a division by zero.
    if (firstWhite == nullptr || firstBlack == nullptr || firstWhite->getImageStrip().isEmpty() ||
        firstBlack->getImageStrip().isEmpty() || firstWhite->getImageStrip().getFrameHeight() <= 0)
        return;

    const auto ratio =
        (float) firstBlack->getImageStrip().getFrameHeight() / (float) firstWhite->getImageStrip().getFrameHeight();
    // JUCE has one length for all black keys, so the first key of each colour decides: 80 over 120
    // pixels gives about 0.67.
    setBlackNoteLengthProportion (juce::jlimit (0.0f, 1.0f, ratio));
}

// Notes outside 0 to 127 count as up, so keys at either end may name neighbours that do not exist.
bool ImgKeyboard::isNotePressed (int note) const noexcept
{
    return isValidNote (note) && keys[(size_t) note].pressed;
}

void ImgKeyboard::updateKeyFrame (Key& key)
{
    // Take note 60 with left 1 and right 2 while 62 and 59 are down. The bits for 62, 61 and 59
    // are 1, 0, 1, so the pattern is 5. In a strip of 16 frames downOffset is 8, and the key
    // itself pressed shows frame 13.
    int pattern = 0;

    for (auto j = key.right; j >= 1; --j)
        pattern = 2 * pattern + (isNotePressed (key.note + j) ? 1 : 0);

    for (auto j = 1; j <= key.left; ++j)
        pattern = 2 * pattern + (isNotePressed (key.note - j) ? 1 : 0);

    key.setFrame (pattern + (key.pressed ? key.downOffset : 0));
}

bool ImgKeyboard::drawKeyImage (int note, juce::Graphics& g) const
{
    if (! isValidNote (note))
        return false;

    const auto& key = keys[(size_t) note];
    const auto& strip = key.getImageStrip();

    if (strip.isEmpty())
        return false;

    // JUCE draws images with the alpha of the current colour, which earlier drawing may have left
    // transparent.
    g.setOpacity (1.0f);
    strip.drawFrame (g, key.x, key.y, key.getFrame());
    return true;
}
