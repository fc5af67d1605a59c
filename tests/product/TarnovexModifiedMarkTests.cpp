#include <gtest/gtest.h>

#include "core/BasePlugin.h"
#include "core/parameters/ParameterManager.h"
#include "support/MessageLoop.h"
#include "support/TarnovexBundleTest.h"

// A state saved while the preset was modified stores its name with the "*", as shown; loading it back and editing
// again must never collect a second one, however often the project is reopened.
namespace
{
class TarnovexModifiedMark : public TarnovexBundleTest
{
protected:
    static juce::String presetNameOf (PluginAudioProcessor& processor)
    {
        return processor.getPlugin().getParameterManager().getParameterText (ParameterManager::presetNameIndex);
    }

    /** Turns "Low Boost" and lets the mark arrive on the message thread. */
    static void edit (PluginAudioProcessor& processor, const juce::String& lowBoost)
    {
        processor.getPlugin().getParameterManager().setParameterText (0, lowBoost);
        MessageLoop::pump (50);
    }
};
} // namespace

TEST_F (TarnovexModifiedMark, AProjectSavedWhileModifiedReopensAndEditsWithOneStar)
{
    auto processor = createProcessor();
    edit (*processor, "1");
    ASSERT_EQ (presetNameOf (*processor), "- Init -*");

    for (int reopening = 1; reopening <= 3; ++reopening)
    {
        juce::MemoryBlock project;
        processor->getStateInformation (project);
        processor = createProcessor();
        processor->setStateInformation (project.getData(), (int) project.getSize());
        EXPECT_EQ (presetNameOf (*processor), "- Init -*") << "reopened " << reopening;

        edit (*processor, juce::String (reopening + 1));
        EXPECT_EQ (presetNameOf (*processor), "- Init -*") << "edited after reopening " << reopening;
    }
}

TEST_F (TarnovexModifiedMark, ADefaultStateSavedWhileModifiedStartsAndEditsWithOneStar)
{
    {
        const auto processor = createProcessor();
        edit (*processor, "1");
        ASSERT_TRUE (processor->getPlugin().saveDefaultState());
    }

    const auto processor = createProcessor();
    EXPECT_EQ (presetNameOf (*processor), "- Init -*");
    edit (*processor, "2");
    EXPECT_EQ (presetNameOf (*processor), "- Init -*");
}
