/*
 * Shows a number in a fixed count of digit places and lets the mouse change it place by place.
 * setRange derives the digit counts, updateLayout turns them into the pixel edges between sign,
 * integer digits, point and decimals, and getDigitStep maps a mouse position back to a digit
 * through those edges. Drags, wheel moves, parameter changes and range changes end in setValue,
 * which limits the value and rebuilds the text that paint draws.
 */
#include "skin/NumericDisplay.h"

#include <cmath>

#include "core/parameters/FloatParameter.h"
#include "core/parameters/IntParameter.h"
#include "skin/ElementAttributes.h"
#include "skin/Skin.h"
#include "ui/DrawingHelpers.h"
#include "ui/UiColourIds.h"

namespace
{
// The key is spelled "continous", as the header documents it; under another spelling the attribute
// is not found and the display steps by digits.
const juce::Identifier nameAttribute { "name" }, xAttribute { "x" }, yAttribute { "y" },
    showUpDownAttribute { "showUpDown" }, continuousAttribute { "continous" }, minAttribute { "min" },
    maxAttribute { "max" };

const std::pair<const char*, int> colourAttributes[] = {
    { "bkgCol", UiColourIds::textDisplayBackground },
    { "txtCol", UiColourIds::textDisplayText },
    { "borderCol", UiColourIds::numericDisplayFrame },
    { "shdCol", UiColourIds::textDisplaySecondaryText },
};

// The black fill has to equal the initial arrowColour, because updateArrowColour recolours by
// replacing that exact colour.
constexpr const char* upArrowSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 448 512">)"
                                   R"(<path fill="#000000" d="M224 96 L448 416 L0 416 Z"/></svg>)";
constexpr const char* downArrowSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 448 512">)"
                                     R"(<path fill="#000000" d="M0 96 L448 96 L224 416 Z"/></svg>)";

// Display-format codes of the decimal kinds whose decimals the display copies: "decimal_nosign.1" to ".4" are 2 to
// 5, "decimal" is 6, "decimal.1" to ".4" are 7 to 10.
int decimalsOfFormat (int format)
{
    if (format >= 2 && format <= 5)
        return format - 1;

    if (format >= 7 && format <= 10)
        return format - 6;

    return 0;
}

std::unique_ptr<juce::Drawable> makeArrow (const char* svg)
{
    const auto xml = juce::parseXML (svg);
    return xml != nullptr ? juce::Drawable::createFromSVG (*xml) : nullptr;
}

int decimalsOfText (const juce::String& text)
{
    const auto point = text.indexOfChar ('.');
    return point < 0 ? 0 : text.length() - point - 1;
}

int fontHeightInPixels (const juce::Font& font)
{
    return (int) std::ceil (font.getHeight());
}
} // namespace

NumericDisplay::NumericDisplay (const juce::String& widgetName) : juce::Component (widgetName)
{
    // JUCE calls colourChanged from setColour, here before the arrows exist. updateArrowColour
    // returns on null arrows and leaves arrowColour at the SVG's black, so later recolouring still
    // matches.
    setColour (UiColourIds::textDisplayBackground, juce::Colour (0x00000000));
    setColour (UiColourIds::textDisplayText, juce::Colour (0xff000000));
    setColour (UiColourIds::numericDisplayFrame, juce::Colour (0x00000000));
    setColour (UiColourIds::textDisplaySecondaryText, juce::Colour (0x00000000));

    upArrow = makeArrow (upArrowSvg);
    downArrow = makeArrow (downArrowSvg);
    updateArrowColour();
    updateLayout();
    updateValueText();
}

NumericDisplay::NumericDisplay (const juce::ValueTree& element, Skin& skin)
    : NumericDisplay (element[nameAttribute].toString())
{
    setTopLeftPosition (element[xAttribute], element[yAttribute]);
    setFont (skin.getElementFont (element, juce::Font (13.0f)));

    for (const auto& [attribute, colourId] : colourAttributes)
        if (element.hasProperty (attribute))
            setColour (colourId, parseColour (element[attribute].toString()));

    // A missing attribute reads as false, so a display built from an element has no arrows unless
    // asked for, unlike one built by name.
    setShowUpDown ((bool) element[showUpDownAttribute]);
    continuousDrag = (bool) element[continuousAttribute];

    if (! attachFromSkin (element, skin.getParameterManager()))
    {
        const auto minText = element[minAttribute].toString(), maxText = element[maxAttribute].toString();
        // Bounds of "0" and "1.25" give two decimals, the finer of the two.
        setRange (juce::jmax (decimalsOfText (minText), decimalsOfText (maxText)), minText.getDoubleValue(),
                  maxText.getDoubleValue());
        setValue (minimum, false);
    }

    createContainer (element, *this);
}

NumericDisplay::~NumericDisplay() = default;

//======================================================================================================================
void NumericDisplay::setRange (int numDecimals, double a, double b)
{
    if (! std::isfinite (a) || ! std::isfinite (b))
        return;

    minimum = juce::jmin (a, b);
    maximum = juce::jmax (a, b);
    decimals = juce::jmax (0, numDecimals);

    // For -50 to 1200 with one decimal, the larger magnitude has four digits before the point.
    // That makes the top digit worth 10 to the power of 3, five digits in all, and the template
    // "88888.8", whose first eight stands in the sign's place.
    const auto largest = juce::String ((float) juce::jmax (std::abs (minimum), std::abs (maximum)));
    const auto point = largest.indexOfChar ('.');
    integerDigits = point >= 0 ? point : largest.length();
    topDigitPower = integerDigits - 1;
    totalDigits = integerDigits + decimals;

    digitTemplate = juce::String::repeatedString ("8", minimum < 0.0 ? integerDigits + 1 : integerDigits);

    if (decimals > 0)
        digitTemplate << "." << juce::String::repeatedString ("8", decimals);

    updateLayout();
    // Brings the old value into the new range without telling the parameter or the listeners. The
    // call is needed even when the value stays the same, since setValue also rebuilds the text for
    // the new digit counts.
    setValue (value, false);
}

void NumericDisplay::setValue (double newValue, bool notify)
{
    if (std::isfinite (newValue))
    {
        const auto v = juce::jlimit (minimum, maximum, newValue);

        if (v != value)
        {
            // Stored before anyone is told, so a listener calling getValue sees the new value, and
            // the same number reported back stops at the comparison above.
            value = v;

            if (notify)
            {
                ParameterController::setValue ((float) v);
                notifyValueChanged();
                listeners.call ([this] (Listener& l) { l.numericDisplayValueChanged (this); });
            }

            repaint();
        }
    }

    updateValueText();
}

// Takes digits off from the left. With four integer digits and one decimal, 45.6 becomes 456 and
// place starts at 10000: two blanks, then 4 and 5, then the point and 6. The last integer digit is
// shown even when it is zero, so 0.5 keeps its leading 0. A range reaching below zero reserves a
// first place for the sign, so the digits stay put when the sign changes.
void NumericDisplay::updateValueText()
{
    // Whole digits are taken off in doubles: no integer conversion can overflow, whatever the range.
    auto scaled = std::round (std::abs (value) * std::pow (10.0, decimals));
    auto place = std::pow (10.0, totalDigits - 1);
    bool shown = false;

    valueText = {};

    if (minimum < 0.0)
        valueText << (value < 0.0 ? "-" : " ");

    for (int p = 0; p < totalDigits; ++p)
    {
        const auto digit = std::floor (scaled / place);

        if (p == integerDigits)
            valueText << ".";

        shown = shown || p == integerDigits - 1 || digit > 0.0;
        valueText << (shown ? juce::String (digit, 0) : juce::String (" "));
        scaled -= digit * place;
        place *= 0.1;
    }
}

void NumericDisplay::setShowUpDown (bool shouldShow)
{
    if (shouldShow == showUpDown)
        return;

    showUpDown = shouldShow;
    updateLayout();
}

void NumericDisplay::setFont (const juce::Font& newFont)
{
    if (newFont == font)
        return;

    font = newFont;
    updateLayout();
}

// Must follow a change of font, range or arrows, as getDigitStep relies on these edges. Widths are
// measured on nines and later split evenly, which presumes a font with equally wide digits.
// Without decimals pointEnd lies beyond the text, a case getDigitStep tests for.
void NumericDisplay::updateLayout()
{
    signWidth = minimum < 0.0 ? font.getStringWidth ("-") : 0;
    integerEnd = signWidth + font.getStringWidth (juce::String::repeatedString ("9", integerDigits));
    pointEnd = integerEnd + font.getStringWidth (".");

    const auto textWidth =
        decimals > 0 ? pointEnd + font.getStringWidth (juce::String::repeatedString ("9", decimals)) : integerEnd;
    const auto height = fontHeightInPixels (font);

    setSize (showUpDown ? textWidth + height : textWidth, height);
    repaint();
}

juce::Rectangle<int> NumericDisplay::getValueArea() const
{
    auto area = getLocalBounds();

    if (showUpDown)
        area.setWidth (juce::jmax (0, area.getWidth() - fontHeightInPixels (font)));

    return area;
}

double NumericDisplay::getDigitStep (int x) const
{
    if (continuousDrag)
        return 1.0;

    const auto w = getValueArea().getWidth();
    // A position over the arrows counts as the last digit.
    const auto pos = juce::jmin (w - 1, x);
    // This is the first decimal, and it stays chosen for a press on the point or the sign.
    auto k = integerDigits;

    // With three integer digits, two decimals, integerEnd 24, pointEnd 28 and a width of 44, x =
    // 10 gives k = 1 and a step of 10, while x = 40 gives k = 3 + 1 and a step of 0.01.
    if (pos >= signWidth && pos < integerEnd)
        k = (int) ((float) integerDigits * (float) (pos - signWidth) / (float) (integerEnd - signWidth));
    else if (pos >= pointEnd && w > pointEnd)
        k = integerDigits + (int) ((float) decimals * (float) (pos - pointEnd) / (float) (w - pointEnd));

    // A press on the sign of a display without decimals would otherwise step by a digit it does not show.
    k = juce::jlimit (0, totalDigits - 1, k);
    return std::pow (10.0, topDigitPower - k);
}

//======================================================================================================================
void NumericDisplay::mouseDown (const juce::MouseEvent& e)
{
    // Shift and secondary presses belong to the editor, and so do their drags and release.
    if (isLeftToTheEditor (e))
        return;

    if (readOnly || ! isEnabled())
        return;

    dragging = true;
    beginGesture();
    notifyGestureStarted();
    notifyValueChanged();
    // Start value and step are fixed at the press, so moving sideways during a drag does not
    // switch to another digit.
    dragStartValue = value;
    dragStep = getDigitStep (e.getMouseDownX());
}

void NumericDisplay::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging || readOnly || ! isEnabled())
        return;

    // Integer division: 25 pixels up are 2 steps, fewer than 10 either way are none. Counting from
    // the start value keeps overshoot reversible: from 95 with a maximum of 100 and a step of 1,
    // 80 pixels up give 103, held at 100, and going back to 40 pixels gives 99.
    const auto steps = -e.getDistanceFromDragStartY() / 10;
    const auto v = dragStartValue + steps * dragStep;
    // With two decimals, a start value of 0.30000001 plus 0.1 is set as 0.4, since the text drops
    // the float residue.
    setValue (juce::String (v, decimals).getDoubleValue(), true);
}

void NumericDisplay::mouseUp (const juce::MouseEvent&)
{
    if (dragging && ! readOnly && isEnabled())
    {
        endGesture();
        notifyValueChanged();
        notifyGestureEnded();
    }

    dragging = false;
}

void NumericDisplay::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A wheel move during a press is ignored, as it would open a second gesture inside the drag's.
    if (e.mods.isAnyMouseButtonDown() || wheel.deltaY == 0.0f)
        return;

    beginGesture();
    notifyWheelStarted();
    const auto step = getDigitStep (e.getPosition().x);
    // Only the sign of deltaY counts: one event is one step, however far the wheel turned.
    setValue (wheel.deltaY > 0.0f ? value + step : value - step, true);
    notifyValueChanged();
    endGesture();
    notifyWheelEnded();
}

void NumericDisplay::enablementChanged()
{
    repaint();
}

void NumericDisplay::blinkStateChanged()
{
    repaint();
}

//======================================================================================================================
void NumericDisplay::paint (juce::Graphics& g)
{
    g.setFont (font);

    const auto alpha = isEnabled() ? 1.0f : 0.5f;
    const auto background = findColour (UiColourIds::textDisplayBackground);
    const auto border = findColour (UiColourIds::numericDisplayFrame);

    // withAlpha replaces the colour's own alpha, so a colour that is not wholly transparent is
    // painted opaque, or at half strength when disabled.
    if (! background.isTransparent())
        fillRoundedRect (g, getLocalBounds(), background.withAlpha (alpha), 4.0f);

    if (! border.isTransparent())
        drawRoundedRect (g, getLocalBounds(), border.withAlpha (alpha), 4.0f, 1.0f);

    const auto area = getValueArea();
    const auto shadow = findColour (UiColourIds::textDisplaySecondaryText);

    if (! shadow.isTransparent())
    {
        g.setColour (shadow);
        g.drawText (digitTemplate, area, justification, false);
    }

    g.setColour (findColour (UiColourIds::textDisplayText));
    g.drawText (valueText, area, justification, false);

    if (showUpDown && upArrow != nullptr && downArrow != nullptr)
    {
        const auto a = (float) fontHeightInPixels (font);
        const auto square = juce::Rectangle<float> (a, a).withPosition (
            (float) getWidth() - a - juce::jmax (0.0f, a - (float) getWidth()) / 2.0f,
            ((float) getHeight() - a) / 2.0f);
        const auto pad = 0.1f * a;
        const juce::Rectangle<float> upArea (square.getX() + pad, square.getY() + pad,
                                             juce::jmax (0.0f, 0.75f * a - 2.0f * pad),
                                             juce::jmax (0.0f, 0.5f * a - 2.0f * pad));

        upArrow->drawWithin (g, upArea, juce::RectanglePlacement::centred, 1.0f);
        downArrow->drawWithin (g, upArea.translated (0.0f, 0.5f * a), juce::RectanglePlacement::centred, 1.0f);
    }
}

void NumericDisplay::colourChanged()
{
    updateArrowColour();
    repaint();
}

void NumericDisplay::updateArrowColour()
{
    const auto c = findColour (UiColourIds::textDisplayText);

    if (upArrow == nullptr || downArrow == nullptr || c == arrowColour)
        return;

    // replaceColour touches only parts in the given colour, so arrowColour has to hold what the
    // arrows are drawn in now and is updated last.
    upArrow->replaceColour (arrowColour, c);
    downArrow->replaceColour (arrowColour, c);
    arrowColour = c;
}

//======================================================================================================================
bool NumericDisplay::acceptsParameter (Parameter* parameter)
{
    return dynamic_cast<FloatParameter*> (parameter) != nullptr || dynamic_cast<IntParameter*> (parameter) != nullptr;
}

void NumericDisplay::parameterAttached (Parameter* parameter)
{
    if (auto* floatParameter = dynamic_cast<FloatParameter*> (parameter))
        setRange (decimalsOfFormat (floatParameter->getDisplayFormat()), floatParameter->getMinimum(),
                  floatParameter->getMaximum());
    else if (auto* intParameter = dynamic_cast<IntParameter*> (parameter))
        setRange (0, intParameter->getMinimum(), intParameter->getMaximum());
}

void NumericDisplay::parameterValueChanged (Parameter* parameter)
{
    // notify stays false, or the value would be written back to the parameter it came from.
    if (parameter != nullptr)
        setValue (parameter->getValue(), false);
}
