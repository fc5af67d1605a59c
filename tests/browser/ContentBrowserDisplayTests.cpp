#include <gtest/gtest.h>

#include "support/BrowserTestSetup.h"
#include "support/DisplayTests.h"
#include "support/Snapshots.h"
#include "ui/UiColourIds.h"

namespace
{
class ContentBrowserDisplay : public TarnovexBrowserTest
{
protected:
    void SetUp() override
    {
        if (! DisplayTests::prepare())
            GTEST_SKIP() << "no display";

        TarnovexBrowserTest::SetUp();
        ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Warm Bass", "Tx Bass|Tx Warm", "Ann"));
    }

    /** The window as drawn; kept as a PNG file when TARNOVEX_SNAPSHOT_DIR names a folder. */
    juce::Image snapshot (const juce::String& fileName) { return Snapshots::keep (*browser, fileName); }
};
} // namespace

TEST_F (ContentBrowserDisplay, DrawsTheResultsAreaBetweenTheDividers)
{
    openBrowser (1000, 560);
    ASSERT_TRUE (browser->selectItem ({ {}, {}, {}, "Factory/Kick Weight" }, true));
    browser->resized();

    const auto image = snapshot ("content-browser.png");
    const auto results = browser->getResultsList().getBounds();
    const auto info = browser->getItemInfo().getBounds();
    ASSERT_TRUE (browser->getItemInfo().isVisible());

    const auto background = browser->findColour (UiColourIds::resultsBackground);
    const auto separator = browser->findColour (UiColourIds::browserSeparator);
    const auto y = results.getCentreY();
    EXPECT_EQ (image.getPixelAt (results.getCentreX(), y), background);
    EXPECT_EQ (image.getPixelAt (browser->getLeftPaneViewport().getRight(), y), separator);
    EXPECT_EQ (image.getPixelAt (info.getX() - 1, y), separator);
}
