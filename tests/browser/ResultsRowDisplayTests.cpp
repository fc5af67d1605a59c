#include <gtest/gtest.h>

#include "support/ResultsListOnDesktop.h"
#include "support/Snapshots.h"

// Presses on a preset's row with the real pointer, as quick as a double-click: the X server sends each press and
// release together, as a desktop sends a tap.

namespace
{
using ResultsRowDisplay = ResultsListOnDesktop;

/** Counts the clicks of a button, as long as the button lives. */
class ClickCount : private juce::Button::Listener
{
public:
    explicit ClickCount (juce::Button* buttonToCount) : button (buttonToCount)
    {
        if (button != nullptr)
            button->addListener (this);
    }

    ~ClickCount() override
    {
        if (button != nullptr)
            button->removeListener (this);
    }

    int count = 0;

private:
    juce::Component::SafePointer<juce::Button> button;

    void buttonClicked (juce::Button*) override { ++count; }
};
} // namespace

TEST_F (ResultsRowDisplay, TwoQuickPressesOnAMarkToggleItTwiceAndOnlyThoseOnTheRestOfTheRowCloseTheBrowser)
{
    for (const auto& part : rowParts)
    {
        SCOPED_TRACE (part.what);
        browser->show();
        x.movePointer (outside());
        ASSERT_TRUE (MessageLoop::pumpUntil ([this] { return browser->isShowing(); }));

        auto& pressed = row ("Preset 00011");
        auto* markButton = part.markButton (pressed);
        const ClickCount clicks (markButton);

        tap (part.at (pressed), 1);
        x.setButton (1, true);
        x.setButton (1, false);

        if (markButton == nullptr)
        {
            EXPECT_TRUE (MessageLoop::pumpUntil ([this] { return ! browser->isVisible(); }))
                << "a double-click on the row closes the browser";
            EXPECT_EQ (list().getSelection(), juce::Array<ContentItem*> { findResult ("Preset 00011") });
            continue;
        }

        // The second release is the one that would also be the row's double-click.
        ASSERT_TRUE (MessageLoop::pumpUntil ([&clicks] { return clicks.count == 2; }));
        EXPECT_TRUE (browser->isVisible()) << "the mark's presses closed the browser";
        const auto* item = findResult ("Preset 00011");
        ASSERT_NE (item, nullptr);
        EXPECT_FALSE (item->pinned || item->favourite) << "each press toggles the mark once";

        if (juce::String (part.what) == "heart")
            Snapshots::keep (*host, "heart-pressed-twice.png");
    }
}
