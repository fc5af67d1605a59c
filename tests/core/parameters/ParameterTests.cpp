/*
 * Pins how a parameter tells its listeners about values and gestures. Ordinary listeners are
 * called during the call that makes the change, whereas asynchronous ones are served from the
 * message loop, which the tests run with MessageLoop::pump(). Listeners write to one shared log,
 * so comparing that log checks the order and number of calls together. Further tests cover cloning
 * and the use of one parameter from two threads.
 */
#include <gtest/gtest.h>
#include <thread>

#include "core/parameters/FloatParameter.h"
#include "support/MessageLoop.h"

namespace
{
/** Records every notification as "name:event". */
struct RecordingListener : Parameter::Listener
{
    RecordingListener (juce::StringArray& logToUse, const juce::String& nameToUse) : log (logToUse), name (nameToUse) {}

    void parameterChanged (Parameter*) override
    {
        log.add (name + ":value");

        // Runs after the entry is logged, so a listener that changes registrations in its hook
        // still shows that it was called.
        if (onChange)
            onChange();
    }

    void gestureBegan (Parameter*) override { log.add (name + ":begin"); }
    void gestureEnded (Parameter*) override { log.add (name + ":end"); }

    // A reference, so that several listeners write to one log and their order relative to each
    // other is visible.
    juce::StringArray& log;
    juce::String name;
    std::function<void()> onChange;
};

// The log is declared before the listeners that refer to it and so outlives them.
struct ParameterListeners : ::testing::Test
{
    FloatParameter parameter { 1, "Gain", 0.0f, 10.0f, 0.0f };
    juce::StringArray log;
    RecordingListener a { log, "a" }, b { log, "b" }, c { log, "c" };
};
} // namespace

// The second add of a has no effect and does not move it to the front, otherwise the log would
// start with a. A null listener is ignored.
TEST_F (ParameterListeners, AreCalledNewestFirstAndRegisteredOnce)
{
    parameter.addListener (&a);
    parameter.addListener (&b);
    parameter.addListener (&a);
    parameter.addListener (nullptr);

    parameter.setValue (3.0f, true);

    EXPECT_EQ (log, juce::StringArray ({ "b:value", "a:value" }));
}

// Setting 20 is limited to 10 and is a change from 0, so it notifies. Setting 10 again changes
// nothing, and 4 is stored without notice because notify is false.
TEST_F (ParameterListeners, OnlyRealChangesWithNotifyReachListeners)
{
    parameter.addListener (&a);

    parameter.setValue (20.0f, true); // stored as 10
    parameter.setValue (10.0f, true);
    parameter.setValue (4.0f, false);

    EXPECT_EQ (parameter.getValue(), 4.0f);
    EXPECT_EQ (log, juce::StringArray ({ "a:value" }));
}

// b leaves while the walk from c to a is at b itself. a must still be reached in that walk, and
// the second walk skips b.
TEST_F (ParameterListeners, ListenerRemovingItselfDoesNotStopTheWalk)
{
    parameter.addListener (&a);
    parameter.addListener (&b);
    parameter.addListener (&c);
    b.onChange = [this] { parameter.removeListener (&b); };

    parameter.setValue (1.0f, true);
    parameter.setValue (2.0f, true);

    EXPECT_EQ (log, juce::StringArray ({ "c:value", "b:value", "a:value", "c:value", "a:value" }));
}

// If a, b and c sat in an array walked by index from the end, removing a during c's call would
// shift c into slot 1, the next to be visited. c must not be called again, b is called once, and a
// no longer is.
TEST_F (ParameterListeners, ListenerRemovingAnotherIsNotCalledTwice)
{
    parameter.addListener (&a);
    parameter.addListener (&b);
    parameter.addListener (&c);
    c.onChange = [this] { parameter.removeListener (&a); };

    parameter.setValue (1.0f, true);

    EXPECT_EQ (log, juce::StringArray ({ "c:value", "b:value" }));
}

// b joins during the first walk, which does not call it. In the second walk b comes first, being
// the newest.
TEST_F (ParameterListeners, ListenerAddedDuringAWalkIsCalledFromTheNextOne)
{
    parameter.addListener (&a);
    a.onChange = [this] { parameter.addListener (&b); };

    parameter.setValue (1.0f, true);
    a.onChange = nullptr;
    parameter.setValue (2.0f, true);

    EXPECT_EQ (log, juce::StringArray ({ "a:value", "b:value", "a:value" }));
}

// Ten value changes merge into one delivery. The events arrive as value, begin, end, although the
// gesture began before the first change, so a listener cannot rely on the original order.
TEST_F (ParameterListeners, AsyncListenersGetOneDeliveryInFixedOrder)
{
    parameter.addAsyncListener (&a);

    parameter.beginGesture();
    for (int i = 1; i <= 10; ++i)
        parameter.setValue ((float) i, true);
    parameter.endGesture();

    // Nothing arrives until the message loop runs.
    EXPECT_TRUE (log.isEmpty());
    MessageLoop::pump();
    EXPECT_EQ (log, juce::StringArray ({ "a:value", "a:begin", "a:end" }));
}

// A value change skips the scheduling when no asynchronous listener is there. Beginning a gesture
// schedules an update even so.
TEST_F (ParameterListeners, ValueChangeWithoutAsyncListenersSchedulesNothing)
{
    parameter.setValue (5.0f, true);
    EXPECT_FALSE (parameter.isUpdatePending());

    parameter.beginGesture();
    EXPECT_TRUE (parameter.isUpdatePending());
}

// Begins are not counted. The leading end has nothing to close, the second begin falls inside an
// open gesture, and the first end after it closes that gesture, leaving nothing for the last one.
TEST_F (ParameterListeners, GesturesNotifyOncePerTransition)
{
    parameter.addListener (&a);

    parameter.endGesture();
    parameter.beginGesture();
    parameter.beginGesture();
    parameter.endGesture();
    parameter.endGesture();

    EXPECT_EQ (log, juce::StringArray ({ "a:begin", "a:end" }));
}

TEST (ParameterClone, CopiesDescriptionAndValueButNoListenersOrGesture)
{
    FloatParameter original { 3, "Gain", 0.0f, 10.0f, 2.5f };
    original.setUnit ("dB");
    original.setAuto (true);
    original.setDisplayFormat (8);
    juce::StringArray log;
    RecordingListener listener { log, "l" };
    original.addListener (&listener);
    // Leaves a gesture open on the original, so the copy's inactive state below shows that it was
    // not carried over.
    original.beginGesture();

    const auto copy = original.clone (7, "Copy");
    // Notifies on the copy. The log still holds just the original's begin, so the listener was not
    // copied.
    copy->setValue (4.0f, true);

    EXPECT_EQ (copy->getIndex(), 7);
    EXPECT_EQ (copy->getName(), "Copy");
    EXPECT_EQ (copy->getUnit(), "dB");
    EXPECT_TRUE (copy->isAuto());
    EXPECT_EQ (copy->getDisplayFormat(), 8);
    EXPECT_FALSE (copy->isGestureActive());
    EXPECT_EQ (dynamic_cast<FloatParameter&> (*copy).getMaximum(), 10.0f);
    EXPECT_EQ (log, juce::StringArray ({ "l:begin" }));
    EXPECT_EQ (original.getValue(), 2.5f);
    // The listener is destroyed before the parameter, as it was declared later, and has to be
    // removed first.
    original.removeListener (&listener);
}

// An audio-style thread sets values while the message thread sets values, delivers asynchronous
// notifications and adds and removes asynchronous listeners. Run under ThreadSanitizer.
TEST (ParameterThreads, AudioThreadSetsValuesWhileMessageThreadRegisters)
{
    FloatParameter parameter { 0, "Gain", 0.0f, 1.0f, 0.0f };
    juce::StringArray log;
    // Registered as an asynchronous listener only, so the log is written on the message thread and
    // needs no lock.
    RecordingListener listener { log, "async" };
    std::atomic<bool> running { true };
    std::atomic<int> audioSets { 0 };

    std::thread audio (
        [&]
        {
            for (int i = 0; running.load(); ++i)
            {
                parameter.setNormalisedValue ((float) (i % 100) / 100.0f, true);
                parameter.beginGesture();
                parameter.endGesture();
                ++audioSets;
            }
        });

    // Runs at least 300 rounds and goes on until the other thread has completed 1000, so the two
    // overlap even if that thread starts late.
    for (int i = 0; i < 300 || audioSets.load() < 1000; ++i)
    {
        parameter.addAsyncListener (&listener);
        parameter.setValue ((float) (i % 7) / 7.0f, true);
        MessageLoop::pump (1);
        parameter.removeAsyncListener (&listener);
        EXPECT_GE (parameter.getValue(), 0.0f);
    }

    // The thread refers to local variables, so it must be stopped and joined before they go out of
    // scope.
    running = false;
    audio.join();
    // Delivers what the other thread may have scheduled after the last pump in the loop.
    MessageLoop::pump();

    EXPECT_GE (parameter.getNormalisedValue(), 0.0f);
    EXPECT_LE (parameter.getNormalisedValue(), 1.0f);
    EXPECT_FALSE (log.isEmpty());
}
