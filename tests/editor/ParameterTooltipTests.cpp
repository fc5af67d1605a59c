/*
 * Drives a parameter tooltip the way a mouse drag would and checks what appears over the editor.
 * The fixture's tests start a gesture on the gain through press(), pump the message loop with
 * settle() and read the tooltip's parent, bounds and label. The editor is a subclass whose text,
 * placement and offset are plain fields, set by a test before the step that should use them.
 * Ending the gesture closes the tooltip, whose callback counts the closing and deletes it. The
 * last test needs no fixture and checks the static anchor calculation alone.
 */
#include <gtest/gtest.h>

#include "core/host/PluginAudioProcessor.h"
#include "editor/BasePluginEditor.h"
#include "editor/ParameterTooltip.h"
#include "support/MessageLoop.h"
#include "support/RecordingPlugin.h"
#include "support/TestEditor.h"
#include "ui/TextHelpers.h"

namespace
{
/** An editor whose tooltip text and placement a test chooses. */
struct TooltipEditor : public BasePluginEditor
{
    using BasePluginEditor::BasePluginEditor;

    juce::String getTooltipText (Parameter& parameter) override
    {
        // An empty text means "not chosen" and gives the base class's text, so a test that wants a
        // blank tooltip sets a space instead.
        return text.isNotEmpty() ? text : BasePluginEditor::getTooltipText (parameter);
    }
    int getTooltipPlacement (int index) override
    {
        // Zero stands for "not chosen" and leaves the placement to the base class.
        return placement != 0 ? placement : BasePluginEditor::getTooltipPlacement (index);
    }
    juce::Point<int> getTooltipOffset (int) override { return offset; }

    juce::String text;
    int placement = 0;
    juce::Point<int> offset;
};

struct TooltipPlugin : public RecordingPlugin
{
    std::unique_ptr<BasePluginEditor> createEditor() override { return std::make_unique<TooltipEditor> (*this); }
};

/** The plug-in's editor inside a window stack, with one control to drag. */
class ParameterTooltipTest : public ::testing::Test
{
protected:
    ParameterTooltipTest()
    {
        host.addAndMakeVisible (editor);
        editor.setBounds (0, 0, 600, 400);
        editor.addAndMakeVisible (knob);
        knob.setBounds (200, 150, 60, 60);
    }

    ~ParameterTooltipTest() override
    {
        // The tooltip was built with pointers to the editor, the gain and the knob, so it goes
        // while all three still exist. The editor leaves the host next, because the processor is
        // declared after the host and is therefore destroyed before it.
        tooltip.reset();
        host.removeChildComponent (&editor);
    }

    // The returned reference is good only until the tooltip closes: onClosed deletes the object
    // behind it.
    ParameterTooltip& press()
    {
        gain.beginGesture();
        tooltip = std::make_unique<ParameterTooltip> (editor, &gain, &knob);
        // The tooltip owns this lambda, so the reset destroys the lambda as well. The count is
        // raised first, and nothing captured is used after the reset.
        tooltip->onClosed = [this]
        {
            ++numClosed;
            tooltip.reset();
        };
        return *tooltip;
    }

    /** The knob's bounds where the tooltip lives. */
    juce::Rectangle<int> knobArea() const
    {
        // A tooltip that is not shown has no parent, and the area is then empty.
        auto* parent = tooltip->getParentComponent();
        return parent != nullptr ? parent->getLocalArea (&knob, knob.getLocalBounds()) : juce::Rectangle<int>();
    }

    static void settle() { MessageLoop::pump (30); }

    TestEditor host { 600, 400 };
    // The references below are initialised from the processor, so it has to stay declared before
    // them.
    PluginAudioProcessor processor { std::make_unique<TooltipPlugin>() };
    RecordingPlugin& plugin = static_cast<RecordingPlugin&> (processor.getPlugin());
    TooltipEditor& editor = *static_cast<TooltipEditor*> (plugin.getEditor());
    Parameter& gain = plugin.parameter (RecordingPlugin::gainIndex);
    juce::Component knob;
    std::unique_ptr<ParameterTooltip> tooltip;
    int numClosed = 0;
};
} // namespace

TEST_F (ParameterTooltipTest, ADragShowsTheValueAboveTheControlAndTheReleaseRemovesIt)
{
    auto& shown = press();
    settle();
    EXPECT_EQ (shown.getParentComponent(), nullptr) << "nothing is shown on the press itself";

    gain.setValue (3.0f, true);
    settle();
    ASSERT_NE (shown.getParentComponent(), nullptr);
    EXPECT_TRUE (shown.isVisible());
    EXPECT_EQ (shown.getLabel().getText(), Parameter::formatValueText (gain));
    EXPECT_EQ (shown.getLabel().getJustificationType(), juce::Justification::centred);
    // getBottom() is the first row past the tooltip, so equality means that the two touch without
    // overlapping.
    EXPECT_EQ (shown.getBounds().getBottom(), knobArea().getY()) << "above the control";
    EXPECT_EQ (shown.getBounds().getCentreX(), knobArea().getCentreX());

    gain.setValue (-9.5f, true);
    settle();
    EXPECT_EQ (shown.getLabel().getText(), Parameter::formatValueText (gain)) << "it follows the value";

    gain.endGesture();
    settle();
    EXPECT_EQ (numClosed, 1);
    EXPECT_EQ (tooltip, nullptr) << "the owner deleted it from its close callback";
}

TEST_F (ParameterTooltipTest, APressWithoutMovementShowsNothingAndLeavesNothingBehind)
{
    auto& shown = press();
    // The reference dangles once the tooltip is deleted, while a SafePointer turns null and can
    // still be compared.
    juce::Component::SafePointer<juce::Component> watch (&shown);
    gain.endGesture();
    settle();

    EXPECT_EQ (numClosed, 1);
    EXPECT_EQ (watch, nullptr);
    EXPECT_EQ (host.getNumWindows(), 0);
}

TEST_F (ParameterTooltipTest, TwoLinesAreAsWideAsTheWiderLinePlusBordersAndMargin)
{
    editor.text = "Gain\n-12.50 dB";
    auto& shown = press();
    gain.setValue (1.0f, true);
    settle();

    const auto& label = shown.getLabel();
    // The widths are measured with the look-and-feel's font at the label's own height.
    // getLabelFont() takes a non-const label, hence the cast.
    const auto font = label.getLookAndFeel()
                          .getLabelFont (const_cast<MultiLineText&> (label))
                          .withHeight (label.getFont().getHeight());
    // The extra is 8 + 8 + 15 = 31 pixels, so a wider line of 60 pixels makes a tooltip of 91.
    EXPECT_EQ (shown.getWidth(), getMaxTextWidth (font, { "Gain", "-12.50 dB" }) + 8 + 8 + 15);
    EXPECT_GE (shown.getHeight(), (int) (2 * font.getHeight())) << "both lines are shown";
    EXPECT_EQ (label.getBounds(), shown.getLocalBounds());

    editor.text = " ";
    gain.setValue (2.0f, true);
    settle();
    EXPECT_LT (shown.getHeight(), (int) (2 * font.getHeight())) << "the tooltip shrinks with its text";
}

TEST_F (ParameterTooltipTest, ThePlacementHookPutsTheTooltipBelowAndShiftsIt)
{
    editor.placement = juce::Justification::bottom | juce::Justification::horizontallyCentred;
    editor.offset = { 4, 6 };
    auto& shown = press();
    // The anchor is the side of the tooltip that meets the control: placed below the knob, it
    // touches with its top.
    EXPECT_EQ (shown.getTooltipAnchor(), juce::Justification::top | juce::Justification::horizontallyCentred);

    gain.setValue (5.0f, true);
    settle();
    ASSERT_NE (shown.getParentComponent(), nullptr);
    EXPECT_EQ (shown.getY(), knobArea().getBottom() + 6);
    EXPECT_EQ (shown.getBounds().getCentreX(), knobArea().getCentreX() + 4);
}

TEST (ParameterTooltipAnchor, TheOppositeKeepsCentringAndSwapsSides)
{
    using J = juce::Justification;
    // Sides swap on each axis separately, so left and top together become right and bottom, while
    // a centred axis stays as it is.
    const std::pair<int, int> cases[] = { { J::top | J::horizontallyCentred, J::bottom | J::horizontallyCentred },
                                          { J::bottom | J::horizontallyCentred, J::top | J::horizontallyCentred },
                                          { J::left | J::top, J::right | J::bottom },
                                          { J::right | J::verticallyCentred, J::left | J::verticallyCentred },
                                          { J::centred, J::centred } };

    for (const auto& [placement, expected] : cases)
        EXPECT_EQ (ParameterTooltip::getOppositeAnchor (placement), expected) << "placement " << placement;
}
