/*
 * Converts between MIDI note numbers and their names, and tells black keys from white ones. The
 * key queries reduce a note to its pitch class and look that up in a mask or table, so they also
 * accept notes outside 0 to 127.
 */
#include "core/parameters/MidiNoteNames.h"

namespace
{
// Bit n stands for pitch class n, with C as 0: bits 1, 3, 6, 8 and 10 are set here, and the white
// mask holds the other seven.
constexpr int blackKeyMask = 0x54a;
constexpr int whiteKeyMask = 0xab5;
constexpr const char* pitchNames[] = { "C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-" };

int pitchClass (int noteNumber)
{
    // Lifts negative remainders: -1 gives -1, then 11, which keeps shifts and table indices valid.
    return ((noteNumber % 12) + 12) % 12;
}

bool isInMask (int noteNumber, int mask)
{
    return ((mask >> pitchClass (noteNumber)) & 1) != 0;
}

int findFirstKey (int lowestNote, int highestNote, bool white)
{
    // The pattern repeats every octave, so twelve steps find any key there is.
    for (int step = 0; step < 12 && (juce::int64) lowestNote + step <= highestNote; ++step)
        if (isInMask (lowestNote + step, whiteKeyMask) == white)
            return lowestNote + step;

    return -1;
}
} // namespace

juce::String getMidiNoteName (int noteNumber)
{
    if (! juce::isPositiveAndBelow (noteNumber, 128))
        return {};

    const auto octave = noteNumber / 12;
    return juce::String (pitchNames[noteNumber % 12]) + (octave == 10 ? juce::String ("H") : juce::String (octave));
}

int parseMidiNoteName (const juce::String& text)
{
    const auto length = text.length();

    if (length != 2 && length != 3)
        return -1;

    // Indexed from A but counted from C, where the octave changes: "A-5" is 9 + 60 = 69.
    static constexpr int semitones[] = { 9, 11, 0, 2, 4, 5, 7 }; // A to G
    const auto letter = juce::CharacterFunctions::toUpperCase (text[0]);

    if (letter < 'A' || letter > 'G')
        return -1;

    auto semitone = semitones[letter - 'A'];

    // E and B have no sharp of their own.
    if (length == 3 && text[1] == '#' && letter != 'E' && letter != 'B')
        ++semitone;

    const auto octaveChar = text[length - 1];
    int octave;

    if (octaveChar >= '0' && octaveChar <= '9')
        octave = (int) (octaveChar - '0');
    else if (octaveChar == 'H')
        octave = 10;
    else
        return -1;

    // Octave 10 passes the MIDI range above G: "B-H" would be 131 and becomes 127.
    return juce::jmin (127, semitone + 12 * octave);
}

bool isBlackKey (int noteNumber)
{
    return isInMask (noteNumber, blackKeyMask);
}

int getBlackKeyIndex (int noteNumber)
{
    static constexpr int indices[] = { -1, 0, -1, 1, -1, -1, 2, -1, 3, -1, 4, -1 };
    return indices[pitchClass (noteNumber)];
}

int findFirstWhiteKey (int lowestNote, int highestNote)
{
    return findFirstKey (lowestNote, highestNote, true);
}

int findFirstBlackKey (int lowestNote, int highestNote)
{
    return findFirstKey (lowestNote, highestNote, false);
}
