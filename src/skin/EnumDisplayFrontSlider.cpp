/*
 * Lies invisibly over the display and turns vertical drags into choices. A press that is accepted
 * runs through the base slider, whose callbacks open a gesture, pass each new value to the
 * display's frame and to the parameter, and close the gesture on release. The slider writes
 * through its own attachment to the parameter, while listeners are told through the display's
 * controller. Values coming from the parameter are set silently, so they do not return as user
 * changes.
 */
#include "skin/EnumDisplayFrontSlider.h"

#include "core/parameters/IntParameter.h"

EnumDisplay::FrontSlider::FrontSlider (EnumDisplay& displayToCover) : display (displayToCover)
{
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setWantsKeyboardFocus (false);

    if (auto* parameter = display.getParameter())
    {
        attachParameter (parameter, false);
    }
    else
    {
        // Without a parameter the display's frames give the range: 4 frames allow 0 to 3. With no
        // frames jmax makes it 0 to 0, which setChoiceRange disables.
        setChoiceRange (0, juce::jmax (display.getNumFrames(), 1) - 1);
        juce::Slider::setValue (display.getFrame(), juce::dontSendNotification);
    }
}

EnumDisplay::FrontSlider::~FrontSlider() = default;

void EnumDisplay::FrontSlider::setChoiceRange (int minimum, int maximum)
{
    // A slider over a single value divides by zero when it maps a drag to a value.
    const auto draggable = maximum > minimum;
    // A single value such as 2 to 2 becomes the range 2 to 3 with the slider disabled, so the
    // extra value cannot be dragged to.
    setRange (minimum, draggable ? maximum : minimum + 1, 1.0);
    setEnabled (draggable);
}

//======================================================================================================================
void EnumDisplay::FrontSlider::mouseDown (const juce::MouseEvent& e)
{
    // Shift and secondary presses belong to the editor. The press decides for its drags and release, so a Shift
    // pressed halfway leaves no gesture open.
    pressTaken = ! ParameterController::isLeftToTheEditor (e);

    if (pressTaken)
        juce::Slider::mouseDown (e);
}

void EnumDisplay::FrontSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (pressTaken)
        juce::Slider::mouseDrag (e);
}

void EnumDisplay::FrontSlider::mouseUp (const juce::MouseEvent& e)
{
    if (pressTaken)
        juce::Slider::mouseUp (e);

    pressTaken = false;
}

void EnumDisplay::FrontSlider::parentHierarchyChanged()
{
    juce::Slider::parentHierarchyChanged();
    // Covers being added to the display; parentSizeChanged covers later changes of its size.
    fillParent();
}

void EnumDisplay::FrontSlider::parentSizeChanged()
{
    fillParent();
}

void EnumDisplay::FrontSlider::fillParent()
{
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
}

// Draws nothing, so the display underneath stays visible in place of the base slider's knob.
void EnumDisplay::FrontSlider::paint (juce::Graphics&) {}

//======================================================================================================================
void EnumDisplay::FrontSlider::startedDragging()
{
    beginGesture();
    display.notifyGestureStarted();
}

void EnumDisplay::FrontSlider::stoppedDragging()
{
    endGesture();
    display.notifyGestureEnded();
}

void EnumDisplay::FrontSlider::valueChanged()
{
    const auto value = (int) getValue();
    // The interval of 1.0 keeps values whole, so the cast loses nothing. The qualified call moves
    // only the display's strip; the parameter is written once, by the next line.
    display.ImageStripComponent::setFrame (value);
    setIntValue (value);
    display.notifyValueChanged();
}

void EnumDisplay::FrontSlider::parameterAttached (Parameter* parameter)
{
    if (auto* intParameter = dynamic_cast<IntParameter*> (parameter))
        setChoiceRange (intParameter->getMinimum(), intParameter->getMaximum());
}

void EnumDisplay::FrontSlider::parameterValueChanged (Parameter* parameter)
{
    // With a notification this would run valueChanged, which would write the value to the
    // parameter again and report it as a user's change.
    juce::Slider::setValue (parameter->getIntValue(), juce::dontSendNotification);
}
