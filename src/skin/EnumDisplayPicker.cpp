/*
 * Lays the frames of an image strip out as a grid of clickable tiles with optional group titles,
 * and passes the clicked choice on. The constructor does the whole layout: it fixes the tile
 * geometry first, because a Tile reads it from the picker while being built, then walks the frames
 * with one x/y cursor and sizes the window from where that cursor ends. A tile's position in the
 * tiles array is its frame index, which selection and clicks both rely on. Hover and selection
 * meet in Tile::updateState(), which picks the image and the label colour.
 */
#include "skin/EnumDisplayPicker.h"

#include "ui/DrawingHelpers.h"
#include "ui/UiColourIds.h"

EnumDisplay::Picker::Picker (EnumDisplay& displayToServe, const ImageStrip& tileStrip, const ImageStrip& tileOverStrip,
                             float guiScale, int tilesInRow, bool shouldShowValues,
                             const juce::Array<PickerGroup>& groups)
    : display (displayToServe), strip (tileStrip), overStrip (tileOverStrip), showValues (shouldShowValues),
      scale (guiScale), border ((float) displayToServe.getPickerBorder() * guiScale),
      padding ((float) displayToServe.getPickerPadding() * guiScale),
      tilePadding ((float) displayToServe.getTilePadding() * guiScale),
      tileBorder ((float) displayToServe.getTileBorder() * guiScale), labelHeight (20.0f * guiScale)
{
    const auto valueLabelHeight = showValues ? labelHeight : 0.0f;
    const auto fw = (float) strip.getFrameWidth(), fh = (float) strip.getFrameHeight();

    // A label adds to the tile's height only when it is shown. At scale 1, a 40 x 30 frame with
    // tile padding 2 and tile border 1 gives a tile of 46 x 56 with labels and 46 x 36 without.
    tileWidth = juce::roundToInt (fw + 2.0f * tilePadding + 2.0f * tileBorder);
    tileHeight = juce::roundToInt (fh + 2.0f * tilePadding + 2.0f * tileBorder + valueLabelHeight);
    imageOrigin = { tilePadding + tileBorder, tilePadding + tileBorder };
    imageSize = { fw, fh };
    labelArea = { tileBorder, tileBorder + tilePadding + fh, (float) tileWidth - 2.0f * tileBorder, labelHeight };

    const auto numFrames = strip.getNumFrames();
    // Without a positive row length all frames go in one row. A row length above the number of
    // frames still counts in full towards the window's width.
    const auto columns = tilesInRow > 0 ? tilesInRow : numFrames;
    const auto pickerWidth = juce::roundToInt (2.0f * border + 2.0f * padding + (float) (tileWidth * columns));
    const auto origin = border + padding;
    const auto titleHeight = juce::roundToInt (22.0f * scale);
    const auto titleGap = juce::roundToInt ((float) titleHeight * 0.4f);

    // One title per group in the same order, so titles[group] below belongs to groups[group].
    for (const auto& group : groups)
        addAndMakeVisible (titles.add (new juce::Label ({}, group.title)));

    // Without frames there is nothing to lay out or select; the titles keep their empty bounds.
    if (numFrames == 0)
    {
        setSize (pickerWidth, juce::roundToInt (2.0f * (border + padding)));
        return;
    }

    auto x = origin, y = origin;
    int column = 0, group = 0, placedInGroup = 0;
    auto groupStarted = false;

    for (int i = 0; i < numFrames; ++i)
    {
        // Opens the first group before the first tile, and the next one once the current group has
        // its count of tiles. Past the last group the condition stays false and the remaining
        // tiles flow on. With 5 frames, 2 columns and one group of 3, tile 2 stands alone in the
        // second row and tiles 3 and 4 form a third row without a title.
        if (group < groups.size() && (! groupStarted || placedInGroup >= groups.getReference (group).count))
        {
            if (i > 0)
            {
                ++group;

                // A group starts on a fresh row. When column is 0, the last tile has filled its
                // row and already moved y down, so moving again would leave an empty row.
                if (column > 0)
                {
                    y += (float) tileHeight;
                    column = 0;
                }

                x = origin;
            }

            placedInGroup = 0;
            groupStarted = true;

            // The array gives null past its end, which is the case for tiles left over after the
            // last group.
            if (auto* title = titles[group])
            {
                // At scale 1 the title height is 22 and the gap 9, so the first title moves y down
                // by 22 and a later one by 31.
                const auto gap = group == 0 ? 0 : titleGap;
                title->setBounds (juce::roundToInt (x), juce::roundToInt (y) + gap, pickerWidth, titleHeight);
                y += (float) (gap + titleHeight);
            }
        }

        // The hover strip may be empty or shorter than the main one; the null image makes the tile
        // reuse its normal image.
        const auto over = i < overStrip.getNumFrames() ? overStrip.getFrameImage (i) : juce::Image();
        auto* tile = new Tile (*this, strip.getFrameImage (i), over, display.getValueLabel (i));
        tile->onClick = [this] (Tile* clicked) { chooseTile (clicked); };
        tile->setTopLeftPosition (juce::roundToInt (x), juce::roundToInt (y));

        if (++column < columns)
        {
            x += (float) tileWidth;
        }
        else
        {
            y += (float) tileHeight;
            column = 0;
            x = origin;
        }

        addAndMakeVisible (tiles.add (tile));
        ++placedInGroup;
    }

    // A full last row has already moved y past itself, a partly filled one has not.
    if (column > 0)
        y += (float) tileHeight;

    // y started at border + padding, so only the bottom margin is still to be added.
    setSize (pickerWidth, juce::roundToInt (y + border + padding));
    setSelectedIndex (display.getFrame());
}

EnumDisplay::Picker::~Picker() = default;

void EnumDisplay::Picker::setSelectedIndex (int index)
{
    for (int i = 0; i < tiles.size(); ++i)
        tiles.getUnchecked (i)->setSelected (i == index);
}

void EnumDisplay::Picker::chooseTile (Tile* tile)
{
    const auto index = tiles.indexOf (tile);
    setSelectedIndex (index);
    // Must come last: the display closes the picker in here, so no member may be touched
    // afterwards.
    display.choosePickerIndex (index, true);
}

void EnumDisplay::Picker::paint (juce::Graphics& g)
{
    g.fillAll (findColour (UiColourIds::enumPickerBackground));
    drawRectWithColour (g, getLocalBounds().toFloat(), findColour (UiColourIds::enumPickerFrame), border);
}

void EnumDisplay::Picker::colourChanged()
{
    // Labels store their text colour, so a new colour has to be copied into the tiles' labels and
    // the titles.
    for (auto* tile : tiles)
        tile->updateState();

    for (auto* title : titles)
        title->setColour (juce::Label::textColourId, findColour (UiColourIds::enumPickerCaptionText));
}

//======================================================================================================================
EnumDisplay::Picker::Tile::Tile (Picker& owner, const juce::Image& normal, const juce::Image& over,
                                 const juce::String& labelText)
    : picker (owner)
{
    normalImage.setImage (normal);
    overImage.setImage (over.isValid() ? over : normal);

    const auto imageBounds =
        juce::Rectangle<float> (picker.imageOrigin.x, picker.imageOrigin.y, picker.imageSize.x, picker.imageSize.y)
            .toNearestInt();

    // Both images lie at the same place and updateState() shows one of them. They let clicks
    // through, as the label does, because a press that landed on a child would not reach the
    // tile's mouseDown().
    for (auto* image : { &normalImage, &overImage })
    {
        addAndMakeVisible (*image);
        image->setInterceptsMouseClicks (false, false);
        image->setBounds (imageBounds);
    }

    setSize (picker.tileWidth, picker.tileHeight);

    if (picker.showValues)
    {
        addAndMakeVisible (label);
        label.setInterceptsMouseClicks (false, false);
        label.setJustificationType (juce::Justification::centred);
        label.setBorderSize (juce::BorderSize<int> (0));
        label.setText (labelText, juce::dontSendNotification);
        label.setBounds (picker.labelArea.toNearestInt());
    }

    updateState();
}

EnumDisplay::Picker::Tile::~Tile() = default;

void EnumDisplay::Picker::Tile::setSelected (bool shouldBeSelected)
{
    // setSelectedIndex() calls this on every tile, so those whose state stays the same skip the
    // update.
    if (selected == shouldBeSelected)
        return;

    selected = shouldBeSelected;
    updateState();
}

void EnumDisplay::Picker::Tile::updateState()
{
    // The mouse state is read afresh, so a tile deselected while under the mouse keeps its hover
    // look until the mouse leaves.
    const auto hot = selected || isMouseOver (true);
    normalImage.setVisible (! hot);
    overImage.setVisible (hot);
    label.setColour (
        juce::Label::textColourId,
        findColour (hot ? UiColourIds::enumPickerEntryTextCurrent : UiColourIds::enumPickerEntryText, true));
    // The tile draws the selection outline itself, so it needs its own repaint.
    repaint();
}

void EnumDisplay::Picker::Tile::mouseEnter (const juce::MouseEvent&)
{
    updateState();
}

void EnumDisplay::Picker::Tile::mouseExit (const juce::MouseEvent&)
{
    updateState();
}

void EnumDisplay::Picker::Tile::mouseDown (const juce::MouseEvent&)
{
    // The click deletes the picker and this tile with it, so the call runs on a copy.
    if (auto callback = onClick)
        callback (this);
}

void EnumDisplay::Picker::Tile::paint (juce::Graphics& g)
{
    if (selected && picker.tileBorder > 0.0f)
        drawRectWithColour (g, getLocalBounds().toFloat(), findColour (UiColourIds::enumPickerTileText, true),
                            picker.tileBorder);
}
