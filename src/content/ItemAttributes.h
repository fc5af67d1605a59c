#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** What the framework knows about one piece of content besides the content itself: tags, author,
    description and location. A plain value, copied freely.
*/
struct ItemAttributes
{
    /** The longest author and description the user can type. */
    static constexpr int maxAuthorLength = 64;
    static constexpr int maxDescriptionLength = 1024;

    ItemAttributes() = default;
    ItemAttributes (const juce::StringArray& tags, const juce::String& author, const juce::String& desc,
                    const juce::String& location);

    /** No tags, author or description; the location is the file's full path. */
    static ItemAttributes forFile (const juce::File& file);

    /** Writes the non-empty fields as the properties "path", "tags" (joined with "|"), "author" and "desc";
        properties of empty fields are left as the tree had them.
    */
    void writeTo (juce::ValueTree& tree) const;

    /** Sets each field whose property the tree has; a missing property leaves the field as it was. */
    void readFrom (const juce::ValueTree& tree);

    /** Splits a tag text: tags separated by "|", or the older grouped form "group:tag|tag;group:tag" whose
        group names are dropped. An empty text gives no tags; empty pieces are kept.
    */
    static juce::StringArray parseTags (const juce::String& text);

    /** The tags with one edit applied, the edit that turned before into after: the tags it added are added (at the
        end) and those it removed are removed, and tags given elsewhere meanwhile stay. Several instances edit the
        same tags, so each applies only its own edit to what is stored now.
    */
    static juce::StringArray applyTagEdit (juce::StringArray tags, const juce::StringArray& before,
                                           const juce::StringArray& after);

    /** The attributes with one edit applied, the edit that turned before into after: the tags as applyTagEdit
        does, the author and the description only where the edit changed them; the location stays. */
    static ItemAttributes applyEdit (ItemAttributes attributes, const ItemAttributes& before,
                                     const ItemAttributes& after);

    /** True when both hold the same tags, in any order: a tag edit from one to the other changes nothing. */
    static bool isSameTagSet (const juce::StringArray& a, const juce::StringArray& b);

    /** True when the edit from before to after changes nothing: the same tags in any order, the same author and
        description. */
    static bool isNoEdit (const ItemAttributes& before, const ItemAttributes& after);

    juce::StringArray tags;
    juce::String author;
    juce::String desc;
    juce::String location; // a full file path, an item id of a preset source, or empty
};
