/*
 * Checks how a ParameterManager applies a preset to its parameters and stores their values back
 * into one. A small XML definition supplies six parameters, and a manager that locks one of them
 * records every change in order. Index ranges decide which parameters take part, while locks
 * matter only when a preset is applied outside of a state change.
 */
#include <gtest/gtest.h>

#include "core/parameters/ParameterManager.h"
#include "core/parameters/Preset.h"
#include "core/parameters/PresetDescription.h"

namespace
{
// Each default is 10 plus the index, so a value after a reset shows which parameter it belongs to.
const char* const definition = R"(<PluginParameters application="Test">
  <param index="0" name="P0" type="int" min="0" max="99" value="10"/>
  <param index="1" name="P1" type="int" min="0" max="99" value="11"/>
  <param index="2" name="P2" type="int" min="0" max="99" value="12"/>
  <param index="3" name="P3" type="int" min="0" max="99" value="13"/>
  <param index="4" name="P4" type="int" min="0" max="99" value="14"/>
  <param index="5" name="Outside" type="int" min="0" max="99" value="15"/>
</PluginParameters>)";

/** Locks parameter 2 and records the order in which parameters change. */
struct LockingManager : public ParameterManager
{
    LockingManager() : ParameterManager (definition, (int) std::strlen (definition))
    {
        initialise();
        addListenerToAll (this);
    }

    // Undoes the registration made in the constructor, while this object can still receive calls.
    ~LockingManager() override { removeListenerFromAll (this); }

    bool isLocked (int index) const override { return index == 2; }
    void parameterChanged (Parameter* p) override { changeOrder.add (p->getIndex()); }

    // Writes every parameter directly, the locked one included, then empties the record so that it
    // holds only what the test does next.
    void setAll (int value)
    {
        for (int i = 0; i <= 5; ++i)
            setParameterText (i, juce::String (value));

        changeOrder.clear();
    }

    juce::Array<int> changeOrder;
};

// Builds the preset as XML that refers to parameters by name. The names go in unescaped, so they
// must not contain characters special to XML.
Preset presetOf (std::initializer_list<std::pair<int, int>> values, ParameterManager& manager)
{
    juce::String xml ("<Preset><Parameters>");

    for (const auto& [index, value] : values)
        xml << "<param name=\"" << manager.getParameterName (index) << "\" value=\"" << value << "\"/>";

    return Preset (xml + "</Parameters></Preset>", manager, false, "p");
}
} // namespace

TEST (ParameterManagerPresets, ApplyResetsMissingInAscendingOrderAndKeepsLockedOnes)
{
    LockingManager manager;
    PresetDescription description;
    // The end of a JUCE range is not part of it, so this covers 0 to 4 and leaves out index 5.
    description.ranges.addRange ({ 0, 5 });

    manager.setAll (50);
    manager.applyPreset (presetOf ({ { 3, 33 } }, manager), description, true);
    EXPECT_EQ (manager.getParameterText (3), "33");
    EXPECT_EQ (manager.getParameterText (0), "10");
    EXPECT_EQ (manager.getParameterText (4), "14");
    EXPECT_EQ (manager.getParameterText (2), "50") << "locked";
    EXPECT_EQ (manager.getParameterText (5), "50") << "outside the ranges";
    // The preset's own value comes first, then the missing ones are reset from the lowest index
    // up. Parameter 2 is locked and 5 lies outside, so neither appears.
    EXPECT_EQ (manager.changeOrder, juce::Array<int> ({ 3, 0, 1, 4 }));

    manager.setAll (50);
    manager.applyPreset (presetOf ({ { 3, 33 }, { 5, 55 } }, manager), description, false);
    EXPECT_EQ (manager.getParameterText (0), "50") << "without reset the others stay";
    EXPECT_EQ (manager.getParameterText (5), "50") << "values outside the ranges are not applied";

    // Must enclose the call: locks count again as soon as the flag is back to false.
    manager.setApplyingState (true);
    manager.applyPreset (presetOf ({ { 2, 22 } }, manager), description, true);
    manager.setApplyingState (false);
    EXPECT_EQ (manager.getParameterText (2), "22") << "locks are ignored while a state is applied";
}

TEST (ParameterManagerPresets, StoreCapturesTheRangesInIndexOrder)
{
    LockingManager manager;
    juce::SparseSet<int> ranges;
    // Added in reverse order, to show that the result follows the index and not the order of
    // adding. They cover 3, 4, 0 and 1.
    ranges.addRange ({ 3, 5 });
    ranges.addRange ({ 0, 2 });

    // Starts with a value for parameter 5, which storing must remove because it lies outside the
    // ranges.
    Preset preset = presetOf ({ { 5, 1 } }, manager);
    manager.storePresetValues (preset, ranges);

    juce::StringArray stored;

    for (const auto& record : preset.getValues())
        stored.add (juce::String (record.index) + "=" + record.valueText);

    // Parameter 2 is absent because no range covers it, not because it is locked.
    EXPECT_EQ (stored.joinIntoString (","), "0=10,1=11,3=13,4=14");
    EXPECT_FALSE (preset.getIndices().contains (5));
}
