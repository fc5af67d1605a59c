/*
 * Shows a slider's value as a frame of an image strip and ties it to an integer parameter. User
 * input passes through JUCE's slider to valueChanged(), which picks the frame and writes the
 * parameter; a change of the parameter enters at parameterValueChanged(), which moves the slider
 * silently and picks the frame itself. The travel mapping (startProportion and scale) converts
 * between positions and values, while firstFrame and lastFrame limit the rotary frames. Both
 * depend on the image strip and are recomputed when it changes.
 */
#include "skin/ImgSwitch.h"

#include <cmath>

#include "core/parameters/IntParameter.h"
#include "skin/ElementAttributes.h"
#include "skin/PlaceholderIcons.h"
#include "skin/Skin.h"

namespace
{
const juce::Identifier nameAttribute { "name" }, xAttribute { "x" }, yAttribute { "y" }, styleAttribute { "style" },
    noDragAttribute { "noDrag" }, extraFrameAttribute { "imgHasExtraFrame" }, thumbAttribute { "thumb" },
    framesAttribute { "imgFrames" }, borderAttribute { "border" };

/** The integer range with interval 1. A parameter of one value gets an empty range, which no drag or wheel moves
    (JUCE's range constructor refuses an empty one). */
void setIntegerRange (juce::Slider& slider, int minimum, int maximum)
{
    if (maximum > minimum)
    {
        slider.setRange (minimum, maximum, 1.0);
        return;
    }

    // Equal limits, or a maximum below the minimum, end up here: 3 and 3 give the range 3 to 3.
    // The conversions below test for this zero span before dividing.
    juce::NormalisableRange<double> range;
    range.start = range.end = minimum;
    range.interval = 1.0;
    slider.setNormalisableRange (range);
}

/** Nearest integer, halves away from zero. */
int roundAway (double value)
{
    return (int) std::lround (value);
}
} // namespace

//==============================================================================
int ImgSwitch::LF::getSliderThumbRadius (juce::Slider&)
{
    // JUCE shortens a linear slider's travel by this radius at both ends. Zero keeps the full
    // frame length, which updateTravelMapping() relies on when it takes off half the thumb itself.
    return 0;
}

//==============================================================================
ImgSwitch::ImgSwitch (const juce::ValueTree& element, Skin& skin) : juce::Slider (element[nameAttribute].toString())
{
    setLookAndFeel (&lookAndFeel);
    setTextBoxStyle (NoTextBox, true, 0, 0);
    setRange (0.0, 1.0, 0.0);
    juce::Slider::setValue (0.0, juce::dontSendNotification);
    setStyle (Style::rotary);

    setTopLeftPosition (element[xAttribute], element[yAttribute]);

    if (! loadImageStrip (element, skin))
        setIcon (this, createIcon (PlaceholderIcon::imgSwitch), 60, 60);

    if (element.hasProperty (styleAttribute))
    {
        const auto text = element[styleAttribute].toString();
        setStyle (text == "Vertical" ? Style::vertical : text == "Horizontal" ? Style::horizontal : Style::rotary);
    }

    if (element.hasProperty (noDragAttribute))
        isDragIgnored = element[noDragAttribute];

    if (element.hasProperty (extraFrameAttribute))
        hasExtraFrame = element[extraFrameAttribute];

    if (element.hasProperty (thumbAttribute) && (int) element[thumbAttribute] != thumbLength)
    {
        thumbLength = element[thumbAttribute];
        updateTravelMapping();
    }

    if (element.hasProperty (framesAttribute))
    {
        const auto frames = parseRangeSpec (element[framesAttribute].toString());

        if (frames != usedFrames)
        {
            usedFrames = frames;
            updateUsedFrameRange();
        }
    }

    if (element.hasProperty (borderAttribute))
    {
        // The style must be settled by now, since it decides which number belongs to the low end.
        // On a vertical switch "5;10" gives a start margin of 10 and an end margin of 5; a missing
        // number reads as 0.
        const auto tokens = juce::StringArray::fromTokens (element[borderAttribute].toString(), ";", {});
        const auto a = (int) juce::var (tokens[0]), b = (int) juce::var (tokens[1]);

        // a is the top or left margin on screen, b the bottom or right one; values grow upwards on a vertical axis.
        if (style == Style::horizontal)
            setMargins (a, b);
        else
            setMargins (b, a);
    }

    updateTravelMapping();
    // Bound after the attributes are read, because the frame for a value depends on the style, the
    // extra frame and the used frames.
    attachFromSkin (element, skin.getParameterManager());
    createContainer (element, *this);
}

ImgSwitch::~ImgSwitch()
{
    // The look is a member and is destroyed before the juce::Slider base, which must not be left
    // pointing at it.
    setLookAndFeel (nullptr);
}

//==============================================================================
void ImgSwitch::mouseDown (const juce::MouseEvent& e)
{
    isTrackingPress = ! ParameterController::isLeftToTheEditor (e);

    if (isTrackingPress)
        juce::Slider::mouseDown (e);
}

void ImgSwitch::mouseDrag (const juce::MouseEvent& e)
{
    // The modifiers are tested again on each drag, so holding Shift midway pauses the movement
    // without ending the press. noDrag stops only the linear styles from following the mouse;
    // their press still reaches JUCE's slider.
    if (! isTrackingPress || ParameterController::isLeftToTheEditor (e) || (isDragIgnored && style != Style::rotary))
        return;

    juce::Slider::mouseDrag (e);
}

void ImgSwitch::mouseUp (const juce::MouseEvent& e)
{
    // The release of a press the switch took is always handled, whatever keys are held by now: ignoring it would
    // leave the gesture open.
    if (! isTrackingPress)
        return;

    isTrackingPress = false;
    juce::Slider::mouseUp (e);
}

void ImgSwitch::enablementChanged()
{
    juce::Slider::enablementChanged();

    if (hasExtraFrame)
    {
        updateFrame();
        repaint();
    }
}

void ImgSwitch::paint (juce::Graphics& g)
{
    paintFrame (g);
}

//==============================================================================
void ImgSwitch::startedDragging()
{
    beginGesture();
    notifyGestureStarted();
}

void ImgSwitch::stoppedDragging()
{
    endGesture();
    notifyGestureEnded();
}

void ImgSwitch::valueChanged()
{
    updateFrame();

    if (getParameter() == nullptr)
        return;

    setIntValue ((int) getValue());
    notifyValueChanged();
}

double ImgSwitch::proportionOfLengthToValue (double proportion)
{
    const auto minimum = getMinimum(), maximum = getMaximum();
    // With values 0 to 4 and a travel from 0.2 to 0.8, position 0.5 gives 4 * 0.3 / 0.6 = 2.
    // Positions outside the travel clamp to 0 or 4.
    return juce::jlimit (minimum, maximum, minimum + (maximum - minimum) * (proportion - startProportion) * scale);
}

double ImgSwitch::valueToProportionOfLength (double value)
{
    const auto minimum = getMinimum(), span = getMaximum() - minimum;
    // Inverse of proportionOfLengthToValue(), without the clamp: on the same travel, value 4 gives
    // 0.6 + 0.2 = 0.8. An empty range rests at the start of the travel.
    return span > 0.0 ? (value - minimum) / span / scale + startProportion : startProportion;
}

//==============================================================================
int ImgSwitch::getPreviousFrame() const
{
    if (! hasRotaryFrameRange())
        return ImageStripComponent::getPreviousFrame();

    const auto current = getFrame();
    return current <= firstFrame ? firstFrame : juce::jmin (current - 1, lastFrame);
}

int ImgSwitch::getNextFrame() const
{
    if (! hasRotaryFrameRange())
        return ImageStripComponent::getNextFrame();

    const auto current = getFrame();
    return current + 1 < firstFrame ? firstFrame : juce::jmin (current + 1, lastFrame);
}

int ImgSwitch::getStepDownFrame() const
{
    if (! hasRotaryFrameRange())
        return getPreviousFrame();

    // Steps by one parameter value, not by one frame. With values 0 to 4 on frames 0 to 8, frame 4
    // stands for value 2, so a step down lands on frame 2.
    return getRotaryFrameOfValue (getValueOfRotaryFrame (getFrame()) - 1.0);
}

int ImgSwitch::getStepUpFrame() const
{
    if (! hasRotaryFrameRange())
        return getNextFrame();

    return getRotaryFrameOfValue (getValueOfRotaryFrame (getFrame()) + 1.0);
}

//==============================================================================
void ImgSwitch::imageStripChanged()
{
    const auto& imageStrip = getImageStrip();

    if (! imageStrip.isEmpty())
        setSize (imageStrip.getFrameWidth(), imageStrip.getFrameHeight());

    updateTravelMapping();
    updateUsedFrameRange();
    repaint();
}

bool ImgSwitch::acceptsParameter (Parameter* parameter)
{
    return dynamic_cast<IntParameter*> (parameter) != nullptr;
}

void ImgSwitch::parameterValueChanged (Parameter* parameter)
{
    // No notification is sent, so valueChanged() does not write the value back to the parameter;
    // the frame must therefore be updated here.
    juce::Slider::setValue (parameter->getIntValue(), juce::dontSendNotification);
    updateFrame();
}

void ImgSwitch::parameterAttached (Parameter* parameter)
{
    // The unchecked cast relies on acceptsParameter() admitting nothing but an IntParameter.
    const auto* intParameter = static_cast<IntParameter*> (parameter);
    setIntegerRange (*this, intParameter->getMinimum(), intParameter->getMaximum());
}

void ImgSwitch::frameChanged (int)
{
    repaint();
}

//==============================================================================
void ImgSwitch::setStyle (Style newStyle)
{
    style = newStyle;
    setSliderStyle (style == Style::vertical     ? LinearVertical
                    : style == Style::horizontal ? LinearHorizontal
                                                 : RotaryVerticalDrag);
    repaint();
}

void ImgSwitch::setMargins (int start, int end)
{
    if (start == startMargin && end == endMargin)
        return;

    startMargin = start;
    endMargin = end;
    updateTravelMapping();
}

void ImgSwitch::updateTravelMapping()
{
    const auto& imageStrip = getImageStrip();

    if (imageStrip.isEmpty())
        return;

    const auto halfThumb = thumbLength / 2;
    const auto length =
        (double) (style == Style::horizontal ? imageStrip.getFrameWidth() : imageStrip.getFrameHeight());
    // A vertical frame 100 high with a thumb of 20 and margins of 10 below and 5 above travels
    // from (10 + 10) / 100 = 0.2 to (100 - 5 - 10) / 100 = 0.85.
    const auto start = (halfThumb + startMargin) / length;
    const auto end = (length - endMargin - halfThumb) / length;

    // A thumb or margins that leave no travel (or a frame without length) would make every proportion infinite.
    if (length > 0.0 && end > start)
    {
        startProportion = start;
        scale = 1.0 / (end - start);
    }
    else
    {
        startProportion = 0.0;
        scale = 1.0;
    }

    lookAndFeelChanged();
}

void ImgSwitch::updateUsedFrameRange()
{
    const auto numFrames = getNumFrames();
    const auto a = usedFrames.getStart(), b = usedFrames.getEnd();

    // Equal ends, as in the default range, mean the whole strip; without frames both limits become
    // 0. Otherwise the limits are cut to the strip: with 10 frames, 3 to 20 becomes 2 to 9.
    if (a == b)
    {
        firstFrame = 0;
        lastFrame = juce::jmax (numFrames, 1) - 1;
    }
    else
    {
        // The skin counts frames from 1.
        firstFrame = a <= 0 ? 0 : juce::jmax (0, juce::jmin (a - 1, numFrames - 1));
        lastFrame = juce::jmax (firstFrame, b <= 0 ? 0 : juce::jmin (b - 1, numFrames - 1));
    }

    updateFrame();
}

void ImgSwitch::updateFrame()
{
    const auto minimum = getMinimum(), span = getMaximum() - minimum;
    const auto value = getValue();
    const auto numFrames = getNumFrames();

    if (style == Style::rotary)
    {
        setFrame (getRotaryFrameOfValue (value));
        return;
    }

    if (hasExtraFrame && ! isEnabled())
    {
        setFrame (numFrames - 1);
        return;
    }

    const auto ratio = span > 0.0 ? (value - minimum) / span : 0.0;
    // The extra frame is left out of the scale: a strip of 6 that has one spreads the values over
    // frames 0 to 4 and keeps frame 5 for the disabled state.
    setFrame (roundAway (ratio * (numFrames - 1 - (hasExtraFrame ? 1 : 0))));
}

bool ImgSwitch::hasRotaryFrameRange() const noexcept
{
    return style == Style::rotary && firstFrame < lastFrame;
}

double ImgSwitch::getValueOfRotaryFrame (int frame) const
{
    const auto minimum = getMinimum(), maximum = getMaximum();
    // Callers check hasRotaryFrameRange() first, since equal limits would divide by zero. A frame
    // outside the used range can give a value outside the slider's, which getRotaryFrameOfValue()
    // clamps.
    const auto ratio = (float) (frame - firstFrame) / (float) (lastFrame - firstFrame);
    return roundAway (minimum + ratio * (maximum - minimum));
}

int ImgSwitch::getRotaryFrameOfValue (double value) const
{
    const auto minimum = getMinimum(), maximum = getMaximum(), span = maximum - minimum;
    const auto ratio = span > 0.0 ? (juce::jlimit (minimum, maximum, value) - minimum) / span : 0.0;
    // With values 0 to 10 on frames 2 to 7, value 5 gives 2 + 0.5 * 5 = 4.5, rounded to frame 5.
    // An empty value range stays on the first frame.
    return roundAway (firstFrame + ratio * (lastFrame - firstFrame));
}
