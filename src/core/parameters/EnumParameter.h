#pragma once

#include "core/parameters/IntParameter.h"

/** An integer parameter whose values are the positions of named items; its value text is the
    item's name. */
class EnumParameter : public IntParameter
{
public:
    /** listText holds the items separated by ";"; valueText picks the initial item. */
    EnumParameter (int index, const juce::String& name, const juce::String& listText, const juce::String& valueText);

    const juce::StringArray& getItems() const noexcept { return items; }

    /** Replaces the items from a ";"-separated list (empty pieces count as items) and fits the
        range to them. Message thread, before other threads use the parameter. */
    void setItems (const juce::String& listText);

    //==============================================================================
    std::unique_ptr<Parameter> clone (int newIndex, const juce::String& newName) const override;
    juce::String getValueText() const override;

    /** An item's exact name selects it; any other text is read as a normalised value. */
    void setValueFromText (const juce::String& text, bool notify) override;

private:
    juce::StringArray items;
    juce::String itemListText;

    EnumParameter (const EnumParameter& other, int newIndex, const juce::String& newName);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnumParameter)
};
