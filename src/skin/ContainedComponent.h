#pragma once

#include <memory>

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

/**
    Mix-in of every widget that a skin may decorate with a caption, a frame or a scale. The decoration is a separate
    component, the container, that takes the widget's place in its panel, adopts the widget as its child and grows
    around it by a border, placing itself so the widget shows exactly where the skin put it. The widget owns its
    container; it is built on the skin-loading thread and used on the message thread afterwards.
*/
class ContainedComponent
{
public:
    //==============================================================================
    /**
        Base of the decoration containers. It ignores clicks on itself (its children still get theirs), follows the
        decorated widget's parent, moves, sizes and visibility, and paints its decoration behind the widget.
    */
    class Container : public juce::Component, public juce::ComponentListener, public juce::AsyncUpdater
    {
    public:
        /** The widget is not owned; it owns this container and outlives it. */
        Container (const juce::ValueTree& element, juce::Component& widget);
        ~Container() override;

        /** The decorated widget. */
        juce::Component& getOwnedComponent() const noexcept { return owned; }

        //==============================================================================
        /** The room around the widget; none in the base. */
        virtual juce::BorderSize<int> getBorder() const;

        /** Recomputes the decoration's layout for the widget's size; called before every resize to content. */
        virtual void updateLayout();

        /** Draws the decoration; nothing in the base. */
        virtual void paintDecoration (juce::Graphics& g);

        /** Shows or hides the decoration's child components. */
        virtual void updateVisibility();

        //==============================================================================
        void paint (juce::Graphics& g) override;
        void componentParentHierarchyChanged (juce::Component& component) override;
        void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
        void componentVisibilityChanged (juce::Component& component) override;
        void handleAsyncUpdate() override;

    private:
        juce::Component& owned;
        juce::Point<int> widgetPosition; // the widget's place in the skin's coordinates
        bool attached = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Container)
    };

    //==============================================================================
    ContainedComponent();
    virtual ~ContainedComponent();

    /** Builds the decoration that the widget element's "Container" child names by its "type" ("Frame", "Label",
        "LinearScale", "CircularScale") and makes it the widget's container, replacing a previous one. A missing
        child, a missing type or an unknown one leaves the widget undecorated. Widgets call this last in their
        constructors. */
    void createContainer (const juce::ValueTree& widgetElement, juce::Component& widget);

    /** The decoration, or null. */
    Container* getContainer() const noexcept { return container.get(); }

private:
    std::unique_ptr<Container> container;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContainedComponent)
};
