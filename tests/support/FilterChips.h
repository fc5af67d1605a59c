#pragma once

#include <gtest/gtest.h>

#include "browser/FilterComp.h"
#include "browser/FilterTagComp.h"
#include "support/MouseEvents.h"

/** Clicks the tag's chip until it shows the state, as the user would. */
inline void clickChipTo (FilterComp& tags, const juce::String& tag, int state)
{
    for (int r = 0; r < tags.getNumRows(); ++r)
    {
        for (int c = 0; c < tags.getRow (r)->getNumChips(); ++c)
        {
            auto* chip = tags.getRow (r)->getChip (c);

            if (chip->getTag() != tag)
                continue;

            for (int clicks = 0; clicks < 3 && (clicks == 0 || chip->getState() != state); ++clicks)
                chip->mouseUp (mouseEventFor (*chip, juce::ModifierKeys::leftButtonModifier));

            ASSERT_EQ (chip->getState(), state) << tag;
            return;
        }
    }

    FAIL() << "no chip " << tag;
}
