#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Mix-in that holds the editor's GUI scale, and the helpers windows and pop-ups use to find and apply it.

    The scale is never applied by resizing: the editor's content and the windows it shows carry a scaling transform,
    while their bounds stay in unscaled units. The editor is the one class that derives from it. Message thread.
*/
class ScaledGui
{
public:
    ScaledGui() = default;
    virtual ~ScaledGui() = default;

    //==============================================================================
    /** The component itself when it is a ScaledGui, else its nearest parent that is one; null when none is. */
    static ScaledGui* find (juce::Component* component);

    /** The scale of find (component), or 1.0 when there is none. */
    static float getScaleFor (juce::Component* component);

    //==============================================================================
    float getScale() const noexcept { return scale; }
    void setScale (float newScale) noexcept { scale = newScale; }

    /** Where the scale is kept, for a look-and-feel that follows it; valid as long as this object. */
    const float* getScaleStorage() const noexcept { return &scale; }

    /** Gives the component a uniform scaling by this scale; its bounds are not changed. */
    void applyScale (juce::Component& component) const;

    /** Places the component so that, with this scale applied, it covers the area given in scaled units: the bounds
        become the smallest integer rectangle that holds the area divided by the scale, then the scaling is applied.
    */
    void setScaledBounds (juce::Component& component, const juce::Rectangle<int>& area) const;

    /** The component's width times this scale, rounded up. */
    int getScaledWidth (juce::Component& component) const;

    //==============================================================================
    /** An invisible, click-through component laid over a target inside the editor at its scaled position, so that
        a juce::PopupMenu can be opened "at" the target. Create it right before opening the menu, pass it as the
        menu's target component and destroy it afterwards; it stays without parent when the target is null or not
        inside the editor.
    */
    class PopupMenuTargetComponent : public juce::Component
    {
    public:
        explicit PopupMenuTargetComponent (juce::Component* target);

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PopupMenuTargetComponent)
    };

private:
    float scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScaledGui)
};
