/*
 * Finds the editor's scale by walking up the parent chain and applies it to components as a
 * transform. Code that places something in scaled units divides by the scale first, since the
 * transform multiplies the bounds again.
 */
#include "ui/ScaledGui.h"

#include <cmath>

ScaledGui* ScaledGui::find (juce::Component* component)
{
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
        if (auto* scaled = dynamic_cast<ScaledGui*> (c))
            return scaled;

    return nullptr;
}

float ScaledGui::getScaleFor (juce::Component* component)
{
    const auto* scaled = find (component);
    return scaled != nullptr ? scaled->scale : 1.0f;
}

void ScaledGui::applyScale (juce::Component& component) const
{
    component.setTransform (juce::AffineTransform::scale (scale));
}

void ScaledGui::setScaledBounds (juce::Component& component, const juce::Rectangle<int>& area) const
{
    // At scale 1.5 an area of 101 x 51 at the origin gives bounds of 68 x 34, shown as 102 x 51:
    // rounding outwards keeps the area covered.
    component.setBounds ((area.toFloat() / scale).getSmallestIntegerContainer());
    applyScale (component);
}

int ScaledGui::getScaledWidth (juce::Component& component) const
{
    return (int) std::ceil ((float) component.getWidth() * scale);
}

//==============================================================================
ScaledGui::PopupMenuTargetComponent::PopupMenuTargetComponent (juce::Component* target)
{
    if (target == nullptr)
        return;

    // The editor is the one component that is also a ScaledGui.
    juce::Component* editor = nullptr;
    // Starts at the parent, so a target that is itself a ScaledGui does not count as its own
    // editor.
    for (auto* c = target->getParentComponent(); c != nullptr && editor == nullptr; c = c->getParentComponent())
        if (dynamic_cast<ScaledGui*> (c) != nullptr)
            editor = c;

    if (editor == nullptr)
        return;

    // Converting to the editor's space takes in the transforms in between, so the area is already
    // in the scaled units setScaledBounds() expects.
    const auto area = editor->getLocalArea (target, target->getLocalBounds());
    dynamic_cast<ScaledGui*> (editor)->setScaledBounds (*this, area);
    editor->addAndMakeVisible (this);
    setInterceptsMouseClicks (false, false);
}
