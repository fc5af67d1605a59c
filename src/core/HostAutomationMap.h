#pragma once

#include <juce_data_structures/juce_data_structures.h>

class BasePlugin;

/** The host-automation map: which parameter sits on which of a plug-in's host slots. It is a "HostAutomationMap"
    tree named after its product ("name", with the product's version in "ver") holding one "Slot" per mapped slot,
    in slot order: "index" is the slot counted from 1, "param" the parameter's name. The state document carries it
    as an element; template files hold it as XML text.

    Reads and fills the slots only through the plug-in's host-slot operations. Message thread as a rule.
*/
class HostAutomationMap
{
public:
    /** The map of the plug-in's mapped slots. */
    static juce::ValueTree create (const BasePlugin& plugin);

    /** Whether the tree is a map (exact type) of the named product (ignoring letter case); "ver" plays no part. */
    static bool isMapOf (const juce::ValueTree& map, const juce::String& productName);

    /** Empties every host slot, then places each "Slot" of the map in order. A slot naming no parameter stays
        empty, as does one the plug-in refuses (no auto flag, parameter or slot already taken, slot outside the
        active ones). False, changing nothing, for a tree that is not a map of the plug-in's product. */
    static bool read (BasePlugin& plugin, const juce::ValueTree& map);

    //==============================================================================
    /** Writes the map as XML text with "\r\n" line ends, replacing the file whole or not at all. */
    [[nodiscard]] static bool save (const juce::ValueTree& map, const juce::File& file, juce::String& error);

    /** Reads a template file of the named product into map; false, leaving map as it was, with one sentence
        naming the file when it is unreadable, damaged or not such a map. */
    [[nodiscard]] static bool load (const juce::File& file, const juce::String& productName, juce::ValueTree& map,
                                    juce::String& error);

    static inline const juce::Identifier mapType { "HostAutomationMap" }, slotType { "Slot" }, nameProperty { "name" },
        versionProperty { "ver" }, indexProperty { "index" }, parameterProperty { "param" };
};
