/*
 * Lets an integer parameter be read and set by item names. The list text is cut into items, the
 * integer range is fitted to their count, and the stored integer is then a position in the list.
 * Text that names no item falls back to the numeric path of IntParameter.
 */
#include "core/parameters/EnumParameter.h"

#include "core/parameters/ValueTexts.h"

EnumParameter::EnumParameter (int index, const juce::String& name, const juce::String& listText,
                              const juce::String& valueText)
    : IntParameter (index, name, 0, 1, 0)
{
    // The items must come first, since the value text is looked up among them and the position is
    // limited to their range.
    setItems (listText);
    setValueFromText (valueText, true);
}

EnumParameter::EnumParameter (const EnumParameter& other, int newIndex, const juce::String& newName)
    : IntParameter (other, newIndex, newName), items (other.items), itemListText (other.itemListText)
{
}

std::unique_ptr<Parameter> EnumParameter::clone (int newIndex, const juce::String& newName) const
{
    return std::unique_ptr<Parameter> (new EnumParameter (*this, newIndex, newName));
}

void EnumParameter::setItems (const juce::String& listText)
{
    if (listText == itemListText)
        return;

    itemListText = listText;
    items.clear();

    if (listText.isNotEmpty())
    {
        // A closing separator adds an empty last item: "Sine; Saw;" gives "Sine", "Saw" and "".
        for (auto rest = listText;;)
        {
            const auto separator = rest.indexOfChar (';');
            auto item = separator < 0 ? rest : rest.substring (0, separator);

            if (item.startsWithChar (' ') || item.endsWithChar (' '))
                item = item.trim();

            items.add (item);

            if (separator < 0)
                break;

            rest = rest.substring (separator + 1);
        }
    }

    setMinimum (0);
    // If a shorter list leaves the value past its end, setMaximum() moves it to the last item and
    // notifies.
    setMaximum (items.size() - 1);
}

juce::String EnumParameter::getValueText() const
{
    return items[getIntValue()];
}

void EnumParameter::setValueFromText (const juce::String& text, bool notify)
{
    // Names go before numbers, so an item called "1" is selected by name. Among equal names the
    // first one wins.
    const auto position = items.indexOf (text);

    if (position >= 0)
        setIntValue (position, notify);
    else
        setNormalisedValue (readFloatText (text), notify);
}
