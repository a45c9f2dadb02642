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
    enum class Dither
    {
        tpdf,
        none
    };

    SampleQuantiser (int bitsPerSample, Dither dither, std::uint64_t seed);

    /** The integer step of this sample, clamped to the format's range. */
    inline std::int32_t quantise (float sample) noexcept;

    /** The same, left-justified in 32 bits as JUCE's integer writers take it. */
    std::int32_t quantiseLeftJustified (float sample) noexcept { return (std::int32_t) ((std::uint32_t) quantise (sample) << (32 - bits)); }

    int getBitsPerSample() const noexcept { return bits; }

private:
    inline double nextTriangular() noexcept;

    int bits;
    Dither dither;
    double scale;
    std::int32_t lowest, highest;
    std::uint64_t state;
};

// Inline: called once per sample of every integer file written.
inline double SampleQuantiser::nextTriangular() noexcept
{
    // splitmix64: small, fast, and the same sequence on every machine. Its two halves are
    // two independent uniform numbers, and their difference is triangular over -1..+1.
    state += (std::uint64_t) 0x9e3779b97f4a7c15;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * (std::uint64_t) 0xbf58476d1ce4e5b9;
    z = (z ^ (z >> 27)) * (std::uint64_t) 0x94d049bb133111eb;
    z ^= z >> 31;
    return ((double) (z >> 32) - (double) (z & 0xffffffffu)) * 0x1.0p-32;
}

inline std::int32_t SampleQuantiser::quantise (float sample) noexcept
{
    double v = (double) sample * scale;

    if (dither == Dither::tpdf)
        v += nextTriangular();

    v += 0.5;

    if (! (v > (double) lowest)) // also a NaN, which the renderer never writes anyway
        return lowest;

    if (v >= (double) highest)
        return highest;

    // floor() without the library call (no -march here to inline it): truncate, then step
    // down for a negative fraction.
    auto rounded = (std::int32_t) v;
    return (double) rounded > v ? rounded - 1 : rounded;
}
