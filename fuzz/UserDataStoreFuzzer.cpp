#include "FuzzSupport.h"
#include "content/UserDataStore.h"

namespace
{
/** Loads the input as the store's file, then stops the run when the input's bytes are gone: a file the store cannot
    read is moved aside whole, never lost. Leaves no file behind for the next input. */
template <typename Value>
void loadChecked (UserDataStore<Value>& store, const uint8_t* data, size_t size, const juce::String& fileName,
                  const juce::StringArray& namesToKeep)
{
    const auto file = FuzzSupport::writeInput (data, size, fileName);
    store.setFile (file);
    store.load (namesToKeep);

    const auto kept = file.existsAsFile() ? file : file.getSiblingFile (fileName + ".damaged");
    juce::MemoryBlock bytes;

    // No bytes make no file at all, the store's empty start.
    if (size > 0 && (! kept.loadFileAsData (bytes) || bytes != juce::MemoryBlock (data, size)))
        std::abort();

    kept.deleteFile();
}
} // namespace

// The input is a user data store file (tags, marks, descriptions) as a content source loads it. The samples' tags
// and authors that travel in content archives are read by ContentArchiveImportFuzzer.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzSupport::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    UserDataStore<juce::StringArray> tags (UserDataFormat::userTaggingTag, UserDataFormat::tagsAttribute, {}, true);
    loadChecked (tags, data, size, "UserTagging.xml", {});
    juce::ignoreUnused (tags.toTree());

    UserDataStore<bool> marks (UserDataFormat::userAttributesTag, {}, {}, true);
    loadChecked (marks, data, size, "UserAttributes.xml", { "a", "b" });
    juce::ignoreUnused (marks.toTree());

    UserDataStore<juce::String> descriptions (UserDataFormat::userDescTag, UserDataFormat::descAttribute, {}, true);
    loadChecked (descriptions, data, size, "UserDesc.xml", {});
    juce::ignoreUnused (descriptions.getNames());
    return 0;
}
