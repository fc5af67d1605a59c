/*
 * Converts between a slot's nested content slots and a tree that identifies them by type name, not
 * by slot number. write() leaves out slots with nothing to tell, and read() resets whatever the
 * tree leaves out, so nothing from the previous preset lingers.
 */
#include "core/NestedContentList.h"

namespace
{
const juce::Identifier nestedContentTag { "NestedContent" }, contentTag { "Content" }, nameProperty { "name" },
    displayProperty { "display" };
}

juce::ValueTree NestedContentList::write (const Slots& slots, int slot)
{
    juce::ValueTree list (nestedContentTag);

    for (const auto nested : slots.getNestedContentSlots (slot))
    {
        const auto attributes = slots.getItemAttributes (nested);
        const auto displayName = slots.getContentName (nested);

        if (attributes.location.isEmpty() && displayName.isEmpty())
            continue;

        juce::ValueTree content (contentTag);
        content.setProperty (nameProperty, slots.getContentTypeName (nested), nullptr);
        content.setProperty (displayProperty, displayName, nullptr);
        attributes.writeTo (content);
        list.appendChild (content, nullptr);
    }

    return list.getNumChildren() > 0 ? list : juce::ValueTree();
}

void NestedContentList::read (Slots& slots, const juce::ValueTree& tree, int slot)
{
    // Holds the nested slots still without an entry; whatever remains at the end is reset. With a
    // tree of another type, that is all of them.
    auto pending = slots.getNestedContentSlots (slot);

    if (tree.hasType (nestedContentTag))
    {
        for (const auto& content : tree)
        {
            const auto nested = slots.getContentTypeByName (content[nameProperty].toString());

            // An unknown name gives -1, which is not expected among the pending slots.
            if (! content.hasType (contentTag) || ! pending.contains (nested))
                continue;

            ItemAttributes attributes;
            attributes.readFrom (content);
            slots.setItemAttributes (nested, attributes);
            slots.setContentName (content[displayProperty].toString(), nested);
            // Once removed, a slot ignores further entries of the same name, so the first one
            // wins.
            pending.removeFirstMatchingValue (nested);
        }
    }

    for (const auto nested : pending)
    {
        slots.setItemAttributes (nested, {});
        slots.setContentName (slots.getDefaultContentName (nested), nested);
    }
}
