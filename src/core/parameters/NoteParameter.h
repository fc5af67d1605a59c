#pragma once

#include "core/parameters/IntParameter.h"

/** A MIDI note number 0..127 whose value text is the note's name ("C-5" for 60). */
class NoteParameter : public IntParameter
{
public:
    /** An unreadable name gives note 0. */
    NoteParameter (int index, const juce::String& name, const juce::String& noteText);

    std::unique_ptr<Parameter> clone (int newIndex, const juce::String& newName) const override;
    juce::String getValueText() const override;

    /** A note name selects its note; any other text is read as a normalised value. */
    void setValueFromText (const juce::String& text, bool notify) override;

private:
    NoteParameter (const NoteParameter& other, int newIndex, const juce::String& newName);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoteParameter)
};
