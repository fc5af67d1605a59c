#pragma once

#include <juce_graphics/juce_graphics.h>

#include "content/ContentPackage.h"
#include "content/ContentSource.h"

/**
    The read-only content source over the entries of one signed content package whose extension is the item
    extension (matched ignoring case). An item is named after its entry's last path part without extension, so
    entries in sub-folders are items too; the source remembers which entry each item name stands for. A package
    that fails its check gives an empty source. Message thread.
*/
class PackageContent : public ContentSource
{
public:
    /** Opens and verifies the package with the given key at once. */
    PackageContent (ContentHost& host, const juce::String& sourceName, const juce::File& packageFile, int contentType,
                    const juce::String& itemExtension, bool keepsUserTags, bool keepsAttributes,
                    const juce::RSAKey& publicKey);
    ~PackageContent() override;

    /** The package file a plug-in uses for its factory content in folder: the file named contentName plus
        ".vq7pkg" (letter case ignored), else the first by name of the files whose names contain "factory" and end
        in ".vq7pkg" (letter case ignored); an empty File when there is none.
    */
    static juce::File findFactoryPackage (const juce::File& folder, const juce::String& contentName);

    const ContentPackage& getPackage() const noexcept { return package; }

    /** The image stored in the entry, or a null image when it is missing or not an image. */
    juce::Image getImage (const juce::String& entryName) const;

    /** The entry's whole text; empty when it is missing. */
    juce::String getEntryText (const juce::String& entryName) const;

    /** The filter set of the package's ".filter" entry; an empty design when it has none or it is malformed. */
    FilterDesign getFilterDesign() const;

    /** The item's location: the source name, "/" and the item name. */
    juce::String getLocation (const juce::String& itemName) const;

    //==================================================================================================================
    int getSourceType() const override { return 1; }
    bool canImportFiles() const override { return false; }
    juce::String getFileExtensions() const override { return {}; }
    juce::StringArray getContentTags() const override { return contentTags; }

protected:
    void scan (bool force) override;
    bool applyItem (ContentItem* item, juce::String& error) override;
    juce::File exportItem (const juce::String& itemName, const juce::File& destination) override;
    juce::String getItemText (const juce::String& itemName) override;

    /** The item for an entry, read from the entry's header. */
    virtual ContentItem makeItem (juce::InputStream& stream, const juce::String& itemName) = 0;
    /** Loads the entry into the plug-in; error says why it could not. */
    virtual bool applyStream (juce::InputStream& stream, const juce::String& itemName, juce::String& error) = 0;

    /** A stream on the entry that the item stands for, or null. */
    std::unique_ptr<juce::InputStream> createItemStream (const juce::String& itemName) const;

private:
    ContentPackage package;
    juce::StringArray contentTags;
    const juce::String itemExtension;          // with its dot
    juce::StringPairArray entryNames { true }; // item name -> entry name, letter case of the item name ignored
    bool scanned = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PackageContent)
};
