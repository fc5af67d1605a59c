/*
 * Exercises the progress bar's geometry, its abort button and the text it shows. Every bar is
 * sized before it is questioned, since the bar area, the button's place and the shortening of the
 * text depend on that size. The click test also puts the bar into an editor and runs the message
 * loop.
 */
#include <gtest/gtest.h>

#include "support/TestEditor.h"
#include "ui/ProgressBarEx.h"

TEST (ProgressBarEx, WithoutAbortTextTheBarSpansTheWholeWidth)
{
    ProgressBarEx bar (false, "Searching", {});
    bar.setSize (300, 25);
    EXPECT_FALSE (bar.getAbortButton().isVisible());
    EXPECT_EQ (bar.getBarArea(), juce::Rectangle<int> (0, 0, 300, 25));
}

TEST (ProgressBarEx, TheAbortButtonSitsAtTheRightAndCallsOnAbort)
{
    TestEditor editor;
    ProgressBarEx bar (false, "Searching", "Abort");
    editor.addAndMakeVisible (bar);
    bar.setSize (300, 25);
    auto aborts = 0;
    bar.onAbort = [&] { ++aborts; };

    const auto& button = bar.getAbortButton();
    EXPECT_TRUE (button.isVisible());
    EXPECT_EQ (button.getRight(), 300);
    EXPECT_EQ (button.getHeight(), 25);
    EXPECT_EQ (bar.getBarArea().getWidth(), 300 - button.getWidth());

    // triggerClick only posts the click, so the loop has to run before the count is read.
    bar.getAbortButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (aborts, 1);
}

TEST (ProgressBarEx, WritesItsPercentageAfterTheText)
{
    struct TextCase
    {
        bool showPercent;
        const char* text;
        float progress;
        const char* expected;
    };

    // The percentage is cut, not rounded: 0.256 gives 25%. With an empty text no space precedes
    // the number.
    const TextCase cases[] = {
        { true, "Copying", 0.256f, "Copying 25%" },
        { true, "", 1.0f, "100%" },
        { false, "Copying", 0.5f, "Copying" },
    };

    for (const auto& c : cases)
    {
        ProgressBarEx bar (c.showPercent, c.text, {});
        bar.setSize (400, 25);
        bar.setProgress (c.progress);
        EXPECT_EQ (bar.getDisplayedText(), c.expected) << c.expected;
    }

    ProgressBarEx narrow (false, "/a/very/long/path/to/some/folder/deep/inside", {});
    narrow.setSize (120, 24);
    EXPECT_TRUE (narrow.getDisplayedText().contains ("[...]")) << "a long path is shortened in its middle";
}
