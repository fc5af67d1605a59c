/*
 * Turns a pattern string into fixed tick flags, noting on the way whether any is major.
 */
#include "skin/ScaleTicks.h"

ScaleTicks::ScaleTicks (const juce::String& pattern) : count (juce::jmin (maxTicks, pattern.length()))
{
    for (int i = 0; i < count; ++i)
    {
        majors[(size_t) i] = pattern[i] == '-';
        anyMajor = anyMajor || majors[(size_t) i];
    }
}
