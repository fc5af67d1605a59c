#pragma once

#include <functional>

#include "skin/EnumDisplay.h"

/**
    The window of tiles that an EnumDisplay in "ComboBox" mode opens over the editor: one tile per choice, showing
    the choice's frame of an image strip and optionally a text label, the current choice outlined, the tile under
    the mouse in its hover image. Clicking a tile hands the choice to the display, which writes it and closes the
    picker. Tiles may be split into titled groups. Owned by the display; message thread only.
*/
class EnumDisplay::Picker : public juce::Component
{
public:
    /** One choice of the picker. */
    class Tile : public juce::Component
    {
    public:
        /** An invalid over image shows the normal image under the mouse too. */
        Tile (Picker& picker, const juce::Image& normal, const juce::Image& over, const juce::String& labelText);
        ~Tile() override;

        std::function<void (Tile*)> onClick;

        bool isSelected() const noexcept { return selected; }
        void setSelected (bool shouldBeSelected);

        /** Shows the hover image and the hover label colour while selected or under the mouse. */
        void updateState();

        const juce::Label& getLabel() const noexcept { return label; }
        bool isShowingOverImage() const noexcept { return overImage.isVisible(); }

        void mouseEnter (const juce::MouseEvent& e) override;
        void mouseExit (const juce::MouseEvent& e) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;

    private:
        Picker& picker;
        juce::ImageComponent normalImage, overImage;
        bool selected = false;
        juce::Label label;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Tile)
    };

    /** Builds and sizes the whole picker and marks the display's current choice. The strips are the display's and
        must outlive the picker. */
    Picker (EnumDisplay& display, const ImageStrip& strip, const ImageStrip& overStrip, float scale, int tilesInRow,
            bool showValues, const juce::Array<PickerGroup>& groups);
    ~Picker() override;

    /** Selects the tile of that index and deselects the others (all for an index without a tile). */
    void setSelectedIndex (int index);

    const juce::OwnedArray<Tile>& getTiles() const noexcept { return tiles; }
    const juce::OwnedArray<juce::Label>& getTitles() const noexcept { return titles; }

    void paint (juce::Graphics& g) override;
    void colourChanged() override;

private:
    EnumDisplay& display;
    const ImageStrip& strip;
    const ImageStrip& overStrip;
    juce::OwnedArray<Tile> tiles;
    bool showValues;
    juce::OwnedArray<juce::Label> titles;
    float scale;
    float border, padding, tilePadding;
    int tileWidth = 0, tileHeight = 0;
    float tileBorder, labelHeight;
    juce::Point<float> imageOrigin;
    juce::Point<float> imageSize;
    juce::Rectangle<float> labelArea;

    void chooseTile (Tile* tile);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Picker)
};
