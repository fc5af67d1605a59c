#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "support/DisplayTests.h"
#include "support/MessageLoop.h"
#include "support/XdndSource.h"
#include "ui/DesktopDropTarget.h"

// Drops from another application onto windows that close while the drop is under way: the source waits for the end
// of its drop, and hears that nothing was taken.

namespace
{
/** A list that takes every drop of files, as the browser's does. */
struct DropList : public juce::Component, public juce::FileDragAndDropTarget
{
    bool isInterestedInFileDrag (const juce::StringArray&) override { return true; }
    void filesDropped (const juce::StringArray&, int, int) override {}
};

/** A window of its own on the desktop, filled by such a list, whose desktop drops go to it. */
struct DropWindow
{
    explicit DropWindow (juce::Rectangle<int> screenArea)
    {
        list.setBounds (screenArea.withZeroOrigin());
        content.addAndMakeVisible (list);
        content.setBounds (screenArea);
        content.addToDesktop (0);
        content.setVisible (true);
        target = std::make_unique<DesktopDropTarget> (content);
    }

    ~DropWindow() { target.reset(); }

    juce::Component content;
    DropList list;
    std::unique_ptr<DesktopDropTarget> target;
};
} // namespace

TEST (DesktopDropTargetDisplay, ADropOntoAWindowThatClosesBeforeTakingItIsAnsweredAsNotTaken)
{
    if (! DisplayTests::prepare())
        GTEST_SKIP() << "no X display";

    const DisplayTests::ExclusiveDisplay exclusive;
    const juce::Point<int> point { 250, 200 };

    const struct
    {
        const char* label;
        bool isSourceSlow; // it has not sent the files when the window closes
    } cases[] = {
        { "closed before the drop is heard", false },
        { "closed while the drop waits for the files", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);

        // The other window, a second editor, stays open: the process still takes the desktop's drops.
        const DropWindow other ({ 700, 100, 300, 200 });
        auto closing = std::make_unique<DropWindow> (juce::Rectangle<int> (100, 100, 300, 200));
        const auto closingWindow = (unsigned long) (juce::pointer_sized_uint) closing->content.getWindowHandle();

        XdndSource source;
        source.holdAnswers (c.isSourceSlow);
        const auto hear = [&source] (const std::function<bool()>& condition)
        {
            return MessageLoop::pumpUntil (
                [&]
                {
                    source.process();
                    return condition();
                },
                DisplayTests::scaledMs (3000));
        };

        ASSERT_TRUE (hear ([&] { return source.findDropWindow (point) == closingWindow; })) << "the window never shows";
        ASSERT_TRUE (source.enter (closingWindow, point, { "/tmp/Dropped.txprs" }));

        if (c.isSourceSlow)
        {
            ASSERT_TRUE (hear ([&] { return source.getNumHeldAnswers() == 1; })) << "the files are not asked for";
            source.drop();
            MessageLoop::pump (300);
            source.process();
            ASSERT_FALSE (source.getFinished().has_value()) << "answered without the files";
        }
        else
        {
            ASSERT_TRUE (hear ([&] { return source.getStatus() == true; })) << "the drop is not accepted";
            source.drop();
        }

        closing.reset();

        ASSERT_TRUE (hear ([&] { return source.getFinished().has_value(); })) << "the source is never answered";
        EXPECT_EQ (source.getFinished(), false);
    }
}
