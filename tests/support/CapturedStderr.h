#pragma once

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include <juce_core/juce_core.h>

/** Takes what the process writes to its standard error while it lives: the only place a hosted plug-in's own JUCE
    reports its assertions. Lives on one thread; nothing else may redirect standard error meanwhile. */
class CapturedStderr
{
public:
    CapturedStderr()
    {
        std::fflush (stderr);
        saved = ::dup (STDERR_FILENO);

        if (const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600); fd >= 0)
        {
            ::dup2 (fd, STDERR_FILENO);
            ::close (fd);
        }
    }

    ~CapturedStderr()
    {
        restore();
        file.deleteFile();
    }

    /** What was written so far; standard error is its own again from then on. */
    juce::String take()
    {
        restore();
        return file.loadFileAsString();
    }

    /** Where the JUCE assertions among the lines of the text failed, each place once ("juce_Component.cpp:2990"); the
        places in JUCE's own files too, unless left out. */
    static juce::StringArray findAssertions (const juce::String& text, bool withJuceFiles)
    {
        const juce::String prefix ("JUCE Assertion failure in ");
        juce::StringArray found;

        for (const auto& line : juce::StringArray::fromLines (text))
            if (const auto at = line.indexOf (prefix);
                at >= 0 && (withJuceFiles || ! line.substring (at + prefix.length()).startsWith ("juce_")))
                found.addIfNotAlreadyThere (line.substring (at + prefix.length()).trim());

        return found;
    }

private:
    juce::File file { juce::File::createTempFile ("stderr") };
    int saved = -1;

    void restore()
    {
        if (saved < 0)
            return;

        std::fflush (stderr);
        ::dup2 (saved, STDERR_FILENO);
        ::close (saved);
        saved = -1;
    }

    JUCE_DECLARE_NON_COPYABLE (CapturedStderr)
};
