/*
 * Shows one frame of an image strip. A parameter change becomes a frame through
 * setFrameNormalised, a changed frame asks for a repaint, and paint then draws whichever frame is
 * current.
 */
#include "skin/ImgAnim.h"

#include "skin/PlaceholderIcons.h"
#include "skin/Skin.h"

namespace
{
const juce::Identifier nameAttribute { "name" }, xAttribute { "x" }, yAttribute { "y" };
} // namespace

ImgAnim::ImgAnim (const juce::ValueTree& element, Skin& skin)
{
    setName (element[nameAttribute].toString());
    setTopLeftPosition (element[xAttribute], element[yAttribute]);

    if (! loadImageStrip (element, skin))
        setIcon (this, createIcon (PlaceholderIcon::imgAnim), 60, 60);

    attachFromSkin (element, skin.getParameterManager());
    createContainer (element, *this);
}

ImgAnim::ImgAnim (const juce::String& name) : juce::Component (name) {}

ImgAnim::~ImgAnim() = default;

void ImgAnim::mouseDown (const juce::MouseEvent& e)
{
    // With both callbacks set, onModifierClick takes the press alone and onClick stays silent.
    if (onModifierClick)
        onModifierClick (e.mods);
    else if (onClick)
        onClick();
}

void ImgAnim::paint (juce::Graphics& g)
{
    paintFrame (g);
}

void ImgAnim::blinkStateChanged()
{
    repaint();
}

void ImgAnim::parameterValueChanged (Parameter* parameter)
{
    setFrameNormalised (parameter->getNormalisedValue());
}

void ImgAnim::imageStripChanged()
{
    // An empty strip has no frame size to take over, so the widget keeps the size it has.
    if (! getImageStrip().isEmpty())
        setSize (getImageStrip().getFrameWidth(), getImageStrip().getFrameHeight());

    repaint();
}

void ImgAnim::frameChanged (int)
{
    repaint();
}
