#pragma once

#include <map>
#include <memory>
#include <vector>

#include "content/ItemAttributes.h"

/** The attribute edits (tags, author, description) of a folder source's items that could not be written into the
    items' files yet, kept by item name until a write succeeds. Each edit is kept field by field, as the change from
    the value it started from to the one it gave, so it is applied to whatever the file holds when it is written;
    what the items show meanwhile is what the file holds with the edits applied. Each edit has the wall-clock time it
    was made, so that edits kept by several instances apply in the order the users made them, and is told to the user
    once. Message thread.
*/
class KeptItemEdits
{
public:
    /** Keeps the edit of the item, field by field, made at timeMs (juce::Time::currentTimeMillis()). A field's edit
        that continues its last kept edit of that field joins it and takes its time, and one that comes back to where
        that field's edits started is none, whatever happened to the other fields meanwhile. */
    void add (const juce::String& itemName, const ItemAttributes& before, const ItemAttributes& after,
              juce::int64 timeMs = juce::Time::currentTimeMillis());

    /** The attributes as read, with the item's kept edits applied in order. */
    ItemAttributes applyTo (const juce::String& itemName, ItemAttributes attributes) const;

    bool isEmpty() const noexcept { return edits.empty(); }
    juce::StringArray getItemNames() const;

    bool contains (const juce::String& itemName) const { return edits.count (itemName) > 0; }

    /** The item was written or is gone: its edits go. */
    void remove (const juce::String& itemName);
    void rename (const juce::String& oldName, const juce::String& newName);

    /** The items among these whose edits were not told yet; they count as told from now on. */
    juce::StringArray takeUntold (const juce::StringArray& itemNames);

    //==============================================================================
    /** The edits as elements of one XML element, to keep them in a file when they cannot be written before their
        owner closes. */
    std::unique_ptr<juce::XmlElement> toXml() const;

    /** Reads edits that toXml wrote, as told ones. What another process left is outside input: an edit of no item or
        of no known field is passed over, and an item name that a user could not type (one that would leave its
        folder) or a value longer than a user can type refuses all of it: false, with what was found ("a name that
        ..."), and result as it was. */
    [[nodiscard]] static bool fromXml (const juce::XmlElement& xml, KeptItemEdits& result, juce::String& error);
    /** The item names toXml wrote, as they are, for telling what a refused file held. */
    static juce::StringArray readItemNames (const juce::XmlElement& xml);

    /** Adds the other's edits to those kept here, each item's in the order they were made; of edits made at the same
        time, the other's go first. An edit without a time counts as older than any. */
    void merge (const KeptItemEdits& other);

private:
    enum class Field
    {
        tags,
        author,
        description
    };

    /** One user edit of one field of one item: before and after differ in that field alone. */
    struct Edit
    {
        Field field;
        ItemAttributes before, after;
        juce::int64 timeMs = 0; // when the user made it; 0 when not known
        bool isTold = false;
    };

    std::map<juce::String, std::vector<Edit>> edits;

    static bool isSame (Field field, const ItemAttributes& a, const ItemAttributes& b);
    /** The attributes with the field's value taken from source. */
    static ItemAttributes withField (Field field, ItemAttributes attributes, const ItemAttributes& source);
    /** The field's value as XML, and back: attributes with that field alone, none when xml is nullptr. */
    static void writeField (Field field, const ItemAttributes& attributes, juce::XmlElement& xml);
    static ItemAttributes readField (Field field, const juce::XmlElement* xml);
    static void addFieldEdit (std::vector<Edit>& itemEdits, Field field, const ItemAttributes& before,
                              const ItemAttributes& after, juce::int64 timeMs);
    /** What of the field's value is beyond what a user can type; empty when nothing is. */
    static juce::String findLengthProblem (Field field, const ItemAttributes& attributes);
};
