/*
    tarnovex_editorshot: shows the built plug-in's editor the way a host does and saves what the screen shows.

    usage: tarnovex_editorshot <bundle> <png> [--analyser]
      Loads the bundle through JUCE's VST3 hosting, turns a few knobs, plays a quiet tone in noise through it so that
   the meters and the analyser move, opens its editor (with the analyser panel when asked) and writes a screen grab of
   the editor to the PNG file. Needs an X display; scripts/render-editor.sh runs it under Xvfb.
*/

#include <iostream>

#include <juce_audio_processors/juce_audio_processors.h>

#include "EditorSession.h"

namespace
{
int run (const juce::StringArray& args)
{
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    EditorSession session (cwd.getChildFile (args[0]));

    if (session.getPlugin() == nullptr)
    {
        std::cerr << "The plug-in does not load: " << session.getError() << std::endl;
        return 1;
    }

    // A setting worth looking at: a low lift, a cut in the low mids, presence and a little air taken off.
    const struct
    {
        const char* name;
        float value;
    } settings[] = { { "Low Boost", 0.42f },        { "Low Attenuation", 0.18f },   { "Mid Low Strength", 0.35f },
                     { "Mid Low Bandwidth", 0.6f }, { "Mid High Strength", 0.55f }, { "Mid High Bandwidth", 0.3f },
                     { "High Attenuation", 0.25f } };

    for (const auto& setting : settings)
        session.setHostParameter (setting.name, setting.value);

    if (args.contains ("--analyser"))
        session.setStateValue ("Analyzer Visible", "On");

    if (! session.openEditor())
    {
        std::cerr << "The plug-in shows no editor." << std::endl;
        return 1;
    }

    session.parkPointer();
    session.run (2500);
    const auto image = session.grabEditor();

    if (! image.isValid())
    {
        std::cerr << "The screen cannot be read." << std::endl;
        return 1;
    }

    const auto file = cwd.getChildFile (args[1]);
    file.deleteFile();
    juce::FileOutputStream stream (file);

    if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, stream))
    {
        std::cerr << "\"" << file.getFullPathName() << "\" cannot be written." << std::endl;
        return 1;
    }

    std::cout << "Wrote " << file.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight() << ")"
              << std::endl;
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::CharPointer_UTF8 (argv[i]));

    if (args.size() < 2)
    {
        std::cerr << "usage: tarnovex_editorshot <bundle> <png> [--analyser]" << std::endl;
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    return run (args);
}
