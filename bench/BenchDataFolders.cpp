#include <cstdlib>

#include <juce_core/juce_core.h>

namespace
{
/** Plug-ins made by the benchmarks keep their user data and logs in temporary folders, never in the real home. */
struct BenchDataFolders
{
    BenchDataFolders()
    {
        ::setenv ("XDG_DATA_HOME", data.getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_STATE_HOME", state.getFullPathName().toRawUTF8(), 1);
    }

    ~BenchDataFolders()
    {
        data.deleteRecursively();
        state.deleteRecursively();
    }

    juce::File data { juce::File::createTempFile ("-bench-data") },
        state { juce::File::createTempFile ("-bench-state") };
};

const BenchDataFolders folders;
} // namespace
