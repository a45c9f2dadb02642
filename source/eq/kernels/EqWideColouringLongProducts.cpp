// As EqWideColouring.cpp, with AVX-512's 64-bit multiply and conversion on four-lane
// vectors (no 512-bit registers, so no wide work can lower the clock).
// A build without vector kernels (another processor, or a portable build) compiles none of it.
#include "common/InstructionSets.h"

#if VELORA_SSE2
#include "EqWideColouring.h"

#if VELORA_X86_TARGETS
#include <immintrin.h>

VELORA_BEGIN_TARGET (VELORA_TARGET_AVX512)

namespace EqKernels
{
    namespace
    {
        /** a · t + c (mod 2^64) per lane. */
        inline __m256i jump (__m256i t) noexcept
        {
            return _mm256_add_epi64 (_mm256_mullo_epi64 (t, _mm256_set1_epi64x ((long long) fourSamples.a)),
                                     _mm256_set1_epi64x ((long long) fourSamples.c));
        }

        /** The draws of four lanes, from their shifted states, as doubles (exact: below 2^32). */
        inline __m256d drawn (__m256i t) noexcept
        {
            return _mm256_cvtepi64_pd (_mm256_srli_epi64 (t, 32));
        }

#include "EqWideColouringLoop.inc"
    }

    int colourChunkWithLongProducts (const Channels& channels, int start, int length, __m128 gain,
                                     DrawStrands& strands0, DrawStrands& strands1, double* out) noexcept
    {
        return colourFourAtATime (channels, start, length, gain, strands0, strands1, out);
    }

} // namespace EqKernels

VELORA_END_TARGET

#else

int EqKernels::colourChunkWithLongProducts (const Channels&, int, int, __m128, DrawStrands&, DrawStrands&, double*) noexcept
{
    return 0; // never called: without AVX-512 the other kernels colour every chunk
}

#endif

#endif
