#pragma once

#include <juce_core/juce_core.h>

/** The name of the content source inside an item or sample id ("exp/Drums/Kick.wav" gives "Drums"): the text
    between the first and the last "/", both excluded; empty when the id holds fewer than two "/".
*/
juce::String extractSourceName (const juce::String& id);
