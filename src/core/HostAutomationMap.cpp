/*
 * Turns a plug-in's host slot assignments into a tree and back, and moves such trees to and from
 * files. create and read work on a live plug-in; save and load handle the tree alone, so a loaded
 * map takes effect only once it is passed to read. Both read and load put a tree through isMapOf
 * before they change anything but the error text.
 */
#include "core/HostAutomationMap.h"

#include "core/AtomicFileWriter.h"
#include "core/BasePlugin.h"
#include "core/OutsideXmlReader.h"
#include "core/parameters/ParameterManager.h"

juce::ValueTree HostAutomationMap::create (const BasePlugin& plugin)
{
    juce::ValueTree map (mapType);
    map.setProperty (nameProperty, plugin.getName(), nullptr);
    map.setProperty (versionProperty, plugin.getVersion(), nullptr);

    // A slot that yields no parameter is skipped, which leaves gaps in the stored indices: with
    // only slots 0 and 2 mapped, the children carry 1 and 3.
    for (int slot = 0; slot < plugin.getNumActiveHostSlots(); ++slot)
        if (auto* parameter = plugin.getHostSlotParameter (slot))
            map.appendChild (juce::ValueTree (slotType, { { indexProperty, juce::String (slot + 1) },
                                                          { parameterProperty, parameter->getName() } }),
                             nullptr);

    return map;
}

bool HostAutomationMap::isMapOf (const juce::ValueTree& map, const juce::String& productName)
{
    return map.hasType (mapType) && map.getProperty (nameProperty).toString().equalsIgnoreCase (productName);
}

bool HostAutomationMap::read (BasePlugin& plugin, const juce::ValueTree& map)
{
    // Tested before the slots are cleared, so a rejected tree costs the plug-in none of its
    // assignments.
    if (! isMapOf (map, plugin.getName()))
        return false;

    plugin.clearAllHostSlots();
    auto& manager = plugin.getParameterManager();

    // The index goes back to counting from 0; a missing one converts to 0 and so asks for slot -1.
    for (const auto& child : map)
        if (child.hasType (slotType))
            plugin.assignHostSlot ((int) child.getProperty (indexProperty) - 1,
                                   manager.getParameterByName (child.getProperty (parameterProperty).toString()),
                                   false);

    return true;
}

//==============================================================================
bool HostAutomationMap::save (const juce::ValueTree& map, const juce::File& file, juce::String& error)
{
    if (AtomicFileWriter::replaceWithText (file, map.toXmlString()))
        return true;

    error = "The host automation map could not be written to \"" + file.getFullPathName() + "\".";
    return false;
}

bool HostAutomationMap::load (const juce::File& file, const juce::String& productName, juce::ValueTree& map,
                              juce::String& error)
{
    std::unique_ptr<juce::XmlElement> xml;

    if (! OutsideXmlReader::parseFile (file, xml, error))
        return false;

    // Kept local until it passes the test below, so a failed load does not overwrite map.
    auto loaded = juce::ValueTree::fromXml (*xml);

    if (! isMapOf (loaded, productName))
    {
        error = "\"" + file.getFileName() + "\" is not a host automation map of " + productName + " or is damaged.";
        return false;
    }

    map = std::move (loaded);
    return true;
}
