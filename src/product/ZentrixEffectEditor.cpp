/*
 * Ties the editor's height to the preset browser and its two meters to the DSP core.
 * prepareToUseSkin measures the installed skin first, because the browser's area and every later
 * height change derive from that measurement. editorInitialized then hooks the browser's show and
 * hide callbacks to setBrowserAreaVisible, and a click on the preset name only shows or hides the
 * browser, leaving the resize to those callbacks. guiTick polls the core's atomics rather than
 * being notified.
 */
#include "product/ZentrixEffectEditor.h"

#include "browser/ContentBrowser.h"
#include "product/ZentrixEffect.h"
#include "product/ZentrixEffectCore.h"
#include "skin/ImgAnim.h"
#include "skin/Skin.h"

namespace
{
constexpr int referenceWidth = 1180;
constexpr float aspectRatio = 3.099345f;
constexpr int nameClicked = 4;

float falling (float level, float factor, float floor) noexcept
{
    // Multiplying alone would only creep towards 0, so a level at or below the floor drops
    // straight to it.
    return level > floor ? level * factor : 0.0f;
}
} // namespace

ZentrixEffectEditor::ZentrixEffectEditor (ZentrixEffect& plugin) : BasePluginEditor (plugin), effect (plugin) {}

ZentrixEffectEditor::~ZentrixEffectEditor() = default;

//==============================================================================
void ZentrixEffectEditor::setBrowserAreaVisible (bool visible)
{
    // Without a skin there is nothing to measure: the editor keeps its default size, in which the skin error shows.
    if (getSkinPanel() == nullptr)
        return;

    // Computed from the skin's height, not the current one, so repeated calls with the same
    // argument do not add up.
    setEditorSize (getWidth(), skinHeight + (visible ? browserArea.getHeight() : 0));
}

void ZentrixEffectEditor::editorInitialized()
{
    BasePluginEditor::editorInitialized();

    if (auto* browser = getContentBrowser())
    {
        browser->onShown = [this] (ContentBrowser&) { setBrowserAreaVisible (true); };
        browser->onHidden = [this] (ContentBrowser& hidden)
        {
            // A browser that is visible again by the time this runs keeps its area.
            if (hidden.isVisible())
                return;

            setBrowserAreaVisible (false);
            juce::Component::unfocusAllComponents();
        };
    }
}

void ZentrixEffectEditor::presetNameAction (PresetNameDisplay* display, int action)
{
    // Clicks on any other preset display go to the base class; a matching click without a browser
    // does nothing.
    if (action != nameClicked || display == nullptr || display != getPresetNameDisplay())
    {
        BasePluginEditor::presetNameAction (display, action);
        return;
    }

    if (auto* browser = getContentBrowser())
    {
        if (browser->isVisible())
            browser->hide (false);
        else
            browser->show();
    }
}

void ZentrixEffectEditor::guiTick (bool showing)
{
    BasePluginEditor::guiTick (showing);

    const auto isFresh = effect.isPrepared() && ! effect.isBypassed();

    if (isFresh)
    {
        if (auto* core = effect.getEffectCore())
        {
            shownLeft = core->getMeterLeft();
            shownRight = core->getMeterRight();
        }
    }

    if (leftMeter != nullptr)
        leftMeter->setFrameNormalised (shownLeft);

    if (rightMeter != nullptr)
        rightMeter->setFrameNormalised (shownRight);

    // Falling after the meters are set holds the last live level for one more tick: 0.8 is shown
    // as 0.8, then 0.54, then about 0.36.
    if (! isFresh)
    {
        shownLeft = falling (shownLeft, meterFallFactor, meterFloor);
        shownRight = falling (shownRight, meterFallFactor, meterFloor);
    }
}

int ZentrixEffectEditor::getReferenceWidth() const
{
    return referenceWidth;
}

float ZentrixEffectEditor::getGuiAspectRatio() const
{
    return aspectRatio;
}

void ZentrixEffectEditor::prepareToUseSkin (Skin& skin, const juce::String& size, const juce::String& theme)
{
    BasePluginEditor::prepareToUseSkin (skin, size, theme);

    skinHeight = getHeight();
    leftMeter = skin.findComponent<ImgAnim> ("LeftVUMeter");
    rightMeter = skin.findComponent<ImgAnim> ("RightVUMeter");
    // The integer division rounds the height down to a multiple of 20 before adding 10: a skin
    // height of 399 gives 380 + 10 = 390.
    browserArea = { 0, skinHeight, getWidth(), (skinHeight / 20) * 20 + 10 };

    if (auto* browser = getContentBrowser())
        setScaledBounds (*browser, browserArea);
}
