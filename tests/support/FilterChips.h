#pragma once

#include <gtest/gtest.h>

#include "browser/FilterComp.h"
#include "browser/FilterTagComp.h"
#include "support/MouseEvents.h"

/** The chip of the tag in any row of the tag editor, or null. */
inline FilterTagComp* findChip (FilterComp& tags, const juce::String& tag)
{
    for (int r = 0; r < tags.getNumRows(); ++r)
        for (int c = 0; c < tags.getRow (r)->getNumChips(); ++c)
            if (tags.getRow (r)->getChip (c)->getTag() == tag)
                return tags.getRow (r)->getChip (c);

    return nullptr;
}

/** A left click on the chip, as the user gives it. */
inline void clickChip (FilterTagComp& chip)
{
    chip.mouseUp (mouseEventFor (chip, juce::ModifierKeys::leftButtonModifier));
}

/** Clicks the tag's chip until it shows the state, as the user would. */
inline void clickChipTo (FilterComp& tags, const juce::String& tag, int state)
{
    auto* chip = findChip (tags, tag);
    ASSERT_NE (chip, nullptr) << "no chip " << tag;

    for (int clicks = 0; clicks < 3 && (clicks == 0 || chip->getState() != state); ++clicks)
        clickChip (*chip);

    ASSERT_EQ (chip->getState(), state) << tag;
}
