#pragma once

#include <juce_core/juce_core.h>

/*
    MIDI note names of three characters: the letter, "-" for a natural or "#" for a sharp, and
    the octave "0" to "9" or "H" for octave 10. Note 60 is "C-5", note 127 "G-H".
*/

/** The note's name; empty outside 0..127. */
juce::String getMidiNoteName (int noteNumber);

/** The note number of a name of two or three characters, or -1 when the text is no note name. */
int parseMidiNoteName (const juce::String& text);

bool isBlackKey (int noteNumber);

/** 0 to 4 for the black keys C#, D#, F#, G#, A# of an octave; -1 for white keys. */
int getBlackKeyIndex (int noteNumber);

/** The first white key from lowest to highest, both included; -1 when none or lowest > highest. */
int findFirstWhiteKey (int lowestNote, int highestNote);

/** The first black key from lowest to highest, both included; -1 when none or lowest > highest. */
int findFirstBlackKey (int lowestNote, int highestNote);
