#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "content/ItemAttributes.h"

/** The "NestedContent" list a content slot's preset carries for the content slots nested in it: one
    "Content" per nested slot with its type name ("name"), its display name ("display") and its attributes.
    Message thread.
*/
class NestedContentList
{
public:
    /** The plug-in's content slots as the list sees them; no slot has nested slots by default. */
    class Slots
    {
    public:
        virtual ~Slots() = default;

        virtual juce::Array<int> getNestedContentSlots (int) const { return {}; }
        virtual juce::String getContentTypeName (int slot) const = 0;
        /** -1 for an unknown name. */
        virtual int getContentTypeByName (const juce::String& name) const = 0;
        virtual juce::String getContentName (int slot) const = 0;
        virtual void setContentName (const juce::String& name, int slot) = 0;
        virtual ItemAttributes getItemAttributes (int slot) const = 0;
        virtual void setItemAttributes (int slot, const ItemAttributes& attributes) = 0;
        /** The default text of the slot's name parameter. */
        virtual juce::String getDefaultContentName (int slot) const = 0;
    };

    /** The list of the slot's nested slots that have a location or a display name; an invalid tree when none
        has.
    */
    static juce::ValueTree write (const Slots& slots, int slot);

    /** Gives each nested slot the tree's entry for it, and every nested slot the tree does not name empty
        attributes and its default name. Entries for other slots are ignored.
    */
    static void read (Slots& slots, const juce::ValueTree& tree, int slot);

private:
    NestedContentList() = delete;
};
