/*
 * Checks the conversion between MIDI note numbers 0 to 127 and three-character names, and the
 * helpers that tell black keys from white ones. A name is the note, a dash or sharp sign, and the
 * octave, which is the number divided by 12.
 */
#include <gtest/gtest.h>

#include "core/parameters/MidiNoteNames.h"

TEST (MidiNoteNames, NamesOfNotes)
{
    // Octave ten is written H, which keeps names at three characters: 120 is 10 * 12, so C-H.
    // Numbers outside 0 to 127 have no name.
    const std::pair<int, const char*> cases[] = {
        { 0, "C-0" },   { 60, "C-5" },  { 61, "C#5" }, { 70, "A#5" }, { 119, "B-9" },
        { 120, "C-H" }, { 127, "G-H" }, { -1, "" },    { 128, "" },
    };

    for (const auto& [note, expected] : cases)
        EXPECT_EQ (getMidiNoteName (note), expected) << "note " << note;

    for (int note = 0; note < 128; ++note)
        EXPECT_EQ (parseMidiNoteName (getMidiNoteName (note)), note) << "note " << note;
}

TEST (MidiNoteNames, Parse)
{
    // A middle character other than # is passed over. A sharp without a black key is dropped, so
    // E#5 stays 64, and A#H would be 130 but stops at 127. The octave H must be a capital.
    const std::pair<const char*, int> cases[] = {
        { "C-5", 60 }, { "Cx5", 60 },  { "C5", 60 },   { "c-5", 60 },  { "C#5", 61 },
        { "E#5", 64 }, { "B#5", 71 },  { "A#H", 127 }, { "G-H", 127 }, { "C-H", 120 },
        { "C-h", -1 }, { "C#10", -1 }, { "C", -1 },    { "H-5", -1 },  { "", -1 },
    };

    for (const auto& [text, expected] : cases)
        EXPECT_EQ (parseMidiNoteName (text), expected) << "text \"" << text << "\"";
}

TEST (MidiNoteNames, KeyClasses)
{
    // One octave from C upwards, w for white and b for black; the index is the note modulo 12.
    const char* const classes = "wbwbwwbwbwbw";

    for (int note = 0; note < 24; ++note)
    {
        EXPECT_EQ (isBlackKey (note), classes[note % 12] == 'b') << "note " << note;
        EXPECT_EQ (getBlackKeyIndex (note) >= 0, isBlackKey (note)) << "note " << note;
    }

    // Black keys are numbered within their octave, from 0 to 4; white keys give a negative index.
    EXPECT_EQ (getBlackKeyIndex (61), 0);
    EXPECT_EQ (getBlackKeyIndex (70), 4);

    // Both ends of the search belong to the range: 1 to 2 finds 2. A range without a match, or one
    // that runs backwards, gives -1.
    EXPECT_EQ (findFirstWhiteKey (1, 1), -1);
    EXPECT_EQ (findFirstWhiteKey (1, 2), 2);
    EXPECT_EQ (findFirstWhiteKey (5, 1), -1);
    EXPECT_EQ (findFirstBlackKey (0, 0), -1);
    EXPECT_EQ (findFirstBlackKey (0, 1), 1);
    EXPECT_EQ (findFirstBlackKey (4, 127), 6);
}
