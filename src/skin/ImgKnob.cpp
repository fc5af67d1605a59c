/*
 * Shows a JUCE slider as a strip frame, or as a drawn knob without an image. Drags and the wheel
 * go through juce::Slider, which calls startedDragging, valueChanged and stoppedDragging; these
 * open the gesture, write the parameter and close the gesture. Parameter changes and setFrame go
 * the other way and set the slider without a notification, so they write nothing back. The slider
 * value is the shared state, and showValueFrame derives the frame from it.
 */
#include "skin/ImgKnob.h"

#include <cmath>

#include "core/parameters/FloatParameter.h"
#include "skin/PlaceholderIcons.h"
#include "skin/Skin.h"
#include "ui/UiColourIds.h"

namespace
{
const juce::Identifier nameAttribute { "name" }, xAttribute { "x" }, yAttribute { "y" };
} // namespace

ImgKnob::ImgKnob (const juce::ValueTree& element, Skin& skin)
{
    setName (element[nameAttribute].toString());

    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    // An interval of 0 keeps the value continuous, so the parameter is not limited to as many
    // steps as the strip has frames.
    setRange (0.0, 1.0, 0.0);
    juce::Slider::setValue (0.0, juce::dontSendNotification);
    setRepaintsOnMouseActivity (true);

    setTopLeftPosition (element[xAttribute], element[yAttribute]);

    if (! loadImageStrip (element, skin))
        setIcon (this, createIcon (PlaceholderIcon::imgKnob), 60, 60);

    attachFromSkin (element, skin.getParameterManager());
    createContainer (element, *this);
}

ImgKnob::~ImgKnob() = default;

//======================================================================================================================
void ImgKnob::mouseDown (const juce::MouseEvent& e)
{
    pressTaken = ! isLeftToTheEditor (e);

    if (pressTaken)
        juce::Slider::mouseDown (e);
}

void ImgKnob::mouseDrag (const juce::MouseEvent& e)
{
    // Decided by the press: Shift pressed or released halfway through a drag must neither strand an open gesture
    // nor move the knob outside one.
    if (pressTaken)
        juce::Slider::mouseDrag (e);
}

void ImgKnob::mouseUp (const juce::MouseEvent& e)
{
    if (pressTaken)
        juce::Slider::mouseUp (e);

    pressTaken = false;
}

// The base is not called, so JUCE's own return to a default value on a double click does not take
// place.
void ImgKnob::mouseDoubleClick (const juce::MouseEvent&)
{
    if (onDoubleClick)
        onDoubleClick();
}

void ImgKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // JUCE calls startedDragging and stoppedDragging from inside mouseWheelMove; the flag lets
    // them report a wheel move instead of a drag.
    wheelInProgress = true;
    juce::Slider::mouseWheelMove (e, wheel);
    wheelInProgress = false;
}

//======================================================================================================================
void ImgKnob::startedDragging()
{
    beginGesture();

    if (wheelInProgress)
        notifyWheelStarted();
    else
        notifyGestureStarted();
}

void ImgKnob::stoppedDragging()
{
    endGesture();

    if (wheelInProgress)
        notifyWheelEnded();
    else
        notifyGestureEnded();
}

void ImgKnob::valueChanged()
{
    showValueFrame();

    auto* parameter = getParameter();

    if (parameter == nullptr)
        return;

    parameter->setNormalisedValue ((float) getValue(), true);
    notifyValueChanged();
}

//======================================================================================================================
bool ImgKnob::setFrame (int frame)
{
    // A frame set from outside first becomes a slider value, so that value and picture stay in
    // step. showingValue marks calls made while showValueFrame runs; they go straight to the base
    // and do not start the round again.
    if (showingValue)
        return ImageStripComponent::setFrame (frame);

    juce::Slider::setValue (getImageStrip().frameToNormalised (frame), juce::dontSendNotification);
    showValueFrame();
    return true;
}

void ImgKnob::showValueFrame()
{
    const juce::ScopedValueSetter<bool> following (showingValue, true);
    // Scales by the slider's range, which must not be empty, or this would divide by zero.
    setFrameNormalised ((float) ((getValue() - getMinimum()) / (getMaximum() - getMinimum())));
}

int ImgKnob::getStepDownFrame() const
{
    const auto n = getNumFrames();
    // A step is a tenth of the strip in whole frames: with 64 frames it is 6, so frame 3 steps
    // down to 0 and frame 60 steps up to 63. Below ten frames the step is 0 and the current frame
    // comes back.
    return n > 0 ? juce::jlimit (0, n - 1, getFrame() - n / 10) : 0;
}

int ImgKnob::getStepUpFrame() const
{
    const auto n = getNumFrames();
    return n > 0 ? juce::jlimit (0, n - 1, getFrame() + n / 10) : 0;
}

//======================================================================================================================
void ImgKnob::imageStripChanged()
{
    if (! getImageStrip().isEmpty())
        setSize (getImageStrip().getFrameWidth(), getImageStrip().getFrameHeight());

    repaint();
}

void ImgKnob::frameChanged (int)
{
    repaint();
}

bool ImgKnob::acceptsParameter (Parameter* parameter)
{
    return dynamic_cast<FloatParameter*> (parameter) != nullptr;
}

void ImgKnob::parameterValueChanged (Parameter* parameter)
{
    // A notification here would run valueChanged and write the value back to the parameter it came
    // from.
    juce::Slider::setValue (parameter->getNormalisedValue(), juce::dontSendNotification);
    showValueFrame();
}

//======================================================================================================================
void ImgKnob::paint (juce::Graphics& g)
{
    if (! getImageStrip().isEmpty())
        paintFrame (g);
    else
        paintVectorKnob (g);
}

void ImgKnob::paintVectorKnob (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight(), t = lineThickness;
    const auto v = (float) getValue();

    g.setColour (
        findColour (isMouseOver (false) && isEnabled() ? UiColourIds::vectorKnobOver : UiColourIds::vectorKnob));
    // The inset keeps the stroke inside the bounds, and the lower limit of 0 covers a knob smaller
    // than its own outline.
    g.drawEllipse (t, t, juce::jmax (0.0f, w - 2.0f * t), juce::jmax (0.0f, h - 2.0f * t), t);

    // Plus or minus 145 degrees from twelve o'clock, clockwise positive.
    const auto angle = (2.0f * v - 1.0f) * 2.5307274f;
    const juce::Point<float> centre (w / 2.0f, h / 2.0f);
    const auto radius = juce::jmax (0.0f, w - 2.0f * t) / 2.0f;
    // Y grows downwards, hence the minus before the cosine. A value of 0.5 gives angle 0 and a rim
    // point straight above the centre; 0 gives -145 degrees, at the lower left.
    const juce::Point<float> rim (centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle));

    // The pointer runs inwards from the rim; pointerLength is its share of the radius, so 1 would
    // reach the centre.
    g.drawLine ({ rim, centre + (rim - centre) * (1.0f - pointerLength) }, t);
}
