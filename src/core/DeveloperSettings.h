#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The hidden developer settings file, "superpowers.xml" in the user data folder. It counts only when its
    "passcode" is the upper-case hexadecimal MD5 digest of the build's pass phrase; only that digest is built
    into the plug-in, never the phrase. Pure functions of their arguments and the file system; any thread.
*/
class DeveloperSettings
{
public:
    static constexpr const char* fileName = "superpowers.xml";

    /** Whether a build of this branch looks for developer settings at all: every branch but "master" (in any
        letter case). */
    static bool areReadOnBranch (const juce::String& buildBranch);

    /** The digest a settings file must carry, as 32 upper-case hexadecimal digits. */
    static juce::String getExpectedPasscode();

    /** The file's tree without its "passcode" when the passcode equals the expected one exactly; an invalid tree
        for a missing, unreadable or unparseable file and for a wrong or missing passcode. */
    static juce::ValueTree read (const juce::File& file, const juce::String& expectedPasscode);

    /** The "canLogActions" property of the root; false for an invalid tree. */
    static bool canLogActions (const juce::ValueTree& settings);

    /** The property key of the first "Content" child of "ContentTypes" whose "name" is the content type's name, as
        a bool; false for an invalid tree, a missing entry or a missing property. */
    static bool getContentTypeFlag (const juce::ValueTree& settings, const juce::String& contentTypeName,
                                    const juce::Identifier& key);
};
