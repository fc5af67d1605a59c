#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "XDisplay.h"
#include "support/BrowserTestSetup.h"
#include "support/DisplayTests.h"
#include "ui/QueuedXEventDispatcher.h"

/**
    A preset browser with a few user presets (by default "Preset 00009" to "Preset 00012") in a window on the test's X
    server, clicked with the real pointer: the X server presses and releases the buttons as a desktop does. Holds the
    display for the test's run.
*/
class ResultsListOnDesktop : public TarnovexBrowserTest
{
protected:
    explicit ResultsListOnDesktop (juce::StringArray names = { "Preset 00009", "Preset 00010", "Preset 00011",
                                                               "Preset 00012" },
                                   int width = 800)
        : presetNames (std::move (names)), windowWidth (width)
    {
    }

    void SetUp() override
    {
        if (! DisplayTests::prepare())
            GTEST_SKIP() << "no display";

        TarnovexBrowserTest::SetUp();

        for (const auto& name : presetNames)
            ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), name, "", "Ann"));

        openBrowser (windowWidth, 400);
        host->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        host->setVisible (true);
        host->toFront (true);
        ASSERT_TRUE (MessageLoop::pumpUntil ([this] { return host->isShowing(); }));

        // As the plug-in's window in a host has: polling the X server (as a drag does) must not hold back the events.
        queuedEvents = std::make_unique<QueuedXEventDispatcher> (*host);

        if (! x.movePointer (outside()))
            GTEST_SKIP() << "the X server fakes no input";
    }

    void TearDown() override
    {
        queuedEvents.reset();
        TarnovexBrowserTest::TearDown();
    }

    ResultsList& list() const { return browser->getResultsList(); }

    /** A point of the screen off the window. */
    juce::Point<int> outside() const { return { host->getScreenBounds().getRight() + 150, 200 }; }

    ResultsRow& row (const juce::String& name) const
    {
        auto* entry = list().findEntry (findResult (name));
        EXPECT_NE (entry, nullptr) << name;
        return *entry;
    }

    /** A tap of the button there, after the pointer rested: the X server drops a press that follows a move too
        closely. */
    void tap (juce::Point<int> at, unsigned int button)
    {
        x.movePointer (at);
        MessageLoop::pump (DisplayTests::scaledMs (600));
        x.setButton (button, true);
        x.setButton (button, false);
    }

    const juce::StringArray presetNames;
    const int windowWidth;
    DisplayTests::ExclusiveDisplay exclusive;
    XDisplay x;
    std::unique_ptr<QueuedXEventDispatcher> queuedEvents;
};

/** A part of a row that a test presses. */
struct RowPart
{
    const char* what;
    std::function<juce::Point<int> (ResultsRow&)> at;     // on the screen
    std::function<juce::Button*(ResultsRow&)> markButton; // the mark's button there, or none
};

inline const RowPart rowParts[] = {
    { "name", [] (ResultsRow& r) { return r.getScreenPosition() + juce::Point<int> (20, r.getHeight() / 2); },
      [] (ResultsRow&) -> juce::Button* { return nullptr; } },
    { "empty end", [] (ResultsRow& r) { return r.getPinButton().getScreenPosition() + juce::Point<int> (-6, 8); },
      [] (ResultsRow&) -> juce::Button* { return nullptr; } },
    { "pin", [] (ResultsRow& r) { return r.getPinButton().getScreenBounds().getCentre(); },
      [] (ResultsRow& r) -> juce::Button* { return &r.getPinButton(); } },
    { "heart", [] (ResultsRow& r) { return r.getFavouriteButton().getScreenBounds().getCentre(); },
      [] (ResultsRow& r) -> juce::Button* { return &r.getFavouriteButton(); } },
};
