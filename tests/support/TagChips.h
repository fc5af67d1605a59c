#pragma once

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
