/*
 * Checks how a scaled editor converts between screen sizes and the unscaled bounds of its
 * children, and how components find that editor. A child gets bounds divided by the scale plus a
 * transform that multiplies them back. The lookup climbs the parent chain, and the popup menu
 * target builds on both: it finds the editor and then lays itself over a component in it.
 */
#include <gtest/gtest.h>

#include "ui/ScaledGui.h"

namespace
{
struct FakeEditor : juce::Component, ScaledGui
{
    explicit FakeEditor (float editorScale)
    {
        setScale (editorScale);
        setSize (600, 400);
    }
};
} // namespace

TEST (ScaledGui, ScaledBoundsCoverTheAreaOnScreen)
{
    struct Case
    {
        float scale;
        juce::Rectangle<int> area;
        juce::Rectangle<int> expectedBounds;
    };
    // The edges are divided by the scale and then rounded outwards, so no part of the area stays
    // uncovered. At 1.5 the left edge 10 becomes 6.67, so 6, and the right edge 110 becomes 73.33,
    // so 74, which makes the width 68. At 2.0 the size 101 x 51 becomes 50.5 x 25.5, so 51 x 26.
    const Case cases[] = {
        { 1.0f, { 10, 10, 100, 30 }, { 10, 10, 100, 30 } },
        { 1.5f, { 10, 10, 100, 30 }, { 6, 6, 68, 21 } },
        { 2.0f, { 0, 0, 101, 51 }, { 0, 0, 51, 26 } },
    };

    for (const auto& c : cases)
    {
        FakeEditor editor (c.scale);
        juce::Component child;
        editor.setScaledBounds (child, c.area);

        EXPECT_EQ (child.getBounds(), c.expectedBounds) << "scale " << c.scale;
        EXPECT_TRUE (child.getTransform() == juce::AffineTransform::scale (c.scale)) << "scale " << c.scale;
    }
}

TEST (ScaledGui, ScaledWidthIsRoundedUp)
{
    juce::Component component;
    component.setSize (101, 10);

    EXPECT_EQ (FakeEditor (2.0f).getScaledWidth (component), 202);
    // 101 * 1.25 is 126.25, which rounds up to 127.
    EXPECT_EQ (FakeEditor (1.25f).getScaledWidth (component), 127);
}

TEST (ScaledGui, FindsTheNearestScaledParent)
{
    FakeEditor editor (1.5f);
    juce::Component panel, inner, outside;
    editor.addChildComponent (panel);
    panel.addChildComponent (inner);

    // The search starts at the component itself, so the editor finds itself, and a scale of 1
    // stands in when no editor is found.
    EXPECT_EQ (ScaledGui::find (&inner), &editor);
    EXPECT_EQ (ScaledGui::find (&editor), &editor);
    EXPECT_EQ (ScaledGui::find (&outside), nullptr);
    EXPECT_EQ (ScaledGui::find (nullptr), nullptr);
    EXPECT_FLOAT_EQ (ScaledGui::getScaleFor (&inner), 1.5f);
    EXPECT_FLOAT_EQ (ScaledGui::getScaleFor (&outside), 1.0f);

    juce::Component scaledChild;
    editor.applyScale (scaledChild);
    EXPECT_TRUE (scaledChild.getTransform() == juce::AffineTransform::scale (1.5f));
}

TEST (ScaledGui, PopupMenuTargetCoversItsTarget)
{
    FakeEditor editor (2.0f);
    juce::Component panel, button;
    editor.addAndMakeVisible (panel);
    panel.setBounds (20, 40, 200, 100);
    panel.addAndMakeVisible (button);
    button.setBounds (10, 10, 50, 21);

    const ScaledGui::PopupMenuTargetComponent target (&button);

    EXPECT_EQ (target.getParentComponent(), &editor);
    EXPECT_TRUE (target.isVisible());
    // The button lies at 20 + 10, 40 + 10 in the editor, so at 30, 50 with size 50 x 21. Halved,
    // that is 15, 25 and 25 x 10.5, whose height is rounded up to 11.
    EXPECT_EQ (target.getBounds(), juce::Rectangle<int> (15, 25, 25, 11));
    EXPECT_TRUE (target.getTransform() == juce::AffineTransform::scale (2.0f));

    bool clicksSelf = true, clicksChildren = true;
    // Both flags start as true, so the checks can only pass if the call really clears them.
    target.getInterceptsMouseClicks (clicksSelf, clicksChildren);
    EXPECT_FALSE (clicksSelf);
    EXPECT_FALSE (clicksChildren);
}

TEST (ScaledGui, PopupMenuTargetOutsideTheEditorStaysAlone)
{
    juce::Component parent, lonely;
    parent.addAndMakeVisible (lonely);
    lonely.setBounds (5, 5, 20, 20);

    const ScaledGui::PopupMenuTargetComponent forLonely (&lonely);
    const ScaledGui::PopupMenuTargetComponent forNothing (nullptr);

    EXPECT_EQ (forLonely.getParentComponent(), nullptr);
    EXPECT_TRUE (forLonely.getBounds().isEmpty());
    EXPECT_EQ (forNothing.getParentComponent(), nullptr);
}
