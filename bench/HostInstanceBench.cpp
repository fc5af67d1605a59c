#include <benchmark/benchmark.h>
#include <cstdlib>
#include <unistd.h>

#include <juce_core/juce_core.h>

#include "BinaryData.h"
#include "HostProbe.h"

namespace
{
enum Plugin
{
    product,
    bare
};

juce::File bundleOf (int plugin)
{
    return juce::File (plugin == product ? TARNOVEX_VST3_PATH : TARNOVEX_BARE_VST3_PATH);
}

/** A folder of a thousand font files (links to one embedded face), deleted at the end of the run. */
struct FontFolder
{
    FontFolder()
    {
        folder.createDirectory();
        const auto face = folder.getChildFile ("face0000.ttf");
        face.replaceWithData (BinaryData::DejaVuSans_ttf, (size_t) BinaryData::DejaVuSans_ttfSize);

        for (int i = 1; i < numFiles; ++i)
            ::link (face.getFullPathName().toRawUTF8(),
                    folder.getChildFile ("face" + juce::String (i).paddedLeft ('0', 4) + ".ttf")
                        .getFullPathName()
                        .toRawUTF8());
    }

    ~FontFolder() { folder.deleteRecursively(); }

    static constexpr int numFiles = 1000;
    juce::File folder { juce::File::createTempFile ("-bench-fonts") };
};

/** Runs the probe in a process of its own and reads its "name=value" lines; empty with the reason in error. */
juce::StringPairArray runProbe (const juce::String& task, int plugin, juce::String& error)
{
    juce::ChildProcess child;

    if (! child.start (HostProbe::makeArguments (task, bundleOf (plugin)), juce::ChildProcess::wantStdOut))
    {
        error = "the probe did not start";
        return {};
    }

    const auto output = child.readAllProcessOutput();
    child.waitForProcessToFinish (60000);
    juce::StringPairArray results;

    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.containsChar ('='))
            results.set (line.upToFirstOccurrenceOf ("=", false, false),
                         line.fromFirstOccurrenceOf ("=", false, false));

    if (results.size() == 0)
        error = "the probe failed: " + output;

    return results;
}

/** Runs one probe of the task per iteration on the plug-in and hands its results on; the first failing probe ends
    the benchmark with its reason. */
template <typename Record>
void runProbes (benchmark::State& state, const juce::String& task, int plugin, Record record)
{
    for (auto _ : state)
    {
        juce::String error;
        const auto results = runProbe (task, plugin, error);

        if (error.isNotEmpty())
        {
            state.SkipWithError (error.toRawUTF8());
            break;
        }

        record (results);
    }
}

/** A process loads the bundle, as a scanner or a host that unloads does, creates one instance, prepares it and
    destroys it. With a thousand more fonts installed, creation must cost the same: no instance reads the fonts. */
void hostedCreateDestroy (benchmark::State& state)
{
    std::unique_ptr<FontFolder> fonts;

    if (state.range (1) != 0)
    {
        fonts = std::make_unique<FontFolder>();
        ::setenv ("JUCE_FONT_PATH", fonts->folder.getFullPathName().toRawUTF8(), 1);
    }

    runProbes (state, "create", (int) state.range (0),
               [&state] (const juce::StringPairArray& results)
               { state.SetIterationTime (results["ms"].getDoubleValue() / 1000.0); });
    ::unsetenv ("JUCE_FONT_PATH");
}

/** What one prepared instance adds to a host's memory, among 30 in one process. */
void hostedMemoryPerInstance (benchmark::State& state)
{
    runProbes (state, "memory", (int) state.range (0),
               [&state] (const juce::StringPairArray& results)
               {
                   state.SetIterationTime (0.001);
                   state.counters["kB"] = results["kB"].getDoubleValue();
               });
}

/** A host opens the editor of a fresh instance until the screen shows it (the time measured), then closes and
    opens it again ("reopen_ms"). Needs an X display. */
void hostedEditorOpen (benchmark::State& state)
{
    if (std::getenv ("DISPLAY") == nullptr)
    {
        state.SkipWithError ("no X display");
        return;
    }

    runProbes (state, "open", (int) state.range (0),
               [&state] (const juce::StringPairArray& results)
               {
                   state.SetIterationTime (results["firstOpenMs"].getDoubleValue() / 1000.0);
                   state.counters["reopen_ms"] = results["reopenMs"].getDoubleValue();
               });
}

/** Presets (the benchmark's first argument) dropped from another application onto the browser's list of a fresh
    instance whose folder holds as many others as the second: the time until all are imported, and the longest time the
    plug-in kept the host's loop meanwhile ("max_hold_ms"). Needs an X display. */
void hostedDropImport (benchmark::State& state)
{
    if (std::getenv ("DISPLAY") == nullptr)
    {
        state.SkipWithError ("no X display");
        return;
    }

    runProbes (state, "drop" + juce::String (state.range (0)) + "into" + juce::String (state.range (1)), product,
               [&state] (const juce::StringPairArray& results)
               {
                   state.SetIterationTime (results["jobMs"].getDoubleValue() / 1000.0);
                   state.counters["max_hold_ms"] = results["maxHoldMs"].getDoubleValue();
               });
}

/** What a closed instance kept for the next one, the benchmark's first argument. */
enum KeptKind
{
    favouritesOfGonePresets,
    editsOfPresets,
    editsOfGonePresets,
    nothingOfPresets,        // the presets alone, to compare with
    nothingOfAuthoredPresets // the same, each preset with an author of its own
};

/** The editor of a fresh instance opened while its user folder holds kept changes of the kind the first argument
    says, as many as the second: the time until the screen shows it, the time until every kept change was written or
    refused ("written_ms"), and the longest time the plug-in kept the host's loop from the opening until a second
    after that ("max_hold_ms"), and the same from the moment the editor showed ("hold_after_open_ms"). "kept_left"
   counts the files of kept changes still there at the end, "not_written" the presets without their kept edit. Needs an
   X display. */
void hostedOpenWithKeptChanges (benchmark::State& state)
{
    if (std::getenv ("DISPLAY") == nullptr)
    {
        state.SkipWithError ("no X display");
        return;
    }

    const char* const tasks[] = { "kept", "keptPresetEdits", "keptGoneEdits", "keptNothing", "keptNothingByAuthors" };
    runProbes (state, tasks[state.range (0)] + juce::String (state.range (1)), product,
               [&state] (const juce::StringPairArray& results)
               {
                   state.SetIterationTime (results["openMs"].getDoubleValue() / 1000.0);
                   state.counters["max_hold_ms"] = results["maxHoldMs"].getDoubleValue();
                   state.counters["hold_after_open_ms"] = results["maxHoldAfterOpenMs"].getDoubleValue();
                   state.counters["written_ms"] = results["writtenMs"].getDoubleValue();
                   state.counters["kept_left"] = results["keptLeft"].getDoubleValue();
                   state.counters["not_written"] = results["notWritten"].getDoubleValue();
               });
}

/** Each measurement is one probe; the medians of a dozen are what count. */
void asProbes (benchmark::internal::Benchmark* benchmark)
{
    benchmark->UseManualTime()->Iterations (1)->Repetitions (12)->ReportAggregatesOnly (true)->Unit (
        benchmark::kMillisecond);
}
} // namespace

BENCHMARK (hostedCreateDestroy)
    ->Apply (asProbes)
    ->ArgsProduct ({ { product, bare }, { 0, 1 } })
    ->ArgNames ({ "bare", "fonts" });
BENCHMARK (hostedMemoryPerInstance)->Apply (asProbes)->Arg (product)->Arg (bare)->ArgName ("bare");
BENCHMARK (hostedEditorOpen)->Apply (asProbes)->Arg (product)->Arg (bare)->ArgName ("bare");
BENCHMARK (hostedDropImport)
    ->UseManualTime()
    ->Iterations (1)
    ->Repetitions (3)
    ->Unit (benchmark::kMillisecond)
    ->Args ({ 300, 0 })
    ->Args ({ 3000, 0 })
    ->Args ({ 3000, 10000 })
    ->ArgNames ({ "presets", "into" });
BENCHMARK (hostedOpenWithKeptChanges)
    ->UseManualTime()
    ->Iterations (1)
    ->Repetitions (3)
    ->Unit (benchmark::kMillisecond)
    ->Args ({ favouritesOfGonePresets, 0 })
    ->Args ({ favouritesOfGonePresets, 20000 })
    ->Args ({ nothingOfPresets, 5000 })
    ->Args ({ editsOfPresets, 5000 })
    ->Args ({ nothingOfPresets, 10000 })
    ->Args ({ editsOfPresets, 10000 })
    ->Args ({ editsOfGonePresets, 80000 })
    ->Args ({ nothingOfPresets, 6000 })
    ->Args ({ nothingOfAuthoredPresets, 6000 })
    ->ArgNames ({ "kind", "changes" });
