#include "HostProbe.h"

#include <cstring>
#include <iostream>
#include <unistd.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "BenchPresets.h"
#include "EditorSession.h"
#include "HoldMeter.h"
#include "ResidentMemory.h"
#include "core/FolderListingCache.h"
#include "support/HostedPlugin.h"
#include "support/XdndSource.h"

namespace
{
const juce::String probeFlag { "--host-probe" };
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512, numInstances = 30, paintTimeoutMs = 20000;

double millisecondsSince (double startTicks)
{
    return juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - startTicks) * 1000.0;
}

std::unique_ptr<juce::AudioPluginInstance> createPrepared (const juce::File& bundle)
{
    juce::String error;
    auto plugin = HostedPlugin::loadFrom (bundle, sampleRate, blockSize, error);

    if (plugin == nullptr)
    {
        std::cerr << error << std::endl;
        return nullptr;
    }

    plugin->prepareToPlay (sampleRate, blockSize);
    return plugin;
}

int create (const juce::File& bundle)
{
    const auto start = (double) juce::Time::getHighResolutionTicks();
    auto plugin = createPrepared (bundle);

    if (plugin == nullptr)
        return 1;

    plugin.reset();
    std::cout << "ms=" << millisecondsSince (start) << std::endl;
    return 0;
}

int memory (const juce::File& bundle)
{
    // Once one instance was made and destroyed, the module and what its instances share are in place.
    if (auto first = createPrepared (bundle); first == nullptr)
        return 1;

    const auto before = residentKilobytes();
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;

    for (int i = 0; i < numInstances; ++i)
    {
        instances.push_back (createPrepared (bundle));

        if (instances.back() == nullptr)
            return 1;
    }

    std::cout << "kB=" << (residentKilobytes() - before) / numInstances << std::endl;
    return 0;
}

/** Whether the screen shows the editor: a window shows black until the plug-in paints into it. */
bool isPainted (EditorSession& session)
{
    const auto bounds = session.getEditorBounds();

    if (bounds.isEmpty())
        return false;

    for (const auto& at :
         { juce::Point<float> (0.5f, 0.5f), juce::Point<float> (0.25f, 0.25f), juce::Point<float> (0.75f, 0.75f) })
    {
        const auto point =
            juce::Point<int> ((int) (at.x * (float) bounds.getWidth()), (int) (at.y * (float) bounds.getHeight()));
        const auto image = session.grabEditor (juce::Rectangle<int> (point.x, point.y, 1, 1));

        if (image.isValid() && image.getPixelAt (0, 0).getPerceivedBrightness() > 0.02f)
            return true;
    }

    return false;
}

/** Opens the editor and runs the message loop until the screen shows it; the time taken, or a negative time. */
double openAndWaitForPaint (EditorSession& session, int timeoutMs = paintTimeoutMs)
{
    const auto start = (double) juce::Time::getHighResolutionTicks();

    if (! session.openEditor())
        return -1.0;

    while (! isPainted (session))
    {
        if (millisecondsSince (start) > timeoutMs)
            return -1.0;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    return millisecondsSince (start);
}

int open (const juce::File& bundle)
{
    EditorSession session (bundle);

    if (session.getPlugin() == nullptr)
    {
        std::cerr << session.getError() << std::endl;
        return 1;
    }

    // The host's own first window is not the plug-in's cost.
    {
        juce::Component window;
        window.setBounds (0, 0, 100, 100);
        window.addToDesktop (0);
        window.setVisible (true);
        session.run (100);
    }

    session.run (200);
    const auto firstOpen = openAndWaitForPaint (session);
    session.closeEditor();
    session.run (300);
    const auto reopen = openAndWaitForPaint (session);

    if (firstOpen < 0.0 || reopen < 0.0)
    {
        std::cerr << "the editor did not show" << std::endl;
        return 1;
    }

    std::cout << "firstOpenMs=" << firstOpen << "\nreopenMs=" << reopen << std::endl;
    return 0;
}

int drop (const juce::File& bundle, int numPresets, int numThere)
{
    // Where the browser's button and its list of presets are in the editor.
    const juce::Point<int> browseButton { 803, 23 }, inList { 300, 480 };
    constexpr int mainHeight = 381, afterImportMs = 3000, importTimeoutMs = 600000;
    constexpr double countIntervalMs = 100.0;

    const auto userData = juce::File::createTempFile ("-bench-user");
    const auto dropped = userData.getChildFile ("Drag Source");
    const auto presets = userData.getChildFile ("Vq7 Group/Tarnovex/UserStore/Presets");
    dropped.createDirectory();
    presets.createDirectory();
    ::setenv ("XDG_DATA_HOME", userData.getFullPathName().toRawUTF8(), 1);
    writeBenchPresets (dropped, numPresets);
    writeBenchPresets (presets, numThere, "There ");

    const auto fail = [&userData] (const char* why)
    {
        std::cerr << why << std::endl;
        userData.deleteRecursively();
        return 1;
    };

    juce::StringArray paths;

    for (const auto& entry : juce::RangedDirectoryIterator (dropped, false, "*.txprs"))
        paths.add (entry.getFile().getFullPathName());

    EditorSession session (bundle);
    XdndSource source;
    session.setSoundPlaying (false);

    if (session.getPlugin() == nullptr || ! session.openEditor() || ! session.clickEditorAt (browseButton) ||
        ! session.runUntil ([&] { return session.getEditorBounds().getHeight() > mainHeight; }))
        return fail ("the browser did not open");

    session.run (500);
    const auto point = session.getEditorBounds().getPosition() + inList;

    if (! source.enter (source.findDropWindow (point), point, paths) ||
        ! session.runUntil (
            [&]
            {
                source.process();
                return source.getStatus().has_value();
            }) ||
        source.getStatus() != true)
        return fail ("the list did not take the drop");

    // From the names alone, a few times a second: a count that looked at each of thousands of files at every turn of
    // the loop would hold the host's loop itself.
    auto nextCountMs = 0.0;
    const auto isAllImported = [&]
    {
        if (juce::Time::getMillisecondCounterHiRes() < nextCountMs)
            return false;

        nextCountMs = juce::Time::getMillisecondCounterHiRes() + countIntervalMs;
        auto numFiles = 0;

        for (const auto& name : FolderListingCache::getNames (presets))
            numFiles += name.endsWith (".txprs") ? 1 : 0;

        return numFiles == numPresets + numThere;
    };
    const auto start = (double) juce::Time::getHighResolutionTicks();
    double jobMs = 0.0;

    {
        const HoldMeter meter;
        source.drop();

        if (! session.runUntil (
                [&]
                {
                    source.process();
                    return isAllImported();
                },
                importTimeoutMs))
            return fail ("not every preset was imported");

        jobMs = millisecondsSince (start);
        session.run (afterImportMs);
        std::cout << "jobMs=" << jobMs << "\nmaxHoldMs=" << meter.maxGapMs << std::endl;
    }

    userData.deleteRecursively();
    return 0;
}

/** What the "kept" tasks keep for the instance they open. */
enum class KeptKind
{
    favourites,      // favourite marks of presets that are gone
    presetEdits,     // author edits of presets the folder holds
    goneEdits,       // author edits of presets that are gone
    nothing,         // nothing: the presets alone, to compare with
    nothingByAuthors // nothing, and each preset has an author of its own
};

/** Writes numChanges favourite marks of presets that are gone, as an instance that closed while another held the
    favourites' lock keeps them beside the file. */
void writeKeptFavourites (const juce::File& favourites, int numChanges)
{
    juce::XmlElement kept ("KeptChanges");
    kept.setAttribute ("file", favourites.getFileName());
    const auto timeMs = juce::String (juce::Time::currentTimeMillis());

    for (int i = 0; i < numChanges; ++i)
    {
        auto* change = kept.createNewChildElement ("set");
        change->setAttribute ("name", "Gone " + juce::String (i));
        change->setAttribute ("after", juce::String());
        change->setAttribute ("time", timeMs);
    }

    kept.writeTo (favourites.getSiblingFile ("." + favourites.getFileName() + ".5eed.kept"));
}

const juce::String keptAuthor { "Mallory" };

/** Writes an author edit of each of numEdits presets, "Preset 0" on, as an instance that closed while another held
    the presets folder's lock keeps them beside the folder (an author set on a large selection). */
void writeKeptAuthorEdits (const juce::File& presets, int numEdits)
{
    juce::XmlElement kept ("KeptChanges");
    kept.setAttribute ("file", presets.getFileName());
    const auto timeMs = juce::String (juce::Time::currentTimeMillis());

    for (int i = 0; i < numEdits; ++i)
    {
        auto* item = kept.createNewChildElement ("Item");
        item->setAttribute ("name", "Preset " + juce::String (i));
        auto* edit = item->createNewChildElement ("Edit");
        edit->setAttribute ("field", "author");
        edit->setAttribute ("time", timeMs);
        edit->createNewChildElement ("Before")->setAttribute ("text", juce::String());
        edit->createNewChildElement ("After")->setAttribute ("text", keptAuthor);
    }

    kept.writeTo (presets.getSiblingFile ("." + presets.getFileName() + ".5eed.kept"));
}

/** The presets of the folder, "Preset 0" to "Preset <count - 1>", that do not carry the kept author. */
int countNotWritten (const juce::File& presets, int count)
{
    auto numNotWritten = 0;

    for (int i = 0; i < count; ++i)
    {
        const auto xml = juce::parseXML (presets.getChildFile ("Preset " + juce::String (i) + ".txprs"));
        numNotWritten += xml == nullptr || xml->getStringAttribute ("author") != keptAuthor ? 1 : 0;
    }

    return numNotWritten;
}

int openWithKeptChanges (const juce::File& bundle, KeptKind kind, int numChanges)
{
    // The time after the kept files went (or the wait for that ran out) that still counts for the longest hold.
    constexpr int afterWrittenMs = 1000, openTimeoutMs = 300000, writtenTimeoutMs = 600000;
    const auto userData = juce::File::createTempFile ("-bench-user");
    const auto presets = userData.getChildFile ("Vq7 Group/Tarnovex/UserStore/Presets");
    const auto settings = presets.getChildFile ("settings");
    settings.createDirectory();
    ::setenv ("XDG_DATA_HOME", userData.getFullPathName().toRawUTF8(), 1);

    if (kind == KeptKind::favourites)
    {
        writeKeptFavourites (settings.getChildFile ("User.favorites"), numChanges);
    }
    else
    {
        if (kind != KeptKind::goneEdits)
            writeBenchPresets (presets, numChanges, "Preset ", kind == KeptKind::nothingByAuthors);

        if (kind != KeptKind::nothing && kind != KeptKind::nothingByAuthors)
            writeKeptAuthorEdits (presets, numChanges);
    }

    const auto keptIn = kind == KeptKind::favourites ? settings : presets.getParentDirectory();
    const auto countKept = [&keptIn] { return keptIn.getNumberOfChildFiles (juce::File::findFiles, "*.kept"); };
    EditorSession session (bundle);
    double openMs = -1.0, maxHoldMs = 0.0, maxHoldAfterOpenMs = 0.0, writtenMs = -1.0;

    if (session.getPlugin() != nullptr)
    {
        const HoldMeter meter;
        const auto start = (double) juce::Time::getHighResolutionTicks();
        openMs = openAndWaitForPaint (session, openTimeoutMs);

        // The opening holds the loop as long with nothing kept: what the kept changes hold it for shows after it.
        const HoldMeter afterOpen;

        if (openMs >= 0.0 && session.runUntil ([&countKept] { return countKept() == 0; }, writtenTimeoutMs))
            writtenMs = millisecondsSince (start);

        session.run (afterWrittenMs);
        maxHoldMs = meter.maxGapMs;
        maxHoldAfterOpenMs = afterOpen.maxGapMs;
    }

    const auto numKeptLeft = countKept();
    const auto numNotWritten = kind == KeptKind::presetEdits ? countNotWritten (presets, numChanges) : 0;
    userData.deleteRecursively();

    if (openMs < 0.0)
    {
        std::cerr << "the editor did not show" << std::endl;
        return 1;
    }

    std::cout << "openMs=" << openMs << "\nmaxHoldMs=" << maxHoldMs << "\nmaxHoldAfterOpenMs=" << maxHoldAfterOpenMs
              << "\nwrittenMs=" << writtenMs << "\nkeptLeft=" << numKeptLeft << "\nnotWritten=" << numNotWritten
              << std::endl;
    return 0;
}
} // namespace

namespace HostProbe
{
juce::StringArray makeArguments (const juce::String& task, const juce::File& bundle)
{
    return { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(), probeFlag, task,
             bundle.getFullPathName() };
}

bool isProbe (int argc, char** argv)
{
    return argc == 4 && probeFlag == argv[1];
}

int run (int argc, char** argv)
{
    jassertquiet (argc == 4);
    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::String task (argv[2]);
    const juce::File bundle { juce::String (argv[3]) };

    if (task == "create")
        return create (bundle);

    if (task == "memory")
        return memory (bundle);

    if (task == "open")
        return open (bundle);

    if (task.startsWith ("drop"))
        return drop (bundle, task.substring (4).getIntValue(),
                     task.fromFirstOccurrenceOf ("into", false, false).getIntValue());

    for (const auto& [name, kind] :
         { std::pair ("keptPresetEdits", KeptKind::presetEdits), std::pair ("keptGoneEdits", KeptKind::goneEdits),
           std::pair ("keptNothingByAuthors", KeptKind::nothingByAuthors), std::pair ("keptNothing", KeptKind::nothing),
           std::pair ("kept", KeptKind::favourites) })
        if (task.startsWith (name))
            return openWithKeptChanges (bundle, kind, task.substring ((int) std::strlen (name)).getIntValue());

    std::cerr << "unknown task " << task << std::endl;
    return 1;
}
} // namespace HostProbe
