#include "SampleQuantiser.h"

#include <cmath>

SampleQuantiser::SampleQuantiser (int bitsPerSample, Dither d, std::uint64_t seed)
    : bits (bitsPerSample),
      dither (d),
      scale (std::ldexp (1.0, bitsPerSample - 1)),      // the reader's 1 / 2^(bits-1) per step
      lowest (-(std::int32_t (1) << (bitsPerSample - 1))),
      highest ((std::int32_t (1) << (bitsPerSample - 1)) - 1),
      state (seed)
{
    jassert (bitsPerSample == 16 || bitsPerSample == 24);
}

double SampleQuantiser::nextTriangular() noexcept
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

std::int32_t SampleQuantiser::quantise (float sample) noexcept
{
    double v = (double) sample * scale;

    if (dither == Dither::tpdf)
        v += nextTriangular();

    const double rounded = std::floor (v + 0.5);

    if (! (rounded > (double) lowest))     // also a NaN, which the renderer never writes anyway
        return lowest;

    return rounded >= (double) highest ? highest : (std::int32_t) rounded;
}
