#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "skin/AnimatedComponent.h"
#include "skin/ContainedComponent.h"
#include "skin/ParameterController.h"

class Skin;

/**
    A digit-display readout and editor of a float or int parameter, or of a range of its own when none is bound. The
    value is written with a fixed number of integer and decimal digits (leading zeros blanked), optionally over a
    shadow of eights, with up/down marks at the right end. Dragging vertically or turning the wheel changes it by the
    power of ten of the digit under the mouse; edits are written inside gestures and reported. Presses with Shift or
    the secondary button, and their drags and release, are left to the editor.

    Built on the skin-loading thread, used on the message thread.
*/
class NumericDisplay : public juce::Component,
                       public AnimatedComponent,
                       public ParameterController,
                       public ContainedComponent
{
public:
    /** Told after every notified value change. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void numericDisplayValueChanged (NumericDisplay* display) = 0;
    };

    explicit NumericDisplay (const juce::String& widgetName);

    /** Reads "name", "x", "y", the "font" child, "bkgCol", "txtCol", "borderCol", "shdCol", "showUpDown",
        "continous", "param", without a parameter "min" and "max", and last a "Container" child. */
    NumericDisplay (const juce::ValueTree& element, Skin& skin);
    ~NumericDisplay() override;

    //==================================================================================================================
    using ParameterController::addListener;
    using ParameterController::removeListener;
    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** The range runs from the smaller to the larger bound; the digit counts follow the larger magnitude. A bound
        that is not finite leaves the range as it was. */
    void setRange (int numDecimals, double a, double b);

    /** Shows the value brought into the range; with notify a change is written to the bound parameter and reported.
        A value that is not finite is ignored. */
    void setValue (double newValue, bool notify);

    double getValue() const noexcept { return value; }
    double getMinimum() const noexcept { return minimum; }
    double getMaximum() const noexcept { return maximum; }
    int getDecimals() const noexcept { return decimals; }
    int getIntegerDigits() const noexcept { return integerDigits; }
    bool getShowUpDown() const noexcept { return showUpDown; }
    bool isContinuousDrag() const noexcept { return continuousDrag; }
    bool isDragging() const noexcept { return dragging; }
    const juce::String& getValueText() const noexcept { return valueText; }
    const juce::String& getDigitTemplate() const noexcept { return digitTemplate; }

    void setShowUpDown (bool shouldShow);

    /** Re-lays the display out when the font differs. */
    void setFont (const juce::Font& newFont);
    const juce::Font& getFont() const noexcept { return font; }

    /** The local bounds without the arrow column. */
    juce::Rectangle<int> getValueArea() const;

    /** The value of one step for a gesture starting x pixels from the left edge: that of the digit there. */
    double getDigitStep (int x) const;

    //==================================================================================================================
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;
    void colourChanged() override;

protected:
    bool acceptsParameter (Parameter* parameter) override;
    void parameterAttached (Parameter* parameter) override;
    void parameterValueChanged (Parameter* parameter) override;
    void blinkStateChanged() override;

private:
    juce::ListenerList<Listener> listeners;
    juce::Font font { 13.0f };
    bool showUpDown = true;
    std::unique_ptr<juce::Drawable> upArrow, downArrow;
    juce::Colour arrowColour { 0xff000000 };
    int integerDigits = 1, decimals = 0, totalDigits = 1, topDigitPower = 0;
    double minimum = 0.0, maximum = 100.0;
    double value = 0.0;
    bool readOnly = false;
    bool continuousDrag = false;
    double dragStartValue = 0.0, dragStep = 1.0;
    bool dragging = false;
    int signWidth = 0, integerEnd = 0, pointEnd = 0;
    juce::String valueText;
    juce::String digitTemplate { "8" };
    juce::Justification justification { juce::Justification::centredLeft };

    void updateLayout();
    void updateValueText();
    void updateArrowColour();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NumericDisplay)
};
