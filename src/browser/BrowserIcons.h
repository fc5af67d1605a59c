#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

/** The content browser's own drawings, each a new drawable drawn in opaque black so that callers can recolour it
    with juce::Drawable::replaceColour. Message thread. */

/** An "x" in a 384 x 512 box: the search field's clear button. */
std::unique_ptr<juce::Drawable> createClearIcon();

/** Carets pointing down (320 x 512) and right (256 x 512): the expand toggle of a pane block header. */
std::unique_ptr<juce::Drawable> createCaretDownIcon();
std::unique_ptr<juce::Drawable> createCaretRightIcon();

/** A six-armed asterisk: a tag chip whose state was changed. */
std::unique_ptr<juce::Drawable> createChangedMarkIcon();

/** A circle crossed by a diagonal bar: a tag chip that ignores clicks. */
std::unique_ptr<juce::Drawable> createLockedMarkIcon();

/** A down-pointing chevron in a circle: a tag group's menu button. */
std::unique_ptr<juce::Drawable> createGroupMenuIcon();

/** A switch turned on (knob at the right); turned by 180 degrees it shows off. */
std::unique_ptr<juce::Drawable> createSwitchIcon();
