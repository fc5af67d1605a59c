/*
 * Checks that LinkLauncher accepts http and https addresses with a host, whatever the case of the
 * scheme, and refuses other schemes, missing parts, spaces, quotes and line breaks.
 */
#include <gtest/gtest.h>

#include "ui/LinkLauncher.h"

TEST (LinkLauncher, AcceptsOnlyWebAddresses)
{
    struct AddressCase
    {
        const char* address;
        bool accepted;
    };

    const AddressCase cases[] = {
        { "https://example.com/page?q=1", true },
        { "http://example.com", true },
        { "HTTPS://example.com", true },
        { "", false },
        { "example.com", false },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "ftp://example.com", false },
        { "https://", false },
        { "https://example.com/\"; rm -rf ~", false },
        { "https://example.com/a b", false },
        { "https://example.com/$(reboot)\n", false },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (LinkLauncher::isAcceptedAddress (juce::URL (c.address)), c.accepted) << c.address;

        if (! c.accepted)
        {
            // Called for refused addresses only, since an accepted one could open a real browser
            // during the test run.
            EXPECT_FALSE (LinkLauncher::openInBrowser (juce::URL (c.address))) << c.address;
        }
    }
}
