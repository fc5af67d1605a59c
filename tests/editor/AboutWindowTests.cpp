/*
 * Checks the layout, texts and visibility rules of the about window without opening it on the
 * desktop. The fixture owns a processor with a small test plug-in, whose editor can be told to
 * offer a logo. A test first sets the flags or texts it needs on the plug-in or editor, then calls
 * make(), since the window is built from what they say at that moment. Expected bounds are fixed
 * numbers for the size passed to make().
 */
#include <gtest/gtest.h>

#include "core/host/PluginAudioProcessor.h"
#include "editor/AboutWindow.h"
#include "editor/BasePluginEditor.h"
#include "support/MessageLoop.h"
#include "support/RecordingPlugin.h"
#include "ui/BuiltInIcons.h"
#include "ui/DefaultLookAndFeel.h"
#include "ui/EmbeddedFonts.h"

namespace
{
/** An editor that may show a logo: a 200 x 50 box. */
struct LogoEditor : public BasePluginEditor
{
    using BasePluginEditor::BasePluginEditor;

    std::unique_ptr<juce::Drawable> getAboutLogo() const override
    {
        // Null stands for "no logo", the case in which the info pane must show none.
        if (! withLogo)
            return nullptr;

        auto logo = std::make_unique<juce::DrawableRectangle>();
        logo->setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (0.0f, 0.0f, 200.0f, 50.0f)));
        return logo;
    }

    bool withLogo = false;
};

// Supplies the editor and the credits. Its createEditor() returns a LogoEditor, which the
// fixture's cast of getEditor() relies on.
struct AboutPlugin : public RecordingPlugin
{
    std::unique_ptr<BasePluginEditor> createEditor() override { return std::make_unique<LogoEditor> (*this); }
    bool hasCredits() const override { return credits; }
    juce::String getCreditsText() const override { return "Thanks\nto everyone"; }

    bool credits = false;
};

class AboutWindowTest : public ::testing::Test
{
protected:
    std::unique_ptr<AboutWindow> make (int width, int height)
    {
        auto window = std::make_unique<AboutWindow> (editor);
        window->setLookAndFeel (&lookAndFeel);
        // Setting the size triggers the layout, so the window comes back with its children already
        // placed.
        window->setSize (width, height);
        return window;
    }

    // The processor owns the plug-in, and the next two members are references into it, so it has
    // to be declared first. Windows are locals of the tests and are gone before the look-and-feel
    // they use.
    PluginAudioProcessor processor { std::make_unique<AboutPlugin>() };
    AboutPlugin& plugin = static_cast<AboutPlugin&> (processor.getPlugin());
    LogoEditor& editor = *static_cast<LogoEditor*> (plugin.getEditor());
    DefaultLookAndFeel lookAndFeel;
};
} // namespace

TEST_F (AboutWindowTest, ThePictureColumnAndPaneFollowTheHeight)
{
    const auto window = make (950, 400);
    auto* picture = window->getPicture();
    ASSERT_NE (picture, nullptr) << "the embedded picture parses";

    // At a height of 400 the picture is 440 square around (180, 200). It thus reaches 20 pixels
    // past the top and bottom edges, and its right edge at 400 overlaps the pane that starts at
    // 360. The tolerance of one pixel allows for rounding to whole bounds.
    const auto drawn = picture->getBoundsInParent();
    EXPECT_NEAR (drawn.getWidth(), 440, 1);
    EXPECT_NEAR (drawn.getHeight(), 440, 1);
    EXPECT_NEAR (drawn.getCentreX(), 180, 1);
    EXPECT_NEAR (drawn.getCentreY(), 200, 1);
    EXPECT_EQ (window->getInfoPane().getBounds(), juce::Rectangle<int> (360, 0, 590, 400));

    auto& pane = window->getInfoPane();
    auto& extra = pane.getExtraInfo();
    // The text block is 60 high and ends at 390, 10 above the bottom of the pane. The close button
    // sits in the corner: 590 - 25 = 565.
    EXPECT_EQ (extra.getBounds(), juce::Rectangle<int> (0, 330, 590, 60));
    EXPECT_EQ (extra.getWebLink().getBounds(), juce::Rectangle<int> (0, 0, 590, 15));
    EXPECT_EQ (extra.getVersionLabel().getBounds(), juce::Rectangle<int> (0, 20, 590, 20));
    EXPECT_EQ (extra.getNoticeLabel().getBounds(), juce::Rectangle<int> (0, 40, 590, 20));
    EXPECT_EQ (pane.getCloseButton().getBounds(), juce::Rectangle<int> (565, 0, 25, 25));
    EXPECT_EQ (pane.getLogo(), nullptr) << "an editor without a logo shows none";
}

TEST_F (AboutWindowTest, TheTextLinesNameVersionPlatformAndRightsInTheEmbeddedFonts)
{
    // Set before make(), because the label's text is read from the finished window.
    plugin.versionNumber = "0.1.0";
    const auto window = make (950, 320);
    auto& extra = window->getInfoPane().getExtraInfo();

    const auto version = extra.getVersionLabel().getText();
    // The system and processor names are written out, so this expectation holds for a 64-bit Linux
    // build on x86_64.
    EXPECT_EQ (version, "Version 0.1.0 - Linux 64bit " + plugin.getWrapperTypeName() + " (x86_64)");
    EXPECT_TRUE (extra.getNoticeLabel().getText().contains ("2026"));
    EXPECT_TRUE (extra.getNoticeLabel().getText().contains ("All rights reserved"));
    EXPECT_EQ (extra.getWebLink().getButtonText(), plugin.getWebPage());

    // Typeface names are compared because a missing embedded font would otherwise be replaced by a
    // system font without notice.
    const auto regular = EmbeddedFonts::get().regularFont.getTypefaceName();
    EXPECT_EQ (extra.getVersionLabel().getFont().getTypefaceName(), regular);
    EXPECT_EQ (extra.getNoticeLabel().getFont().getTypefaceName(), regular);
    EXPECT_FALSE (extra.getVersionLabel().getFont().getTypefaceName().containsIgnoreCase ("Tahoma"));
    EXPECT_EQ (extra.getVersionLabel().getFont().getHeight(), 16.0f);
}

TEST_F (AboutWindowTest, OnlyBuildsOffMasterShowTheBuildLine)
{
    EXPECT_FALSE (make (950, 400)->getBuildLabel().isVisible());

    // Naming a branch makes the line appear in the window built next; the one above was built
    // without it.
    plugin.buildBranch = "feature";
    const auto window = make (950, 400);
    const auto& line = window->getBuildLabel();
    EXPECT_TRUE (line.isVisible());
    EXPECT_EQ (line.getBounds(), juce::Rectangle<int> (0, 0, 440, 20));
    EXPECT_EQ (line.getText(), plugin.getVersionText());
    EXPECT_EQ (line.findColour (juce::Label::backgroundColourId), juce::Colours::black);
    EXPECT_EQ (line.findColour (juce::Label::textColourId), juce::Colours::yellow);
    // The last child is painted on top, so the line stays readable where it crosses the picture.
    EXPECT_EQ (window->getIndexOfChildComponent (&line), window->getNumChildComponents() - 1) << "over the picture";
}

TEST_F (AboutWindowTest, ALogoIsFittedToItsHeightAndCentred)
{
    editor.withLogo = true;
    const auto window = make (950, 400);
    auto* logo = window->getInfoPane().getLogo();
    ASSERT_NE (logo, nullptr);

    // The 200 x 50 box is scaled by 85 / 50 = 1.7, which gives a width of 340. Its centre at 295
    // is the middle of the 590 wide pane.
    const auto drawn = logo->getBoundsInParent();
    EXPECT_NEAR (drawn.getHeight(), 85, 1);
    EXPECT_NEAR (drawn.getWidth(), 340, 1) << "the logo keeps its proportions";
    EXPECT_NEAR (drawn.getCentreX(), 295, 1);
    EXPECT_NEAR (drawn.getCentreY(), 50, 1);
}

TEST_F (AboutWindowTest, TheCloseButtonHidesTheWindowAndCreditsRollOnlyWhileShown)
{
    const auto window = make (950, 320);
    window->setVisible (true);
    window->getInfoPane().getCloseButton().triggerClick();
    // triggerClick() only posts a message, so the click takes effect once the message loop has
    // run.
    MessageLoop::pump (30);
    EXPECT_FALSE (window->isVisible());
    EXPECT_EQ (window->getCredits().getParentComponent(), nullptr) << "no credits for this plug-in";

    // The first window keeps its answer of no credits; a second one is needed to see the flag.
    plugin.credits = true;
    const auto withCredits = make (950, 320);
    EXPECT_EQ (withCredits->getCredits().getParentComponent(), withCredits.get());
    EXPECT_EQ (withCredits->getCredits().getLabel().getText(), "Thanks\nto everyone");
}
