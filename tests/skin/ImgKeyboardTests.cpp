/*
 * Checks which strip frame an ImgKeyboard shows for its keys, and where it places and draws them.
 * KeyboardFixture puts strips of known sizes into a ControlSkin and builds keyboards from XML; the
 * tests then press keys by direct call, by mouse or through the skin's MidiKeyboardState. A key's
 * frame is a bit pattern of its pressed neighbours and itself, so one press can change several
 * keys. A note that comes from another thread shows only once timerCallback() has run.
 */
#include <gtest/gtest.h>
#include <thread>

#include "skin/ImgKeyboard.h"
#include "support/DisplayTests.h"
#include "support/JucePrinters.h"
#include "support/SkinnedControls.h"

using namespace SkinnedControls;

namespace
{
/**
    A keyboard over notes 60 to 64 (C to E): white keys 20 x 80 ("white_2.png", up and down), black keys 12 x 50.
    C# (61) looks one key to each side ("black_8.png"), D (62) two to the left and one to the right ("wide_16.png");
    the keys sit at x 0, 14, 20, 34 and 40.
*/
struct KeyboardFixture
{
    KeyboardFixture()
    {
        // A key that watches n neighbours needs 2 to the power n + 1 frames: 2 for none, 8 for one
        // on each side, 16 for two on the left and one on the right.
        skin.images["white_2.png"] = makeStrip (20, 80, 2);
        skin.images["black_2.png"] = makeStrip (12, 50, 2);
        skin.images["black_8.png"] = makeStrip (12, 50, 8);
        skin.images["wide_16.png"] = makeStrip (20, 80, 16);
        // The frames go in pairs, up then down, one pair for each black key: C# down is frame 1,
        // D# down is frame 3.
        skin.images["shadow_10.png"] = makeStrip (16, 8, 10);
    }

    std::unique_ptr<ImgKeyboard> build (const juce::String& attributes, const juce::String& keys)
    {
        return skin.create<ImgKeyboard> ("<ImgKeyboard " + attributes + ">" + keys + "</ImgKeyboard>");
    }

    std::unique_ptr<ImgKeyboard> octave()
    {
        // The children carry no note number: the first is note 60 and each one after it a semitone
        // higher, so their order matters.
        return build (R"(w="60" h="80" firstKey="60" lastKey="64" blackKeyShadow="shadow_10.png"
                         blackKeyShadowOfsX="-2" blackKeyShadowOfsY="3")",
                      R"(<key x="0" img="white_2.png"/>
                         <key x="14" img="black_8.png" left="1" right="1"/>
                         <key x="20" img="wide_16.png" left="2" right="1"/>
                         <key x="34" img="black_2.png"/>
                         <key x="40" img="white_2.png"/>)");
    }

    juce::MidiKeyboardState& state() { return skin.manager.getKeyboardState(); }

    // Tests declare the fixture before the keyboard, so the keyboard is destroyed while the skin
    // it was built from still exists.
    ControlSkin skin;
};

juce::String describe (const std::vector<int>& notes)
{
    juce::StringArray names;

    for (auto note : notes)
        names.add (juce::String (note));

    return "pressed {" + names.joinIntoString (", ") + "}";
}
} // namespace

TEST (ImgKeyboard, KeyFramesShowWhichNeighboursArePressed)
{
    // C# (61): its left neighbour adds 1, its right one 2, itself down 4. D (62): D# (63) adds 4, C# 2 and C 1,
    // itself down 8. C (60) has no neighbours: 0 up, 1 down.
    struct Case
    {
        std::vector<int> pressed;
        int frame60, frame61, frame62;
    };

    // With 60 to 63 down, D shows 1 + 2 + 4 + 8 = 15 and C# 1 + 2 + 4 = 7, the last frame of each
    // strip. E (64) is a neighbour of none of the three, so it leaves them at 0.
    const Case cases[] = {
        { {}, 0, 0, 0 },          { { 60 }, 1, 1, 1 },
        { { 62 }, 0, 2, 8 },      { { 60, 62 }, 1, 3, 9 },
        { { 61 }, 0, 4, 2 },      { { 60, 61 }, 1, 5, 3 },
        { { 61, 62 }, 0, 6, 10 }, { { 60, 61, 62 }, 1, 7, 11 },
        { { 63 }, 0, 0, 4 },      { { 60, 61, 62, 63 }, 1, 7, 15 },
        { { 64 }, 0, 0, 0 },
    };

    for (const auto& c : cases)
    {
        KeyboardFixture f;
        auto keyboard = f.octave();
        ASSERT_NE (keyboard, nullptr);
        SCOPED_TRACE (describe (c.pressed));

        for (auto note : c.pressed)
            keyboard->setKeyPressed (note, true);

        EXPECT_EQ (keyboard->getKey (60).getFrame(), c.frame60);
        EXPECT_EQ (keyboard->getKey (61).getFrame(), c.frame61);
        EXPECT_EQ (keyboard->getKey (62).getFrame(), c.frame62);

        for (auto note : c.pressed)
            keyboard->setKeyPressed (note, false);

        // A key that goes up must clear its bit in its neighbours too; a bit left behind would
        // keep their frames above 0.
        for (auto note : { 60, 61, 62 })
            EXPECT_EQ (keyboard->getKey (note).getFrame(), 0) << note << " after every key went up";
    }
}

TEST (ImgKeyboard, ChildrenDescribeTheKeysFromTheFirstAvailableNote)
{
    KeyboardFixture f;
    juce::String keys;

    for (int i = 0; i < 25; ++i)
        keys << "<key x=\"" << 10 * i << "\" y=\"" << i << "\" img=\"white_2.png\"/>";

    auto keyboard = f.build ("firstKey=\"48\" lastKey=\"72\" w=\"250\" h=\"80\"", keys);
    ASSERT_NE (keyboard, nullptr);
    EXPECT_EQ (keyboard->getRangeStart(), 48);
    EXPECT_EQ (keyboard->getRangeEnd(), 72);
    EXPECT_EQ (keyboard->getKey (48).x, 0);
    EXPECT_EQ (keyboard->getKey (72).x, 240);
    EXPECT_EQ (keyboard->getKey (72).y, 24);
    EXPECT_TRUE (keyboard->getKey (47).getImageStrip().isEmpty());
    EXPECT_TRUE (keyboard->getKey (73).getImageStrip().isEmpty());
    // What the key adds to its frame when it is down itself: 1 here, because no neighbour takes a
    // lower bit.
    EXPECT_EQ (keyboard->getKey (60).downOffset, 1);
}

TEST (ImgKeyboard, SkinNumbersOutsideTheirRangeAreClamped)
{
    KeyboardFixture f;
    juce::String keys;

    for (int i = 0; i < 12; ++i)
        keys << "<key img=\"wide_16.png\" left=\"40\" right=\"-3\"/>";

    // Twelve children from note 120 on would reach 131, so the last four have no note to go to.
    auto keyboard = f.build ("firstKey=\"120\" lastKey=\"300\" w=\"100\" h=\"80\"", keys);
    ASSERT_NE (keyboard, nullptr);
    EXPECT_EQ (keyboard->getRangeStart(), 120);
    EXPECT_EQ (keyboard->getRangeEnd(), 127) << "children past note 127 are ignored";

    // A reference, so the frames read further down follow the presses made after this line.
    const auto& key = keyboard->getKey (127);
    EXPECT_EQ (key.left, ImgKeyboard::maxNeighbours);
    EXPECT_EQ (key.right, 0);

    keyboard->setKeyPressed (127, true);
    keyboard->setKeyPressed (127 - ImgKeyboard::maxNeighbours, true);
    EXPECT_EQ (key.getFrame(), 9) << "the farthest left neighbour is the lowest bit";
    keyboard->setKeyPressed (126, true);
    EXPECT_EQ (key.getFrame(), 15) << "a pattern past the strip shows its last frame";

    // -4 is clamped to 0 and the two ends are put in order, which gives 0 to 70.
    auto reversed = f.build ("firstKey=\"70\" lastKey=\"-4\"", {});
    ASSERT_NE (reversed, nullptr);
    EXPECT_EQ (reversed->getRangeStart(), 0);
    EXPECT_EQ (reversed->getRangeEnd(), 70);
}

TEST (ImgKeyboard, KeysSpanTheirImages)
{
    KeyboardFixture f;
    auto keyboard = f.octave();
    ASSERT_NE (keyboard, nullptr);
    EXPECT_FLOAT_EQ (keyboard->getBlackNoteLengthProportion(), 50.0f / 80.0f) << "black frame height / white";
    EXPECT_EQ (keyboard->getRectangleForKey (61), juce::Rectangle<float> (14.0f, 0.0f, 12.0f, 50.0f));
    EXPECT_EQ (keyboard->getRectangleForKey (62), juce::Rectangle<float> (20.0f, 0.0f, 20.0f, 80.0f));
}

// JUCE's keyboard finds the key under the mouse only in a component on the desktop.
TEST (ImgKeyboardDisplay, TheMousePlaysKeysAndTheirNeighboursFollow)
{
    ASSERT_TRUE (DisplayTests::prepare()) << "needs an X display (run under xvfb-run)";
    KeyboardFixture f;
    auto keyboard = f.octave();
    ASSERT_NE (keyboard, nullptr);
    keyboard->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    keyboard->setVisible (true);

    Mouse mouse (*keyboard);
    // x 18 lies on both C (0 to 20) and C# (14 to 26). At y 20 the black key, 50 high, wins.
    mouse.press ({ 18.0f, 20.0f });
    EXPECT_TRUE (f.state().isNoteOn (1, 61));
    EXPECT_EQ (keyboard->getKey (61).getFrame(), 4);
    EXPECT_EQ (keyboard->getKey (62).getFrame(), 2) << "the neighbour follows at once";

    // y 70 is below the black keys, so x 30 can only be D. C# goes up in the same step, but shows
    // 2 for its right neighbour.
    mouse.drag ({ 30.0f, 70.0f });
    EXPECT_FALSE (f.state().isNoteOn (1, 61));
    EXPECT_TRUE (f.state().isNoteOn (1, 62));
    EXPECT_EQ (keyboard->getKey (61).getFrame(), 2);
    EXPECT_EQ (keyboard->getKey (62).getFrame(), 8);

    mouse.release ({ 30.0f, 70.0f });
    EXPECT_FALSE (f.state().isNoteOn (1, 62));
    EXPECT_EQ (keyboard->getKey (61).getFrame(), 0);
    EXPECT_EQ (keyboard->getKey (62).getFrame(), 0);
    keyboard->removeFromDesktop();
}

TEST (ImgKeyboard, NotesFromAnotherThreadShowAtTheNextTimerTick)
{
    KeyboardFixture f;
    auto keyboard = f.octave();
    ASSERT_NE (keyboard, nullptr);

    // join() makes sure the note is on before the check, so frame 0 means that the keyboard waits
    // for its timer, not that the note is late.
    std::thread ([&f] { f.state().noteOn (5, 62, 0.8f); }).join();
    EXPECT_EQ (keyboard->getKey (62).getFrame(), 0) << "nothing before the tick";

    // Called by hand, since this test runs no message loop.
    keyboard->timerCallback();
    EXPECT_EQ (keyboard->getKey (62).getFrame(), 8) << "any channel shows";
    EXPECT_EQ (keyboard->getKey (61).getFrame(), 2);

    std::thread ([&f] { f.state().noteOff (5, 62, 0.0f); }).join();
    keyboard->timerCallback();
    EXPECT_EQ (keyboard->getKey (62).getFrame(), 0);
    EXPECT_EQ (keyboard->getKey (61).getFrame(), 0);
}

TEST (ImgKeyboard, DrawsKeyFramesAndBlackKeyShadows)
{
    KeyboardFixture f;
    auto keyboard = f.octave();
    ASSERT_NE (keyboard, nullptr);
    for (auto note : { 61, 62, 63 })
        keyboard->setKeyPressed (note, true);

    juce::Image image (juce::Image::ARGB, 60, 80, true);
    {
        juce::Graphics g (image);
        keyboard->paintEntireComponent (g, true);
    }

    // Strips are filled with grey level i in frame i.
    const auto grey = [] (int frame) { return juce::Colour::greyLevel ((float) frame / 255.0f); };
    // At y 70 only white keys are hit. (20, 20) lies on both C# and D and must show C#, so black
    // keys have to be drawn over white ones.
    EXPECT_EQ (image.getPixelAt (45, 70), grey (0)) << "E up";
    EXPECT_EQ (image.getPixelAt (25, 70), grey (14)) << "D down with C# and D# pressed";
    EXPECT_EQ (image.getPixelAt (20, 20), grey (6)) << "C# down with D pressed";
    EXPECT_EQ (image.getPixelAt (37, 20), grey (1)) << "D# down";
    // The shadow starts at 14 - 2 = 12, left of C#'s own image, so this pixel shows it over the C
    // key. D#'s shadow starts at 32 and is read at x 33, over D.
    EXPECT_EQ (image.getPixelAt (12, 5), grey (1)) << "C#'s shadow, down, at its key start - 2 and y 3";
    EXPECT_EQ (image.getPixelAt (33, 5), grey (3)) << "D#'s shadow, down";
}
