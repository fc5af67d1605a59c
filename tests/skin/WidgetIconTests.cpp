/*
 * Checks how a widget takes its size from an icon's defaults and how it holds the icon. makeIcon
 * builds a plain rectangle with known bounds, so the expected areas can be worked out by hand, and
 * Widget is both the component passed as owner and the holder of the icon. One test runs a table
 * of sizes through setIcon; the other covers a second icon and a null owner.
 */
#include <gtest/gtest.h>

#include "skin/WidgetIcon.h"

namespace
{
/** A drawing of the given size, like a placeholder icon's view box. */
std::unique_ptr<juce::Drawable> makeIcon (float width, float height)
{
    auto icon = std::make_unique<juce::DrawableRectangle>();
    icon->setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (width, height)));
    return icon;
}

struct Widget : public juce::Component, public WidgetIcon
{
};
} // namespace

TEST (WidgetIcon, GivesAnEmptyWidgetItsDefaultSizeAndFitsTheIconAtTheTopLeft)
{
    struct Case
    {
        int width, height, defaultWidth, defaultHeight;
        float iconWidth, iconHeight;
        juce::Rectangle<int> size;
        juce::Rectangle<float> iconArea;
    };

    // A zero side takes the default and a non-zero side stays, so 40 x 0 becomes 40 x 60. The icon
    // scales by the smaller ratio and keeps its shape: 448 x 512 in 80 x 30 scales by 30 / 512,
    // giving 26.25 x 30.
    const Case cases[] = {
        { 0, 0, 60, 60, 512, 512, { 60, 60 }, { 0, 0, 60, 60 } },
        { 0, 0, 100, 100, 512, 512, { 100, 100 }, { 0, 0, 100, 100 } },
        { 40, 0, 60, 60, 512, 512, { 40, 60 }, { 0, 0, 40, 40 } },
        { 0, 0, 60, 60, 128, 512, { 60, 60 }, { 0, 0, 15, 60 } },
        { 80, 30, 60, 60, 448, 512, { 80, 30 }, { 0, 0, 26.25f, 30 } },
    };

    for (const auto& c : cases)
    {
        Widget widget;
        widget.setSize (c.width, c.height);
        widget.setIcon (&widget, makeIcon (c.iconWidth, c.iconHeight), c.defaultWidth, c.defaultHeight);

        const auto label = juce::String (c.width) + "x" + juce::String (c.height);
        EXPECT_EQ (widget.getLocalBounds(), c.size) << label;
        ASSERT_NE (widget.getIcon(), nullptr) << label;
        EXPECT_EQ (widget.getIcon()->getParentComponent(), &widget) << label;
        EXPECT_TRUE (widget.getIcon()->isVisible()) << label;
        auto* icon = widget.getIcon();
        // The drawable bounds are in the drawing's own units, so the fitted area shows only after
        // the icon's transform is applied.
        EXPECT_EQ (icon->getDrawableBounds().transformedBy (icon->getTransform()), c.iconArea) << label;

        bool clicksOnIcon = true, clicksOnChildren = true;
        icon->getInterceptsMouseClicks (clicksOnIcon, clicksOnChildren);
        EXPECT_FALSE (clicksOnIcon) << "the widget keeps its clicks: " << label;
    }
}

TEST (WidgetIcon, ReplacesThePreviousIconAndNeedsAnOwner)
{
    Widget widget;
    widget.setIcon (&widget, makeIcon (10, 10), 60, 60);
    widget.setIcon (&widget, makeIcon (20, 10), 60, 60);
    EXPECT_EQ (widget.getNumChildComponents(), 1) << "the first icon is gone";
    EXPECT_EQ (widget.getChildComponent (0), widget.getIcon());

    Widget orphan;
    orphan.setIcon (nullptr, makeIcon (10, 10), 60, 60);
    EXPECT_EQ (orphan.getIcon(), nullptr);
    EXPECT_TRUE (orphan.getBounds().isEmpty());
}
