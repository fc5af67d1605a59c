#pragma once

#include <juce_core/juce_core.h>

/** The one rule for names that come from a user, an archive or a drop and become files: a plain legal file name
    that can only denote a direct child of a folder, and paths built only from such names. Pure functions of their
    arguments; any thread.
*/
class SafeFileName
{
public:
    /** Longest file name, in UTF-8 bytes, that the common file systems take. */
    static constexpr int maxBytes = 255;

    /** True for a plain file name: not empty, at most maxBytes, no "/" or "\", not "." or "..", not starting with
        "~", "." or (unless mayStartWithDash) "-", no control characters. Item names may start with a dash: the
        product's own init item is called "- Init -".
    */
    static bool isValid (const juce::String& name, bool mayStartWithDash = false);

    /** Why the name is not a valid file name (see isValid), as one sentence for the user; empty when it is valid.
        A caller with a stricter length limit than maxBytes passes it.
    */
    static juce::String getProblem (const juce::String& name, bool mayStartWithDash = false,
                                    int maxNameBytes = maxBytes);

    /** True for a relative path of one or more valid names joined by "/" (no empty part, no leading or trailing
        "/").
    */
    static bool isValidRelativePath (const juce::String& path);

    /** The folder's child of that name, or an empty File when the name is not valid (see isValid) or the child's
        parent is not the folder.
    */
    static juce::File getChild (const juce::File& folder, const juce::String& name, bool mayStartWithDash = false);

    /** The file at the relative path below the folder, or an empty File when the path is not valid or the result
        does not lie inside the folder.
    */
    static juce::File getDescendant (const juce::File& folder, const juce::String& relativePath);

private:
    SafeFileName() = delete;
};
