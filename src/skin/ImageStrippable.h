#pragma once

#include <juce_core/juce_core.h>

class ImageStrip;

/** A widget that takes additional, optional image strips by role (the name of the attribute that described them). */
class ImageStrippable
{
public:
    virtual ~ImageStrippable() = default;

    /** Skin-loading thread, while the widget is built. */
    virtual void setImageStrip (const juce::String& role, const ImageStrip& strip) = 0;
};
