#include "product/TarnovexEditor.h"

#include "BinaryData.h"
#include "browser/ContentBrowser.h"
#include "core/parameters/Parameter.h"
#include "product/Tarnovex.h"
#include "product/TarnovexCore.h"
#include "product/TarnovexParameterManager.h"
#include "skin/ImgButton.h"
#include "skin/Panel.h"
#include "skin/Skin.h"
#include "ui/BuiltInIcons.h"

namespace
{
constexpr float aspectRatio = 1.7377603f;

const char* const presetBarButtons[] = { "PresetPrevious", "PresetNext", "PresetBrowse", "PresetSave" };

// The skin's sans-serif text face, which the analyser labels its axes with.
const juce::String analyzerFontResource { "font-library/DejaVuSans.ttf" };
} // namespace

TarnovexEditor::TarnovexEditor (Tarnovex& plugin)
    : ZentrixEffectEditor (plugin), parameters (plugin.getTarnovexParameterManager())
{
}

TarnovexEditor::~TarnovexEditor() = default;

//==============================================================================
void TarnovexEditor::positionBrowser()
{
    if (auto* browser = getContentBrowser())
        setScaledBounds (*browser, getDockedBrowserArea());
}

void TarnovexEditor::updateEditorHeight()
{
    // Without a skin there is nothing to measure: the editor keeps its default size, in which the skin error shows.
    if (getSkinPanel() == nullptr)
        return;

    const auto area = getDockedBrowserArea();
    const auto* browser = getContentBrowser();
    setEditorSize (getWidth(), area.getY() + (browser != nullptr && browser->isVisible() ? area.getHeight() : 0));
}

juce::Rectangle<int> TarnovexEditor::getDockedBrowserArea() const
{
    // A skin without the analyser panel is shown whole, as the product line's editor shows it, with the browser
    // below; it must stay reachable.
    if (analyzerPanel == nullptr)
        return getBrowserArea();

    const auto top = analyzerPanel->getY() + (analyzer->isVisible() ? analyzerPanel->getHeight() : 0);
    return { 0, top, getWidth(), browserHeight };
}

//==============================================================================
void TarnovexEditor::editorInitialized()
{
    analyzer = std::make_unique<AnalyzerComp> (*static_cast<TarnovexCore*> (getPlugin().getCore()), parameters);

    // Made now, the analyser takes the switches as they stand rather than hearing of each change.
    for (const auto index : { analyzerVisibleIndex, rtaInputIndex, rtaOutputIndex, rtaResponseIndex })
        showAnalyzerSwitch (*parameters.getParameter (index));

    ZentrixEffectEditor::editorInitialized();
}

void TarnovexEditor::onParameterChanged (Parameter& parameter)
{
    ZentrixEffectEditor::onParameterChanged (parameter);
    showAnalyzerSwitch (parameter);
}

void TarnovexEditor::showAnalyzerSwitch (const Parameter& parameter)
{
    // Without a GUI there is nothing to show: the analyser reads the switches when it is made.
    if (analyzer == nullptr)
        return;

    switch (parameter.getIndex())
    {
        case analyzerVisibleIndex:
            analyzer->setVisible (parameter.getBoolValue());

            if (openAnalyzerButton != nullptr)
                openAnalyzerButton->setToggleState (parameter.getBoolValue(), juce::dontSendNotification);

            positionBrowser();
            updateEditorHeight();
            break;
        case rtaInputIndex:
            analyzer->setInputVisible (parameter.getBoolValue());
            break;
        case rtaOutputIndex:
            analyzer->setOutputVisible (parameter.getBoolValue());
            break;
        case rtaResponseIndex:
            analyzer->setResponseVisible (parameter.getBoolValue());
            break;
        default:
            break;
    }
}

void TarnovexEditor::presetNameAction (PresetNameDisplay* display, int action)
{
    if (display != nullptr && display == getPresetNameDisplay())
        positionBrowser();

    ZentrixEffectEditor::presetNameAction (display, action);
}

void TarnovexEditor::guiTick (bool showing)
{
    ZentrixEffectEditor::guiTick (showing);

    if (showing && analyzer != nullptr)
        analyzer->update();
}

float TarnovexEditor::getGuiAspectRatio() const
{
    return aspectRatio;
}

void TarnovexEditor::prepareToUseSkin (Skin& skin, const juce::String& size, const juce::String& theme)
{
    ZentrixEffectEditor::prepareToUseSkin (skin, size, theme);

    analyzerPanel = skin.findComponent<Panel> ("Analyzer Panel");

    if (auto* placeholder = skin.findComponent<Panel> ("Analyzer Placeholder"))
        replaceSkinPlaceholder (analyzer.get(), placeholder);

    if (auto* overlay = skin.findComponent<Panel> ("Analyzer Overlay"))
    {
        // A frame drawn over the analyser, which must still get the mouse for its read-out.
        overlay->toFront (false);
        overlay->setInterceptsMouseClicks (false, false);
    }

    // The preset bar's buttons light under the mouse, so the bar reads as clickable.
    for (const auto* name : presetBarButtons)
        if (auto* button = skin.findComponent<ImgButton> (name))
            button->useHoverFrames();

    openAnalyzerButton = skin.findComponent<ImgButton> ("Open Analyzer Btn");

    if (openAnalyzerButton != nullptr)
    {
        openAnalyzerButton->useHoverFrames();
        openAnalyzerButton->onClick = [this] { parameters.toggleParameter (analyzerVisibleIndex); };
    }

    analyzer->setFont (skin.getFont (analyzerFontResource));
    analyzer->setStrokeThickness (getScale());

    browserHeight = analyzerPanel != nullptr ? (analyzerPanel->getY() / 20) * 20 + 50 : 0;
    positionBrowser();

    // The new skin shows the switch as it stands: no change the host hears of.
    showAnalyzerSwitch (*parameters.getParameter (analyzerVisibleIndex));
}

std::unique_ptr<juce::Drawable> TarnovexEditor::getAboutLogo() const
{
    return createDrawableFromSvg (BinaryData::tarnovex_logo_svg, BinaryData::tarnovex_logo_svgSize);
}

void TarnovexEditor::setBrowserAreaVisible (bool)
{
    updateEditorHeight();
}
