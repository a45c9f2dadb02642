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

double SampleQuantiser::nextUniform() noexcept
{
    // splitmix64: small, fast, and the same sequence on every machine.
    state += 0x9e3779b97f4a7c15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return (double) (z >> 11) * 0x1.0p-53;
}

std::int32_t SampleQuantiser::quantise (float sample) noexcept
{
    double v = (double) sample * scale;

    // The sum of two independent uniform steps: triangular, -1..+1 step, mean 0.
    if (dither == Dither::tpdf)
        v += nextUniform() - nextUniform();

    const double rounded = std::floor (v + 0.5);

    if (! (rounded > (double) lowest))     // also a NaN, which the renderer never writes anyway
        return lowest;

    return rounded >= (double) highest ? highest : (std::int32_t) rounded;
}
