#pragma once

#include <memory>

#include "product/AnalyzerComp.h"
#include "product/ZentrixEffectEditor.h"

class ImgButton;
class Panel;
class Tarnovex;
class TarnovexParameterManager;

/**
    The product's editor: the product line's editor plus the analyser panel, which shows below the skin's main part
    while "Analyzer Visible" is on and pushes the docked preset browser down by its height. Its open button and its
    curve switches follow the parameters, whoever changes them; the editor grows and shrinks with the panel and the
    browser. Message thread.
*/
class TarnovexEditor : public ZentrixEffectEditor
{
public:
    /** The plug-in owns the editor and outlives it; its core and parameters feed the analyser. */
    explicit TarnovexEditor (Tarnovex& plugin);
    ~TarnovexEditor() override;

    //==============================================================================
    /** Places the docked browser below the skin's main part, and below the analyser while it shows. */
    void positionBrowser();

    /** The editor's height: the skin's main part, the analyser panel while the analyser shows and the browser while
        it shows. A skin without the analyser panel is shown whole, with the browser below it. */
    void updateEditorHeight();

    /** The analyser; null until the GUI is built. */
    AnalyzerComp* getAnalyzer() const noexcept { return analyzer.get(); }

    //==============================================================================
    /** Makes the analyser, then lets the product line wire the browser. */
    void editorInitialized() override;

    /** After the base: "Analyzer Visible" shows or hides the analyser; "RTA Input", "RTA Output" and "RTA Response"
        switch its curves. */
    void onParameterChanged (Parameter& parameter) override;

    /** Places the browser before the product line handles the action. */
    void presetNameAction (PresetNameDisplay* display, int action) override;

    /** The meters, then the analyser while the editor is on screen. */
    void guiTick (bool showing) override;

    float getGuiAspectRatio() const override;

    /** Puts the analyser in the skin's "Analyzer Placeholder", lays the "Analyzer Overlay" over it without letting
        it take clicks, wires "Open Analyzer Btn" to "Analyzer Visible", gives the preset bar's buttons their hover
        frames and sizes the editor. */
    void prepareToUseSkin (Skin& skin, const juce::String& size, const juce::String& theme) override;

    /** The product logo. */
    std::unique_ptr<juce::Drawable> getAboutLogo() const override;

    /** The height follows whether the browser really shows, not the argument. */
    void setBrowserAreaVisible (bool visible) override;

private:
    static constexpr int analyzerVisibleIndex = 16, rtaInputIndex = 18, rtaOutputIndex = 19, rtaResponseIndex = 20;

    TarnovexParameterManager& parameters;
    std::unique_ptr<AnalyzerComp> analyzer; // made with the GUI
    Panel* analyzerPanel = nullptr;         // the installed skin's, like the button below; null when it has none
    ImgButton* openAnalyzerButton = nullptr;
    int browserHeight = 0;

    /** The analyser follows "Analyzer Visible" and its curve switches; nothing before it is made. */
    void showAnalyzerSwitch (const Parameter& parameter);

    /** Where the browser goes: below the analyser panel's place, or the product line's area without the panel. */
    juce::Rectangle<int> getDockedBrowserArea() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnovexEditor)
};
