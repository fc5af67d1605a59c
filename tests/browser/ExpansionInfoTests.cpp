#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include "browser/ExpansionInfo.h"
#include "content/ExpansionContent.h"
#include "support/ScopedDefaultLookAndFeel.h"
#include "support/TempFolder.h"
#include "support/TestContentHost.h"
#include "support/TestPackages.h"

using namespace TestPackages;

namespace
{
/** An expansion over a signed test package; its items are never loaded here. */
class TestExpansion : public ExpansionContent
{
public:
    using ExpansionContent::ExpansionContent;

protected:
    ContentItem makeItem (juce::InputStream&, const juce::String& itemName) override { return { this, itemName, {} }; }
    bool applyStream (juce::InputStream&, const juce::String&, juce::String&) override { return false; }
};

PackageWriter::Entry coverEntry()
{
    juce::Image image (juce::Image::RGB, 40, 40, true);
    image.clear (image.getBounds(), juce::Colours::red);
    juce::MemoryBlock data;
    juce::MemoryOutputStream output (data, false);
    juce::JPEGImageFormat().writeImageToStream (image, output);
    output.flush();
    return { "Cover.jpg", data };
}

struct ExpansionInfoTest : public ::testing::Test
{
    std::unique_ptr<TestExpansion> makeExpansion (bool withCover)
    {
        std::vector<PackageWriter::Entry> entries { textEntry ("Bass.txprs", "<Preset/>") };

        if (withCover)
            entries.push_back (coverEntry());

        const auto bytes = signedPackage (entries);
        const auto file = temp.folder.getChildFile (withCover ? "Covered.vq7pkg" : "Plain.vq7pkg");
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return std::make_unique<TestExpansion> (host, "Deep Lows", file, 0, ".txprs", true, true, testKey().publicKey);
    }

    ScopedDefaultLookAndFeel lookAndFeel;
    TempFolder temp;
    TestContentHost host { temp.folder };
};
} // namespace

TEST_F (ExpansionInfoTest, ReadsTheExpansionAndItsAuthorOnce)
{
    auto expansion = makeExpansion (true);
    expansion->info.setProperty ("desc", "Low-end curves for mastering.", nullptr);
    expansion->info.setProperty ("WWW", "https://example.com/deep-lows", nullptr);
    expansion->authorInfo.setProperty ("bio", "Engineer and tinkerer.", nullptr);
    expansion->authorLinks.setProperty ("IG", "https://example.com/ig", nullptr);
    expansion->authorLinks.setProperty ("LinkTree", "https://example.com/tree", nullptr);

    ExpansionInfo panel (*expansion);
    panel.setSize (300, 600);

    EXPECT_EQ (panel.getNameText().getText(), "Deep Lows");
    EXPECT_EQ (panel.getDescriptionText().getText(), "Low-end curves for mastering.");
    EXPECT_EQ (panel.getBioText().getText(), "Engineer and tinkerer.");
    EXPECT_TRUE (panel.getCoverImage().isValid());
    EXPECT_EQ (panel.getWebsiteButton().getTooltip(), "Visit expansion's website");
    EXPECT_TRUE (panel.getDemosButton().isVisible()) << "shown even without an address";

    // Two links, in the order of the link kinds, on one row 8 pixels under the biography.
    const auto& links = panel.getLinkButtons();
    ASSERT_EQ (links.size(), 2);
    EXPECT_EQ (links[0]->getTooltip(), "https://example.com/ig");
    EXPECT_EQ (links[1]->getTooltip(), "https://example.com/tree");
    EXPECT_EQ (links[0]->getX(), 16);
    EXPECT_EQ (links[1]->getX(), 49);
    EXPECT_EQ (links[0]->getY(), panel.getBioText().getBottom() + 8);
    EXPECT_EQ (links[1]->getY(), links[0]->getY());
    EXPECT_EQ (panel.getContent().getHeight(), links[0]->getBottom());

    // Later changes of the source are not followed.
    expansion->info.setProperty ("desc", "Changed", nullptr);
    panel.setSize (300, 500);
    EXPECT_EQ (panel.getDescriptionText().getText(), "Low-end curves for mastering.");
}

TEST_F (ExpansionInfoTest, LayoutFollowsThePanelWidth)
{
    struct LayoutCase
    {
        int width, textWidth, coverSize, buttonsX;
    };

    const LayoutCase cases[] = { { 300, 241, 160, 192 }, { 200, 141, 126, 158 } };
    auto expansion = makeExpansion (false);

    for (const auto& c : cases)
    {
        ExpansionInfo panel (*expansion);
        panel.setSize (c.width, 500);

        // Fitted to the text width, then placed by the row's grid at a fractional x, which may round a pixel.
        EXPECT_NEAR (panel.getNameText().getWidth(), c.textWidth, 1) << "width " << c.width;
        EXPECT_NEAR (panel.getAuthorLabel().getWidth(), c.textWidth, 1) << "width " << c.width;
        EXPECT_EQ (panel.getCoverArea(),
                   juce::Rectangle<int> (16, panel.getNameText().getBottom() + 16, c.coverSize, c.coverSize))
            << "width " << c.width;
        EXPECT_EQ (panel.getWebsiteButton().getX(), c.buttonsX) << "width " << c.width;
        EXPECT_EQ (panel.getDemosButton().getPosition(), panel.getWebsiteButton().getPosition().translated (0, 33))
            << "width " << c.width;
        EXPECT_EQ (panel.getContent().getWidth(),
                   panel.getViewport().getWidth() - panel.getViewport().getScrollBarThickness())
            << "width " << c.width;
        EXPECT_EQ (panel.getContent().getHeight(), panel.getBioText().getBottom() + 8) << "no links: width " << c.width;
    }
}

TEST_F (ExpansionInfoTest, MissingCoverAndTextsLeaveThePanelEmptyButWhole)
{
    auto expansion = makeExpansion (false);
    ExpansionInfo panel (*expansion);
    panel.setSize (300, 500);

    EXPECT_FALSE (panel.getCoverImage().isValid());
    EXPECT_TRUE (panel.getDescriptionText().getText().isEmpty());
    EXPECT_TRUE (panel.getLinkButtons().isEmpty());

    juce::Image image (juce::Image::ARGB, 300, 500, true);
    juce::Graphics g (image);
    panel.paintEntireComponent (g, false);
}

TEST_F (ExpansionInfoTest, LinksThatAreNotWebAddressesAreNeverOpened)
{
    auto expansion = makeExpansion (false);
    expansion->info.setProperty ("WWW", "file:///etc/passwd", nullptr);
    expansion->info.setProperty ("SoundCloud", "javascript:alert(1)", nullptr);
    expansion->authorLinks.setProperty ("FB", "smb://host/share", nullptr);

    ExpansionInfo panel (*expansion);

    // The buttons' own launcher is the one that runs on a click.
    EXPECT_FALSE (panel.getWebsiteButton().launchUrl (panel.getWebsiteButton().getAddress()));
    EXPECT_FALSE (panel.getDemosButton().launchUrl (panel.getDemosButton().getAddress()));
    ASSERT_EQ (panel.getLinkButtons().size(), 1);
    EXPECT_FALSE (panel.getLinkButtons()[0]->launchUrl (panel.getLinkButtons()[0]->getAddress()));
}
