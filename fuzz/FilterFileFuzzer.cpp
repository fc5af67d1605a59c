#include "FuzzSupport.h"
#include "browser/FilterDesign.h"

// The input is a filter file as the browser's filter editor reads it.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzSupport::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto design = FilterDesign::loadFromFile (FuzzSupport::writeInput (data, size, "Filters.xml"));
    juce::ignoreUnused (design.toXmlText());
    return 0;
}
