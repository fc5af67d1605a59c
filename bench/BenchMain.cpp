#include <benchmark/benchmark.h>

#include "HostProbe.h"

int main (int argc, char** argv)
{
    // The host benchmarks run this program again, one process per measurement.
    if (HostProbe::isProbe (argc, argv))
        return HostProbe::run (argc, argv);

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
