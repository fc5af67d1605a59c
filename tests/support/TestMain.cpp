#include <cstdlib>
#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

// Every test runs on a message thread, as the plug-in does inside a host.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // Plug-ins made by the tests keep their user data and logs here, never in the real home folder.
    const auto userData = juce::File::createTempFile ("-xdg-data");
    const auto userState = juce::File::createTempFile ("-xdg-state");
    ::setenv ("XDG_DATA_HOME", userData.getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_STATE_HOME", userState.getFullPathName().toRawUTF8(), 1);

    int result = 0;
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
        juce::DeletedAtShutdown::deleteAll();
    }

    userData.deleteRecursively();
    userState.deleteRecursively();
    return result;
}
