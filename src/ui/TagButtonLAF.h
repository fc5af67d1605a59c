#pragma once

#include "ui/DefaultLookAndFeel.h"

/** The look-and-feel of the content browser's tag buttons: text padded by a quarter of the button height on each
    side instead of a half, so the buttons measure narrower. Message thread.
*/
class TagButtonLAF : public DefaultLookAndFeel
{
public:
    TagButtonLAF() = default;
    ~TagButtonLAF() override = default;

    float getButtonTextPaddingRatio() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TagButtonLAF)
};
