#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include <juce_audio_processors/juce_audio_processors.h>

#include "PackageWriter.h"
#include "core/BasePlugin.h"
#include "core/host/PluginAudioProcessor.h"
#include "core/parameters/ParameterManager.h"

/** What every harness needs: JUCE started once on the fuzzing thread (which so becomes the message thread), user
    folders in a temporary place, the product's plug-in made once, and the input written to a real file for the
    readers that take files.

    JUCE and the plug-in are never shut down: libFuzzer ends the process with exit(), where statics go in the
    reverse order of their making, and JUCE's own statics made after the initialiser (or after the plug-in) would
    go before what still uses them. JUCE's leak detector lists what was left at exit; that is expected. */
namespace FuzzSupport
{
inline void initialise()
{
    static const bool started = []
    {
        // The plug-in keeps its user data and logs here, never in the real home folder.
        const auto home = juce::File::createTempFile ("-fuzz-home");
        ::setenv ("XDG_DATA_HOME", home.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_STATE_HOME", home.getChildFile ("state").getFullPathName().toRawUTF8(), 1);
        juce::initialiseJuce_GUI();
        return true;
    }();
    juce::ignoreUnused (started);
}

inline BasePlugin& getPlugin()
{
    static auto* const processor = new PluginAudioProcessor();
    return processor->getPlugin();
}

/** Stops the run when a reader left a parameter outside its range or non-finite. */
inline void checkParameters()
{
    auto& manager = getPlugin().getParameterManager();

    for (int position = 0; position < manager.getNumParameters(); ++position)
    {
        const auto normalised = manager.getParameterAt (position)->getNormalisedValue();

        if (! std::isfinite (normalised) || normalised < 0.0f || normalised > 1.0f)
            std::abort();
    }
}

/** The input as the contents of one file with the given name, in a folder of this process. */
inline juce::File writeInput (const uint8_t* data, size_t size, const juce::String& fileName)
{
    static const auto folder = []
    {
        auto made = juce::File::createTempFile ("-fuzz-files");
        made.createDirectory();
        return made;
    }();

    const auto file = folder.getChildFile (fileName);
    file.replaceWithData (data, size);
    return file;
}

/** A small key pair made once, that signs what a harness packs. */
inline const std::pair<juce::RSAKey, juce::RSAKey>& getKeys()
{
    static const auto keys = []
    {
        std::pair<juce::RSAKey, juce::RSAKey> made;
        juce::String error;

        if (! PackageWriter::createKeyPair (192, made.first, made.second, error))
            std::abort();

        return made;
    }();
    return keys;
}

/** A package whose content archive is signed with getKeys(), written to a file. */
inline juce::File writeSignedPackage (const juce::MemoryBlock& content, const juce::String& fileName)
{
    const auto package = PackageWriter::createPackage (content, PackageWriter::sign (content, getKeys().second));
    return writeInput (static_cast<const uint8_t*> (package.getData()), package.getSize(), fileName);
}
} // namespace FuzzSupport
