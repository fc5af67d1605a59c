#pragma once

#include <juce_core/juce_core.h>

/**
    Opens web addresses in the user's browser. Addresses can come from content, so only http and https addresses
    with a host are accepted, and the browser is started directly with the address as its one argument, never
    through a shell. Message thread.
*/
class LinkLauncher
{
public:
    /** True for a well-formed http or https address with a host. */
    static bool isAcceptedAddress (const juce::URL& address);

    /** Starts the desktop's opener for an accepted address; returns false, doing nothing, otherwise. */
    static bool openInBrowser (const juce::URL& address);
};
