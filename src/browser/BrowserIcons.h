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

/** A switch turned on (knob at the right) or off (knob at the left). */
std::unique_ptr<juce::Drawable> createSwitchIcon (bool isOn);

/** Drawings kept as SVG files among the embedded resources. */

/** Three dots in a column (128 x 512): the grip of a pane divider. */
std::unique_ptr<juce::Drawable> createGripIcon();

/** Three slider lines (512 x 512): the menu of the Filter pane. */
std::unique_ptr<juce::Drawable> createFilterMenuIcon();

/** The menu of a source entry: three dots in a column (128 x 512), or three bars (448 x 512) for the compact list. */
std::unique_ptr<juce::Drawable> createSourceMenuIcon (bool compactList);

/** A triangle with an exclamation mark (512 x 512): a source that is not available. */
std::unique_ptr<juce::Drawable> createWarningIcon();

/** The drawing of a source type: 0 expansion (512 x 512), 1 package (576 x 512), 2 preset folder and 3 user folder
    (448 x 512 each); null for any other type. */
std::unique_ptr<juce::Drawable> createSourceTypeIcon (int sourceType);
