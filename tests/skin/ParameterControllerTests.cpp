/*
 * Exercises ParameterController as the link between a widget, its parameters and the listeners
 * that follow user edits. A write from the widget changes the bound parameter at once, but the
 * widget's own display is refreshed later through the message loop, which is why tests pump it
 * before they look at what was shown. Listeners are a separate path: they hear the notify calls
 * and not changes made to the parameter from outside. The helper types log each hook or
 * notification as text, so that order and repetition can be compared in one step.
 */
#include <gtest/gtest.h>

#include "core/parameters/BoolParameter.h"
#include "core/parameters/FloatParameter.h"
#include "core/parameters/IntParameter.h"
#include "core/parameters/ParameterManager.h"
#include "skin/ParameterController.h"
#include "support/JucePrinters.h"
#include "support/MessageLoop.h"

namespace
{
struct Widget : public ParameterController
{
    // Reads the parameter without a null check, so attachParameter() has to turn down null before
    // it asks this hook.
    bool acceptsParameter (Parameter* p) override { return p->getName() != "Refused"; }
    void parameterValueChanged (Parameter* p) override
    {
        shown.add (p->getName() + "=" + juce::String ((int) p->getBoolValue()));
    }

    juce::StringArray shown;
};

/** Accepts float parameters only, as a knob does, and records its hooks. */
struct Knob : public ParameterController
{
    bool acceptsParameter (Parameter* p) override { return dynamic_cast<FloatParameter*> (p) != nullptr; }
    void parameterValueChanged (Parameter* p) override { events.add ("shown " + p->getName()); }
    void parameterAttached (Parameter* p) override { events.add ("attached " + p->getName()); }
    // Receives null when the element names a parameter that the manager does not have, and the
    // parameter itself when acceptsParameter() refused it.
    void parameterRejected (Parameter* p) override
    {
        events.add ("rejected " + (p != nullptr ? p->getName() : juce::String ("null")));
    }

    juce::StringArray events;
};

/** A manager holding a float "Gain", a bool "Active" and an int "Mode". */
struct TestManager
{
    // The starting values matter to the tests: 0 for Gain, true for Active and 1 for Mode, so that
    // writing 6, false or 3 is a real change.
    TestManager()
    {
        manager.addParameter (std::make_unique<FloatParameter> (0, "Gain", -12.0f, 12.0f, 0.0f));
        manager.addParameter (std::make_unique<BoolParameter> (1, "Active", true));
        manager.addParameter (std::make_unique<IntParameter> (2, "Mode", 0, 3, 1));
    }

    Parameter* get (const char* name) const { return manager.getParameterByName (name); }

    ParameterManager manager { nullptr, 0 };
};

// Null leaves the property out altogether, which is a different case from an empty name: the first
// is silent, the second is reported as rejected.
juce::ValueTree knobElement (const char* param)
{
    juce::ValueTree element ("ImgKnob");

    if (param != nullptr)
        element.setProperty ("param", param, nullptr);

    return element;
}

/** Records the notifications it hears as "<name>:<what>". */
struct Recorder : public ParameterController::Listener
{
    Recorder (juce::String n, juce::StringArray& log) : name (std::move (n)), heard (log) {}

    void controllerInteractionStarted (ParameterController* c) override { record (c, "interactionStarted"); }
    void controllerGestureStarted (ParameterController* c) override { record (c, "gestureStarted"); }
    void controllerValueChanged (ParameterController* c) override { record (c, "valueChanged"); }
    void controllerGestureEnded (ParameterController* c) override { record (c, "gestureEnded"); }
    void controllerInteractionEnded (ParameterController* c) override { record (c, "interactionEnded"); }
    void controllerWheelStarted (ParameterController* c) override { record (c, "wheelStarted"); }
    void controllerWheelEnded (ParameterController* c) override { record (c, "wheelEnded"); }

    // The entry is logged before onCall runs, so the log keeps the order of calls even when the
    // callback removes listeners. An empty std::function throws when called, hence the check.
    void record (ParameterController* c, const char* what)
    {
        EXPECT_NE (c, nullptr);
        heard.add (name + ":" + what);

        if (onCall)
            onCall();
    }

    juce::String name;
    juce::StringArray& heard;
    std::function<void()> onCall;
};

/** Counts value changes and gesture brackets of a parameter, synchronously. */
struct ParameterProbe : public Parameter::Listener
{
    // Registration lasts exactly as long as the probe, so the parameter must outlive it and is
    // never left with a pointer to a dead listener.
    explicit ParameterProbe (Parameter& p) : parameter (p) { parameter.addListener (this); }
    ~ParameterProbe() override { parameter.removeListener (this); }

    void parameterChanged (Parameter*) override { ++changes; }
    void gestureBegan (Parameter*) override { ++gesturesBegun; }
    void gestureEnded (Parameter*) override { ++gesturesEnded; }

    Parameter& parameter;
    int changes = 0, gesturesBegun = 0, gesturesEnded = 0;
};
} // namespace

TEST (ParameterController, BindsOnceShowsTheValueAndWritesWithNotification)
{
    // Declared before the widget, so the widget is destroyed first, while the parameters it is
    // bound to still exist.
    BoolParameter p (0, "P", true), q (1, "Q", false), refused (2, "Refused", false);
    Widget widget;

    EXPECT_TRUE (widget.attachParameter (&p, false));
    EXPECT_FALSE (widget.attachParameter (&p, false)) << "bound once";
    EXPECT_FALSE (widget.attachParameter (&refused, false));
    EXPECT_FALSE (widget.attachParameter (nullptr, false));
    EXPECT_EQ (widget.shown, juce::StringArray ("P=1"));
    EXPECT_EQ (widget.getParameter(), &p);

    widget.setBoolValue (false, &q);
    EXPECT_FALSE (q.getBoolValue()) << "an unbound target is ignored";

    widget.setBoolValue (false);
    EXPECT_FALSE (p.getBoolValue());
    MessageLoop::pump (20);
    EXPECT_EQ (widget.shown, juce::StringArray ({ "P=1", "P=0" })) << "the change comes back on the message thread";

    // Passing true replaces the existing binding: p is dropped, q is bound and its value is shown
    // at once, without waiting for the message loop. The later change to p must then add nothing
    // to the log.
    EXPECT_TRUE (widget.attachParameter (&q, true));
    EXPECT_FALSE (widget.isControlling (&p));
    p.setBoolValue (true, true);
    MessageLoop::pump (20);
    EXPECT_EQ (widget.shown, juce::StringArray ({ "P=1", "P=0", "Q=0" })) << "p no longer reaches the widget";
}

TEST (ParameterController, BindsByNameFromTheSkinElement)
{
    struct Case
    {
        const char* param; // null: no "param" attribute
        bool bound;
        const char* events;
    };

    // Events are the hooks in call order. A successful binding attaches first and then shows the
    // value; a refusal calls only the rejected hook. With no param attribute no hook runs, since
    // the element asks for nothing.
    const Case
        cases[] = {
            { "Gain", true, "attached Gain;shown Gain" },
            { "Active", false, "rejected Active" }, // a bool parameter on a knob that takes floats only
            { "gain", false, "rejected null" },     // names match exactly
            { "Missing", false, "rejected null" },
            { "", false, "rejected null" },
            { nullptr, false, "" },
        };

    TestManager parameters;

    for (const auto& c : cases)
    {
        const auto label = c.param != nullptr ? juce::String (c.param) : juce::String ("(no param)");
        Knob knob;
        EXPECT_EQ (knob.attachFromSkin (knobElement (c.param), &parameters.manager), c.bound) << label;
        EXPECT_EQ (knob.getParameter(), c.bound ? parameters.get (c.param) : nullptr) << label;
        EXPECT_EQ (knob.events.joinIntoString (";"), c.events) << label;
    }

    Knob unbound;
    EXPECT_FALSE (unbound.attachFromSkin (knobElement ("Gain"), nullptr)) << "no manager binds nothing";
}

TEST (ParameterController, BindsAParameterListInDocumentOrder)
{
    TestManager parameters;
    // Read from left to right: Mode binds, Missing is unknown, the "other" child is passed over
    // although Gain exists, Active binds, and the second Mode is already bound. That leaves Mode,
    // Active.
    auto list = juce::ValueTree::fromXml ("<parameters><param name=\"Mode\"/><param name=\"Missing\"/>"
                                          "<other name=\"Gain\"/><param name=\"Active\"/><param name=\"Mode\"/>"
                                          "</parameters>");
    ASSERT_TRUE (list.isValid());

    Widget mixer;
    mixer.attachListFromSkin (list, &parameters.manager);
    EXPECT_EQ (mixer.getParameters(), juce::Array<Parameter*> ({ parameters.get ("Mode"), parameters.get ("Active") }))
        << "unknown names, other children and the repeated name bind nothing";

    Widget other;
    other.attachListFromSkin (juce::ValueTree::fromXml ("<controls><param name=\"Mode\"/></controls>"),
                              &parameters.manager);
    EXPECT_TRUE (other.getParameters().isEmpty()) << "only a \"parameters\" element is read";
}

TEST (ParameterController, WritesAndGesturesReachOnlyTheTargetedBoundParameter)
{
    TestManager parameters;
    auto& gain = *parameters.get ("Gain");
    auto& active = *parameters.get ("Active");
    auto& mode = *parameters.get ("Mode");
    ParameterProbe gainProbe (gain), activeProbe (active), modeProbe (mode);

    Widget widget;
    // Gain is added first and so becomes the target of the calls below that name none.
    widget.addParameter (&gain);
    widget.addParameter (&mode);

    widget.beginGesture();
    widget.setValue (6.0f);
    widget.endGesture();
    EXPECT_FLOAT_EQ (gain.getValue(), 6.0f) << "no target: the first bound parameter";
    EXPECT_EQ (gainProbe.changes, 1);
    EXPECT_EQ (gainProbe.gesturesBegun, 1);
    EXPECT_EQ (gainProbe.gesturesEnded, 1);

    widget.beginGesture (&mode);
    widget.setIntValue (3, &mode);
    widget.endGesture (&mode);
    EXPECT_EQ (mode.getIntValue(), 3);
    EXPECT_EQ (modeProbe.changes, 1);
    EXPECT_EQ (modeProbe.gesturesBegun, 1);
    EXPECT_EQ (modeProbe.gesturesEnded, 1);

    // Active belongs to the same manager but was not added to the widget. It starts as true, so a
    // false that slipped through would be visible, as would a stray gesture bracket.
    widget.beginGesture (&active);
    widget.setBoolValue (false, &active);
    widget.setValue (0.0f, &active);
    widget.endGesture (&active);
    EXPECT_TRUE (active.getBoolValue()) << "a target that is not bound is left alone";
    EXPECT_EQ (activeProbe.changes + activeProbe.gesturesBegun + activeProbe.gesturesEnded, 0);

    Widget unbound;
    unbound.beginGesture();
    unbound.setValue (1.0f);
    unbound.setIntValue (1);
    unbound.setBoolValue (true);
    unbound.endGesture();
    // The 2 is the one change of Gain and the one of Mode made earlier, so the unbound calls added
    // nothing.
    EXPECT_EQ (gainProbe.changes + modeProbe.changes, 2) << "an unbound widget writes nothing";
}

TEST (ParameterController, EachNotificationReachesItsListenerOperation)
{
    struct Case
    {
        void (ParameterController::*notify)();
        const char* heard;
    };

    // Pairs each notify method with the one listener method it must call; a crossed pair would log
    // the wrong word.
    const Case cases[] = {
        { &ParameterController::notifyInteractionStarted, "interactionStarted" },
        { &ParameterController::notifyGestureStarted, "gestureStarted" },
        { &ParameterController::notifyValueChanged, "valueChanged" },
        { &ParameterController::notifyGestureEnded, "gestureEnded" },
        { &ParameterController::notifyInteractionEnded, "interactionEnded" },
        { &ParameterController::notifyWheelStarted, "wheelStarted" },
        { &ParameterController::notifyWheelEnded, "wheelEnded" },
    };

    for (const auto& c : cases)
    {
        juce::StringArray heard;
        Recorder first ("first", heard), second ("second", heard);
        Widget widget;
        widget.addListener (&first);
        widget.addListener (&second);
        // The repeated call must neither add a second entry nor move the listener. If it moved
        // "first" to the newest place, the order below would be first, second instead of second,
        // first.
        widget.addListener (&first);

        (widget.*c.notify)();
        juce::StringArray expected;
        expected.add (juce::String ("second:") + c.heard);
        expected.add (juce::String ("first:") + c.heard);
        EXPECT_EQ (heard, expected) << "newest first, a listener added twice hears once: " << c.heard;
    }
}

TEST (ParameterController, ListenersRemovedDuringANotificationAreNeitherRepeatedNorSkipped)
{
    juce::StringArray heard;
    Recorder a ("a", heard), b ("b", heard), c ("c", heard), d ("d", heard);
    Widget widget;

    // Added as a, b, c, d and called from the newest back, so an undisturbed walk would be d, c,
    // b, a. Removing d and b during the call to d must still leave c and a, each heard once.
    for (auto* r : { &a, &b, &c, &d })
        widget.addListener (r);

    // d is called first; it removes itself and a listener below it, so the walk must go on with c, then a.
    d.onCall = [&]
    {
        widget.removeListener (&d);
        widget.removeListener (&b);
    };
    widget.notifyValueChanged();
    EXPECT_EQ (heard, juce::StringArray ({ "d:valueChanged", "c:valueChanged", "a:valueChanged" }));

    heard.clear();
    // Cleared so that the next notification does not remove d again. Adding d puts it at the
    // newest end, which is why it is heard before c and a.
    d.onCall = nullptr;
    widget.addListener (&d);
    widget.notifyGestureEnded();
    EXPECT_EQ (heard, juce::StringArray ({ "d:gestureEnded", "c:gestureEnded", "a:gestureEnded" }))
        << "the holes are gone and a re-added listener hears again";
    EXPECT_FALSE (widget.hasListener (&b));
}

TEST (ParameterController, OutsideChangesRefreshTheWidgetWithoutNotifyingListeners)
{
    TestManager parameters;
    auto& gain = *parameters.get ("Gain");
    juce::StringArray heard;
    Recorder editor ("editor", heard);
    Knob knob;
    knob.addListener (&editor);
    ASSERT_TRUE (knob.attachParameter (&gain, false));

    // Changes the parameter directly, as a host or another part of the program might. The two
    // events counted next come from attaching; the third, a second "shown Gain", arrives only
    // after pumping.
    gain.setValue (3.0f, true);
    EXPECT_EQ (knob.events.size(), 2) << "nothing arrives before the message loop runs";
    MessageLoop::pump (20);
    EXPECT_EQ (knob.events, juce::StringArray ({ "attached Gain", "shown Gain", "shown Gain" }));
    EXPECT_TRUE (heard.isEmpty()) << "only user edits are reported";
}

TEST (ParameterController, ADestroyedWidgetIsNotReachedByAPendingChange)
{
    TestManager parameters;
    auto& gain = *parameters.get ("Gain");

    {
        // The inner scope destroys the knob after the change was made but before the message loop
        // has run, so a refresh may still be waiting for a widget that no longer exists.
        Knob knob;
        ASSERT_TRUE (knob.attachParameter (&gain, false));
        gain.setValue (5.0f, true);
    }

    MessageLoop::pump (20);

    Knob later;
    ASSERT_TRUE (later.attachParameter (&gain, false));
    gain.setValue (-5.0f, true);
    MessageLoop::pump (20);
    // Two events come from attaching and one from the change to -5. A leftover refresh from the
    // earlier change to 5 would raise the count, and a parameter that had stopped notifying would
    // leave it at 2.
    EXPECT_EQ (later.events.size(), 3) << "the parameter still notifies its live listeners";
}
