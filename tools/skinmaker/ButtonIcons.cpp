/*
 * Builds each pictogram as a path that needs only a single fill, with no strokes or colours of its
 * own. create picks the shape in the box's coordinates, y pointing down, and the caller fills it
 * through the transform from fitInto. Holes come from even-odd winding, so whatever lies behind
 * the icon shows through them.
 */
#include "ButtonIcons.h"

#include <cmath>

using FaceplateLayout::Icon;

namespace ButtonIcons
{
namespace
{
juce::Path curvedArrow()
{
    juce::Path stem;
    stem.startNewSubPath (5.0f, 4.5f);
    stem.lineTo (8.5f, 4.5f);
    stem.cubicTo (13.2f, 4.5f, 13.2f, 11.5f, 8.5f, 11.5f);
    stem.lineTo (4.0f, 11.5f);

    juce::Path arrow;
    // The stroke is turned into an outline so one fill draws stem and head alike. The head's base
    // at x = 5.5 reaches past the stem's start at 5, leaving no gap.
    juce::PathStrokeType (2.0f).createStrokedPath (arrow, stem);
    arrow.addTriangle (1.0f, 4.5f, 5.5f, 0.8f, 5.5f, 8.2f);
    return arrow;
}

juce::Path gear()
{
    const juce::Point<float> centre (7.0f, 7.0f);
    juce::Path outline;

    // Angles run clockwise from straight up, so tooth 2 points right. Each tooth adds four points,
    // root, tip, tip, root, and the line to the next tooth forms the valley. The tips at 6.8 stay
    // 0.2 inside the box.
    for (int tooth = 0; tooth < 8; ++tooth)
    {
        const auto middle = juce::MathConstants<float>::twoPi * (float) tooth / 8.0f;
        const float offsets[] = { -0.26f, -0.13f, 0.13f, 0.26f };
        const float radii[] = { 4.9f, 6.8f, 6.8f, 4.9f };

        for (int i = 0; i < 4; ++i)
        {
            const auto angle = middle + offsets[i];
            const auto point = centre + juce::Point<float> (std::sin (angle), -std::cos (angle)) * radii[i];

            if (tooth == 0 && i == 0)
                outline.startNewSubPath (point);
            else
                outline.lineTo (point);
        }
    }

    outline.closeSubPath();
    outline.addEllipse (juce::Rectangle<float> (4.6f, 4.6f).withCentre (centre));
    outline.setUsingNonZeroWinding (false);
    return outline;
}

juce::Path disk()
{
    juce::Path disk;
    disk.startNewSubPath (1.0f, 1.0f);
    disk.lineTo (10.5f, 1.0f);
    disk.lineTo (13.0f, 3.5f);
    disk.lineTo (13.0f, 13.0f);
    disk.lineTo (1.0f, 13.0f);
    disk.closeSubPath();
    disk.addRectangle (4.0f, 2.2f, 5.5f, 3.3f); // the shutter
    disk.addRectangle (3.3f, 7.6f, 7.4f, 4.2f); // the label
    // Even-odd winding makes the shutter and the label holes; they must not overlap, or the shared
    // part would be filled again.
    disk.setUsingNonZeroWinding (false);
    return disk;
}
} // namespace

juce::Path create (Icon icon)
{
    juce::Path path;

    switch (icon)
    {
        case Icon::previous:
            path.addTriangle (10.5f, 1.5f, 10.5f, 12.5f, 2.5f, 7.0f);
            break;
        case Icon::next:
            path.addTriangle (3.5f, 1.5f, 3.5f, 12.5f, 11.5f, 7.0f);
            break;
        case Icon::browse:
            for (auto y : { 2.0f, 6.0f, 10.0f })
                path.addRoundedRectangle (1.0f, y, 12.0f, 2.2f, 1.0f);
            break;
        case Icon::save:
            path = disk();
            break;
        case Icon::undo:
            path = curvedArrow();
            break;
        case Icon::redo:
            path = curvedArrow();
            // Mirrors x to 14 - x, so the arrow's tip moves from 1 to 13. The shift is needed
            // because scaling alone leaves the shape at negative x.
            path.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f).translated (boxSize, 0.0f));
            break;
        case Icon::settings:
            path = gear();
            break;
    }

    return path;
}

// Scales before moving, so the offset itself is not scaled: for a 28 x 28 area at (10, 5), the
// corner (14, 14) becomes (28, 28) and then (38, 33).
juce::AffineTransform fitInto (juce::Rectangle<float> area)
{
    return juce::AffineTransform::scale (area.getWidth() / boxSize, area.getHeight() / boxSize)
        .translated (area.getX(), area.getY());
}
} // namespace ButtonIcons
