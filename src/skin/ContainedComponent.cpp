/*
 * Wraps a skin widget in a decorating container without the widget's owner having to know.
 * createContainer picks the decoration by type, and the container then listens to the widget. When
 * the widget gets a parent, the container joins that parent and takes the widget in; from then on,
 * moves and resizes of the widget are translated into a position and size for the container. The
 * container's own move is deferred to an asynchronous update, while the widget is put at its inner
 * position at once.
 */
#include "skin/ContainedComponent.h"

#include "skin/CircularScaleContainer.h"
#include "skin/FrameContainer.h"
#include "skin/LabelContainer.h"
#include "skin/LinearScaleContainer.h"

namespace
{
const juce::Identifier containerType { "Container" }, typeAttribute { "type" };
} // namespace

//==============================================================================
ContainedComponent::Container::Container (const juce::ValueTree&, juce::Component& widget) : owned (widget)
{
    // The decoration lets clicks through to what lies behind it, while the widget inside still
    // receives its own.
    setInterceptsMouseClicks (false, true);
    owned.addComponentListener (this);
}

ContainedComponent::Container::~Container()
{
    // The widget is held by reference, so it must still exist here.
    owned.removeComponentListener (this);
}

juce::BorderSize<int> ContainedComponent::Container::getBorder() const
{
    return {};
}

void ContainedComponent::Container::updateLayout() {}

void ContainedComponent::Container::paintDecoration (juce::Graphics&) {}

void ContainedComponent::Container::updateVisibility() {}

void ContainedComponent::Container::paint (juce::Graphics& g)
{
    paintDecoration (g);
}

void ContainedComponent::Container::componentParentHierarchyChanged (juce::Component& component)
{
    auto* parent = component.getParentComponent();

    // Taking the widget in triggers this callback again; the test for this container as parent
    // ends that recursion.
    if (&component != &owned || parent == nullptr || parent == this)
        return;

    // Take the widget's place: the container joins the widget's new parent and the widget moves inside it, keeping
    // its position relative to the container until the move handling below places it.
    parent->addAndMakeVisible (*this);
    addAndMakeVisible (owned);

    // The widget may have got its size and position before it was attached, so the first layout is
    // forced as if both had just changed.
    if (! attached)
    {
        attached = true;
        componentMovedOrResized (owned, true, true);
    }
}

void ContainedComponent::Container::componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized)
{
    if (&component != &owned || owned.getParentComponent() != this)
        return;

    if (wasResized)
    {
        // The layout must come first, because a subclass may work out its border there.
        updateLayout();
        const auto border = getBorder();
        setSize (owned.getWidth() + border.getLeftAndRight(), owned.getHeight() + border.getTopAndBottom());
    }

    const auto border = getBorder();
    const juce::Point<int> inside (border.getLeft(), border.getTop());

    // A resize may change the room on the left or at the top; the widget then has to move within the container
    // while keeping its place in the skin, just as when it is moved.
    if (! wasMoved && owned.getPosition() == inside)
        return;

    // Moving the widget below calls this method again; the pending update keeps that inner
    // position from replacing the wanted one. With a border of 8, a widget moved to (100, 50) goes
    // to (8, 8) inside, and the container later goes to (92, 42).
    if (! isUpdatePending())
    {
        widgetPosition = wasMoved ? owned.getPosition() : getPosition() + owned.getPosition();
        triggerAsyncUpdate();
    }

    owned.setTopLeftPosition (inside);
}

void ContainedComponent::Container::componentVisibilityChanged (juce::Component& component)
{
    // Hides and shows the decoration with the widget, but only once the widget is inside.
    if (&component == &owned && owned.getParentComponent() == this)
        setVisible (owned.isVisible());
}

void ContainedComponent::Container::handleAsyncUpdate()
{
    // The border is read at delivery, so a resize since the trigger is accounted for.
    const auto border = getBorder();
    setTopLeftPosition (widgetPosition.x - border.getLeft(), widgetPosition.y - border.getTop());
}

//==============================================================================
ContainedComponent::ContainedComponent() = default;

ContainedComponent::~ContainedComponent() = default;

void ContainedComponent::createContainer (const juce::ValueTree& widgetElement, juce::Component& widget)
{
    const auto element = widgetElement.getChildWithName (containerType);

    // A widget without a container element yields an invalid tree, which has no properties, so it
    // ends here too.
    if (! element.hasProperty (typeAttribute))
        return;

    const auto type = element[typeAttribute].toString();
    std::unique_ptr<Container> made;

    if (type == "Frame")
        made = std::make_unique<FrameContainer> (element, widget);
    else if (type == "Label")
        made = std::make_unique<LabelContainer> (element, widget);
    else if (type == "LinearScale")
        made = std::make_unique<LinearScaleContainer> (element, widget);
    else if (type == "CircularScale")
        made = std::make_unique<CircularScaleContainer> (element, widget);

    // An unknown type leaves the widget as it was.
    if (made != nullptr)
        container = std::move (made);
}
