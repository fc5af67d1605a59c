/*
 * Lets JUCE's plug-in wrappers create the bare processor.
 */
#include "BareProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The calling wrapper owns and deletes it.
    return new BareProcessor();
}
