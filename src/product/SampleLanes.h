#pragma once

/** Both channels' values in one 128-bit register (SSE2 on x86-64, NEON on arm64), so a stereo filter runs the two
    channels in one instruction stream with exactly the arithmetic of two separate mono runs. */
using StereoSample = double __attribute__ ((vector_size (2 * sizeof (double))));

/** What the filters need to know about a sample type: a single channel (float or double) or a `StereoSample`. */
template <typename SampleType>
struct SampleLanes
{
    using Element = SampleType;
    static constexpr int numLanes = 1;
    static Element get (SampleType value, int) noexcept { return value; }
};

template <>
struct SampleLanes<StereoSample>
{
    using Element = double;
    static constexpr int numLanes = 2;
    static Element get (StereoSample value, int lane) noexcept { return value[lane]; }
};
