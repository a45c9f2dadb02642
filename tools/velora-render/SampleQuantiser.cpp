/*
 * Sets up a quantiser of 16 or 24 bits: scale is 2^(bits-1), so 16 bits spans the steps
 * -32768..32767.
 */
#include "SampleQuantiser.h"

#include <cmath>

SampleQuantiser::SampleQuantiser (int bitsPerSample, Dither d, std::uint64_t seed)
    : bits (bitsPerSample),
      dither (d),
      scale (std::ldexp (1.0, bitsPerSample - 1)), // the reader's 1 / 2^(bits-1) per step
      lowest (-(std::int32_t (1) << (bitsPerSample - 1))),
      highest ((std::int32_t (1) << (bitsPerSample - 1)) - 1),
      state (seed)
{
    jassert (bitsPerSample == 16 || bitsPerSample == 24);
}
