#include <benchmark/benchmark.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "PackageWriter.h"
#include "core/host/PluginAudioProcessor.h"
#include "editor/BasePluginEditor.h"
#include "support/TarnovexInBundle.h"

namespace
{
PackageWriter::Entry pngEntry (const juce::String& name, const juce::Image& image)
{
    juce::MemoryBlock bytes;
    juce::MemoryOutputStream stream (bytes, false);
    juce::PNGImageFormat().writeImageToStream (image, stream);
    stream.flush();
    return { name, bytes };
}

/** A background of the skin's size and a 64-frame knob strip, drawn with gradients so they compress like art. */
std::vector<PackageWriter::Entry> fixtureImages (int width, int height, int knobSize)
{
    juce::Image background (juce::Image::RGB, width, height, true);
    {
        juce::Graphics g (background);
        g.setGradientFill (
            { juce::Colours::darkgrey, 0.0f, 0.0f, juce::Colours::black, (float) width, (float) height, false });
        g.fillAll();
    }

    juce::Image strip (juce::Image::ARGB, knobSize, knobSize * 64, true);
    {
        juce::Graphics g (strip);

        for (int frame = 0; frame < 64; ++frame)
        {
            const auto area =
                juce::Rectangle<float> (0.0f, (float) (frame * knobSize), (float) knobSize, (float) knobSize)
                    .reduced (2.0f);
            g.setGradientFill (
                { juce::Colours::lightgrey, area.getTopLeft(), juce::Colours::dimgrey, area.getBottomRight(), false });
            g.fillEllipse (area);
            g.setColour (juce::Colours::white);
            g.drawLine ({ area.getCentre(), area.getCentre().getPointOnCircumference (
                                                area.getWidth() * 0.4f, -2.4f + 4.8f * (float) frame / 63.0f) },
                        2.0f);
        }
    }

    return { pngEntry ("background.png", background), pngEntry ("knob_64.png", strip) };
}

/** A GUI description of the product's size: a background and a knob per equaliser parameter. */
juce::String fixtureGui (int width, int height, int knobSize)
{
    const char* const parameters[] = { "Low Boost",         "Low Attenuation",    "Low Frequency",
                                       "Mid Low Strength",  "Mid Low Bandwidth",  "Mid Low Frequency",
                                       "Mid High Strength", "Mid High Bandwidth", "Mid High Frequency",
                                       "High Attenuation",  "High Frequency",     "Output Volume" };
    juce::String controls;
    int column = 0;

    for (const auto* name : parameters)
    {
        controls << "<ImgKnob name=\"" << name << "\" param=\"" << name << "\" img=\"knob_64.png\" x=\""
                 << (20 + column * (knobSize + 20)) << "\" y=\"" << (height / 3) << "\"/>";
        ++column;
    }

    return "<?xml version=\"1.0\"?>\n<PluginEditor gui_ver=\"10102\" application=\"Tarnovex\">"
           "<Panel name=\"Root\" w=\"" +
           juce::String (width) + "\" h=\"" + juce::String (height) + "\" background=\"background.png\"><controls>" +
           controls + "</controls></Panel></PluginEditor>";
}

/** A temporary bundle with the fixture skin in two sizes (1180 and 1770 wide), signed with a key made here. */
struct SkinFixture
{
    SkinFixture()
    {
        if (! PackageWriter::createKeyPair (512, publicKey, privateKey, error))
            return;

        for (const auto width : { 1180, 1770 })
        {
            const auto height = width * 480 / 1180, knobSize = width * 64 / 1180;
            auto entries = fixtureImages (width, height, knobSize);
            const auto gui = fixtureGui (width, height, knobSize);
            entries.push_back ({ "Main.vq7gui", juce::MemoryBlock (gui.toRawUTF8(), gui.getNumBytesAsUTF8()) });

            juce::ValueTree description ("Package");
            description.setProperty ("product", "Tarnovex", nullptr);
            description.setProperty ("type", "Skin", nullptr);
            const auto content = PackageWriter::createContentArchive (description, entries);
            const auto package = PackageWriter::createPackage (content, PackageWriter::sign (content, privateKey));
            const auto file = bundle.getChildFile ("Contents/Resources/Skins/Default")
                                  .getChildFile (juce::String (width) + ".vq7skin");
            file.getParentDirectory().createDirectory();
            file.replaceWithData (package.getData(), package.getSize());
        }
    }

    ~SkinFixture() { bundle.getParentDirectory().deleteRecursively(); }

    std::unique_ptr<PluginAudioProcessor> createProcessor() const
    {
        auto processor = std::make_unique<PluginAudioProcessor> (std::make_unique<TarnovexInBundle> (bundle));
        processor->getPlugin().getEditor()->getSkinCatalogue().setPackageKey (publicKey);
        return processor;
    }

    juce::File bundle { juce::File::createTempFile ("-bench-skins").getChildFile ("Tarnovex.vst3") };
    juce::RSAKey publicKey, privateKey;
    juce::String error; // why the fixture could not be made
};

const SkinFixture& fixture()
{
    static const SkinFixture made;
    return made;
}

/** Chooses the 1180 variant as a project's state does; it is loaded when the first window opens. */
void chooseSkin1180 (BasePluginEditor& editor)
{
    juce::XmlElement element ("Editor");
    auto* skin = element.createNewChildElement ("Skin");
    skin->setAttribute ("theme", "Default");
    skin->setAttribute ("name", "1180");
    editor.setStateXml (element);
}

/** A host opens the first window: the editor's GUI is built, the skin package read, built and installed, then the
    editor is painted. */
void editorFirstOpen (benchmark::State& state)
{
    // JUCE lives for this run only: a static one would outlive the counters of its leak detectors.
    const juce::ScopedJuceInitialiser_GUI juce;

    if (fixture().error.isNotEmpty())
        state.SkipWithError (fixture().error.toRawUTF8());

    for (auto _ : state)
    {
        state.PauseTiming();
        auto processor = fixture().createProcessor();
        auto& editor = *processor->getPlugin().getEditor();
        chooseSkin1180 (editor);
        state.ResumeTiming();

        std::unique_ptr<juce::AudioProcessorEditor> window (processor->createEditor());
        const auto image = editor.createComponentSnapshot (editor.getLocalBounds());
        benchmark::DoNotOptimize (image.getPixelAt (0, 0));

        state.PauseTiming();
        if (editor.getSkinPanel() == nullptr)
            state.SkipWithError ("the skin was not installed");
        window.reset();
        processor.reset();
        state.ResumeTiming();
    }
}

/** A size chosen from the menu: the package is read and built on the loader thread and installed by the message
    thread, polled every 50 ms. Measured from the choice until the new skin shows. */
void editorBackgroundSwitch (benchmark::State& state)
{
    // JUCE lives for this run only: a static one would outlive the counters of its leak detectors.
    const juce::ScopedJuceInitialiser_GUI juce;

    if (fixture().error.isNotEmpty())
    {
        state.SkipWithError (fixture().error.toRawUTF8());
        return;
    }

    auto processor = fixture().createProcessor();
    auto& editor = *processor->getPlugin().getEditor();
    chooseSkin1180 (editor);
    std::unique_ptr<juce::AudioProcessorEditor> window (processor->createEditor());
    const juce::String sizes[] = { "1770", "1180" };
    int next = 0;

    for (auto _ : state)
    {
        const BasePluginEditor::SkinDesc desc ("Default", sizes[next]);
        next = 1 - next;
        editor.selectSkin (desc);

        while (editor.getInstalledSkin() != desc || editor.getSkinLoader().isBusy())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

        const auto image = editor.createComponentSnapshot (editor.getLocalBounds());
        benchmark::DoNotOptimize (image.getPixelAt (0, 0));
    }
}
} // namespace

BENCHMARK (editorFirstOpen)->Unit (benchmark::kMillisecond);
BENCHMARK (editorBackgroundSwitch)->Unit (benchmark::kMillisecond);
