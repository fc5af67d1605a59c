/*
 * Connects a JUCE slider, drawn as a thumb image, to one float, integer or bool parameter.
 * parameterAttached picks the range and sets integerMode, and from then on that flag decides how
 * values are read, written and counted as frames. User changes go through valueChanged to the
 * parameter, between the gesture calls of startedDragging and stoppedDragging; parameter changes
 * move the slider without notification, so they are not written back.
 */
#include "skin/ImgSlider.h"

#include <cmath>

#include "core/parameters/BoolParameter.h"
#include "core/parameters/FloatParameter.h"
#include "core/parameters/IntParameter.h"
#include "skin/PlaceholderIcons.h"
#include "skin/Skin.h"

namespace
{
const juce::Identifier nameAttribute { "name" }, dragOnlyAttribute { "dragOnly" }, thumbAttribute { "thumb" },
    styleAttribute { "style" }, xAttribute { "x" }, yAttribute { "y" }, widthAttribute { "w" }, heightAttribute { "h" };

/** The integer range with interval 1. A parameter of one value gets an empty range, which no drag or wheel moves
    (JUCE's range constructor refuses an empty one). */
void setIntegerRange (juce::Slider& slider, int minimum, int maximum)
{
    if (maximum > minimum)
    {
        slider.setRange (minimum, maximum, 1.0);
        return;
    }

    juce::NormalisableRange<double> range;
    range.start = range.end = minimum;
    range.interval = 1.0;
    slider.setNormalisableRange (range);
}
} // namespace

//==============================================================================
ImgSlider::LF::LF (ImgSlider& owner) : slider (owner) {}

int ImgSlider::LF::getSliderThumbRadius (juce::Slider&)
{
    const auto& thumb = slider.getThumbImage();
    // Half the thumb's extent along the direction of travel: a horizontal thumb 31 pixels wide
    // gives 15. The slider keeps this distance from its ends, which leaves room for the image
    // there.
    return (slider.getStyle() == Style::horizontal ? thumb.getWidth() : thumb.getHeight()) / 2;
}

void ImgSlider::LF::drawLinearSliderBackground (juce::Graphics&, int, int, int, int, float, float, float,
                                                const juce::Slider::SliderStyle, juce::Slider&)
{
}

void ImgSlider::LF::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int, int, float sliderPos, float, float,
                                           const juce::Slider::SliderStyle sliderStyle, juce::Slider& s)
{
    const auto radius = getSliderThumbRadius (s);

    // sliderPos is the thumb's centre along the travel, while the image is drawn from its top left
    // corner. With a radius of 15 and a position of 80 the image starts at 65.
    if (sliderStyle == juce::Slider::LinearHorizontal)
        g.drawImageAt (slider.getThumbImage(), (int) sliderPos - radius, y);
    else if (sliderStyle == juce::Slider::LinearVertical)
        g.drawImageAt (slider.getThumbImage(), x, (int) sliderPos - radius);
}

//==============================================================================
ImgSlider::ImgSlider (const juce::ValueTree& element, Skin& skin) : juce::Slider (element[nameAttribute].toString())
{
    setTextBoxStyle (NoTextBox, true, 0, 0);
    setStyle (Style::vertical);
    setRange (0.0, 1.0, 0.0);
    juce::Slider::setValue (0.0, juce::dontSendNotification);

    // By default a press moves the thumb to the mouse; with dragOnly the thumb moves only as far
    // as the mouse is dragged.
    setSliderSnapsToMousePosition (! (bool) element[dragOnlyAttribute]);

    const auto thumb = skin.getImage (element[thumbAttribute].toString());

    if (thumb != thumbImage)
    {
        thumbImage = thumb;
        // The thumb radius comes from the image, so the slider has to lay itself out again for the
        // new one.
        lookAndFeelChanged();
        repaint();
    }

    // Only the exact text "Horizontal" gives a horizontal slider; any other value gives a vertical
    // one.
    if (element.hasProperty (styleAttribute))
        setStyle (element[styleAttribute].toString() == "Horizontal" ? Style::horizontal : Style::vertical);

    setTopLeftPosition (element[xAttribute], element[yAttribute]);

    // The skin gives the length along the travel, and the thumb image gives the thickness. Without
    // a thumb image the thickness is 0, which leads to the placeholder icon below.
    if (style == Style::horizontal)
        setSize (element[widthAttribute], thumbImage.getHeight());
    else
        setSize (thumbImage.getWidth(), element[heightAttribute]);

    if (getWidth() <= 0 || getHeight() <= 0)
        setIcon (this, createIcon (PlaceholderIcon::imgSlider), 60, 60);

    attachFromSkin (element, skin.getParameterManager());
    setLookAndFeel (&lookAndFeel);
    createContainer (element, *this);
}

ImgSlider::~ImgSlider()
{
    // The look is destroyed before the juce::Slider base, which must not be left pointing to it.
    setLookAndFeel (nullptr);
}

//==============================================================================
void ImgSlider::mouseDown (const juce::MouseEvent& e)
{
    // Remembers who owns the press, so that a slider that never saw the press gets no drags or
    // release from it.
    isTrackingPress = ! ParameterController::isLeftToTheEditor (e);

    if (isTrackingPress)
        juce::Slider::mouseDown (e);
}

void ImgSlider::mouseDrag (const juce::MouseEvent& e)
{
    // Drags made while the editor's modifiers are held are skipped, but the press stays the
    // slider's and later drags count again.
    if (isTrackingPress && ! ParameterController::isLeftToTheEditor (e))
        juce::Slider::mouseDrag (e);
}

void ImgSlider::mouseUp (const juce::MouseEvent& e)
{
    // The release of a press the slider took is always handled, whatever keys are held by now: ignoring it would
    // leave the gesture open.
    if (! isTrackingPress)
        return;

    isTrackingPress = false;
    juce::Slider::mouseUp (e);
}

void ImgSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // JUCE reports a wheel step through the same startedDragging and stoppedDragging as a drag.
    // The flag lets them tell the two apart, and it is restored on return.
    const juce::ScopedValueSetter<bool> inWheel (isInWheel, true);
    juce::Slider::mouseWheelMove (e, wheel);
}

void ImgSlider::paint (juce::Graphics& g)
{
    if (thumbImage.isValid())
        juce::Slider::paint (g);
}

//==============================================================================
void ImgSlider::startedDragging()
{
    // The parameter's gesture opens before listeners hear of it, and stoppedDragging closes it
    // before they hear of the end.
    beginGesture();

    if (isInWheel)
        notifyWheelStarted();
    else
        notifyGestureStarted();
}

void ImgSlider::stoppedDragging()
{
    endGesture();

    if (isInWheel)
        notifyWheelEnded();
    else
        notifyGestureEnded();
}

void ImgSlider::valueChanged()
{
    auto* parameter = getParameter();

    // Without a parameter the thumb still moves, but nothing is written and no listener is told.
    if (parameter == nullptr)
        return;

    // In integer mode the interval of 1 keeps the slider on whole numbers, so the cast drops
    // nothing.
    if (integerMode)
        setIntValue ((int) getValue());
    else
        parameter->setNormalisedValue ((float) getValue(), true);

    notifyValueChanged();
}

//==============================================================================
int ImgSlider::getFrame() const
{
    const auto minimum = getMinimum(), span = getMaximum() - minimum;

    // Frames count from the minimum: in a range of 3 to 10, the value 7 is frame 4.
    if (integerMode)
        return (int) (getValue() - minimum);

    const auto lastFrame = (float) (getNumFrames() - 1);
    // Otherwise a frame is a pixel of the slider's length. At a length of 101 the last frame is
    // 100, so the value 0.25 is frame 25. An empty range gives 0 instead of a division by zero.
    return span > 0.0 ? (int) std::lround ((getValue() - minimum) / span * lastFrame) : 0;
}

bool ImgSlider::setFrame (int frame)
{
    const auto minimum = getMinimum(), span = getMaximum() - minimum;
    const auto lastFrame = getNumFrames() - 1;
    auto value = minimum + frame;

    // The inverse of getFrame: frame 25 of 101 gives 0.25. A single frame leaves nothing to divide
    // by and stands for the minimum.
    if (! integerMode)
        value = lastFrame > 0 ? minimum + (double) ((float) frame / (float) lastFrame) * span : minimum;

    // Sent with a notification, so valueChanged runs and writes the parameter, as it does for a
    // user's change. The slider limits a value beyond its range.
    juce::Slider::setValue (value, juce::sendNotificationAsync);
    return true;
}

int ImgSlider::getNumFrames() const
{
    // Both ends count, so a range of 3 to 10 has 8 frames.
    if (integerMode)
        return (int) (getMaximum() - getMinimum() + 1.0);

    return juce::jmax (1, style == Style::horizontal ? getWidth() : getHeight());
}

//==============================================================================
bool ImgSlider::acceptsParameter (Parameter* parameter)
{
    return dynamic_cast<FloatParameter*> (parameter) != nullptr || dynamic_cast<IntParameter*> (parameter) != nullptr ||
           dynamic_cast<BoolParameter*> (parameter) != nullptr;
}

void ImgSlider::parameterValueChanged (Parameter* parameter)
{
    // Without the notification valueChanged does not run, so the value is not written back to the
    // parameter it came from.
    if (integerMode)
        juce::Slider::setValue (parameter->getIntValue(), juce::dontSendNotification);
    else
        juce::Slider::setValue (parameter->getNormalisedValue(), juce::dontSendNotification);
}

void ImgSlider::parameterAttached (Parameter* parameter)
{
    // integerMode has to be right before a value passes in either direction, as it selects between
    // the integer and the normalised value.
    if (auto* intParameter = dynamic_cast<IntParameter*> (parameter))
    {
        setIntegerRange (*this, intParameter->getMinimum(), intParameter->getMaximum());
        integerMode = true;
    }
    else if (dynamic_cast<BoolParameter*> (parameter) != nullptr)
    {
        // The interval of 1 leaves the two positions 0 and 1.
        setRange (0.0, 1.0, 1.0);
        integerMode = true;
    }
    else
    {
        integerMode = false;
    }
}

//==============================================================================
void ImgSlider::setStyle (Style newStyle)
{
    // Both styles have to change together: the thumb radius and the frame count read this one,
    // while JUCE takes the direction of travel from its own.
    style = newStyle;
    setSliderStyle (style == Style::horizontal ? LinearHorizontal : LinearVertical);
    repaint();
}
