#pragma once

#include "skin/FrameComponent.h"
#include "skin/ParameterController.h"

class Skin;

/**
    A framed rectangle of a skin, with an optional background image, holding the widgets of its "controls" list.
    The root of every GUI description is a panel, and panels nest. A panel owns its widgets and deletes them, last
    first, when it is destroyed. Built on the skin-loading thread; painted and wired on the message thread.
*/
class Panel : public FrameComponent
{
public:
    /** Reads the frame attributes, "x", "y", "background", "w" and "h" (only without a background image; 200 x 200
        when either is below 1) and builds each "controls" entry through the skin's element factory, skipping those
        it makes nothing of. An invalid element gives an empty 0 x 0 panel. */
    Panel (const juce::ValueTree& element, Skin& skin);
    ~Panel() override;

    /** Takes the image as the panel's background. A valid image sizes the panel to it and turns the frame's
        background fill off; a null one turns the fill on. True when the panel now has a valid background. */
    bool setBackground (const juce::Image& image);

    /** Takes ownership of the widget (null is ignored) and shows it on top of the panel's other children. */
    void addControl (juce::Component* widget);

    /** The widgets the panel owns, in the order they were added. */
    const juce::OwnedArray<juce::Component>& getControls() const noexcept { return controls; }

    /** Message thread. Registers the listener, once, with every parameter-bound widget below root: inside nested
        panels and through decoration containers, but not inside included descriptions. */
    static void addControllerListener (juce::Component* root, ParameterController::Listener* listener);

    void paint (juce::Graphics& g) override;

private:
    juce::Image background;
    juce::OwnedArray<juce::Component> controls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Panel)
};
