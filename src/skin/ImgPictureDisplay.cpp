/*
 * Loads the skin's pictures once, in the constructor, and paints the one that setFrame last chose.
 */
#include "skin/ImgPictureDisplay.h"

#include "skin/Skin.h"

namespace
{
const juce::Identifier xAttribute { "x" }, yAttribute { "y" }, widthAttribute { "w" }, heightAttribute { "h" },
    picturesType { "pictures" }, fileAttribute { "file" };
} // namespace

ImgPictureDisplay::ImgPictureDisplay (const juce::ValueTree& element, Skin& skin)
{
    setBounds (element[xAttribute], element[yAttribute], element[widthAttribute], element[heightAttribute]);

    for (const auto& picture : element.getChildWithName (picturesType))
    {
        const auto image = skin.getImage (picture[fileAttribute].toString());

        if (image.isValid())
            pictures.add (image);
    }
}

ImgPictureDisplay::~ImgPictureDisplay() = default;

void ImgPictureDisplay::paint (juce::Graphics& g)
{
    // False only when there are no pictures, since setFrame keeps the index in range; a grey
    // outline then marks the area.
    if (current < pictures.size())
    {
        g.drawImageAt (pictures.getReference (current), 0, 0);
        return;
    }

    g.setColour (juce::Colour (0xff808080));
    g.drawRect (getLocalBounds(), 1);
}

int ImgPictureDisplay::getFrame() const
{
    return current;
}

int ImgPictureDisplay::getNumFrames() const
{
    return pictures.size();
}

bool ImgPictureDisplay::setFrame (int frame)
{
    if (pictures.isEmpty())
        return false;

    // With 5 pictures, 9 becomes 4 and -1 becomes 0. The limits need at least one picture, hence
    // the check above.
    current = juce::jlimit (0, pictures.size() - 1, frame);
    repaint();
    return true;
}
