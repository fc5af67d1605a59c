/*
 * Turns JUCE button events into parameter writes and strip frames. A press the button takes opens
 * a parameter gesture, JUCE then calls back into clicked or buttonStateChanged, which write the
 * value, and the release closes the gesture. parameterValueChanged goes the other way and moves
 * the button's state to the parameter's. Both directions lead to updateFrame, which works out the
 * frame afresh from the present state.
 */
#include "skin/ImgButton.h"

#include "core/parameters/BoolParameter.h"
#include "skin/PlaceholderIcons.h"
#include "skin/Skin.h"

namespace
{
const juce::Identifier nameAttribute { "name" }, toggleAttribute { "toggle" }, clickOnPressAttribute { "clickOnPress" },
    xAttribute { "x" }, yAttribute { "y" };
} // namespace

ImgButton::ImgButton (const juce::ValueTree& element, Skin& skin) : juce::Button (element[nameAttribute].toString())
{
    setWantsKeyboardFocus (false);
    setClickingTogglesState (element[toggleAttribute]);
    setTriggeredOnMouseDown (element[clickOnPressAttribute]);
    setTopLeftPosition (element[xAttribute], element[yAttribute]);

    if (! loadImageStrip (element, skin))
        setIcon (this, createIcon (PlaceholderIcon::imgButton), 60, 60);

    attachFromSkin (element, skin.getParameterManager());
    createContainer (element, *this);
}

ImgButton::~ImgButton() = default;

//==============================================================================
void ImgButton::setStateFrame (int frame)
{
    if (frame == baseFrame)
        return;

    baseFrame = frame;
    updateFrame();
}

void ImgButton::useHoverFrames()
{
    usesHoverLayout = true;
    setTriggeredOnMouseDown (false);
}

//==============================================================================
void ImgButton::mouseEnter (const juce::MouseEvent&)
{
    updateFrame();
}

void ImgButton::mouseExit (const juce::MouseEvent&)
{
    updateFrame();
}

void ImgButton::mouseDown (const juce::MouseEvent& e)
{
    isTrackingPress = ! ParameterController::isLeftToTheEditor (e);

    if (! isTrackingPress)
        return;

    // The gesture has to be open before JUCE sees the press: its mouseDown already puts a
    // momentary button down, or clicks one that triggers on the press, and both write the
    // parameter.
    beginGesture();
    notifyGestureStarted();
    juce::Button::mouseDown (e);
}

void ImgButton::mouseDrag (const juce::MouseEvent& e)
{
    if (isTrackingPress && ! ParameterController::isLeftToTheEditor (e))
        juce::Button::mouseDrag (e);
}

void ImgButton::mouseUp (const juce::MouseEvent& e)
{
    // The release of a press the button took is always handled, whatever keys are held by now: ignoring it would
    // leave the gesture open and a momentary parameter on.
    if (! isTrackingPress)
        return;

    isTrackingPress = false;

    const juce::ScopedValueSetter<bool> releasing (isReleasing, true);
    juce::Button::mouseUp (e);

    // Closed only after JUCE's mouseUp, in which a toggle is clicked and a momentary button goes
    // up; ending it earlier would put those writes outside the gesture.
    endGesture();
    notifyGestureEnded();
}

void ImgButton::enablementChanged()
{
    updateFrame();
}

//==============================================================================
void ImgButton::clicked (const juce::ModifierKeys&)
{
    // JUCE flips the toggle state before it calls clicked, so getToggleState is already the new
    // value. A momentary button writes nothing here because buttonStateChanged does that.
    if (getClickingTogglesState())
    {
        setBoolValue (getToggleState());
        notifyValueChanged();
    }

    updateFrame();
}

void ImgButton::paintButton (juce::Graphics& g, bool, bool)
{
    paintFrame (g);
}

void ImgButton::buttonStateChanged()
{
    if (! getClickingTogglesState())
    {
        // JUCE flashes a quickly clicked button down once more while it handles the release; that is no press, and
        // writing it would switch the parameter on and off again.
        const auto down = isDown() && ! isReleasing;

        // This callback also runs when the mouse merely enters or leaves. Comparing with lastDown
        // lets through real changes between held and released only.
        if (down != lastDown)
        {
            lastDown = down;
            setBoolValue (down);
            notifyValueChanged();
        }
    }

    updateFrame();
}

//==============================================================================
bool ImgButton::acceptsParameter (Parameter* parameter)
{
    return dynamic_cast<BoolParameter*> (parameter) != nullptr;
}

void ImgButton::parameterValueChanged (Parameter* parameter)
{
    // Without a notification clicked does not run, so a value that came from the parameter is not
    // written back by the toggle.
    if (getClickingTogglesState())
        setToggleState (parameter->getBoolValue(), juce::dontSendNotification);
    else
        setState (parameter->getBoolValue() ? buttonDown : buttonNormal);

    updateFrame();
}

void ImgButton::imageStripChanged()
{
    const auto& imageStrip = getImageStrip();

    if (! imageStrip.isEmpty())
        setSize (imageStrip.getFrameWidth(), imageStrip.getFrameHeight());

    repaint();
}

void ImgButton::blinkStateChanged()
{
    repaint();
}

void ImgButton::frameChanged (int)
{
    repaint();
}

//==============================================================================
void ImgButton::updateFrame()
{
    const auto isToggledOn = getToggleState();
    const auto isOver = isMouseOver (false);
    const auto isPressed = isOver && isMouseButtonDown (false);
    int frame = 0;

    if (usesHoverLayout)
    {
        // The order of the tests decides: a disabled button shows 2 even when it is on, and
        // holding the button wins over hovering.
        if (! isEnabled())
            frame = 2;
        else if (isDown() || (isToggledOn && isOver))
            frame = 3;
        else if (isToggledOn || isOver)
            frame = 1;
    }
    else if (! isEnabled())
    {
        frame = 0;
    }
    else if (getClickingTogglesState())
    {
        // Three or more frames allow pressed pictures: off 0, off and pressed 1, on 2, on and
        // pressed 3. On a strip of exactly three, setFrame clamps that 3 to 2.
        if (getNumFrames() >= 3)
            frame = (isToggledOn ? 2 : 0) + (isPressed ? 1 : 0);
        else
            frame = isToggledOn ? 1 : 0;
    }
    else
    {
        frame = baseFrame + (isDown() ? 1 : 0);
    }

    setFrame (frame);
}
