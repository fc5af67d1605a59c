/*
 * Checks how a numeric display formats a value within its range, and how drags and wheel turns on
 * a single digit change that value. The fixture builds displays from XML and lets one log collect
 * the calls of the controller, the parameter and the display, so the tests can compare the exact
 * order of events. Mouse events are made up and passed straight to the handlers: a drag needs
 * press, drag and release in that order, whereas a wheel turn is complete in itself. Clearing the
 * log after the set-up leaves only the gesture's own entries in it.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "core/parameters/FloatParameter.h"
#include "skin/DisplayTestSupport.h"
#include "skin/NumericDisplay.h"
#include "support/JucePrinters.h"
#include "support/MemorySkin.h"
#include "ui/DefaultLookAndFeel.h"

namespace
{
const auto left = juce::ModifierKeys::leftButtonModifier;
const auto right = juce::ModifierKeys::rightButtonModifier;
const auto shift = juce::ModifierKeys::shiftModifier;

// Display-format codes: "decimal_nosign.2" and "decimal.1-inf".
constexpr int twoDecimalsNoSign = 3;
constexpr int oneDecimalToInfinity = 11;

/** Logs the display's own listener calls into the same log as the controller's. */
struct DisplayLog : NumericDisplay::Listener
{
    explicit DisplayLog (ControlLog& logToUse) : log (logToUse) {}
    void numericDisplayValueChanged (NumericDisplay*) override { log.entries.add ("display"); }
    ControlLog& log;
};

// The order of the members matters: the skin takes the manager of the parameters, and displayLog
// refers to log, so each is declared after what it uses. The displays are locals of the tests and
// are gone before any member is.
struct NumericDisplayTest : ::testing::Test
{
    NumericDisplayTest()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&laf);
        // Wide has a negative minimum and so needs a column for the sign; Fine has none, which
        // lets digitX find its digits.
        addFloat (10, "Wide", -320.0f, 12.0f, oneDecimalToInfinity);
        addFloat (11, "Fine", 0.0f, 10.0f, twoDecimalsNoSign);
    }

    ~NumericDisplayTest() override
    {
        // The log is declared after the parameters and so destroyed before them. Taking it off
        // here keeps them from holding a pointer to a dead listener. A parameter may be listed
        // more than once, if a test made several displays for it.
        for (auto* parameter : watched)
            parameter->removeListener (&log);

        // The default look and feel is kept by JUCE as a plain pointer, so it has to be reset
        // before laf goes away with the members.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    void addFloat (int index, const char* name, float minimum, float maximum, int format)
    {
        auto parameter = std::make_unique<FloatParameter> (index, name, minimum, maximum, minimum);
        parameter->setDisplayFormat (format);
        parameters.manager.addParameter (std::move (parameter));
    }

    /** Built through the skin's element factory, with the log listening to the display and its parameter. */
    std::unique_ptr<NumericDisplay> make (const juce::String& attributes)
    {
        auto made = skin.createComponent (elementOf ("<NumericDisplay " + attributes + "/>"));
        std::unique_ptr<NumericDisplay> display (dynamic_cast<NumericDisplay*> (made.get()));

        if (display == nullptr)
            return nullptr;

        made.release();
        // The display and its controller base take different listener types through a method of
        // the same name. The cast picks the one of the base, which the display's own addListener
        // would hide.
        static_cast<ParameterController&> (*display).addListener (&log);
        display->addListener (&displayLog);

        // A display without param, or with one it refuses, has no parameter; then the log hears
        // the controller and the display alone.
        if (auto* parameter = display->getParameter())
        {
            parameter->addListener (&log);
            watched.add (parameter);
        }

        return display;
    }

    /** The x of the middle of the n-th digit (0 = leftmost) of a display without a sign. */
    static int digitX (const NumericDisplay& display, int n)
    {
        const auto& font = display.getFont();
        const auto nine = font.getStringWidth ("9");
        // The point takes up room only in front of the decimals. If a digit were 8 wide and the
        // point 4, digit 2 of 88.88 would have its middle at 2 * 8 + 4 + 4 = 24.
        const auto point = n >= display.getIntegerDigits() ? font.getStringWidth (".") : 0;
        return n * nine + point + nine / 2;
    }

    void press (NumericDisplay& display, int x, int mods = left)
    {
        display.mouseDown (mouseEventOn (display, { (float) x, 5.0f }, mods, { (float) x, 5.0f }));
    }

    // The press point stays at y = 5 while the pointer is at 5 + dy, so dy is the whole distance
    // dragged. A negative dy is upwards and raises the value.
    void drag (NumericDisplay& display, int x, int dy, int mods = left)
    {
        display.mouseDrag (mouseEventOn (display, { (float) x, 5.0f + (float) dy }, mods, { (float) x, 5.0f }));
    }

    // Lets go at the press point and not where the drag ended, so a test also shows that the
    // release doesn't move the value back.
    void release (NumericDisplay& display, int x, int mods = left)
    {
        display.mouseUp (mouseEventOn (display, { (float) x, 5.0f }, mods, { (float) x, 5.0f }));
    }

    // The modifiers are 0 because a turn with a button held is ignored.
    void wheel (NumericDisplay& display, int x, float deltaY)
    {
        display.mouseWheelMove (mouseEventOn (display, { (float) x, 5.0f }, 0), { 0.0f, deltaY, false, false, false });
    }

    DefaultLookAndFeel laf;
    SkinTestParameters parameters;
    MemorySkin skin { &parameters.manager };
    ControlLog log;
    DisplayLog displayLog { log };
    juce::Array<Parameter*> watched;
};
} // namespace

TEST_F (NumericDisplayTest, WritesTheValueDigitByDigitInTheDigitsItsRangeNeeds)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();

    struct Case
    {
        const char* attributes;
        double value;
        const char* digitTemplate;
        const char* text;
    };

    // The template has a column for each digit the range may need, plus one for a minus sign: -320
    // to 12 gives four, and the sign stays leftmost with blanks behind it, as in "- 12". Values
    // outside are clamped, -1000 to -320. Swapped bounds are put in order, and the bound with more
    // decimals sets their number, so 250.25 and 0.5 give 888.88. Active is refused as a parameter,
    // which leaves min and max in charge.
    const Case cases[] = {
        { "param=\"Wide\"", -12.4, "8888", "- 12" },
        { "param=\"Wide\"", 5.0, "8888", "   5" },
        { "param=\"Wide\"", -1000.0, "8888", "-320" },
        { "param=\"Fine\"", 7.5, "88.88", " 7.50" },
        { "param=\"Fine\"", 0.0, "88.88", " 0.00" },
        { "param=\"Fine\"", 1.0e9, "88.88", "10.00" },
        { "param=\"Mode\"", 2.0, "8", "2" },
        { "min=\"250.25\" max=\"0.5\"", 5.25, "888.88", "  5.25" },
        { "min=\"-7\" max=\"3\"", -7.0, "88", "-7" },
        { "", 42.0, "8", "0" },
        { "param=\"Active\" min=\"0\" max=\"9.5\"", 9.5, "8.8", "9.5" },
    };

    for (const auto& c : cases)
    {
        const auto display = make (c.attributes);
        ASSERT_NE (display, nullptr) << c.attributes;
        display->setValue (c.value, false);
        EXPECT_EQ (display->getDigitTemplate(), c.digitTemplate) << c.attributes << " " << c.value;
        EXPECT_EQ (display->getValueText(), c.text) << c.attributes << " " << c.value;

        // A value that is not finite leaves what is shown alone.
        for (const auto bad : { nan, inf, -inf })
        {
            // Notification is asked for here, so the empty log at the end also shows that a
            // refused value is reported to nobody.
            display->setValue (bad, true);
            EXPECT_EQ (display->getValueText(), c.text) << c.attributes << " " << bad;
        }
    }

    EXPECT_TRUE (log.entries.isEmpty());
}

TEST_F (NumericDisplayTest, ReadsItsRangeFromMinAndMaxOnlyWithoutAParameter)
{
    // The bounds are given the wrong way round on purpose. The value starts at the lower one, and
    // the three decimals of -3.125 win over the one of 12.5.
    const auto own = make ("min=\"12.5\" max=\"-3.125\"");
    EXPECT_DOUBLE_EQ (own->getMinimum(), -3.125);
    EXPECT_DOUBLE_EQ (own->getMaximum(), 12.5);
    EXPECT_EQ (own->getDecimals(), 3);
    EXPECT_DOUBLE_EQ (own->getValue(), -3.125);
    EXPECT_EQ (own->getParameter(), nullptr);

    // The parameter's range of 0 to 10 takes precedence over the attributes.
    const auto bound = make ("param=\"Fine\" min=\"-50\" max=\"50\"");
    EXPECT_DOUBLE_EQ (bound->getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ (bound->getMaximum(), 10.0);

    const auto refused = make ("param=\"Active\" min=\"1\" max=\"4\"");
    EXPECT_EQ (refused->getParameter(), nullptr);
    EXPECT_DOUBLE_EQ (refused->getMaximum(), 4.0);
}

TEST_F (NumericDisplayTest, ADragMovesByTheStepOfThePressedDigitTenPixelsAStepWithinTheRange)
{
    struct Case
    {
        const char* attributes;
        int digit; // -1 for the arrow column
        int dy;
        double expected;
    };

    // The number of steps is dy / 10 without the remainder: -25 on the tens digit makes two steps,
    // 7.5 + 20 = 27.5, clamped to 10. With continous set, ten pixels are worth 1 whichever of the
    // two digits is pressed, so -20 on the last digit gives 9.5.
    const Case cases[] = {
        { "", 0, -25, 10.0 },  // two tens up, clamped to the maximum
        { "", 1, -25, 9.5 },   // two units up
        { "", 1, 9, 7.5 },     // not yet a step
        { "", 1, 10, 6.5 },    // one unit down
        { "", 2, -30, 7.8 },   // three tenths up
        { "", 3, -10, 7.51 },  // one hundredth up
        { "", -1, -20, 7.52 }, // the arrows step the last digit
        { "", 1, 200, 0.0 },   // clamped to the minimum
        { "continous=\"1\"", 0, -10, 8.5 },
        { "continous=\"1\"", 3, -20, 9.5 },
    };

    for (const auto& c : cases)
    {
        // The parameter is set before the display is made, which then has to pick up 7.5 from it.
        parameters.get ("Fine")->setValue (7.5f, false);
        const auto display = make (juce::String ("param=\"Fine\" showUpDown=\"1\" ") + c.attributes);
        ASSERT_DOUBLE_EQ (display->getValue(), 7.5);
        // The arrows fill the right end of the display, so two pixels from the edge is within
        // their column.
        const auto x = c.digit >= 0 ? digitX (*display, c.digit) : display->getWidth() - 2;
        log.entries.clear();

        press (*display, x);
        drag (*display, x, c.dy);
        release (*display, x);

        const auto label =
            juce::String (c.attributes) + " digit " + juce::String (c.digit) + " dy " + juce::String (c.dy);
        EXPECT_NEAR (display->getValue(), c.expected, 1.0e-9) << label;
        // The parameter holds a float, so a value such as 7.51 is matched less closely than in the
        // display, which holds a double.
        EXPECT_NEAR (parameters.get ("Fine")->getValue(), c.expected, 1.0e-5) << label;

        const auto changed = std::abs (c.expected - 7.5) > 1.0e-9;
        juce::StringArray expected { "begin", "gestureStarted", "valueChanged" };

        // The whole drag arrives as one event and causes a single write, even for three steps.
        // With no full step, as for 9 pixels, the gesture still begins and ends but nothing is
        // written.
        if (changed)
            expected.addArray (juce::StringArray { "write", "valueChanged", "display" });

        expected.addArray (juce::StringArray { "end", "valueChanged", "gestureEnded" });
        EXPECT_EQ (log.entries, expected) << label;
        EXPECT_FALSE (display->isDragging());
    }
}

TEST_F (NumericDisplayTest, EachWheelTurnIsAWholeGestureOfOneDigitStep)
{
    struct Case
    {
        double start;
        int digit;
        float deltaY;
        double expected;
    };

    // Only the direction of the turn counts, not its size: -0.2 moves the last digit by a full
    // step, from 7.5 to 7.49. On the tens digit 7.5 + 10 = 17.5 is clamped to 10.
    const Case cases[] = {
        { 7.5, 3, 1.0f, 7.51 }, { 7.5, 3, -0.2f, 7.49 }, { 7.5, 1, 1.0f, 8.5 },
        { 7.5, 0, 1.0f, 10.0 }, { 0.0, 2, -1.0f, 0.0 },
    };

    for (const auto& c : cases)
    {
        const auto display = make ("param=\"Fine\"");
        display->setValue (c.start, false);
        log.entries.clear();

        wheel (*display, digitX (*display, c.digit), c.deltaY);

        EXPECT_NEAR (display->getValue(), c.expected, 1.0e-9) << c.start << " " << c.digit << " " << c.deltaY;

        // A turn down at 0 is clamped to where it was, so it logs the gesture without a write. The
        // closing valueChanged comes before end here, but after it in a drag.
        juce::StringArray expected { "begin", "wheelStarted" };

        if (std::abs (c.expected - c.start) > 1.0e-9)
            expected.addArray (juce::StringArray { "write", "valueChanged", "display" });

        expected.addArray (juce::StringArray { "valueChanged", "end", "wheelEnded" });
        EXPECT_EQ (log.entries, expected) << c.start << " " << c.digit;
    }

    // On the sign of a display without decimals the step is that of the units, the finest digit it shows.
    const auto signedWhole = make ("min=\"-7\" max=\"3\"");
    wheel (*signedWhole, 0, 1.0f);
    EXPECT_DOUBLE_EQ (signedWhole->getValue(), -6.0);

    const auto display = make ("param=\"Fine\"");
    log.entries.clear();
    // No gesture starts for an event without vertical movement, nor for a turn while the left
    // button is down.
    wheel (*display, 1, 0.0f);
    display->mouseWheelMove (mouseEventOn (*display, { 1.0f, 5.0f }, left), { 0.0f, 1.0f, false, false, false });
    EXPECT_TRUE (log.entries.isEmpty());
}

TEST_F (NumericDisplayTest, PressesLeftToTheEditorAndADisabledDisplayMoveNothingButTheWheelStillWorks)
{
    // The cast gives all three entries the type int, as a braced list in a range loop must have a
    // single element type; combining two flags already yields an int.
    for (const int mods : { left | shift, (int) right, left | right })
    {
        const auto display = make ("param=\"Fine\"");
        display->setValue (5.0, false);
        log.entries.clear();

        press (*display, digitX (*display, 1), mods);
        drag (*display, digitX (*display, 1), -30, mods);
        release (*display, digitX (*display, 1), mods);

        EXPECT_TRUE (log.entries.isEmpty()) << mods;
        EXPECT_DOUBLE_EQ (display->getValue(), 5.0);
    }

    const auto display = make ("param=\"Fine\"");
    display->setValue (5.0, false);
    display->setEnabled (false);
    log.entries.clear();

    press (*display, digitX (*display, 1));
    drag (*display, digitX (*display, 1), -30);
    release (*display, digitX (*display, 1));
    EXPECT_TRUE (log.entries.isEmpty());

    // The units digit steps from 5 to 6: being disabled blocks the drag but not the wheel.
    wheel (*display, digitX (*display, 1), 1.0f);
    EXPECT_DOUBLE_EQ (display->getValue(), 6.0);
}

TEST_F (NumericDisplayTest, SizesItselfByItsDigitsAndPaintsTheArrowsOnlyWhenAsked)
{
    const auto plain = make ("x=\"3\" y=\"4\" param=\"Fine\" txtCol=\"FFFF0000\"");
    const auto& font = plain->getFont();
    const auto height = (int) std::ceil (font.getHeight());
    // The width is the sum of the separately measured parts, two digits, the point and two digits,
    // and the height is rounded up so that no part of a line is cut off.
    const auto digitsWidth = font.getStringWidth ("99") + font.getStringWidth (".") + font.getStringWidth ("99");

    EXPECT_FALSE (plain->getShowUpDown());
    EXPECT_EQ (plain->getBounds(), juce::Rectangle<int> (3, 4, digitsWidth, height));
    EXPECT_EQ (plain->getValueArea(), plain->getLocalBounds());

    const auto arrowed = make ("param=\"Fine\" showUpDown=\"1\" txtCol=\"FFFF0000\"");
    // The arrows get a square column, as wide as the display is high, to the right of the digits.
    EXPECT_EQ (arrowed->getWidth(), digitsWidth + height);
    EXPECT_EQ (arrowed->getValueArea().getWidth(), digitsWidth);

    /** Red pixels inside and right of the value area. */
    const auto redPixels = [] (NumericDisplay& display)
    {
        juce::Image image (juce::Image::ARGB, display.getWidth(), display.getHeight(), true);
        {
            juce::Graphics g (image);
            display.paint (g);
        }

        // Both counts start at zero, since a default-constructed pair clears its members.
        std::pair<int, int> counts;

        // The limits let in the softened edges of red glyphs but no pale or mostly transparent
        // pixels. The right edge of the value area decides which count a pixel goes to.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (const auto p = image.getPixelAt (x, y); p.getAlpha() > 128 && p.getRed() > 128 && p.getGreen() < 80)
                    ++(x < display.getValueArea().getRight() ? counts.first : counts.second);

        return counts;
    };

    const auto [plainDigits, plainArrows] = redPixels (*plain);
    EXPECT_GT (plainDigits, 0);
    EXPECT_EQ (plainArrows, 0);

    const auto [arrowedDigits, arrowedArrows] = redPixels (*arrowed);
    EXPECT_GT (arrowedDigits, 0);
    EXPECT_GT (arrowedArrows, 0);
}
