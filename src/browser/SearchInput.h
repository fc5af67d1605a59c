#pragma once

#include <functional>

#include "ui/IconButton.h"

/**
    The content browser's search field: one line of text with a placeholder and a clear button that shows while
    the field holds text. Escape, or a click on the clear button, empties the field. Message thread only.
*/
class SearchInput : public juce::TextEditor
{
public:
    explicit SearchInput (const juce::String& placeholder);
    ~SearchInput() override = default;

    /** After every change of the text, also when Escape found the field empty. */
    std::function<void()> onSearchChanged;
    /** After Return, and after Escape once the field has been emptied. */
    std::function<void()> onReturnOrEscape;
    std::function<void()> onFocusLost;

    IconButton& getClearButton() noexcept { return clearButton; }

    //==============================================================================
    void resized() override;
    void lookAndFeelChanged() override;

private:
    IconButton clearButton;

    void handleTextChanged();
    void handleEscape();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SearchInput)
};
