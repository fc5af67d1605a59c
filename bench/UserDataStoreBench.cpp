#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include "content/ItemFiles.h"
#include "content/UserDataStore.h"

namespace
{
const juce::String extension = ".txprs";

juce::String presetName (int index)
{
    return "Preset " + juce::String (index);
}

/** A save of a favourites file of as many marks as the argument, each of a preset in the folder, carrying 500 changes
    as a job's spaced save does (set, then cleared at the next one): the time the save holds its thread, each name
    checked as the presets' folder answers it. */
void userDataStoreSave (benchmark::State& state)
{
    const auto numNames = (int) state.range (0);
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto folder = juce::File::createTempFile ("store");
    folder.createDirectory();

    juce::MemoryOutputStream text;
    text << "<UserAttributes name=\"favorites\">";

    for (int i = 0; i < numNames; ++i)
    {
        folder.getChildFile (presetName (i) + extension).create();
        text << "<item name=\"" << presetName (i) << "\"/>";
    }

    // As the product keeps it: in a folder of its own, beside the presets' folder.
    const auto settings = folder.getSiblingFile (folder.getFileName() + " settings");
    settings.createDirectory();
    const auto file = settings.getChildFile ("User.favorites");
    text << "</UserAttributes>";
    file.replaceWithText (text.toString());

    UserDataStore<bool> store (UserDataFormat::userAttributesTag, juce::Identifier(), "favorites", true);
    store.setFile (file);
    store.isItemThere = [&folder] (const juce::String& name)
    { return ItemFiles::isRegularFileSpelledSo (folder, name, extension); };
    store.load ({});
    bool isMarked = false;

    for (auto _ : state)
    {
        state.PauseTiming();

        for (int i = 0; i < UserDataStore<bool>::maxSpacedChanges; ++i)
            store.set (presetName (i), isMarked);

        isMarked = ! isMarked;
        state.ResumeTiming();
        store.save();
    }

    store.discardChanges();
    folder.deleteRecursively();
    settings.deleteRecursively();
}
} // namespace

BENCHMARK (userDataStoreSave)->Unit (benchmark::kMillisecond)->Iterations (10)->Arg (10000);
