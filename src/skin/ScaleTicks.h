#pragma once

#include <array>

#include <juce_core/juce_core.h>

/**
    The tick pattern of a scale: one character per tick position, in order, up to 32; "-" marks a major tick and
    any other character a minor one. Characters beyond the 32nd are ignored.
*/
class ScaleTicks
{
public:
    ScaleTicks() = default;
    explicit ScaleTicks (const juce::String& pattern);

    int size() const noexcept { return count; }
    bool isMajor (int index) const noexcept { return majors[(size_t) index]; }

    /** Whether the pattern holds at least one major tick. */
    bool hasMajor() const noexcept { return anyMajor; }

    static constexpr int maxTicks = 32;

private:
    std::array<bool, maxTicks> majors {};
    int count = 0;
    bool anyMajor = false;
};
