/*
 * Gives an owner without a size a default one, then fits a drawable into it as a child.
 */
#include "skin/WidgetIcon.h"

WidgetIcon::WidgetIcon() = default;

WidgetIcon::~WidgetIcon() = default;

void WidgetIcon::setIcon (juce::Component* owner, std::unique_ptr<juce::Drawable> newIcon, int defaultWidth,
                          int defaultHeight)
{
    if (owner == nullptr)
        return;

    icon = std::move (newIcon);

    // The defaults apply even when the new icon is null.
    owner->setSize (owner->getWidth() < 1 ? defaultWidth : owner->getWidth(),
                    owner->getHeight() < 1 ? defaultHeight : owner->getHeight());

    if (icon == nullptr)
        return;

    // Fitted once, to the size just settled; later resizing of the owner does not refit it.
    icon->setTransformToFit (
        owner->getLocalBounds().toFloat(),
        juce::RectanglePlacement (juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yTop));
    owner->addAndMakeVisible (*icon);
}
