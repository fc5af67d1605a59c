/*
 * Builds a skin panel from its description and registers parameter listeners with the widgets
 * below it. The constructor settles the panel's size before it has the skin make the controls.
 * addControl both stores a widget for deletion and makes it a child for display, while
 * addControllerListener walks the child list, not the owned one.
 */
#include "skin/Panel.h"

#include "skin/ContainedComponent.h"
#include "skin/Skin.h"

namespace
{
const juce::Identifier xAttribute { "x" }, yAttribute { "y" }, widthAttribute { "w" }, heightAttribute { "h" },
    backgroundAttribute { "background" }, controlsType { "controls" };

void addListenerTo (juce::Component* widget, ParameterController::Listener* listener)
{
    if (auto* controller = dynamic_cast<ParameterController*> (widget))
        controller->addListener (listener);
}
} // namespace

Panel::Panel (const juce::ValueTree& element, Skin& skin) : FrameComponent (element)
{
    if (! element.isValid())
        return;

    setTopLeftPosition (element[xAttribute], element[yAttribute]);

    if (! setBackground (skin.getImage (element[backgroundAttribute].toString())))
        setSize (element[widthAttribute], element[heightAttribute]);

    // One bad side replaces both: a width of 300 with a height of 0 gives 200 x 200, not 300 x
    // 200.
    if (getWidth() < 1 || getHeight() < 1)
        setSize (200, 200);

    for (const auto& child : element.getChildWithName (controlsType))
        addControl (skin.createComponent (child).release());
}

Panel::~Panel() = default;

bool Panel::setBackground (const juce::Image& image)
{
    background = image;

    if (background.isValid())
        setSize (background.getWidth(), background.getHeight());

    setPaintBackground (! background.isValid());
    return background.isValid();
}

void Panel::addControl (juce::Component* widget)
{
    if (widget == nullptr)
        return;

    // OwnedArray deletes each of its entries, so a widget stored twice would be deleted twice.
    if (! controls.contains (widget))
        controls.add (widget);

    // Already a child, it is not moved by being added again.
    addAndMakeVisible (widget);
    widget->toFront (false);
}

void Panel::addControllerListener (juce::Component* root, ParameterController::Listener* listener)
{
    if (root == nullptr || listener == nullptr)
        return;

    for (auto* child : root->getChildren())
    {
        // Tested first, so that a nested panel is searched for its own widgets.
        if (auto* panel = dynamic_cast<Panel*> (child))
            addControllerListener (panel, listener);
        else if (dynamic_cast<ParameterController*> (child) != nullptr)
            addListenerTo (child, listener);
        else if (auto* container = dynamic_cast<ContainedComponent::Container*> (child))
            addListenerTo (&container->getOwnedComponent(), listener);
    }
}

void Panel::paint (juce::Graphics& g)
{
    // Both rectangles have the panel's size, so the image is not stretched; the frame is painted
    // over it.
    if (background.isValid())
        g.drawImage (background, 0, 0, getWidth(), getHeight(), 0, 0, getWidth(), getHeight());

    FrameComponent::paint (g);
}
