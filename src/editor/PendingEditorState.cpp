/*
 * Keeps what arriving state elements chose until a GUI can apply it: keep() folds each element
 * into the lists, createXml() answers state requests from the last one, and clear() empties all.
 */
#include "editor/PendingEditorState.h"

void PendingEditorState::keep (const juce::XmlElement& element, const std::optional<SkinDesc>& skin,
                               const juce::ValueTree& browsers)
{
    lastElement = std::make_unique<juce::XmlElement> (element);

    if (skin.has_value())
    {
        // Removing the equal entry first moves a repeated skin to the end: A, B, A leaves B, A.
        skins.removeFirstMatchingValue (*skin);
        skins.add (*skin);
    }

    // A valid tree replaces the whole list. Tree T followed by two elements without one gives T
    // and a single invalid tree.
    if (browsers.isValid())
        browserStates = { browsers };
    else if (browserStates.isEmpty() || browserStates.getLast().isValid())
        browserStates.add (juce::ValueTree());
}

void PendingEditorState::clear()
{
    lastElement.reset();
    skins.clear();
    browserStates.clear();
}

std::unique_ptr<juce::XmlElement> PendingEditorState::createXml (const juce::String& tag,
                                                                 std::unique_ptr<juce::XmlElement> editorContent) const
{
    auto element = lastElement != nullptr ? std::make_unique<juce::XmlElement> (*lastElement)
                                          : std::make_unique<juce::XmlElement> (tag);

    if (editorContent == nullptr)
        return element;

    auto* kept = element->getChildByName (editorContent->getTagName());

    // Attribute order counts in this comparison.
    if (kept == nullptr)
        element->addChildElement (editorContent.release());
    else if (! kept->isEquivalentTo (editorContent.get(), false))
        element->replaceChildElement (kept, editorContent.release());

    return element;
}
