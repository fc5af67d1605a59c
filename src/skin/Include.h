#pragma once

#include <memory>

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "skin/WidgetIcon.h"

class Skin;

/**
    Places the root panel of another GUI description of the same skin, so that descriptions can share a block of
    widgets. The included widgets register their names in the same skin. Without a usable description it shows a
    placeholder icon in a black outline. Built on the skin-loading thread; owns the included panel.
*/
class Include : public juce::Component, public WidgetIcon
{
public:
    /** Reads "name", "x", "y" and "source": the description is the skin's resource named source + ".vq7gui", of
        which the first "Panel" child is built. A description that is missing, not XML, without a panel, or that is
        already being built further out (an include cycle) gives the placeholder. */
    Include (const juce::ValueTree& element, Skin& skin);
    ~Include() override;

    /** The included panel, or null. */
    juce::Component* getIncluded() const noexcept { return included.get(); }

    void paint (juce::Graphics& g) override;

private:
    std::unique_ptr<juce::Component> included;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Include)
};
