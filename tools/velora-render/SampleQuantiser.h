#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

/** Turns float samples into integers of 16 or 24 bits: rounded to the nearest step, with
    triangular (TPDF) dither of two steps peak to peak by default, so that quiet material
    keeps its level and its tail instead of gaining an offset or turning into a square.
    The dither is a deterministic sequence per seed, so seeded runs repeat bit for bit. */
class SampleQuantiser final
{
public:
    enum class Dither { tpdf, none };

    SampleQuantiser (int bitsPerSample, Dither dither, std::uint64_t seed);

    /** The integer step of this sample, clamped to the format's range. */
    std::int32_t quantise (float sample) noexcept;

    /** The same, left-justified in 32 bits as JUCE's integer writers take it. */
    std::int32_t quantiseLeftJustified (float sample) noexcept   { return (std::int32_t) ((std::uint32_t) quantise (sample) << (32 - bits)); }

    int getBitsPerSample() const noexcept   { return bits; }

private:
    double nextTriangular() noexcept;

    int bits;
    Dither dither;
    double scale;
    std::int32_t lowest, highest;
    std::uint64_t state;
};
