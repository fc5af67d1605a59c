#include "FuzzSupport.h"

// The input is a state block as a host hands it back.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzSupport::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    FuzzSupport::getPlugin().setStateInformation (data, (int) juce::jmin (size, (size_t) INT32_MAX));
    FuzzSupport::checkParameters();
    return 0;
}
