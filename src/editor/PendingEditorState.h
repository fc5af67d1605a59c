#pragma once

#include <memory>
#include <optional>

#include <juce_data_structures/juce_data_structures.h>

#include "editor/SkinCatalogue.h"

/**
    The editor's state elements that arrived while the editor had built no GUI (no window has shown it yet), kept as
    data. Asked for its state meanwhile, the editor writes back the last element as it came, so a host that never
    opens the window gets the very element it gave. When the GUI is built, the editor applies what the elements
    chose, in the order they came: every skin they named (a name that is not installed changes nothing, so a later
    one cannot stand for all), the last browser state, and a reset of the browsers after it when a later element had
    none. A browser state holds every part the browser restores, so the last one stands for those before it.

    The editor owns it. Message thread, or a thread that holds the message-manager lock.
*/
class PendingEditorState
{
public:
    PendingEditorState() = default;

    /** Keeps an applied element with what it chose: the skin it names, if any, and its browser state (an invalid
        tree when it has none). */
    void keep (const juce::XmlElement& element, const std::optional<SkinDesc>& skin, const juce::ValueTree& browsers);

    /** Forgets everything kept. */
    void clear();

    /** Whether an element arrived since the last clear(). */
    bool hasElements() const noexcept { return lastElement != nullptr; }

    /** The skins the elements named, each once, in the order of its last naming. */
    const juce::Array<SkinDesc>& getSkins() const noexcept { return skins; }

    /** The browser states to apply in order: the last "Browsers" tree, then an invalid tree when a later element
        had none (or only the invalid tree when no element had one). Empty when no element arrived. */
    const juce::Array<juce::ValueTree>& getBrowserStates() const noexcept { return browserStates; }

    /** The last element as it came (an empty one with the tag when none came), with its editor-state content (the
        child with the content's tag) replaced by the given one when the two differ, so it never writes back content
        that changed since. */
    std::unique_ptr<juce::XmlElement> createXml (const juce::String& tag,
                                                 std::unique_ptr<juce::XmlElement> editorContent) const;

private:
    std::unique_ptr<juce::XmlElement> lastElement;
    juce::Array<SkinDesc> skins;
    juce::Array<juce::ValueTree> browserStates;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PendingEditorState)
};
