#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A button made of vector drawings whose colours follow the icon-button colour identifiers, with an edge indent
    proportional to its height. It takes no keyboard focus and a click does not toggle it. Message thread only.
*/
class IconButton : public juce::DrawableButton
{
public:
    /** Any image may be null. Without a normal-on image the normal image is used; with whiteWhenOn the normal-on
        image is drawn white and the button keeps its look-and-feel backgrounds, otherwise they are transparent. */
    explicit IconButton (std::unique_ptr<juce::Drawable> normal, std::unique_ptr<juce::Drawable> normalOn = nullptr,
                         bool whiteWhenOn = false, std::unique_ptr<juce::Drawable> over = nullptr,
                         std::unique_ptr<juce::Drawable> overOn = nullptr);

    /** The edge indent as a fraction of the height. */
    void setIconScale (float newScale);

    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void resized() override;
    void colourChanged() override;

protected:
    /** Replaces the four images (any may be null); their present colour counts as black. */
    void setIconImages (std::unique_ptr<juce::Drawable> normal, std::unique_ptr<juce::Drawable> normalOn,
                        std::unique_ptr<juce::Drawable> over, std::unique_ptr<juce::Drawable> overOn);

private:
    enum ImageIndex
    {
        normalIndex,
        normalOnIndex,
        overIndex,
        overOnIndex,
        numImages
    };

    // Our own masters: the button keeps copies, so each recolouring hands it fresh ones.
    std::unique_ptr<juce::Drawable> images[numImages];
    juce::Colour imageColours[numImages];
    bool whiteWhenOn = false;
    float iconScale = 0.2f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconButton)
};
