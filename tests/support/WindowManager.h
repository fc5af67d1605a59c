#pragma once

#include <juce_core/juce_core.h>

/**
    openbox managing the test's X server for the length of a test, so that windows are focused as on a desktop: a
    click in a window focuses its top-level window first. Stopped, and the server bare again, when it goes.
*/
class ScopedWindowManager
{
public:
    ScopedWindowManager()
    {
        // openbox runs its start-up command once it manages the screen.
        if (! process.start (juce::StringArray { "openbox", "--sm-disable", "--startup",
                                                 "touch " + readyFile.getFullPathName().quoted() }))
            return;

        for (int waited = 0; waited < 10000 && ! readyFile.exists() && process.isRunning(); waited += 50)
            juce::Thread::sleep (50);

        isReady = readyFile.exists();
    }

    ~ScopedWindowManager()
    {
        process.kill();
        readyFile.deleteFile();
    }

    /** False when openbox is missing or did not start. */
    bool isRunning() const noexcept { return isReady; }

private:
    juce::ChildProcess process;
    juce::File readyFile { juce::File::createTempFile ("-openbox-ready") };
    bool isReady = false;
};
