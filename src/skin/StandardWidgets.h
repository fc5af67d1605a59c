#pragma once

#include <memory>

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** Builds the plain widget that a standard element type names ("CheckBox", "ComboBox", "Label", "ListBox", "Table",
    "TextButton", "TextEditor", "TreeView", "ColourEditor"), named and placed as the element says; null for any other
    type. The widget binds no parameter: the skin's owner finds it by name and fills or wires it. Skin-loading thread
    under the message-manager lock, or the message thread.
*/
std::unique_ptr<juce::Component> createStandardWidget (const juce::ValueTree& element);
