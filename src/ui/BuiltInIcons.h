#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

/** Message thread. Builds a drawable from an SVG document held in memory.

    Returns null when the bytes are not XML or the outermost element is not "svg", or when JUCE cannot build a
    drawable from the document.
*/
std::unique_ptr<juce::Drawable> createDrawableFromSvg (const void* data, int numBytes);

/** Message thread. A new drawing of built-in icon 0 to 28, drawn in opaque black so callers can recolour it with
    juce::Drawable::replaceColour; null for any other id. Icon 0 is the window-close cross.
*/
std::unique_ptr<juce::Drawable> createBuiltInIcon (int id);

/** The look-and-feel's own images, drawn in opaque black like the built-in icons. */
std::unique_ptr<juce::Drawable> createFolderImage();
std::unique_ptr<juce::Drawable> createDocumentImage();
std::unique_ptr<juce::Drawable> createGoUpImage();
std::unique_ptr<juce::Drawable> createComboCaretImage();
std::unique_ptr<juce::Drawable> createCheckMarkImage();

/** A check mark (about 0..440 by 92..428) and a right-pointing chevron (in a 320 x 512 box), parsed anew on every
    call; callers scale them to fit.
*/
juce::Path createTickPath();
juce::Path createSubMenuChevronPath();
