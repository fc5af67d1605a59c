#pragma once

#include <cstdlib>

#include <juce_core/juce_core.h>

/** Sets an environment variable (null unsets it) for one scope and puts the old value back afterwards. */
struct ScopedEnvironment
{
    ScopedEnvironment (const char* nameToUse, const char* value) : name (nameToUse)
    {
        if (const auto* old = std::getenv (name))
        {
            previous = juce::String::fromUTF8 (old);
            hadValue = true;
        }

        if (value != nullptr)
            ::setenv (name, value, 1);
        else
            ::unsetenv (name);
    }

    ~ScopedEnvironment()
    {
        if (hadValue)
            ::setenv (name, previous.toRawUTF8(), 1);
        else
            ::unsetenv (name);
    }

    const char* name;
    juce::String previous;
    bool hadValue = false;
};
