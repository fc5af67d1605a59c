#include <gtest/gtest.h>

#include "core/parameters/BoolParameter.h"
#include "skin/ParameterController.h"
#include "support/MessageLoop.h"

namespace
{
struct Widget : public ParameterController
{
    bool acceptsParameter (Parameter* p) override { return p->getName() != "Refused"; }
    void parameterValueChanged (Parameter* p) override
    {
        shown.add (p->getName() + "=" + juce::String ((int) p->getBoolValue()));
    }

    juce::StringArray shown;
};
} // namespace

TEST (ParameterController, BindsOnceShowsTheValueAndWritesWithNotification)
{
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

    EXPECT_TRUE (widget.attachParameter (&q, true));
    EXPECT_FALSE (widget.isControlling (&p));
    p.setBoolValue (true, true);
    MessageLoop::pump (20);
    EXPECT_EQ (widget.shown, juce::StringArray ({ "P=1", "P=0", "Q=0" })) << "p no longer reaches the widget";
}
