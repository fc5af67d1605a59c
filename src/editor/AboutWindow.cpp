/*
 * Builds the about window: a picture on the left, and on the right a pane with logo, web link,
 * version, notice and close button. The constructors fill the texts from the plugin and add the
 * children, and the resized methods place them from the current size. Showing or hiding the window
 * starts or stops the credits, if the plugin has them. The close button reports to the window,
 * which only hides itself and so can be shown again.
 */
#include "editor/AboutWindow.h"

#include "BinaryData.h"
#include "core/BasePlugin.h"
#include "core/DataFolders.h"
#include "editor/BasePluginEditor.h"
#include "ui/BuiltInIcons.h"
#include "ui/EmbeddedFonts.h"
#include "ui/UiColourIds.h"

namespace
{
constexpr int closeIconId = 0, closeButtonSize = 25, closeButtonIndent = 5;
constexpr int logoHeight = 85, logoCentreY = 50, extraInfoBottomGap = 70, extraInfoHeight = 60;
constexpr int buildLabelHeight = 20;
constexpr float textHeight = 16.0f;
const juce::Colour closeIconOver { 0xffff6c00 };

// Works on a copy, so one drawing can supply several tints. Only parts that are exactly black
// change colour.
std::unique_ptr<juce::Drawable> recoloured (const juce::Drawable& drawing, const juce::Colour& colour)
{
    auto copy = drawing.createCopy();
    copy->replaceColour (juce::Colours::black, colour);
    return copy;
}
} // namespace

//==============================================================================
AboutWindow::InfoPane::ExtraInfo::ExtraInfo (BasePlugin& plugin)
    : webLink (plugin.getWebPage(), juce::URL (plugin.getWebPage()))
{
    // HyperlinkButton sets its address as the tooltip; the link text already shows it.
    webLink.setTooltip ({});
    webLink.setWantsKeyboardFocus (false);
    // The false keeps this font height instead of fitting it to the button's height.
    webLink.setFont (EmbeddedFonts::get().boldFont.withHeight (textHeight), false, juce::Justification::centred);

    auto version = "Version " + plugin.getVersion() + " - " + plugin.getOperatingSystemName() + " " +
                   plugin.getArchitectureName() + " " + plugin.getWrapperTypeName() + " ";

    // The bracketed part is left out when no processor name is known.
    if (const auto processorName = plugin.getProcessorName(); processorName.isNotEmpty())
        version << "(" << processorName << ")";

    versionLabel.setText (version, juce::dontSendNotification);
    noticeLabel.setText (AboutWindow::makeNotice (plugin.getYear()), juce::dontSendNotification);

    for (auto* label : { &versionLabel, &noticeLabel })
    {
        label->setFont (EmbeddedFonts::get().regularFont.withHeight (textHeight));
        label->setJustificationType (juce::Justification::centred);
    }

    addAndMakeVisible (webLink);
    addAndMakeVisible (versionLabel);
    addAndMakeVisible (noticeLabel);
}

void AboutWindow::InfoPane::ExtraInfo::lookAndFeelChanged()
{
    // The colours are copied into the children, so they must be fetched again whenever the look
    // and feel changes.
    webLink.setColour (juce::HyperlinkButton::textColourId, findColour (UiColourIds::aboutLinkText));
    versionLabel.setColour (juce::Label::textColourId, findColour (UiColourIds::aboutFirstCaption));
    noticeLabel.setColour (juce::Label::textColourId, findColour (UiColourIds::aboutSecondCaption));
}

void AboutWindow::InfoPane::ExtraInfo::resized()
{
    // The rows fill 60 pixels, the value of extraInfoHeight: link 0 to 15, version 20 to 40,
    // notice 40 to 60. Change them together.
    webLink.setBounds (0, 0, getWidth(), 15);
    versionLabel.setBounds (0, webLink.getBottom() + 5, getWidth(), 20);
    noticeLabel.setBounds (0, versionLabel.getBottom(), getWidth(), 20);
}

//==============================================================================
AboutWindow::InfoPane::InfoPane (BasePluginEditor& editor)
    : logo (editor.getAboutLogo()), extraInfo (editor.getPlugin())
{
    if (logo != nullptr)
        addAndMakeVisible (*logo);

    addAndMakeVisible (extraInfo);

    if (auto cross = createBuiltInIcon (closeIconId))
    {
        const auto normal = recoloured (*cross, juce::Colour::greyLevel (0.9f));
        const auto over = recoloured (*cross, closeIconOver);
        // The button makes its own copies of the images, so the local drawables may go at the end
        // of this block.
        closeButton.setImages (normal.get(), over.get());
    }

    closeButton.setWantsKeyboardFocus (false);
    closeButton.setSize (closeButtonSize, closeButtonSize);
    closeButton.setEdgeIndent (closeButtonIndent);
    closeButton.setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
    closeButton.setColour (UiColourIds::buttonFrameOff, juce::Colours::transparentBlack);
    closeButton.setLookAndFeel (&buttonLookAndFeel);
    addAndMakeVisible (closeButton);
}

AboutWindow::InfoPane::~InfoPane()
{
    // A component does not own its look and feel, so the button lets go of it before the members
    // are destroyed.
    closeButton.setLookAndFeel (nullptr);
}

void AboutWindow::InfoPane::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff202020));
}

void AboutWindow::InfoPane::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}

void AboutWindow::InfoPane::resized()
{
    const auto w = getWidth(), h = getHeight();

    if (logo != nullptr)
    {
        const auto drawn = logo->getDrawableBounds();

        // Guards the division below against a drawing without height.
        if (drawn.getHeight() > 0.0f)
        {
            // Keeps the proportions at a fixed height: a drawing of 200 by 100 becomes 170 by 85.
            // The area then has the drawing's own ratio, so stretchToFit does not distort it.
            const auto logoWidth = drawn.getWidth() * (float) logoHeight / drawn.getHeight();
            const auto area = juce::Rectangle<float> (logoWidth, (float) logoHeight)
                                  .withCentre ({ (float) w / 2.0f, (float) logoCentreY });
            logo->setTransformToFit (area, juce::RectanglePlacement::stretchToFit);
        }
    }

    // Starting 70 above the bottom with a height of 60 leaves a margin of 10.
    extraInfo.setBounds (0, h - extraInfoBottomGap, w, extraInfoHeight);
    closeButton.setTopRightPosition (w, 0);
}

//==============================================================================
AboutWindow::AboutWindow (BasePluginEditor& ownerEditor)
    : plugin (ownerEditor.getPlugin()),
      picture (createDrawableFromSvg (BinaryData::editor_about_picture_svg, BinaryData::editor_about_picture_svgSize)),
      infoPane (ownerEditor), credits (ownerEditor.getPlugin().getCreditsText())
{
    if (picture != nullptr)
        addAndMakeVisible (*picture);

    // Added after the picture, so the pane covers the part of the picture that reaches under it.
    addAndMakeVisible (infoPane);

    // A build from "master" never adds the label as a child, so it stays unseen even though
    // resized gives it a size.
    if (plugin.getBuildBranch() != "master")
    {
        addAndMakeVisible (buildLabel);
        buildLabel.setJustificationType (juce::Justification::centredLeft);
        buildLabel.setColour (juce::Label::backgroundColourId, juce::Colours::black);
        buildLabel.setColour (juce::Label::textColourId, juce::Colours::yellow);
        buildLabel.setText (plugin.getVersionText(), juce::dontSendNotification);
        // Brings the label above the picture and the pane; false means it does not take the
        // keyboard focus.
        buildLabel.toFront (false);
    }

    infoPane.getCloseButton().addListener (this);

    if (plugin.hasCredits())
        addAndMakeVisible (credits);
}

AboutWindow::~AboutWindow()
{
    infoPane.getCloseButton().removeListener (this);
}

juce::String AboutWindow::makeNotice (const juce::String& year)
{
    // The leading sign is not ASCII, so its bytes are passed explicitly as UTF-8; the plain char
    // constructor of juce::String expects ASCII.
    return juce::String (juce::CharPointer_UTF8 ("\xc2\xa9 ")) + year + " " + DataFolders::makerFolderName +
           ". All rights reserved.";
}

void AboutWindow::paint (juce::Graphics& g)
{
    g.fillAll (findColour (UiColourIds::aboutBackground));
}

// Ties the scrolling to visibility, so the credits do not keep moving while the window is hidden.
void AboutWindow::visibilityChanged()
{
    if (! plugin.hasCredits())
        return;

    if (isVisible())
        credits.startScrolling();
    else
        credits.stopScrolling();
}

void AboutWindow::resized()
{
    const auto w = getWidth(), h = getHeight();
    // The column width follows the height alone; the pane gets whatever width remains.
    const auto pictureColumn = (int) (0.9 * h);

    if (picture != nullptr)
    {
        // The square is wider than its column, so the picture runs under the pane's edge.
        const auto side = 1.1f * (float) h;
        // With a height of 400 the column is 360 and the side 440. Centred on x = 180, the picture
        // spans -40 to 400, so 40 pixels lie under the pane.
        const auto area =
            juce::Rectangle<float> (side, side).withCentre ({ (float) (pictureColumn / 2), (float) (h / 2) });
        picture->setTransformToFit (area, juce::RectanglePlacement::stretchToFit);
    }

    // Only the size is set, so the label keeps its position. With a picture its width equals the
    // picture's side, otherwise the whole window's width.
    buildLabel.setSize (picture != nullptr ? juce::roundToInt (1.1 * h) : w, buildLabelHeight);
    infoPane.setBounds (pictureColumn, 0, w - pictureColumn, h);
    repaint();
}

void AboutWindow::buttonClicked (juce::Button* button)
{
    // Hiding leads to visibilityChanged, which stops the credits.
    if (button == &infoPane.getCloseButton())
        setVisible (false);
}
