#pragma once

#include <memory>
#include <vector>

#include "content/UserPathContent.h"

class SampleSlots;

/** The folders the user added as content sources: a registry from source id (a UUID text) to folder, extension
    patterns and content type, saved per content type as ".userpaths" in that type's settings folder, and the
    UserPathContent sources made from it, in creation order. Keeps the user data of overlapping folders in
    step: a change in one source is taken over by every other. Message thread.

    ".userpaths": a "UserContentPaths" tree with one "item" per folder ("uuid", "path", "fileExtensions"
    joined with ";").
*/
class UserContentPaths : public UserPathContent::Owner
{
public:
    /** numContentTypes: the types 0 to numContentTypes - 1 whose settings folders hold a ".userpaths". The
        sources hand applied sample files to the sample slots.
    */
    UserContentPaths (ContentHost& host, int numContentTypes, SampleSlots& sampleSlots);
    ~UserContentPaths() override;

    static inline const juce::String userPathsFileName { ".userpaths" };

    /** Start-up. Replaces the registry with the files' entries and makes a source for every entry that has
        none yet; a folder that no longer exists still gets one, which reports itself unavailable. Entries
        whose id is not a UUID text or whose path is not absolute are dropped.
    */
    void readUserPaths();

    /** Rewrites every type's ".userpaths" from the registry, making the settings folder when needed; a type
        without entries loses its file.
    */
    void writeUserPaths();

    /** Adds a folder as a source that takes over the user data of every other source; null when a source
        already has that root folder.
    */
    UserPathContent* addUserPathContent (const juce::File& folder, const juce::StringArray& patterns, int contentType);

    /** Adds a source without checking for an existing one; a new id is made when the id is empty. */
    UserPathContent* addUserPathContentInternal (const juce::File& folder, const juce::StringArray& patterns,
                                                 int contentType, const juce::String& sourceId);

    /** Removes the source with its own side files; false when the id is not registered. */
    bool removeUserPathContent (const juce::String& sourceId);

    /** Records a new folder for a source; false for its current folder or a folder that does not exist. */
    bool relocateUserPath (const juce::String& sourceId, const juce::File& newFolder) override;

    UserPathContent* findUserPathContent (const juce::File& folder) const;
    juce::Array<UserPathContent*> getUserPathContents (int contentType) const;

    /** True for a UUID as text: 32 hexadecimal digits, plain or in the dashed 8-4-4-4-12 form. */
    static bool isUuidText (const juce::String& text);

    struct Entry
    {
        juce::String path, fileExtensions;
        int contentType = -1;
    };

    /** The registry's entry for the id; {"", "", -1} when there is none. */
    Entry getEntry (const juce::String& sourceId) const;

private:
    ContentHost& host;
    const int numContentTypes;
    SampleSlots& sampleSlots;
    juce::HashMap<juce::String, Entry> registry { 101 };
    std::vector<std::unique_ptr<UserPathContent>> sources;

    void loadSampleWithAutoLoad (int sampleSlot, const ItemAttributes& attributes, const SampleDesc& desc) override;
    juce::File getUserPathsFile (int contentType) const;
    void readFile (int contentType);
    void shareUserData (UserPathContent& source);
    void takeEverythingFrom (UserPathContent& target, const UserPathContent& other);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserContentPaths)
};
