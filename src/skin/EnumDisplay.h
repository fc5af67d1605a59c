#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "skin/ContainedComponent.h"
#include "skin/ImageStripComponent.h"
#include "skin/ParameterController.h"
#include "skin/WidgetIcon.h"
#include "ui/FrontWindow.h"

class EnumParameter;
class Skin;

/**
    The skinned widget of a choice parameter: shows the current choice as a frame of its image strip or as the
    choice's name in a skin font, and lets the user change it by a picker window of tiles ("ComboBox"), by a click
    that steps to the next choice ("CyclicButton") or by a vertical drag ("VerticalSlider"). The wheel steps through
    the choices in the first two modes. Every change is written inside a gesture and reported to the controller's
    listeners. Presses with Shift or the secondary button are left to the editor.

    Built on the skin-loading thread, used on the message thread.
*/
class EnumDisplay : public juce::Component,
                    public ImageStripComponent,
                    public ParameterController,
                    public FrontWindow::Callback,
                    public ContainedComponent,
                    public WidgetIcon
{
public:
    /** A titled run of consecutive choices in the picker. */
    struct PickerGroup
    {
        juce::String title;
        int count = 0;
    };

    class Picker;
    class FrontSlider;

    enum Mode
    {
        comboBoxMode = 0,
        cyclicButtonMode = 1,
        verticalSliderMode = 2
    };

    explicit EnumDisplay (const juce::String& widgetName);

    /** Reads "name", "x", "y", "img", "mode", "param", "shadow", "justification", the "font" child, the display and
        picker colours, then in "ComboBox" mode "hideValues", "tilesInRow", the four spacings, "pickerImg" and
        "pickerImgOver", and last a "Container" child. */
    EnumDisplay (const juce::ValueTree& element, Skin& skin);
    ~EnumDisplay() override;

    //==================================================================================================================
    std::function<void()> onPickerShown;
    std::function<void()> onPickerClosed;
    std::function<void()> onIndexChanged;

    /** Called with the index of a clicked tile before the choice is applied. */
    std::function<void (int)> onPickerChoice;

    /** When set, gives the picker label of a choice instead of the choice's name. */
    std::function<juce::String (int)> valueLabelFunction;

    //==================================================================================================================
    /** The bound parameter, or null. */
    EnumParameter* getEnumParameter() const;

    /** The bound parameter's value, or the strip's frame without one. */
    int getFrame() const override;

    /** With a bound parameter writes its value (with notification, no gesture) and returns true; without one shows
        the frame. */
    bool setFrame (int index) override;

    /** The frames of the display's own strip, else the choices of the bound parameter, else 0. */
    int getNumFrames() const override;

    /** The picker's text label of a choice; empty when values are hidden. */
    juce::String getValueLabel (int index) const;

    /** The user's choice: shown, then written to the parameter inside one gesture, and reported. */
    void selectIndex (int index);

    /** Opens the picker over the editor unless it is open. */
    void showPicker();

    /** A tile was clicked: applies the choice and, with close, closes the picker. */
    void choosePickerIndex (int index, bool close);

    //==================================================================================================================
    int getMode() const noexcept { return mode; }
    Picker* getPicker() const noexcept { return picker.get(); }
    FrontSlider* getFrontSlider() const noexcept { return frontSlider.get(); }
    const ImageStrip& getPickerStrip() const noexcept { return pickerStrip; }
    const ImageStrip& getPickerOverStrip() const noexcept { return pickerOverStrip; }
    const juce::Font& getFont() const noexcept { return font; }
    const juce::String& getShadowText() const noexcept { return shadowText; }
    int getTilesInRow() const noexcept { return tilesInRow; }
    bool getShowValues() const noexcept { return showValues; }

    /** The picker's spacings in unscaled pixels. */
    int getPickerBorder() const noexcept { return pickerBorder; }
    int getPickerPadding() const noexcept { return pickerPadding; }
    int getTileBorder() const noexcept { return tileBorder; }
    int getTilePadding() const noexcept { return tilePadding; }

    //==================================================================================================================
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics& g) override;
    void colourChanged() override;
    void frontWindowClosed (juce::Component* window, juce::Component* clicked) override;

protected:
    bool acceptsParameter (Parameter* parameter) override;
    void imageStripChanged() override;
    void frameChanged (int requestedFrame) override;
    void parameterAttached (Parameter* parameter) override;
    void parameterValueChanged (Parameter* parameter) override;

private:
    std::unique_ptr<Picker> picker;
    std::unique_ptr<FrontSlider> frontSlider;
    int tilesInRow = 0;
    bool showValues = true;
    int mode = comboBoxMode;
    juce::String shadowText;
    juce::Justification justification { juce::Justification::centredLeft };
    ImageStrip pickerStrip, pickerOverStrip;
    juce::Font font { 15.0f };
    juce::Array<PickerGroup> pickerGroups;
    int pickerAnchor = juce::Justification::centred;
    int displayAnchor = juce::Justification::centred;
    juce::Point<int> pickerOffset;
    int pickerBorder = 2, pickerPadding = 2, tileBorder = 1, tilePadding = 2;
    bool drawPickerStrip = false, drawPickerOverStrip = false;

    bool hasOwnImage() const noexcept { return ! getImageStrip().isEmpty(); }
    int getNumChoices() const;
    void readPickerAttributes (const juce::ValueTree& element, Skin& skin);
    void updateSizeFromText();
    void buildTextPickerStrips();
    juce::Image drawTextStrip (int textColourId) const;
    void closePicker();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnumDisplay)
};
