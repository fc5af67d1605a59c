#include "product/ZentrixEffectEditor.h"

#include "product/ZentrixEffect.h"
#include "product/ZentrixEffectCore.h"
#include "skin/ImgAnim.h"
#include "skin/Skin.h"

namespace
{
constexpr int referenceWidth = 1180;
constexpr float aspectRatio = 3.099345f;

float falling (float level, float factor, float floor) noexcept
{
    return level > floor ? level * factor : 0.0f;
}
} // namespace

ZentrixEffectEditor::ZentrixEffectEditor (ZentrixEffect& plugin) : BasePluginEditor (plugin), effect (plugin) {}

ZentrixEffectEditor::~ZentrixEffectEditor() = default;

//==============================================================================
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
}
