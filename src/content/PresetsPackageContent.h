#pragma once

#include "content/PackageContent.h"
#include "content/PresetContentHost.h"
#include "core/parameters/ParameterManager.h"

/**
    The read-only source over the preset entries of a content package ("Factory" over the factory package). Scans
    the package when constructed, so the package is opened, verified and indexed at once; loading an item reads
    its entry into a PresetType and loads it into the content slot of the source's content type. User tags given
    to an item travel with it into the slot. Message thread.
*/
template <typename PresetType>
class PresetsPackageContent : public PackageContent
{
public:
    PresetsPackageContent (PresetContentHost& hostToUse, const juce::String& sourceName, const juce::File& packageFile,
                           int contentType, const juce::String& extension, bool keepsUserTagsToUse,
                           bool keepsAttributesToUse, const juce::RSAKey& publicKey)
        : PackageContent (hostToUse, sourceName, packageFile, contentType, extension, keepsUserTagsToUse,
                          keepsAttributesToUse, publicKey),
          presetHost (hostToUse)
    {
        scan (false);
    }

protected:
    ContentItem makeItem (juce::InputStream& stream, const juce::String& itemName) override
    {
        // The entry's own tags only: the scan builds the package's tag list from them, and the rebuild adds the
        // user tags to the item afterwards. A user tag counted as the package's would be dropped by the next edit.
        PresetType preset (stream, presetHost.getParameterManager(), true, itemName);
        preset.attributes.location = getLocation (itemName);
        return { this, itemName, preset.attributes };
    }

    bool applyStream (juce::InputStream& stream, const juce::String& itemName, juce::String& error) override
    {
        // An entry that does not read as a preset leaves the slot as it is.
        PresetType preset;
        stream.setPosition (0);

        if (! preset.readStream (stream, "\"" + itemName + "\"", presetHost.getParameterManager(), false, error))
            return false;

        preset.name = itemName;
        addUserData (preset, itemName);
        presetHost.loadPresetIntoSlot (&preset, getKind(), true, true);
        return true;
    }

private:
    PresetContentHost& presetHost;

    void addUserData (PresetType& preset, const juce::String& itemName)
    {
        for (const auto& tag : userTagging.get (itemName))
            preset.attributes.tags.addIfNotAlreadyThere (tag);

        preset.attributes.location = getLocation (itemName);
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetsPackageContent)
};
