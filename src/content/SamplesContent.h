#pragma once

#include "content/ItemAttributes.h"

/** A content source that holds samples describes one of them by its key. Never deleted through this
    interface.
*/
class SamplesContent
{
public:
    virtual ItemAttributes getSampleAttributes (const juce::String& key) = 0;

protected:
    ~SamplesContent() = default;
};
