#pragma once

#include "content/DirectoryContent.h"
#include "content/PresetContentHost.h"
#include "core/FileUpdateLock.h"
#include "core/parameters/ParameterManager.h"
#include "core/parameters/PresetDescription.h"

/**
    The writable source over a folder of preset files ("User" over the user preset folder): items are files of
    PresetType, loaded into and saved from the content slot of the source's content type. Tags, author and
    description are written into the files themselves. Message thread, except where ContentSource says otherwise.
*/
template <typename PresetType>
class PresetsDirectoryContent : public DirectoryContent
{
public:
    PresetsDirectoryContent (PresetContentHost& hostToUse, const juce::String& sourceName, int contentType,
                             const juce::File& folderToUse, const juce::String& extension)
        : DirectoryContent (hostToUse, sourceName, contentType, folderToUse, extension), presetHost (hostToUse)
    {
    }

protected:
    ContentItem makeItem (const juce::File& file) override
    {
        PresetType preset (file, manager(), true);
        preset.attributes.location = getLocation (preset.name);
        return { this, preset.name, preset.attributes };
    }

    juce::String getCurrentStateText() override { return currentState().toXmlText (manager()); }

    bool writeCurrentState (const juce::File& file) override { return currentState().saveToFile (file, manager()); }

    std::optional<ContentItem> importFileAs (const juce::File& source, const juce::File& target) override
    {
        PresetType preset (source, manager(), false);
        const auto& version = presetHost.getContentSlotDescription (getKind()).version;

        if (version.isNotEmpty())
            preset.version = version;

        if (! preset.saveToFile (target, manager()))
            return std::nullopt;

        return ContentItem (this, target.getFileNameWithoutExtension(), preset.attributes);
    }

    bool loadFile (const juce::File& file, juce::String& error) override
    {
        // A file that does not read as a preset leaves the slot as it is.
        PresetType preset;

        if (! preset.readFile (file, manager(), false, error))
            return false;

        preset.attributes.location = getLocation (preset.name);
        presetHost.loadPresetIntoSlot (&preset, getKind(), true, true);
        return true;
    }

    bool restoreStateText (const juce::String& text) override
    {
        PresetType preset (text, manager(), false, {});
        presetHost.applyContent (&preset, getKind(), true);
        return true;
    }

    bool writeTagEditToFile (const juce::File& file, const juce::StringArray& before,
                             const juce::StringArray& after) override
    {
        return rewrite (
            file, [&] (PresetType& preset)
            { preset.attributes.tags = ItemAttributes::applyTagEdit (preset.attributes.tags, before, after); });
    }

    bool writeAuthorToFile (const juce::File& file, const juce::String& author) override
    {
        return rewrite (file, [&author] (PresetType& preset) { preset.attributes.author = author; });
    }

    bool writeDescriptionToFile (const juce::File& file, const juce::String& description) override
    {
        return rewrite (file, [&description] (PresetType& preset) { preset.attributes.desc = description; });
    }

private:
    PresetContentHost& presetHost;

    ParameterManager& manager() const { return presetHost.getParameterManager(); }

    PresetType currentState()
    {
        PresetType preset;
        presetHost.storeContent (&preset, getKind());
        return preset;
    }

    // A file that does not read as a preset is left alone: rewriting it would keep only the new attribute. Other
    // instances change the same files, so the file is read again under the folder's lock and replaced whole.
    template <typename Change>
    bool rewrite (const juce::File& file, Change&& change)
    {
        const FileUpdateLock lock (folder);

        if (! lock.isLocked())
            return false;

        PresetType preset;
        juce::String error;

        if (! preset.readFile (file, manager(), false, error))
            return false;

        change (preset);
        return preset.saveToFile (file, manager());
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetsDirectoryContent)
};
