#include <gtest/gtest.h>
#include <memory>

#include "support/DisplayTests.h"
#include "ui/XEventFilter.h"

namespace
{
constexpr int clientMessage = 33; // X's ClientMessage

bool takeNothing (const _XEvent&)
{
    return false;
}
} // namespace

TEST (XEventFilterDisplay, AFilterThatOutlivesJucesDisplayLeavesItsEventTypeFreeForTheNextOne)
{
    if (! DisplayTests::prepare())
        GTEST_SKIP() << "no X display";

    // JUCE opens its display along with the desktop.
    juce::Desktop::getInstance();
    auto filter = std::make_unique<XEventFilter> (std::initializer_list<int> { clientMessage }, takeNothing);
    ASSERT_TRUE (filter->isInstalled());

    // JUCE shuts down before the filter goes, as when a host closes the plug-in's last instance, and starts again
    // with a new display.
    juce::DeletedAtShutdown::deleteAll();
    filter.reset();
    juce::Desktop::getInstance();

    const XEventFilter next ({ clientMessage }, takeNothing);
    EXPECT_TRUE (next.isInstalled()) << "the type is still taken by the filter that went";
}
