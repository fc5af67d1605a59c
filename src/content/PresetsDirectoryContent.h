#pragma once

#include <juce_cryptography/juce_cryptography.h>

#include "content/DirectoryContent.h"
#include "content/PresetContentHost.h"
#include "core/AtomicFileWriter.h"
#include "core/OutsideXmlReader.h"
#include "core/parameters/ParameterManager.h"
#include "core/parameters/PresetDescription.h"

/**
    The writable source over a folder of preset files ("User" over the user preset folder): items are files of
    PresetType, loaded into and saved from the content slot of the source's content type. Tags, author and
    description are written into the files themselves; changes that could not be written yet are written when the
    source is destroyed. Message thread, except where ContentSource says otherwise.
*/
template <typename PresetType>
class PresetsDirectoryContent : public DirectoryContent
{
public:
    PresetsDirectoryContent (PresetContentHost& hostToUse, const juce::String& sourceName, int contentType,
                             const juce::File& folderToUse, const juce::String& extension)
        : DirectoryContent (hostToUse, sourceName, contentType, folderToUse, extension), presetHost (hostToUse),
          parameterManager (hostToUse.getParameterManager())
    {
    }

    ~PresetsDirectoryContent() override
    {
        stopReading();
        writeKeptEditsAtClose();
    }

    bool readsAsItem (const juce::String& content, juce::String& error) override
    {
        // Read as a load reads a file: empty or foreign text would otherwise become a preset without values.
        PresetType preset;
        juce::MemoryInputStream stream (content.toRawUTF8(), content.getNumBytesAsUTF8(), false);
        return preset.readStream (stream, "The content", manager(), false, error);
    }

protected:
    ContentItem makeItem (const juce::File& file) override
    {
        PresetType preset (file, manager(), true);
        preset.attributes.location = getLocation (preset.name);
        return { this, preset.name, preset.attributes };
    }

    juce::String getCurrentStateText (const std::optional<ItemAttributes>& attributes) override
    {
        auto preset = currentState();

        if (attributes.has_value())
        {
            preset.attributes.tags = attributes->tags;
            preset.attributes.author = attributes->author;
            preset.attributes.desc = attributes->desc;
        }

        return preset.toXmlText (manager());
    }

    ItemFileWrite prepareState (const juce::String& content, const std::optional<ItemAttributes>& editedFrom,
                                const AttributesAsShown& shown) override
    {
        PresetType preset (content, manager(), false, {});
        const std::shared_ptr<const juce::XmlElement> element = preset.createXml (manager(), false, false);

        return [element, own = preset.attributes, editedFrom, shown] (const juce::File& file)
        {
            juce::XmlElement toWrite (*element);
            ItemAttributes inFile;
            juce::String error;

            // Over a preset, what the user did not edit is what the file holds now: another instance may have set it.
            if (PresetType::readItemAttributes (file, inFile, error))
                PresetType::writeItemAttributes (toWrite,
                                                 ItemAttributes::applyEdit (shown != nullptr ? shown (inFile) : inFile,
                                                                            editedFrom.value_or (own), own),
                                                 false);

            return AtomicFileWriter::replaceWithText (file, toWrite.toString());
        };
    }

    SaveTarget::Digest getItemDigest() const override { return &digestItemFile; }

    FileWrite importFileAs (const juce::File& source, const juce::File& target, juce::String& error) override
    {
        // Read as a load reads it: empty or foreign bytes would otherwise become a preset without values.
        PresetType preset;

        if (! preset.readFile (source, manager(), false, error))
            return FileWrite::refused;

        const auto& version = presetHost.getContentSlotDescription (getKind()).version;

        if (version.isNotEmpty())
            preset.version = version;

        return preset.saveToFile (target, manager()) ? FileWrite::written : FileWrite::failed;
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

    // A file that does not read as a preset is left alone: rewriting it would keep only the new attributes.
    FileWrite rewriteAttributes (const juce::File& file,
                                 const std::function<ItemAttributes (const ItemAttributes&)>& change,
                                 juce::String& error) override
    {
        PresetType preset;

        if (! preset.readFile (file, manager(), false, error))
            return FileWrite::refused;

        preset.attributes = change (preset.attributes);
        return preset.saveToFile (file, manager()) ? FileWrite::written : FileWrite::failed;
    }

private:
    PresetContentHost& presetHost;
    // Taken once: the folder's reading thread may make items while the plug-in that owns this source is being
    // destroyed, and must not ask the plug-in for anything then.
    ParameterManager& parameterManager;

    ParameterManager& manager() const { return parameterManager; }

    /** What a save over the file replaces (prepareState): all of it but the tags, author and description, which the
        save takes as the file holds them, so that another instance's edit of those is no change; all of its bytes
        when it does not read as XML. */
    static juce::String digestItemFile (const juce::File& file)
    {
        if (! file.existsAsFile())
            return {};

        std::unique_ptr<juce::XmlElement> xml;
        juce::String error;

        if (! OutsideXmlReader::parseFile (file, xml, error))
            return juce::SHA256 (file).toHexString();

        PresetType::writeItemAttributes (*xml, {}, true);
        return juce::SHA256 (xml->toString (juce::XmlElement::TextFormat().singleLine()).toUTF8()).toHexString();
    }

    PresetType currentState()
    {
        PresetType preset;
        presetHost.storeContent (&preset, getKind());
        return preset;
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetsDirectoryContent)
};
