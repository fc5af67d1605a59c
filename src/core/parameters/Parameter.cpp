/*
 * Passes value changes and gestures on to listeners and turns a value into the text people see.
 * Synchronous listeners are called at once; for the asynchronous ones a pending flag is left,
 * which handleAsyncUpdate() collects on the message thread. Formatting is separate from this:
 * formatValueText() picks a helper by the display-format code and only reads the parameter.
 */
#include "core/parameters/Parameter.h"

#include "core/parameters/ValueTextFormatter.h"
#include "core/parameters/ValueTexts.h"

//==============================================================================
void Parameter::ListenerArray::add (Listener* listener)
{
    if (listener == nullptr || listeners.contains (listener))
        return;

    // Closing the holes shifts the entries behind them, so it has to wait until no walk is
    // running.
    if (numActiveWalks.load() == 0)
        listeners.removeAllInstancesOf (nullptr);

    listeners.add (listener);
    ++numListeners;
}

void Parameter::ListenerArray::remove (Listener* listener)
{
    // Null must not be looked up: it would match a hole and lower the count for a listener that
    // isn't there.
    const auto position = listener != nullptr ? listeners.indexOf (listener) : -1;

    if (position < 0)
        return;

    // A running walk relies on the positions below it staying put.
    if (numActiveWalks.load() > 0)
        listeners.setUnchecked (position, nullptr);
    else
        listeners.remove (position);

    // The count leaves out holes, so isEmpty() can be true while nulls remain in the array.
    --numListeners;
}

void Parameter::ListenerArray::clear()
{
    listeners.clear();
    numListeners = 0;
}

//==============================================================================
Parameter::Parameter (int index, const juce::String& name) : parameterName (name), parameterIndex (index) {}

Parameter::Parameter (const Parameter& other, int newIndex, const juce::String& newName)
    : parameterName (newName), unitLabel (other.unitLabel), valueTextFormatter (other.valueTextFormatter),
      parameterIndex (newIndex), autoFlag (other.autoFlag), metaFlag (other.metaFlag),
      affectLatencyFlag (other.affectLatencyFlag), displayFormat (other.displayFormat)
{
}

Parameter::~Parameter()
{
    // AsyncUpdater expects no update to be pending when it is destroyed, so this comes before the
    // lists are emptied.
    cancelPendingUpdate();
    asyncListeners.clear();
    listeners.clear();
}

//==============================================================================
void Parameter::addListener (Listener* listener)
{
    listeners.add (listener);
}

void Parameter::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

void Parameter::addAsyncListener (Listener* listener)
{
    asyncListeners.add (listener);
}

void Parameter::removeAsyncListener (Listener* listener)
{
    asyncListeners.remove (listener);
}

//==============================================================================
void Parameter::notifyValueChanged()
{
    listeners.call ([this] (Listener& l) { l.parameterChanged (this); });

    if (! asyncListeners.isEmpty())
    {
        // Set before the trigger; otherwise the update could run first, find 0 and deliver
        // nothing.
        valueChangePending = 1;
        triggerAsyncUpdate();
    }
}

void Parameter::beginGesture()
{
    // The exchange lets one of several simultaneous callers through, so one gesture is announced
    // once.
    if (gestureActive.exchange (1) != 0)
        return;

    listeners.call ([this] (Listener& l) { l.gestureBegan (this); });
    gestureBeginPending = 1;
    triggerAsyncUpdate();
}

void Parameter::endGesture()
{
    if (gestureActive.exchange (0) != 1)
        return;

    listeners.call ([this] (Listener& l) { l.gestureEnded (this); });
    gestureEndPending = 1;
    triggerAsyncUpdate();
}

void Parameter::handleAsyncUpdate()
{
    // The flag is cleared before the calls, so a change made by a listener during them raises it
    // again and gets its own delivery.
    if (valueChangePending.exchange (0) == 1)
        asyncListeners.call ([this] (Listener& l) { l.parameterChanged (this); });

    if (gestureBeginPending.exchange (0) == 1)
        asyncListeners.call ([this] (Listener& l) { l.gestureBegan (this); });

    if (gestureEndPending.exchange (0) == 1)
        asyncListeners.call ([this] (Listener& l) { l.gestureEnded (this); });
}

//==============================================================================
namespace
{
juce::String signedText (float value, const juce::String& text, const juce::String& unit)
{
    // Zero loses its decimals and sign, whatever text holds; negative zero compares equal and ends
    // here too.
    if (value == 0.0f)
        return "0" + unit;

    // NaN shows like a negative value: no sign added.
    return (value > 0.0f ? "+" : "") + text + unit;
}

/** Tenths and hundredths of thousands, in single precision as the kilo formats expect. */
float kiloValue (int value)
{
    // The integer division drops the last digit before scaling: 1239 gives 123, then 1.23.
    return (float) (value / 10) * 0.01f;
}

bool hasNoFractionalPart (float x)
{
    return x == std::trunc (x);
}

juce::String kiloText (int value, int decimals, const juce::String& suffix)
{
    const auto x = kiloValue (value);
    return (hasNoFractionalPart (x) ? generalText (x) : fixedText (x, decimals)) + suffix;
}

juce::String significantPlacesText (float value, int places)
{
    const auto s = fixedText (value, places);
    const auto point = s.indexOfChar ('.');

    // The position of the point is the number of characters before it, a minus sign included.
    // Digits are cut, not rounded: with 3 places, 1234.5 has its point at 4 and gives "1.23k", and
    // 12345 gives "12.3k".
    if (point <= 1)
        return s.substring (0, places + 1);

    if (point == 2)
        return s.substring (0, places == 2 ? 2 : places + 1);

    if (point == 3)
        return s.substring (0, places == 4 ? 5 : 3);

    if (point == 4)
    {
        if (places == 4)
            return s.substring (0, 4);

        return s.substring (0, 1) + "." + s.substring (1, places) + "k";
    }

    if (point == 5)
        return s.substring (0, 2) + "." + s.substring (2, places == 4 ? 4 : 3) + "k";

    // From a hundred thousand up: whole thousands.
    return s.substring (0, point - 3) + "k";
}

juce::String panningText (float normalised, const juce::String& unit)
{
    // The unit holds both side labels, split at the semicolon. With "L;R" and a position of 0.25,
    // the left side stays at 100 and the right reaches 50: "L 100% / 50% R".
    const auto separator = unit.indexOfChar (';');
    const auto left = separator < 0 ? unit : unit.substring (0, separator);
    const auto right = separator < 0 ? juce::String() : unit.substring (separator + 1);
    const auto a = (int) (juce::jmin (1.0f, 2.0f - 2.0f * normalised) * 100.0f);
    const auto b = (int) (juce::jmin (1.0f, 2.0f * normalised) * 100.0f);
    return left + " " + juce::String (a) + "% / " + juce::String (b) + "% " + right;
}

juce::String timeText (float seconds, const juce::String& unit, bool shortPrefixes)
{
    // Counts tenths of a nanosecond, so the limits below are 1 microsecond, 1 millisecond and 1
    // second. 0.0025 seconds gives 2.5e7, falls in the milli branch and becomes 2.5.
    const auto x = (double) seconds * 1.0e10;
    double y;
    juce::String prefix;

    if (x < 1.0e4)
    {
        y = x * 0.1;
        prefix = shortPrefixes ? " n" : " nano ";
    }
    else if (x < 1.0e7)
    {
        y = x * 0.0001;
        prefix = shortPrefixes ? juce::String (" ") + juce::String::charToString ((juce::juce_wchar) 0xb5)
                               : juce::String (" micro ");
    }
    else if (x < 1.0e10)
    {
        y = x * 0.0000001;
        prefix = shortPrefixes ? " m" : " milli ";
    }
    else
    {
        // Plain seconds, also from a thousand seconds up.
        y = x * 0.0000000001;
        prefix = " ";
    }

    // Keeps about three digits: whole numbers above 100, one decimal above 10, otherwise two.
    const auto number = y > 100.0 ? juce::String (truncateToInt (y)) : fixedText (y, y > 10.0 ? 1 : 2);
    return number + prefix + unit;
}
} // namespace

juce::String Parameter::formatValueText (const Parameter& p)
{
    const auto& u = p.getUnit();
    const auto format = p.getDisplayFormat();

    switch (format)
    {
        case 0:
            if (auto* formatter = p.getValueTextFormatter())
                return formatter->getValueText (p);

            return p.getValueText() + u;

        case 1:
            return juce::String (p.getIntValue()) + u;

        // The decimals follow from the code: 2 gives one and 5 gives four. The signed codes 7 to
        // 10 subtract 6 instead, for the same one to four.
        case 2:
        case 3:
        case 4:
        case 5:
            return fixedText (p.getValue(), format - 1) + u;

        case 6:
            return signedText (p.getValue(), juce::String (p.getIntValue()), u);

        case 7:
        case 8:
        case 9:
        case 10:
            return signedText (p.getValue(), fixedText (p.getValue(), format - 6), u);

        case 11:
        {
            // Tests the position in the range, not the value, so the bottom end reads as minus
            // infinity whatever its number.
            if (p.getNormalisedValue() < 1.0e-8f)
                return "-inf.";

            // Truncated to tenths rather than rounded.
            const auto x = (float) truncateToInt (p.getValue() * 10.0f) * 0.1f;
            // The sign comes from the cut value: -0.04 is cut to 0 and shows as "0", without a
            // minus.
            return signedText (x, fixedText (x, 1), u);
        }

        case 12:
        case 13:
            return kiloText (p.getIntValue(), format - 11, u);

        case 14:
        {
            const auto v = p.getValue();

            if (v >= 1000.0f)
                return generalText ((double) v * 0.001) + "k" + u;

            return juce::String (truncateToInt (v)) + u;
        }

        case 15:
        case 16:
        {
            const auto i = p.getIntValue();

            if (i < 1000)
                return juce::String (i) + u;

            return kiloText (i, format - 14, "k" + u);
        }

        case 17:
        case 18:
        case 19:
            return significantPlacesText (p.getValue(), format - 15) + u;

        case 20:
        {
            // Only one side is computed and the other is its rest, so both add up to 100: 0.333
            // gives "67/33".
            const auto percent = truncateToInt (p.getNormalisedValue() * 100.0f);
            return juce::String (100 - percent) + "/" + juce::String (percent) + u;
        }

        case 21:
            return panningText (p.getNormalisedValue(), u);

        case 22:
        case 23:
            return timeText (p.getValue(), u, format == 23);

        default:
            return {};
    }
}
