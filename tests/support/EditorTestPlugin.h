#pragma once

#include <gtest/gtest.h>

#include "core/host/PluginAudioProcessor.h"
#include "editor/BasePluginEditor.h"
#include "support/RecordingPlugin.h"
#include "support/ScopedEnvironment.h"
#include "support/SkinPackages.h"
#include "support/TempFolder.h"

/** An editor that counts the hooks the framework calls. */
struct CountingEditor : public BasePluginEditor
{
    using BasePluginEditor::BasePluginEditor;

    void prepareToUseSkin (Skin& skin, const juce::String& size, const juce::String& theme) override
    {
        ++numSkinsPrepared;
        preparedSizes.add (theme + "/" + size);
        BasePluginEditor::prepareToUseSkin (skin, size, theme);
    }

    void guiTick (bool) override { ++numTicks; }
    void presetNameAction (PresetNameDisplay* display, int action) override
    {
        presetNameActions.add (action);
        BasePluginEditor::presetNameAction (display, action);
    }
    void parameterWasReset (Parameter* parameter) override { resetParameters.add (parameter->getIndex()); }
    int getReferenceWidth() const override { return referenceWidth; }

    int numSkinsPrepared = 0, numTicks = 0, referenceWidth = 1200;
    juce::StringArray preparedSizes;
    juce::Array<int> resetParameters, presetNameActions;
};

/** The recording product as if its binary lay in a bundle of the test's own, so its skins folder ("AppData"/"Skins")
    is a real folder the test fills; undo is on and the editor counts its hooks. */
class SkinnedPlugin : public RecordingPlugin
{
public:
    explicit SkinnedPlugin (const juce::File& bundleToUse, bool automationMap = false)
        : RecordingPlugin (automationMap), bundle (bundleToUse)
    {
    }

    SkinnedPlugin (const juce::File& bundleToUse, std::unique_ptr<ParameterManager> manager)
        : RecordingPlugin (std::move (manager)), bundle (bundleToUse)
    {
    }

    juce::String getPluginFilePath() const override
    {
        return bundle.getChildFile ("Contents/x86_64-linux/Test.so").getFullPathName();
    }

    bool isUndoEnabled() const override { return true; }
    std::unique_ptr<BasePluginEditor> createEditor() override { return std::make_unique<CountingEditor> (*this); }
    CountingEditor& editor() const { return *static_cast<CountingEditor*> (getEditor()); }

private:
    juce::File bundle;
};

/** A temporary bundle whose skins folder the test fills before it creates the plug-in. */
class SkinnedPluginTest : public TempFolderTest
{
protected:
    juce::File skinFile (const juce::String& theme, const juce::String& size) const
    {
        return skinsFolder.getChildFile (theme).getChildFile (size + ".vq7skin");
    }

    /** A package of the GUI description at theme/size. */
    void addSkin (const juce::String& theme, const juce::String& size, const juce::String& guiText,
                  std::vector<PackageWriter::Entry> images = {})
    {
        SkinPackages::write (theme == "." ? skinsFolder.getChildFile (size + ".vq7skin") : skinFile (theme, size),
                             guiText, std::move (images));
    }

    /** The plug-in (a SkinnedPlugin or a product derived from it, built from the bundle and the given arguments)
        with its processor; the editor checks packages with the test key and has built its GUI, as the first host
        window would, but no window has opened yet. */
    template <typename Plugin = SkinnedPlugin, typename... Args>
    std::unique_ptr<PluginAudioProcessor> createProcessor (Args&&... args)
    {
        auto processor = createLightProcessor<Plugin> (std::forward<Args> (args)...);
        plugin<Plugin> (*processor).editor().buildGui();
        return processor;
    }

    /** The plug-in as a host creates it: its editor has built no GUI yet. */
    template <typename Plugin = SkinnedPlugin, typename... Args>
    std::unique_ptr<PluginAudioProcessor> createLightProcessor (Args&&... args)
    {
        auto processor =
            std::make_unique<PluginAudioProcessor> (std::make_unique<Plugin> (bundle, std::forward<Args> (args)...));
        plugin<Plugin> (*processor).editor().getSkinCatalogue().setPackageKey (TestPackages::testKey().publicKey);
        return processor;
    }

    template <typename Plugin = SkinnedPlugin>
    static Plugin& plugin (PluginAudioProcessor& processor)
    {
        return static_cast<Plugin&> (processor.getPlugin());
    }

    juce::File bundle { getFolder().getChildFile ("Test.vst3") };
    juce::File skinsFolder { bundle.getChildFile ("Contents/Resources/Skins") };
    juce::File userDataRoot { getFolder().getChildFile ("data") };
    ScopedEnvironment environment { "XDG_DATA_HOME", userDataRoot.getFullPathName().toRawUTF8() };
};
