#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "skin/ContainedComponent.h"
#include "ui/RenderProbe.h"

/** A widget decorated with a scale container as the skinned controls build one, adopted by a panel so the scale
    lays itself out. ScaleType is the container class the element's "Container" type makes. */
template <typename ScaleType>
struct DecoratedWidget
{
    DecoratedWidget (const juce::String& elementType, const juce::String& containerType, const juce::String& attributes,
                     int width, int height)
    {
        widget.setSize (width, height);
        widget.createContainer (juce::ValueTree::fromXml ("<" + elementType + "><Container type=\"" + containerType +
                                                          "\" " + attributes + "/></" + elementType + ">"),
                                widget);
        panel.addAndMakeVisible (widget);
    }

    ScaleType& scale() const { return *dynamic_cast<ScaleType*> (widget.getContainer()); }

    /** The decoration alone, painted over white. */
    std::unique_ptr<RenderProbe> render() const
    {
        auto probe = std::make_unique<RenderProbe> (scale().getWidth(), scale().getHeight());
        scale().paintDecoration (probe->g);
        return probe;
    }

    struct Widget : juce::Component, ContainedComponent
    {
    };

    juce::Component panel;
    Widget widget;
};

/** How dark the area is in total: 255 for each fully black pixel over white. */
inline int inkIn (const RenderProbe& probe, juce::Rectangle<int> area)
{
    auto ink = 0;
    for (auto y = area.getY(); y < area.getBottom(); ++y)
        for (auto x = area.getX(); x < area.getRight(); ++x)
            ink += 255 - probe.at (x, y).getRed();
    return ink;
}

/** The height of the default font, which the scales' text rows take. A function rather than a constant: a juce::Font
    made while the test program's globals are constructed reaches JUCE's typeface cache before that is constructed. */
inline float defaultFontHeight()
{
    return juce::Font().getHeight();
}
