#pragma once

#include <map>
#include <vector>

#include "content/ItemAttributes.h"

/** The attribute edits (tags, author, description) of a folder source's items that could not be written into the
    items' files yet, kept by item name until a write succeeds. Each edit is kept as the change from the attributes
    it started from to those it gave, so it is applied to whatever the file holds when it is written; what the
    items show meanwhile is what the file holds with the edits applied. Each edit is told to the user once.
    Message thread.
*/
class KeptItemEdits
{
public:
    /** Keeps the edit of the item. One that continues the item's last kept edit joins it, and an edit that comes
        back to where the item's edits started is none. */
    void add (const juce::String& itemName, const ItemAttributes& before, const ItemAttributes& after);

    /** The attributes as read, with the item's kept edits applied in order. */
    ItemAttributes applyTo (const juce::String& itemName, ItemAttributes attributes) const;

    bool isEmpty() const noexcept { return edits.empty(); }
    juce::StringArray getItemNames() const;

    /** The item was written or is gone: its edits go. */
    void remove (const juce::String& itemName);
    void rename (const juce::String& oldName, const juce::String& newName);

    /** The items among these whose edits were not told yet; they count as told from now on. */
    juce::StringArray takeUntold (const juce::StringArray& itemNames);

private:
    /** One user edit of one item. */
    struct Edit
    {
        ItemAttributes before, after;
        bool isTold = false;
    };

    std::map<juce::String, std::vector<Edit>> edits;
};
