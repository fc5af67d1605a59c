#pragma once

#include <memory>

#include <juce_core/juce_core.h>
#include <juce_cryptography/juce_cryptography.h>
#include <juce_data_structures/juce_data_structures.h>

/**
    A signed content package: a ZIP file whose "hash" entry signs the MD5 digest of its "content" entry, an inner
    ZIP archive that holds the package's entries and its description "__desc__".

    The constructor opens the file, checks the signature with the given public key and indexes the entries. A package
    that fails any check is empty: it serves no entry and no description, and getError() says why. Entry streams of
    one package may be read from one thread at a time.
*/
class ContentPackage
{
public:
    /** What "__desc__" says about the package; every field is empty (or 0) when it is missing. */
    struct Description
    {
        juce::String product, module, type, name;
        int revision = 0;
        juce::String author, organization;
        juce::ValueTree extraData;
    };

    /** Opens and verifies the file. Never fails loudly: a bad package is empty and getError() says why. */
    ContentPackage (const juce::File& file, const juce::RSAKey& publicKey);
    ~ContentPackage();

    //==================================================================================================================
    /** True when the package passed every check and serves its entries. */
    bool isValid() const noexcept { return innerArchive != nullptr; }

    /** One sentence on why the package is empty; empty when it is valid. */
    const juce::String& getError() const noexcept { return error; }

    const Description& getDescription() const noexcept { return description; }

    //==================================================================================================================
    /** A stream on the entry with exactly this name, or null when there is none (the description is never served).
        When entry is given it receives the entry's record. */
    std::unique_ptr<juce::InputStream> createEntryStream (const juce::String& name,
                                                          const juce::ZipFile::ZipEntry** entry = nullptr) const;

    /** True when an entry other than the description has this name, ignoring letter case. */
    bool hasEntry (const juce::String& name) const;

    /** The names of the entries other than the description that match the wildcard, in archive order; at most
        maxResults of them when it is positive. */
    juce::StringArray findEntries (const juce::String& wildcard, bool ignoreCase, int maxResults) const;

    //==================================================================================================================
    /** Walks the entries in archive order, skipping the description. */
    class Iterator
    {
    public:
        explicit Iterator (const ContentPackage& packageToWalk) : package (packageToWalk) {}

        /** The next entry, or null at the end; when stream is given it receives a stream on that entry. */
        const juce::ZipFile::ZipEntry* next (std::unique_ptr<juce::InputStream>* stream = nullptr);

    private:
        const ContentPackage& package;
        int index = 0;
    };

    //==================================================================================================================
    /** The name of the inner entry that holds the description. */
    static inline const juce::String descriptionEntryName { "__desc__" };

    /** The largest entry a package may hold; larger ones make the whole package invalid. */
    static constexpr juce::int64 maxEntrySize = 64 * 1024 * 1024;

private:
    std::unique_ptr<juce::ZipFile> outerArchive;
    std::unique_ptr<juce::InputStream> contentStream;
    std::unique_ptr<juce::ZipFile> innerArchive; // reads contentStream, which it does not own
    Description description;
    juce::String error;

    [[nodiscard]] bool open (const juce::File& file, const juce::RSAKey& publicKey);
    [[nodiscard]] bool checkEntries (const juce::String& packageName);
    void readDescription();
    std::unique_ptr<juce::InputStream> createStreamForIndex (int index) const;
    bool isServedEntry (int index) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContentPackage)
};
