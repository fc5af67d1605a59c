/*
 * Owns the plug-in's parameters and serves lookups, value changes, presets, linked pairs and typed
 * text. The constructor adds a fixed common set, then initialise() reads the XML definition and
 * records the resulting values as defaults. Because addParameter() refuses an index or name
 * already taken, whatever was added first wins. Two hash maps point into the owning array; lookups
 * take the lock for reading and insertion takes it for writing. Setting a value also needs just
 * the read lock, since it changes a parameter and not the table.
 */
#include "core/parameters/ParameterManager.h"

#include "core/SharedXmlDocuments.h"
#include "core/parameters/AnswerParameter.h"
#include "core/parameters/BoolParameter.h"
#include "core/parameters/CommonFloatParameters.h"
#include "core/parameters/EnumParameter.h"
#include "core/parameters/LogicParameter.h"
#include "core/parameters/NoteParameter.h"
#include "core/parameters/Preset.h"
#include "core/parameters/PresetDescription.h"
#include "core/parameters/StateParameter.h"
#include "core/parameters/StringParameter.h"
#include "core/parameters/ValueTexts.h"

namespace
{
constexpr int hashSlots = 101;
constexpr int lookupSlots = 10000;

/** Display-format keywords of the definition document; a keyword's code is its position plus 1. */
constexpr const char* formatKeywords[] = {
    "integer",         "decimal_nosign.1",    "decimal_nosign.2",    "decimal_nosign.3",    "decimal_nosign.4",
    "decimal",         "decimal.1",           "decimal.2",           "decimal.3",           "decimal.4",
    "decimal.1-inf",   "decimalKilo.1",       "decimalKilo.2",       "decimalOrKilo",       "decimalOrKilo.1",
    "decimalOrKilo.2", "significantPlaces.2", "significantPlaces.3", "significantPlaces.4", "crossfade",
    "panning",         "nanosMillis",         "nanosMillisShort"
};

/** Decimals of a range text by display format, for codes 0 to 21; other codes use 2. */
constexpr int rangeDecimals[] = { 2, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 1, 1, 2, 0, 1, 2, 1, 2, 3, 0, 0 };

// These codes must follow formatKeywords: "crossfade" stands at position 19, so its code is 20.
// Moving a keyword also means adjusting rangeDecimals and the cases in
// Parameter::formatValueText().
constexpr int crossfadeFormat = 20;
constexpr int panningFormat = 21;
constexpr int nanosMillisFormat = 22;
constexpr int nanosMillisShortFormat = 23;

const juce::String secondsRangeUnit ("ms");

bool hasTimeFormat (const Parameter& p)
{
    return p.getDisplayFormat() == nanosMillisFormat || p.getDisplayFormat() == nanosMillisShortFormat;
}

bool isPlainIntParameter (const Parameter* p)
{
    // A NoteParameter is an IntParameter too, but its text is a note name, so it must not be
    // handled as a number. Null fails the first cast and gives false. Callers rely on this test
    // before their static_cast to IntParameter.
    return dynamic_cast<const IntParameter*> (p) != nullptr && dynamic_cast<const EnumParameter*> (p) == nullptr &&
           dynamic_cast<const NoteParameter*> (p) == nullptr;
}

bool containsDigit (const juce::String& text)
{
    return text.containsAnyOf ("0123456789");
}

juce::String withoutTrailingZeros (const juce::String& text)
{
    // Zeros go first, then a point left bare: "2.500" gives "2.5" and "2.000" gives "2". The text
    // needs a decimal point, as "100" would shrink to "1".
    return text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
}

juce::String rangeUnitOf (const Parameter& p)
{
    const auto unit = p.getUnit().trim();

    // With the panning format the unit carries the labels of the two sides, which make no sense
    // behind a range.
    if (p.getDisplayFormat() == panningFormat)
        return {};

    if (p.getDisplayFormat() == crossfadeFormat)
    {
        // A crossfade unit may name both ends in brackets. Only the second one is kept, since the
        // range describes that side: "% (dry/wet)" becomes "% wet". Without a matching pair of
        // brackets or a slash, the whole unit is used.
        const auto open = unit.indexOfChar ('(');
        const auto close = unit.lastIndexOfChar (')');

        if (open >= 0 && close > open)
        {
            const auto inner = unit.substring (open + 1, close);

            if (inner.containsChar ('/'))
                return (unit.substring (0, open).trim() + " " + inner.fromLastOccurrenceOf ("/", false, false).trim())
                    .trim();
        }
    }

    return unit;
}

/** Narrows a double to float; beyond the float range gives an infinity rather than undefined behaviour. */
float readFloatAttribute (const juce::XmlElement& element, const char* attribute, const char* defaultText)
{
    return readFloatText (element.getStringAttribute (attribute, defaultText));
}
} // namespace

//==============================================================================
ParameterManager::ParameterManager (const char* text, int sizeInBytes)
    : indexMap (hashSlots), nameMap (hashSlots), startupDefaults (hashSlots), defaultTexts (hashSlots),
      definitionText (text), definitionSize (sizeInBytes)
{
    // The two lookup maps get their slots before the first parameter goes in, so chains stay short
    // and there is nothing to move.
    indexMap.remapTable (lookupSlots);
    nameMap.remapTable (lookupSlots);
    addCommonParameters();
}

ParameterManager::~ParameterManager() = default;

void ParameterManager::addCommonParameters()
{
    addGroup ("Common parameters", { presetNameIndex, presetSaveIndex + 1 });

    addParameter (std::make_unique<StringParameter> (presetNameIndex, "Preset Name", "---"));

    const char* const buttonNames[] = { "Settings",      "About",       "Preset Previous", "Preset Next",
                                        "Preset Browse", "Preset Init", "Preset Reload",   "Preset Save" };

    // The names take consecutive indices from settingsIndex on, so their order has to match the
    // index constants.
    for (int i = 0; i < (int) std::size (buttonNames); ++i)
        addParameter (std::make_unique<BoolParameter> (settingsIndex + i, buttonNames[i], false));
}

void ParameterManager::addSampleParameters()
{
    addGroup ("Sample Browser", { samplePreviewIndex, samplePreviewVolumeIndex + 1 });
    addParameter (std::make_unique<StateParameter> (samplePreviewIndex, "Sample Preview", "on"));
    addParameter (std::make_unique<StateParameter> (sampleAutoLoadIndex, "Sample Auto Load", "on"));
    addParameter (
        std::make_unique<FloatParameter> (samplePreviewVolumeIndex, "Sample Preview Volume", 0.0f, 125.0f, 100.0f));
}

void ParameterManager::addGroup (const juce::String& name, juce::Range<int> indices)
{
    groups.add ({ name, indices });
    // Kept sorted by first index. Groups with the same start stay in the order they were added,
    // which decides which of them findGroupOf() meets first.
    std::stable_sort (groups.begin(), groups.end(),
                      [] (const ParameterGroup& a, const ParameterGroup& b)
                      { return a.indices.getStart() < b.indices.getStart(); });
}

void ParameterManager::initialise()
{
    // The defaults are taken after loading, so a value changed in onParametersLoaded() counts as
    // the default.
    loadParameterXml (definitionText, definitionSize);
    storeDefaultValues();
}

void ParameterManager::storeDefaultValues()
{
    // Kept as text, the form in which applyPreset() puts a default back through
    // setParameterText().
    for (auto* p : parameters)
        defaultTexts.set (p->getIndex(), p->getValueText());
}

void ParameterManager::storeStartupDefaults()
{
    for (auto* p : parameters)
        startupDefaults.set (p->getIndex(), p->getNormalisedValue());
}

bool ParameterManager::addParameter (std::unique_ptr<Parameter> parameter)
{
    if (parameter == nullptr)
        return false;

    // The duplicate checks and the insertion share one write lock; with separate locks, two
    // threads could both pass the checks with the same index.
    const juce::ScopedWriteLock writeLock (lock);

    if (parameters.contains (parameter.get()))
    {
        // Already owned by the table: giving up this second owner keeps it alive.
        parameter.release();
        return false;
    }

    // Index and name must both be new. A refused parameter still belongs to the local pointer and
    // is deleted on return.
    if (indexMap[parameter->getIndex()] != nullptr || nameMap[parameter->getName()] != nullptr)
        return false;

    // From here on the parameter is reached through p, because the moved-from pointer is empty.
    auto* p = parameters.add (std::move (parameter));
    indexMap.set (p->getIndex(), p);
    nameMap.set (p->getName(), p);
    return true;
}

//==============================================================================
Parameter* ParameterManager::getParameter (int index) const
{
    const juce::ScopedReadLock readLock (lock);
    // HashMap gives a default value for a missing key, so an unknown index yields null.
    return indexMap[index];
}

Parameter* ParameterManager::getParameterByName (const juce::String& name) const
{
    const juce::ScopedReadLock readLock (lock);
    return nameMap[name];
}

int ParameterManager::getIndexByName (const juce::String& name) const
{
    const auto* p = getParameterByName (name);
    // Gives -1 for an unknown name.
    return p != nullptr ? p->getIndex() : -1;
}

juce::String ParameterManager::getParameterName (int index) const
{
    const auto* p = getParameter (index);
    return p != nullptr ? p->getName() : juce::String();
}

juce::String ParameterManager::getParameterText (int index) const
{
    const auto* p = getParameter (index);
    return p != nullptr ? p->getValueText() : juce::String();
}

bool ParameterManager::getParameterBool (int index) const
{
    const auto* p = getParameter (index);
    return p != nullptr && p->getBoolValue();
}

int ParameterManager::getNumParameters() const
{
    const juce::ScopedReadLock readLock (lock);
    return parameters.size();
}

int ParameterManager::findGroupOf (int index) const
{
    // Returns a position in the sorted list, not an index of a parameter. An index that lies in a
    // gap of a group's range still counts as inside.
    for (int i = 0; i < groups.size(); ++i)
        if (groups.getReference (i).indices.contains (index))
            return i;

    return -1;
}

//==============================================================================
void ParameterManager::setParameterText (int index, const juce::String& text)
{
    // Synchronous listeners run inside the setter while this lock is held. They may still look up
    // parameters, as the same thread can take the read lock again.
    const juce::ScopedReadLock readLock (lock);

    if (auto* p = indexMap[index])
        p->setValueFromText (text, true);
}

void ParameterManager::setParameterBool (int index, bool value)
{
    const juce::ScopedReadLock readLock (lock);

    if (auto* p = indexMap[index])
        p->setBoolValue (value, true);
}

void ParameterManager::toggleParameter (int index)
{
    const juce::ScopedReadLock readLock (lock);

    if (auto* p = indexMap[index])
        p->setBoolValue (! p->getBoolValue(), true);
}

//==============================================================================
void ParameterManager::addListenerToAll (Parameter::Listener* listener)
{
    const juce::ScopedReadLock readLock (lock);

    for (auto* p : parameters)
        p->addListener (listener);
}

void ParameterManager::removeListenerFromAll (Parameter::Listener* listener)
{
    const juce::ScopedReadLock readLock (lock);

    for (auto* p : parameters)
        p->removeListener (listener);
}

void ParameterManager::addAsyncListenerToAll (Parameter::Listener* listener)
{
    const juce::ScopedReadLock readLock (lock);

    for (auto* p : parameters)
        p->addAsyncListener (listener);
}

void ParameterManager::removeAsyncListenerFromAll (Parameter::Listener* listener)
{
    const juce::ScopedReadLock readLock (lock);

    for (auto* p : parameters)
        p->removeAsyncListener (listener);
}

void ParameterManager::addListenerToRanges (const juce::SparseSet<int>& ranges, Parameter::Listener* listener,
                                            bool synchronous)
{
    // Listeners are added after the read lock has been released, on a list of pointers collected
    // beforehand.
    for (auto* p : getParametersInRanges (ranges))
    {
        if (synchronous)
            p->addListener (listener);
        else
            p->addAsyncListener (listener);
    }
}

void ParameterManager::forEachParameterInRanges (const juce::SparseSet<int>& ranges,
                                                 const std::function<void (Parameter*)>& function)
{
    // The function is called in index order and without the lock, so it may use the manager
    // freely, even to add a parameter; such an addition isn't visited in this pass.
    for (auto* p : getParametersInRanges (ranges))
        function (p);
}

void ParameterManager::storePresetValues (Preset& preset, const juce::SparseSet<int>& ranges)
{
    // Emptied first, so values stored earlier for other ranges don't remain.
    preset.clear();
    forEachParameterInRanges (ranges, [&preset] (Parameter* p) { preset.addParameterValue (p); });
    preset.sortValues();
}

void ParameterManager::applyPreset (const Preset& preset, const PresetDescription& description, bool resetMissing)
{
    // A record is used only if its index lies in the slot's ranges and isn't locked. An index
    // without a parameter does no harm, as setParameterText() ignores it.
    for (const auto& record : preset.getValues())
        if (description.ranges.contains (record.index) && ! isParameterLocked (record.index))
            setParameterText (record.index, record.valueText);

    if (! resetMissing)
        return;

    // Only parameters of the slot's own ranges go back to their defaults: indices the preset
    // carries outside them belong to other slots and are left alone.
    for (auto* p : getParametersInRanges (description.ranges))
    {
        const auto index = p->getIndex();

        // With ranges covering 10 to 12 and a preset holding 10 and 11, only 12 returns to its
        // default, and a lock on 12 prevents even that.
        if (! preset.getIndices().contains (index) && ! isParameterLocked (index))
            setParameterText (index, getDefaultText (index));
    }
}

juce::Array<Parameter*> ParameterManager::getParametersInRanges (const juce::SparseSet<int>& ranges) const
{
    juce::Array<Parameter*> found;

    {
        // The inner block ends the lock before the sort, which needs nothing but the copied
        // pointers.
        const juce::ScopedReadLock readLock (lock);

        for (auto* p : parameters)
            if (ranges.contains (p->getIndex()))
                found.add (p);
    }

    // The ranges are sorted, so index order is also range by range.
    std::sort (found.begin(), found.end(),
               [] (const Parameter* a, const Parameter* b) { return a->getIndex() < b->getIndex(); });
    return found;
}

//==============================================================================
bool ParameterManager::isParameterLocked (int index) const
{
    // While applyingState is set, locks don't count, so a state being applied reaches locked
    // parameters as well.
    return ! applyingState.load() && isLocked (index);
}

void ParameterManager::addLinkedPair (int firstIndex, int secondIndex, std::unique_ptr<LinkCondition> condition)
{
    auto* first = getParameter (firstIndex);
    auto* second = getParameter (secondIndex);

    // An unknown index, or a parameter paired with itself, makes no link, and the condition is
    // deleted with the call.
    if (first == nullptr || second == nullptr || first == second)
        return;

    auto* record = linkRecords.add (std::make_unique<LinkRecord>());
    record->first = first;
    record->second = second;
    record->condition = std::move (condition);
    // Both indices lead to the same record, so the partner is found from either side. Linking an
    // index again replaces its entry in the map, while the older record stays in linkRecords.
    linkMap.set (firstIndex, record);
    linkMap.set (secondIndex, record);
}

Parameter* ParameterManager::getLinkedParameter (int index) const
{
    auto* record = linkMap[index];

    // A record without a condition is linked permanently; otherwise the condition is asked at each
    // lookup, so a link can come and go.
    if (record == nullptr || (record->condition != nullptr && ! record->condition->isLinked()))
        return nullptr;

    return record->first->getIndex() == index ? record->second : record->first;
}

void ParameterManager::syncLinkedParameter (int index)
{
    auto* partner = getLinkedParameter (index);
    const auto* p = getParameter (index);

    // Notifies only when the partner's value really changes. That lets two partners with the same
    // range come to rest when a listener syncs them in both directions.
    if (partner != nullptr && p != nullptr)
        partner->copyValueFrom (*p, true);
}

void ParameterManager::gestureBegan (Parameter* parameter)
{
    // If the partner reports back here, the call returns to the first parameter, whose gesture is
    // already marked active, and beginGesture() stops there. Without that mark the two would call
    // each other endlessly.
    if (auto* partner = getLinkedParameter (parameter->getIndex()))
        partner->beginGesture();
}

void ParameterManager::gestureEnded (Parameter* parameter)
{
    // Ends the same way: the first parameter's mark is already cleared when the call comes back to
    // it.
    if (auto* partner = getLinkedParameter (parameter->getIndex()))
        partner->endGesture();
}

//==============================================================================
bool ParameterManager::isLocked (int) const
{
    return false;
}

bool ParameterManager::isAutomatable (const Parameter* parameter) const
{
    const auto index = parameter != nullptr ? parameter->getIndex() : -1;
    return index != settingsIndex && index != presetSaveIndex;
}

bool ParameterManager::isValueEditable (const Parameter* parameter) const
{
    if (parameter == nullptr)
        return false;

    const auto index = parameter->getIndex();

    if (index == presetPreviousIndex || index == presetNextIndex || index == presetSaveIndex)
        return false;

    // The casts match derived kinds as well, so a LogicParameter counts as a BoolParameter and
    // can't be edited as text.
    return dynamic_cast<const EnumParameter*> (parameter) == nullptr &&
           dynamic_cast<const BoolParameter*> (parameter) == nullptr;
}

bool ParameterManager::isFloatParameter (const Parameter* parameter) const
{
    return dynamic_cast<const FloatParameter*> (parameter) != nullptr;
}

std::unique_ptr<Parameter> ParameterManager::createFloatParameter (int index, const juce::String& name,
                                                                   const juce::String& subtype, float minimum,
                                                                   float maximum, float value)
{
    using namespace CommonFloatParameters;

    // This subtype has a fixed range of -320 to 12; the minimum and maximum passed in are not
    // used.
    if (subtype == "OutputVolume")
        return std::make_unique<OutputVolume> (index, name, -320.0f, 12.0f, value);

    if (subtype == "AttDec1To500")
        return std::make_unique<AttDec1To500> (index, name, minimum, maximum, value);

    if (subtype == "AttDec1To1000")
        return std::make_unique<AttDec1To1000> (index, name, minimum, maximum, value);

    if (subtype == "Freq2To22kHz")
        return std::make_unique<Freq2To22kHz> (index, name, minimum, maximum, value);

    // An empty or unknown subtype ends here as a plain float parameter.
    return std::make_unique<FloatParameter> (index, name, minimum, maximum, value);
}

std::unique_ptr<Parameter> ParameterManager::createEnumParameter (int index, const juce::String& name,
                                                                  const juce::String& listText,
                                                                  const juce::String& valueText, const juce::String&)
{
    return std::make_unique<EnumParameter> (index, name, listText, valueText);
}

ValueTextFormatter* ParameterManager::getValueTextFormatter (int)
{
    // Without a formatter, display format 0 falls back to the parameter's own value text followed
    // by its unit.
    return nullptr;
}

//==============================================================================
bool ParameterManager::isUnitSeconds (const Parameter* parameter) const
{
    // The float test has to come first: it turns null away before the parameter is dereferenced
    // for its format.
    if (! isFloatParameter (parameter) || ! hasTimeFormat (*parameter))
        return false;

    const auto unit = parameter->getUnit().trim();
    return unit.equalsIgnoreCase ("s") || unit.equalsIgnoreCase ("sec");
}

bool ParameterManager::acceptsTypedValue (const Parameter* parameter) const
{
    if (parameter == nullptr)
        return false;

    // Time formats change their prefix with the size of the value, so a typed number has a clear
    // meaning only when the unit is seconds, where it is read as milliseconds.
    if (hasTimeFormat (*parameter))
        return isUnitSeconds (parameter);

    return isFloatParameter (parameter) || isPlainIntParameter (parameter);
}

juce::String ParameterManager::getRangeText (const Parameter* parameter) const
{
    juce::String low, high, unit;

    if (const auto* floatParameter = dynamic_cast<const FloatParameter*> (parameter))
    {
        // Bounds kept in seconds are shown in milliseconds, with the same factor of 1000 as in
        // getEditableValueText() and setValueFromTypedText(). The three must agree, or the range
        // shown would not fit the numbers typed.
        if (isUnitSeconds (parameter))
        {
            low = withoutTrailingZeros (roundTripFloatText (floatParameter->getMinimum() * 1000.0f));
            high = withoutTrailingZeros (roundTripFloatText (floatParameter->getMaximum() * 1000.0f));
            unit = secondsRangeUnit;
        }
        else
        {
            const auto format = parameter->getDisplayFormat();
            const auto decimals =
                juce::isPositiveAndBelow (format, (int) std::size (rangeDecimals)) ? rangeDecimals[format] : 2;
            const auto boundText = [decimals] (float bound)
            {
                const auto text = fixedText (bound, decimals);
                // Zeros are cut only behind a point. Display format 14 uses no decimals, and its
                // "100" must not become "1".
                return text.containsChar ('.') ? withoutTrailingZeros (text) : text;
            };

            low = boundText (floatParameter->getMinimum());
            high = boundText (floatParameter->getMaximum());
            unit = rangeUnitOf (*parameter);
        }
    }
    else if (isPlainIntParameter (parameter))
    {
        const auto* intParameter = static_cast<const IntParameter*> (parameter);
        low = juce::String (intParameter->getMinimum());
        high = juce::String (intParameter->getMaximum());
        unit = rangeUnitOf (*parameter);
    }
    else
    {
        // Covers the other kinds and also null, which fails both tests above.
        return {};
    }

    // The separator is written as UTF-8 bytes and has to be wrapped as such, because a plain char
    // literal is expected to be ASCII. Bounds 0 and 10 with the unit dB give "0 ÷ 10 [dB]".
    auto text = low + juce::String (juce::CharPointer_UTF8 (" \xc3\xb7 ")) + high;

    if (unit.isNotEmpty())
        text << " [" << unit << "]";

    return text;
}

juce::String ParameterManager::getEditableValueText (const Parameter* parameter) const
{
    if (parameter == nullptr)
        return {};

    // Gives the number to edit without a unit, precise enough to be typed back unchanged. A value
    // of 0.25 seconds is offered as 250.
    if (isFloatParameter (parameter))
        return roundTripFloatText (parameter->getValue() * (isUnitSeconds (parameter) ? 1000.0f : 1.0f));

    if (isPlainIntParameter (parameter))
        return juce::String (parameter->getIntValue());

    // Other kinds have no plain number to edit, so the display text is used.
    return Parameter::formatValueText (*parameter);
}

juce::String ParameterManager::filterTypedText (const Parameter* parameter, const juce::String& typed) const
{
    juce::String text;

    // A decimal comma is accepted for floats only. Null matches neither kind and returns the typed
    // text, so the dereference at the end is reached only with a parameter.
    if (isFloatParameter (parameter))
        text = typed.replaceCharacter (',', '.').trim();
    else if (isPlainIntParameter (parameter))
        text = typed.trim();
    else
        return typed;

    // Without a digit the value stays as it is.
    return containsDigit (text) ? text : parameter->getPreciseValueText();
}

void ParameterManager::setValueFromTypedText (Parameter* parameter, const juce::String& typed)
{
    if (parameter == nullptr)
        return;

    // Seconds need their own path because the typed number means milliseconds: "250" has to set
    // 0.25. The general path below would take it as 250 seconds.
    if (isUnitSeconds (parameter))
    {
        const auto text = typed.replaceCharacter (',', '.').trim();

        if (containsDigit (text))
            parameter->setValue (readFloatText (text) / 1000.0f, true);

        // Returns even when no digit was typed, which leaves the value as it was.
        return;
    }

    // Text without a digit comes back from the filter as the parameter's current precise text, so
    // setting it keeps the value.
    parameter->setValueFromText (filterTypedText (parameter, typed), true);
}

std::unique_ptr<juce::TextEditor::InputFilter> ParameterManager::createInputFilter (const Parameter*) const
{
    return nullptr;
}

ParameterManager::InputRestriction ParameterManager::getInputRestriction (const Parameter* parameter) const
{
    if (const auto* floatParameter = dynamic_cast<const FloatParameter*> (parameter))
    {
        const auto scale = isUnitSeconds (parameter) ? 1000.0f : 1.0f;
        const auto low = floatParameter->getMinimum() * scale;
        const auto high = floatParameter->getMaximum() * scale;
        // The bound with more digits decides. For -60 to 12 that is 2 digits, which leaves 7
        // decimals; with the sign and the point the limit is 11 characters. From 8 digits up, one
        // decimal remains allowed.
        const auto digits = fixedText (juce::jmax (std::abs (low), std::abs (high)), 0).length();
        const auto decimals = 9 - digits >= 2 ? 9 - digits : 1;
        return { digits + (low < 0.0f ? 1 : 0) + decimals + 1, low < 0.0f ? "-0123456789.," : "0123456789.," };
    }

    if (isPlainIntParameter (parameter))
    {
        const auto* intParameter = static_cast<const IntParameter*> (parameter);
        // Taken in 64 bits, since the absolute value of the lowest int doesn't fit an int. That
        // bound has 10 digits and needs 11 characters with its sign.
        const auto low = (juce::int64) intParameter->getMinimum();
        const auto high = (juce::int64) intParameter->getMaximum();
        const auto digits = juce::String (juce::jmax (std::abs (low), std::abs (high))).length();
        return { digits + (low < 0 ? 1 : 0), low < 0 ? "-0123456789" : "0123456789" };
    }

    return {};
}

//==============================================================================
void ParameterManager::loadParameterXml (const char* text, int sizeInBytes)
{
    // Every instance reads the same definitions: the parsed tree is shared.
    if (const auto root = SharedXmlDocuments::parse (text, sizeInBytes))
        readParameterList (*root);
}

void ParameterManager::readParameterList (const juce::XmlElement& root)
{
    // Read before the root's name is checked, so it is set even when the list itself is refused.
    application = root.getStringAttribute ("application");

    // Element names compare ignoring case.
    if (! root.getTagName().equalsIgnoreCase ("PluginParameters"))
        return;

    for (auto* child : root.getChildIterator())
    {
        if (child->getTagName().equalsIgnoreCase ("group"))
        {
            // The limits start reversed, so the first parameter sets both. If they are still
            // reversed afterwards, the group had no usable parameter.
            auto lowest = std::numeric_limits<int>::max();
            auto highest = std::numeric_limits<int>::min();

            for (auto* element : child->getChildIterator())
            {
                if (! element->getTagName().equalsIgnoreCase ("param"))
                    continue;

                // A duplicate still counts towards the group's range.
                if (auto parameter = makeParameterFromXml (*element))
                {
                    // The index has to be read before the move, which leaves the pointer empty.
                    lowest = juce::jmin (lowest, parameter->getIndex());
                    highest = juce::jmax (highest, parameter->getIndex());
                    addParameter (std::move (parameter));
                }
            }

            // The range end is excluded, so indices 20, 22 and 25 give 20 to 26. Adding 1 to the
            // highest int would overflow, so the end stays there in that case. A group without
            // parameters gets an empty range at the very top and sorts behind the others.
            const auto end = std::numeric_limits<int>::max();
            addGroup (child->getStringAttribute ("name"),
                      lowest <= highest ? juce::Range<int> (lowest, highest == end ? end : highest + 1)
                                        : juce::Range<int> (end, end));
        }
        else if (child->getTagName().equalsIgnoreCase ("param"))
        {
            // A parameter directly under the root adds no group and widens none.
            createParameterFromXml (*child);
        }
    }

    onParametersLoaded();
}

Parameter* ParameterManager::createParameterFromXml (const juce::XmlElement& element)
{
    auto parameter = makeParameterFromXml (element);

    if (parameter == nullptr)
        return nullptr;

    // Taken before the move and returned only if the table accepted the parameter; after a refusal
    // the object has been deleted.
    auto* p = parameter.get();
    return addParameter (std::move (parameter)) ? p : nullptr;
}

std::unique_ptr<Parameter> ParameterManager::makeParameterFromXml (const juce::XmlElement& element)
{
    const auto index = element.getIntAttribute ("index", -1);
    const auto name = element.getStringAttribute ("name");

    // -1 stands for a missing index, so an element that states -1 is skipped as well.
    if (index == -1 || name.isEmpty())
        return {};

    const auto value = element.getStringAttribute ("value");
    const auto type = element.getStringAttribute ("type", "float");
    std::unique_ptr<Parameter> parameter;

    if (type == "float")
    {
        // Without bounds in the element, the range is 0 to 1.
        parameter = createFloatParameter (index, name, element.getStringAttribute ("subtype"),
                                          readFloatAttribute (element, "min", "0"),
                                          readFloatAttribute (element, "max", "1"), readFloatText (value));
    }
    else if (type == "int")
    {
        // "random" takes the low 32 bits of the millisecond clock. Seen as an int this can be
        // negative, and the IntParameter constructor brings it into the range.
        const auto initial = value.equalsIgnoreCase ("random")
                                 ? static_cast<int> (static_cast<juce::uint32> (juce::Time::currentTimeMillis()))
                                 : value.getIntValue();
        parameter = std::make_unique<IntParameter> (
            index, name, element.getIntAttribute ("min", std::numeric_limits<int>::min()),
            element.getIntAttribute ("max", std::numeric_limits<int>::max()), initial);
    }
    else if (type == "string")
    {
        parameter = std::make_unique<StringParameter> (index, name, value);
    }
    else if (type == "bool")
    {
        parameter = std::make_unique<BoolParameter> (index, name, value);
    }
    else if (type == "state")
    {
        parameter = std::make_unique<StateParameter> (index, name, value);
    }
    else if (type == "logic")
    {
        parameter = std::make_unique<LogicParameter> (index, name, value);
    }
    else if (type == "answer")
    {
        parameter = std::make_unique<AnswerParameter> (index, name, value);
    }
    else if (type == "enum")
    {
        parameter = createEnumParameter (index, name, element.getStringAttribute ("enum"), value,
                                         element.getStringAttribute ("subtype"));
    }
    else if (type == "note")
    {
        parameter = std::make_unique<NoteParameter> (index, name, value);
    }

    // An unknown type creates nothing, and the element is passed over without stopping the rest of
    // the list.
    if (parameter == nullptr)
        return {};

    // Missing flags read as false and a missing unit as empty text.
    parameter->setAuto (element.getBoolAttribute ("auto"));
    parameter->setMeta (element.getBoolAttribute ("meta"));
    parameter->setAffectsLatency (element.getBoolAttribute ("affectLatency"));
    parameter->setUnit (element.getStringAttribute ("unit"));

    if (element.hasAttribute ("format"))
    {
        // The keyword must match exactly, including its case. An unknown one leaves the code at 0,
        // the same as having no format attribute.
        const auto keyword = element.getStringAttribute ("format");

        for (int i = 0; i < (int) std::size (formatKeywords); ++i)
            if (keyword == formatKeywords[i])
                parameter->setDisplayFormat (i + 1);
    }

    // Looked up by index and held as a plain pointer, so the formatter has to stay alive as long
    // as this parameter's text may be formatted.
    parameter->setValueTextFormatter (getValueTextFormatter (index));
    return parameter;
}
