#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

/** The drawings of the results, the item information pane, the save dialog and the expansion panel, each a new
    drawable drawn in opaque black so that callers can recolour it. Message thread. */

/** A thumbtack (384 x 512): the pinned mark. */
std::unique_ptr<juce::Drawable> createPinIcon();

/** A heart (512 x 512): the favourite mark. */
std::unique_ptr<juce::Drawable> createHeartIcon();

/** A circled "i" (512 x 512): the title of an item or an expansion. */
std::unique_ptr<juce::Drawable> createInfoIcon();

/** A trash can (448 x 512): deletes the selected items. */
std::unique_ptr<juce::Drawable> createTrashIcon();

/** A tag (448 x 512), a feather (512 x 512) and a page (384 x 512): the Tags, Author and Description blocks. */
std::unique_ptr<juce::Drawable> createTagIcon();
std::unique_ptr<juce::Drawable> createFeatherIcon();
std::unique_ptr<juce::Drawable> createPageIcon();

/** A pen (512 x 512) and a check mark (512 x 512): a block's edit and OK buttons. */
std::unique_ptr<juce::Drawable> createPenIcon();
std::unique_ptr<juce::Drawable> createCheckIcon();
