// The colouring four samples at a time, compiled for AVX2 while the rest of the build stays
// at the baseline (see common/InstructionSets.h for why only what follows the headers is).
// A build without vector kernels (another processor, or a portable build) compiles none of it.
#include "common/InstructionSets.h"

#if VELORA_SSE2
#include "EqWideColouring.h"

#if VELORA_X86_TARGETS
#include <immintrin.h>

VELORA_BEGIN_TARGET (VELORA_TARGET_AVX2)

namespace EqKernels
{
    namespace
    {
        /** a · t + c (mod 2^64) per lane, the 64-bit product made of 32-bit ones. */
        inline __m256i jump (__m256i t) noexcept
        {
            const __m256i aLow = _mm256_set1_epi64x ((long long) (fourSamples.a & 0xffffffffULL));
            const __m256i aHigh = _mm256_set1_epi64x ((long long) (fourSamples.a >> 32));
            const __m256i low = _mm256_mul_epu32 (t, aLow);
            const __m256i cross = _mm256_add_epi64 (_mm256_mul_epu32 (t, aHigh), _mm256_mul_epu32 (_mm256_srli_epi64 (t, 32), aLow));
            return _mm256_add_epi64 (_mm256_add_epi64 (low, _mm256_slli_epi64 (cross, 32)),
                                     _mm256_set1_epi64x ((long long) fourSamples.c));
        }

        /** The draws of four lanes, from their shifted states, as doubles (see drawnValues). */
        inline __m256d drawn (__m256i t) noexcept
        {
            const __m256i bits = _mm256_or_si256 (_mm256_srli_epi64 (t, 32), _mm256_set1_epi64x ((long long) twoPow52Bits));
            return _mm256_sub_pd (_mm256_castsi256_pd (bits), _mm256_set1_pd (4503599627370496.0));
        }

#include "EqWideColouringLoop.inc"
    }

    int colourChunkWide (const Channels& channels, int start, int length, __m128 gain,
                         DrawStrands& strands0, DrawStrands& strands1, double* out) noexcept
    {
        return colourFourAtATime (channels, start, length, gain, strands0, strands1, out);
    }

} // namespace EqKernels

VELORA_END_TARGET

#else

int EqKernels::colourChunkWide (const Channels&, int, int, __m128, DrawStrands&, DrawStrands&, double*) noexcept
{
    return 0; // never called: without AVX2 every chunk is coloured two lanes at a time
}

#endif

#endif
