#pragma once

#include <juce_core/juce_core.h>

/** A random 64-bit number, in hex, that tells apart files which writers in several threads and processes name at
    once. Each thread draws from a generator of its own, seeded by the system: juce::Random's shared generator, drawn
    from on two threads at once, may give both one number. Any thread.
*/
class RandomNameNumber
{
public:
    static juce::String draw();

private:
    RandomNameNumber() = delete;
};
