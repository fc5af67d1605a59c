/*
 * Gives an integer parameter of 0 to 127 a note name as its text, and reads names back.
 */
#include "core/parameters/NoteParameter.h"

#include "core/parameters/MidiNoteNames.h"
#include "core/parameters/ValueTexts.h"

// An unreadable name arrives as -1, which the base constructor raises to the minimum.
NoteParameter::NoteParameter (int index, const juce::String& name, const juce::String& noteText)
    : IntParameter (index, name, 0, 127, parseMidiNoteName (noteText))
{
}

NoteParameter::NoteParameter (const NoteParameter& other, int newIndex, const juce::String& newName)
    : IntParameter (other, newIndex, newName)
{
}

std::unique_ptr<Parameter> NoteParameter::clone (int newIndex, const juce::String& newName) const
{
    return std::unique_ptr<Parameter> (new NoteParameter (*this, newIndex, newName));
}

juce::String NoteParameter::getValueText() const
{
    return getMidiNoteName (getIntValue());
}

void NoteParameter::setValueFromText (const juce::String& text, bool notify)
{
    const auto note = parseMidiNoteName (text);

    // No note is negative, so -1 marks text to be read as a number, such as "0.5".
    if (note < 0)
        setNormalisedValue (readFloatText (text), notify);
    else
        setIntValue (note, notify);
}
