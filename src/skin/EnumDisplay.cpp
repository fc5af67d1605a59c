/*
 * Shows a parameter's current choice as a frame of an image strip or as text, and turns presses,
 * wheel steps and picker tiles into new choices. Input handled here ends in selectIndex, which
 * moves the strip, writes the parameter inside a gesture and tells the listeners. Parameter
 * changes arrive through parameterValueChanged and refresh the picker, the hook and the look.
 * Whether the display has its own strip decides its size, its painting and whether picker strips
 * may be drawn from the choice names. Such drawn strips need the parameter, the font and the size
 * to be settled first.
 */
#include "skin/EnumDisplay.h"

#include <cmath>

#include "core/parameters/EnumParameter.h"
#include "skin/ElementAttributes.h"
#include "skin/EnumDisplayFrontSlider.h"
#include "skin/EnumDisplayPicker.h"
#include "skin/PlaceholderIcons.h"
#include "skin/Skin.h"
#include "ui/ScaledGui.h"
#include "ui/UiColourIds.h"

namespace
{
const juce::Identifier nameAttribute { "name" }, xAttribute { "x" }, yAttribute { "y" }, modeAttribute { "mode" },
    shadowAttribute { "shadow" }, justificationAttribute { "justification" }, hideValuesAttribute { "hideValues" },
    tilesInRowAttribute { "tilesInRow" }, borderAttribute { "border" }, paddingAttribute { "padding" },
    tileBorderAttribute { "tileBorder" }, tilePaddingAttribute { "tilePadding" }, pickerImageAttribute { "pickerImg" },
    pickerOverImageAttribute { "pickerImgOver" };

/** The element's colour attributes, each setting its colour only when present. */
const std::pair<const char*, int> colourAttributes[] = {
    { "txtCol", UiColourIds::textDisplayText },
    { "bkgCol", UiColourIds::textDisplayBackground },
    { "shdCol", UiColourIds::textDisplaySecondaryText },
    { "pckBkgCol", UiColourIds::enumPickerBackground },
    { "pckBorderCol", UiColourIds::enumPickerFrame },
    { "pckTileBorderCol", UiColourIds::enumPickerTileText },
    { "pckTileTextNormalCol", UiColourIds::enumPickerEntryText },
    { "pckTileTextOverCol", UiColourIds::enumPickerEntryTextCurrent },
    { "pckGroupTextCol", UiColourIds::enumPickerCaptionText },
};

/** The picker's six colours, copied onto it when it opens. */
const int pickerColourIds[] = { UiColourIds::enumPickerBackground,       UiColourIds::enumPickerFrame,
                                UiColourIds::enumPickerTileText,         UiColourIds::enumPickerEntryText,
                                UiColourIds::enumPickerEntryTextCurrent, UiColourIds::enumPickerCaptionText };

int parseMode (const juce::String& text)
{
    if (text == "CyclicButton")
        return EnumDisplay::cyclicButtonMode;

    if (text == "VerticalSlider")
        return EnumDisplay::verticalSliderMode;

    // An unknown mode name falls back to the combo box.
    return EnumDisplay::comboBoxMode;
}

/** Only a press with the left button alone, among Shift and the two buttons, is the display's. */
bool isPlainLeftPress (const juce::ModifierKeys& mods)
{
    return mods.isLeftButtonDown() && ! mods.isRightButtonDown() && ! mods.isShiftDown();
}
} // namespace

EnumDisplay::EnumDisplay (const juce::String& widgetName) : juce::Component (widgetName)
{
    // Background and shadow start fully transparent, which makes paint skip them until a skin or a
    // caller sets a visible colour.
    setColour (UiColourIds::textDisplayBackground, juce::Colour (0x00000000));
    setColour (UiColourIds::textDisplayText, juce::Colour (0xffffffff));
    setColour (UiColourIds::textDisplaySecondaryText, juce::Colour (0x00000000));
}

EnumDisplay::EnumDisplay (const juce::ValueTree& element, Skin& skin) : EnumDisplay (element[nameAttribute].toString())
{
    setTopLeftPosition (element[xAttribute], element[yAttribute]);
    // The strip has to be in place before the parameter is attached: parameterAttached and
    // updateSizeFromText both ask hasOwnImage whether the size comes from a frame or from the
    // choice names.
    loadImageStrip (element, skin);

    if (element.hasProperty (modeAttribute))
        mode = parseMode (element[modeAttribute].toString());

    attachFromSkin (element, skin.getParameterManager());

    shadowText = element[shadowAttribute].toString();

    if (element.hasProperty (justificationAttribute))
        justification = parseJustification (element[justificationAttribute].toString());

    font = skin.getElementFont (element, font);

    for (const auto& [attribute, colourId] : colourAttributes)
        if (element.hasProperty (attribute))
            setColour (colourId, parseColour (element[attribute].toString()));

    // Measured with the skin's font and the shadow text, both read only after the parameter was
    // attached; a size taken during attachment would rest on the default font.
    updateSizeFromText();

    // No size came from a strip or from text, for example because no parameter is bound, so a
    // placeholder icon stands in for the widget.
    if (getWidth() <= 0 || getHeight() <= 0)
        setIcon (this, createIcon (PlaceholderIcon::enumDisplay), 60, 60);

    if (mode == comboBoxMode)
    {
        readPickerAttributes (element, skin);
        // Has to follow readPickerAttributes, which sets the flags that say which strips to draw.
        // Until then both flags are false and the call returns without drawing.
        buildTextPickerStrips();
    }
    else if (mode == verticalSliderMode)
    {
        // The slider fills the display, so presses land on it and not on the display's own
        // mouseDown. It attaches itself to the bound parameter in its constructor, which is why it
        // is made after attachFromSkin.
        frontSlider = std::make_unique<FrontSlider> (*this);
        addAndMakeVisible (*frontSlider);
    }

    createContainer (element, *this);
}

EnumDisplay::~EnumDisplay()
{
    // Closing by destruction calls no hook.
    onPickerClosed = nullptr;
    // Destroyed here, the picker goes while the rest of the display it refers to is still whole.
    // Left to member destruction it would outlive the strips, the font and the front slider, which
    // are declared after it.
    picker.reset();
}

void EnumDisplay::readPickerAttributes (const juce::ValueTree& element, Skin& skin)
{
    if (element.hasProperty (hideValuesAttribute))
        showValues = ! (bool) element[hideValuesAttribute];

    // Without the attribute the empty value converts to 0, the same as the member's default.
    tilesInRow = element[tilesInRowAttribute];

    // An absent spacing keeps the default from the class definition, so each one is written only
    // when the element has it.
    for (const auto& [attribute, spacing] :
         { std::pair<juce::Identifier, int*> { borderAttribute, &pickerBorder },
           std::pair<juce::Identifier, int*> { paddingAttribute, &pickerPadding },
           std::pair<juce::Identifier, int*> { tileBorderAttribute, &tileBorder },
           std::pair<juce::Identifier, int*> { tilePaddingAttribute, &tilePadding } })
        if (element.hasProperty (attribute))
            *spacing = element[attribute];

    // A strip from the skin comes first. Without one, a display that shows text has both picker
    // strips drawn from its names, while a display with its own image leaves pickerStrip empty and
    // showPicker passes the display's strip instead. The count of choices is known only once the
    // parameter is attached.
    if (element.hasProperty (pickerImageAttribute))
        pickerStrip = ImageStrip::fromSkin (skin, element, pickerImageAttribute);
    else if (! hasOwnImage() && getNumChoices() > 0)
        drawPickerStrip = drawPickerOverStrip = true;

    if (element.hasProperty (pickerOverImageAttribute))
    {
        pickerOverStrip = ImageStrip::fromSkin (skin, element, pickerOverImageAttribute);
        // A supplied highlight image replaces the drawn one but leaves drawPickerStrip alone, so
        // normal tiles can still be drawn from names.
        drawPickerOverStrip = false;
    }
}

//======================================================================================================================
EnumParameter* EnumDisplay::getEnumParameter() const
{
    return dynamic_cast<EnumParameter*> (getParameter());
}

int EnumDisplay::getNumChoices() const
{
    const auto* parameter = getEnumParameter();
    return parameter != nullptr ? parameter->getItems().size() : 0;
}

int EnumDisplay::getFrame() const
{
    const auto* parameter = getEnumParameter();
    return parameter != nullptr ? parameter->getIntValue() : ImageStripComponent::getFrame();
}

bool EnumDisplay::setFrame (int index)
{
    if (auto* parameter = getEnumParameter())
    {
        parameter->setIntValue (index, true);
        return true;
    }

    return ImageStripComponent::setFrame (index);
}

int EnumDisplay::getNumFrames() const
{
    return hasOwnImage() ? getImageStrip().getNumFrames() : getNumChoices();
}

juce::String EnumDisplay::getValueLabel (int index) const
{
    // Hidden values win over the label function, which in turn wins over the choice's name.
    if (! showValues)
        return {};

    if (valueLabelFunction)
        return valueLabelFunction (index);

    const auto* parameter = getEnumParameter();
    return parameter != nullptr ? parameter->getItems()[index] : juce::String();
}

//======================================================================================================================
void EnumDisplay::selectIndex (int index)
{
    // The qualified call moves only the strip's frame. This class's own setFrame would write a
    // bound parameter at this point, before the gesture has begun.
    ImageStripComponent::setFrame (index);
    beginGesture();
    notifyGestureStarted();
    setIntValue (index);
    notifyValueChanged();
    endGesture();
    notifyGestureEnded();
}

void EnumDisplay::mouseDown (const juce::MouseEvent& e)
{
    // Shift and secondary presses belong to the editor.
    if (! isPlainLeftPress (e.mods))
        return;

    if (mode == cyclicButtonMode)
    {
        const auto n = getNumFrames();

        // The check keeps the modulo from dividing by zero. The step wraps: with 3 frames, frame 2
        // leads to (2 + 1) % 3 = 0.
        if (n > 0)
            selectIndex ((getFrame() + 1) % n);
    }
    else
    {
        showPicker();
    }
}

void EnumDisplay::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A wheel turn during a press or under an open picker must not change the choice.
    if (e.mods.isAnyMouseButtonDown() || picker != nullptr)
        return;

    const auto n = getNumFrames();

    // Turning up goes to the previous choice, turning down to the next, and the ends hold instead
    // of wrapping: with 4 frames, turning down at 3 gives jlimit (0, 3, 4) = 3. Even then
    // selectIndex runs, so listeners are told of a gesture that leaves the index where it was.
    if (n > 0 && wheel.deltaY != 0.0f)
        selectIndex (juce::jlimit (0, n - 1, getFrame() + (wheel.deltaY > 0.0f ? -1 : 1)));
}

//======================================================================================================================
void EnumDisplay::showPicker()
{
    if (picker != nullptr)
        return;

    // An empty picker strip means the tiles show the display's own frames. The pointer is set
    // before the window is shown, so frontWindowClosed can recognise it.
    picker = std::make_unique<Picker> (*this, pickerStrip.isEmpty() ? getImageStrip() : pickerStrip, pickerOverStrip,
                                       ScaledGui::getScaleFor (this), tilesInRow, showValues, pickerGroups);

    // findColour gives the colour set on the display, or the look and feel's when none is set. The
    // picker gets copies, so later colour changes on the display do not reach one that is already
    // open.
    for (const auto colourId : pickerColourIds)
        picker->setColour (colourId, findColour (colourId));

    FrontWindow::showRelativeTo (this, picker.get(), this, juce::Justification (pickerAnchor),
                                 juce::Justification (displayAnchor), pickerOffset, 0);

    if (onPickerShown)
        onPickerShown();
}

void EnumDisplay::choosePickerIndex (int index, bool close)
{
    // The hook runs before the choice is applied, so it can still read the old value from
    // getFrame.
    if (onPickerChoice)
        onPickerChoice (index);

    selectIndex (index);

    if (close)
        closePicker();
}

void EnumDisplay::frontWindowClosed (juce::Component* window, juce::Component*)
{
    // The null test matters once the picker is gone: a null window would equal the null pointer
    // and run the closing hook again.
    if (window != nullptr && window == picker.get())
        closePicker();
}

void EnumDisplay::closePicker()
{
    // reset() clears the pointer before the deletion, so the stack's report of it is ignored above.
    picker.reset();

    // Called last, when getPicker already returns null, so the hook may open a new picker.
    if (onPickerClosed)
        onPickerClosed();
}

//======================================================================================================================
void EnumDisplay::imageStripChanged()
{
    // The widget is as large as one frame. Without a strip the size is left to updateSizeFromText.
    if (hasOwnImage())
        setSize (getImageStrip().getFrameWidth(), getImageStrip().getFrameHeight());

    repaint();
}

void EnumDisplay::frameChanged (int)
{
    // The requested frame is ignored: getFrame gives the bound parameter's value when there is
    // one, and that is what the picker has to mark.
    if (picker != nullptr)
        picker->setSelectedIndex (getFrame());

    if (onIndexChanged)
        onIndexChanged();

    repaint();
}

bool EnumDisplay::acceptsParameter (Parameter* parameter)
{
    // With any other kind of parameter getEnumParameter would return null, leaving no choices to
    // name, count or draw.
    return dynamic_cast<EnumParameter*> (parameter) != nullptr;
}

void EnumDisplay::parameterAttached (Parameter* parameter)
{
    if (! hasOwnImage())
    {
        // The size comes first because the strips are drawn with frames of exactly that size.
        updateSizeFromText();
        buildTextPickerStrips();
    }

    if (frontSlider != nullptr)
    {
        // Detached first, so that the slider follows the new parameter alone. During construction
        // there is no slider yet and this step is skipped.
        frontSlider->detachAll();
        frontSlider->attachParameter (parameter, false);
    }

    // Only shows the value; the overriding setFrame would write it back to the parameter it was
    // just read from.
    ImageStripComponent::setFrame (parameter->getIntValue());
}

void EnumDisplay::parameterValueChanged (Parameter* parameter)
{
    // Without an image the name is drawn from the parameter, so only the picker, the hook and the look need news.
    if (hasOwnImage())
        ImageStripComponent::setFrame (parameter->getIntValue());
    else
        frameChanged (getFrame());
}

//======================================================================================================================
void EnumDisplay::updateSizeFromText()
{
    const auto* parameter = getEnumParameter();

    if (hasOwnImage() || parameter == nullptr)
        return;

    // Widths are rounded up so the widest text fits. With a shadow of 44.5 and names of 41.2 and
    // 38.0 pixels the display becomes 45 wide. The shadow text counts even when its colour is
    // transparent.
    auto width = shadowText.isNotEmpty() ? (int) std::ceil (font.getStringWidthFloat (shadowText)) : 0;

    for (const auto& name : parameter->getItems())
        width = juce::jmax (width, (int) std::ceil (font.getStringWidthFloat (name)));

    setSize (width, (int) std::ceil (font.getHeight()));
}

void EnumDisplay::buildTextPickerStrips()
{
    const auto n = getNumChoices();

    // Construction, attachment and look-and-feel changes all call this, at times before there are
    // names or a size. An image needs both dimensions above zero, and drawTextStrip uses the
    // parameter without a null check.
    if (! (drawPickerStrip || drawPickerOverStrip) || n < 1 || getWidth() == 0 || getHeight() == 0)
        return;

    if (drawPickerStrip)
        pickerStrip.setImage (drawTextStrip (UiColourIds::enumPickerEntryText), n);

    if (drawPickerOverStrip)
        pickerOverStrip.setImage (drawTextStrip (UiColourIds::enumPickerEntryTextCurrent), n);
}

// Stacks one frame per choice from top to bottom, frame i starting at i * h: three names at a
// height of 18 give an image 54 high with the last frame at 36. The image starts out transparent,
// so only the text covers what lies behind a tile. Call it only with a bound parameter and a size
// above zero.
juce::Image EnumDisplay::drawTextStrip (int textColourId) const
{
    const auto& names = getEnumParameter()->getItems();
    const auto w = getWidth(), h = getHeight();
    juce::Image image (juce::Image::ARGB, w, h * names.size(), true);
    juce::Graphics g (image);
    g.setFont (font);

    const auto shadowColour = findColour (UiColourIds::textDisplaySecondaryText);
    const auto textColour = findColour (textColourId);

    for (int i = 0; i < names.size(); ++i)
    {
        const juce::Rectangle<int> frame (0, i * h, w, h);

        // The shadow goes first because the name is drawn over it in the same rectangle.
        if (shadowText.isNotEmpty() && ! shadowColour.isTransparent())
        {
            g.setColour (shadowColour);
            g.drawText (shadowText, frame, justification, false);
        }

        g.setColour (textColour);
        g.drawText (names[i], frame, justification, false);
    }

    return image;
}

void EnumDisplay::lookAndFeelChanged()
{
    // Colours not set on the display come from the look and feel and are baked into the drawn
    // strips, so those have to be drawn again.
    buildTextPickerStrips();
}

//======================================================================================================================
void EnumDisplay::paint (juce::Graphics& g)
{
    if (hasOwnImage())
    {
        // A strip's frame is the whole picture; background, shadow and name belong to the text
        // display only.
        paintFrame (g);
        return;
    }

    const auto background = findColour (UiColourIds::textDisplayBackground);

    if (! background.isTransparent())
        g.fillAll (background);

    g.setFont (font);

    const auto shadowColour = findColour (UiColourIds::textDisplaySecondaryText);

    if (! shadowColour.isTransparent())
    {
        g.setColour (shadowColour);
        g.drawText (shadowText, getLocalBounds(), justification, false);
    }

    const auto textColour = findColour (UiColourIds::textDisplayText);

    // The text is read from the parameter at each paint, so a changed value needs only a repaint.
    // Without a parameter just the background and the shadow appear.
    if (const auto* parameter = getEnumParameter(); parameter != nullptr && ! textColour.isTransparent())
    {
        g.setColour (textColour);
        g.drawText (Parameter::formatValueText (*parameter), getLocalBounds(), justification, true);
    }
}

void EnumDisplay::colourChanged()
{
    repaint();
}
