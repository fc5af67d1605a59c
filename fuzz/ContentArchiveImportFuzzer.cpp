#include <juce_audio_formats/juce_audio_formats.h>

#include "FuzzSupport.h"
#include "content/ContentArchiveExport.h"
#include "content/ContentArchiveImport.h"
#include "content/PresetsDirectoryContent.h"
#include "content/UserPathContent.h"
#include "core/ArchiveReader.h"
#include "core/ArchiveWriter.h"
#include "core/parameters/Preset.h"

namespace
{
const juce::String extension { ".txprs" };

/** The folder of one import: the archive, the item folder, the samples folder and the instance folder. */
struct ImportFolder
{
    explicit ImportFolder (const juce::File& folder) : root (folder) {}

    juce::File root;
    juce::File archive = root.getChildFile ("Input" + ContentArchiveExport::getArchiveExtension (extension));
    juce::File items = root.getChildFile ("Presets");
    juce::File samples = root.getChildFile ("Samples");
    juce::File instance = root.getChildFile ("instance");
};

[[noreturn]] void fail (const juce::String& what)
{
    std::fprintf (stderr, "ContentArchiveImportFuzzer: %s\n", what.toRawUTF8());
    std::abort();
}

/** Stops the run when the import wrote anything but plain files straight inside the item and samples folders,
    left a temporary file in the instance folder, or left an item naming a sample outside the samples folder.
    outer holds the import's folder and nothing else, so an escape by ".." shows up there.
*/
void checkWrittenOnlyInside (const juce::File& outer, const ImportFolder& folder)
{
    for (const auto& entry : juce::RangedDirectoryIterator (outer, true, "*", juce::File::findFilesAndDirectories,
                                                            juce::File::FollowSymlinks::no))
    {
        const auto file = entry.getFile();
        const auto parent = file.getParentDirectory();

        if (file == folder.root || file == folder.archive || file == folder.items || file == folder.samples ||
            file == folder.instance)
            continue;

        if ((parent != folder.items && parent != folder.samples) || file.isSymbolicLink() || ! file.existsAsFile())
            fail ("written outside the target folders: " + file.getFullPathName());

        if (parent != folder.items)
            continue;

        if (const auto xml = juce::parseXML (file))
            if (const auto* samples = xml->getChildByName ("Samples"))
                for (const auto* sample : samples->getChildIterator())
                    if (sample->hasAttribute ("path") &&
                        ! juce::File (sample->getStringAttribute ("path")).isAChildOf (folder.samples))
                        fail ("an item names a sample outside the archive: " + sample->getStringAttribute ("path"));
    }
}

//==============================================================================
/** A short mono WAV file's bytes. */
juce::MemoryBlock makeWav()
{
    juce::MemoryBlock bytes;
    juce::AudioBuffer<float> buffer (1, 64);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
        buffer.setSample (0, i, std::sin ((float) i * 0.3f) * 0.5f);

    {
        juce::WavAudioFormat wav;
        const std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::MemoryOutputStream (bytes, false), 44100.0, 1, 16, {}, 0));
        writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    }

    return bytes;
}

juce::String presetNaming (const juce::String& samplePath)
{
    return "<Preset><Parameters><param name=\"Low Boost\" value=\"4.5\"/><param name=\"Mid Low Mode\" "
           "value=\"Attenuation\"/></Parameters><Samples><Sample path=\"" +
           samplePath + "\"/></Samples></Preset>";
}

/** Writes the seed archives into the folder: an export of two presets sharing one sample, made by the plug-in's
    own exporter, and one with the samples' user tags and authors beside an item.
*/
void writeSeeds (const juce::File& seeds)
{
    seeds.createDirectory();
    const auto work = juce::File::createTempFile ("-fuzz-seeds");
    const auto presets = work.getChildFile ("Presets");
    const auto kick = work.getChildFile ("Library/kick.wav");
    presets.createDirectory();
    kick.getParentDirectory().createDirectory();
    const auto wav = makeWav();
    kick.replaceWithData (wav.getData(), wav.getSize());
    presets.getChildFile ("Bass" + extension).replaceWithText (presetNaming (kick.getFullPathName()));
    presets.getChildFile ("Lead" + extension).replaceWithText (presetNaming (kick.getFullPathName()));

    PresetsDirectoryContent<Preset> source (FuzzSupport::getPlugin(), "User", 0, presets, extension);
    source.rebuildItems (true);
    juce::Atomic<float> progress;
    const std::atomic<bool> abort { false };
    ContentArchiveExport exporter (extension, {});
    exporter.run ({ source.findItem ("Bass"), source.findItem ("Lead") },
                  seeds.getChildFile ("Export" + ContentArchiveExport::getArchiveExtension (extension)), progress,
                  abort);

    juce::StringPairArray tags, authors;
    tags.set ("snare.wav", "Drums;Dry");
    authors.set ("snare.wav", "Someone");
    ArchiveWriter writer;
    writer.addText (presetNaming ("samples/snare.wav"), "Pad" + extension);
    writer.addData (wav, "samples/snare.wav", juce::Time(), 0);
    writer.addText (UserPathContent::tagsToTree (tags).toXmlString(), "samples/.tagging");
    writer.addText (UserPathContent::authorsToTree (authors).toXmlString(), "samples/.author");
    juce::String error;
    const auto written = writer.writeTo (
        seeds.getChildFile ("Tagged" + ContentArchiveExport::getArchiveExtension (extension)), progress, abort, error);

    work.deleteRecursively();

    if (exporter.getExportedCount() != 2 || ! written)
        fail ("the seeds could not be written: " + error);
}
} // namespace

// The input is a content archive as the user drops or imports it, unpacked with its samples into a fresh folder.
// With TARNOVEX_FUZZ_WRITE_SEEDS set to a folder, the harness writes its seed archives there and ends instead.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzSupport::initialise();

    if (const auto* seeds = std::getenv ("TARNOVEX_FUZZ_WRITE_SEEDS"))
    {
        writeSeeds (juce::File::getCurrentWorkingDirectory().getChildFile (seeds));
        std::exit (0);
    }

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const auto outer = []
    {
        auto made = juce::File::createTempFile ("-fuzz-import");
        made.createDirectory();
        return made;
    }();

    const ImportFolder folder (outer.getChildFile ("run"));
    folder.root.deleteRecursively();
    folder.items.createDirectory();
    folder.instance.createDirectory();
    folder.archive.replaceWithData (data, size);

    juce::ignoreUnused (ArchiveReader (folder.archive, {}).isOpen(), ContentArchiveImport::hasSamples (folder.archive));

    // Small limits, so that an archive that claims or inflates to much is refused quickly.
    ContentArchiveImport::Limits limits;
    limits.maxEntries = 200;
    limits.maxItemBytes = 256 * 1024;
    limits.maxSampleBytes = 1024 * 1024;
    limits.maxTotalBytes = 4 * 1024 * 1024;

    {
        PresetsDirectoryContent<Preset> items (FuzzSupport::getPlugin(), "Imported", 0, folder.items, extension);
        ContentArchiveImport importer (extension, folder.instance, limits);
        juce::Atomic<float> progress;
        const std::atomic<bool> abort { false };
        importer.run (folder.archive, items, folder.samples, nullptr, progress, abort);
        juce::ignoreUnused (importer.getReportText ({}, {}));

        for (const auto& name : importer.getImportedNames())
            if (! folder.items.getChildFile (name + extension).existsAsFile())
                fail ("reported as imported but missing: " + name);
    }

    checkWrittenOnlyInside (outer, folder);
    folder.root.deleteRecursively();
    return 0;
}
