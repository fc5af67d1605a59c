#include "FuzzSupport.h"
#include "content/UserDataStore.h"

// The input is a user data store file (tags, marks, descriptions) as a content source loads it. The samples' tags
// and authors that travel in content archives are read by ContentArchiveImportFuzzer.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzSupport::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto file = FuzzSupport::writeInput (data, size, "UserTagging.xml");

    UserDataStore<juce::StringArray> tags (UserDataFormat::userTaggingTag, UserDataFormat::tagsAttribute, {}, true);
    tags.setFile (file);
    tags.load ({});
    juce::ignoreUnused (tags.toTree());

    UserDataStore<bool> marks (UserDataFormat::userAttributesTag, {}, {}, true);
    marks.setFile (file);
    marks.load ({ "a", "b" });
    juce::ignoreUnused (marks.toTree());

    UserDataStore<juce::String> descriptions (UserDataFormat::userDescTag, UserDataFormat::descAttribute, {}, true);
    descriptions.setFile (file);
    descriptions.load ({});
    juce::ignoreUnused (descriptions.getNames());
    return 0;
}
