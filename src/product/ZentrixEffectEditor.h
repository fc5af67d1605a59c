#pragma once

#include "editor/BasePluginEditor.h"

class ImgAnim;
class ZentrixEffect;

/**
    The editor of the product line's effects: the skin, two level meters that every GUI tick refreshes from the DSP
    core, and the preset browser docked below the skin, which grows the editor downwards while it shows. Its skins
    are made for a reference width of 1180 pixels. Message thread.
*/
class ZentrixEffectEditor : public BasePluginEditor
{
public:
    /** The plug-in owns the editor and outlives it. */
    explicit ZentrixEffectEditor (ZentrixEffect& plugin);
    ~ZentrixEffectEditor() override;

    //==============================================================================
    /** Grows the editor below the skin by the browser's area, or shrinks it back to the skin. */
    virtual void setBrowserAreaVisible (bool visible);

    /** The levels the meters show since the last GUI tick, 0 to 1. */
    float getShownMeterLeft() const noexcept { return shownLeft; }
    float getShownMeterRight() const noexcept { return shownRight; }

    //==============================================================================
    /** Makes the editor follow the preset browser: it grows when the browser shows and shrinks when it hides. */
    void editorInitialized() override;

    /** A click on the preset name shows the browser, or hides it when it shows; other actions go to the base. */
    void presetNameAction (PresetNameDisplay* display, int action) override;

    /** Shows the core's meter values while the plug-in plays; bypassed or not prepared, lets them fall by 0.675 per
        tick until they reach 0. */
    void guiTick (bool showing) override;

    int getReferenceWidth() const override;
    float getGuiAspectRatio() const override;

    /** Finds the meters ("LeftVUMeter", "RightVUMeter"; a skin may have none) and docks the browser below the
        skin. */
    void prepareToUseSkin (Skin& skin, const juce::String& size, const juce::String& theme) override;

protected:
    /** The height of the installed skin's panel, and the browser's area below it, in skin pixels. */
    int getSkinHeight() const noexcept { return skinHeight; }
    juce::Rectangle<int> getBrowserArea() const noexcept { return browserArea; }

private:
    static constexpr float meterFallFactor = 0.675f, meterFloor = 0.01f;

    ZentrixEffect& effect;
    juce::Rectangle<int> browserArea;
    int skinHeight = 0;
    float shownLeft = 0.0f, shownRight = 0.0f;
    ImgAnim* leftMeter = nullptr; // the installed skin's, like the one below; null when it has none
    ImgAnim* rightMeter = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZentrixEffectEditor)
};
