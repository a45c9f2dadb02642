// The start of BlockLevels' pass on eight samples at a time, compiled for AVX2: the same
// steps on each sample as the two-lane loop, so the same bits. A build without vector
// kernels (another processor, or a portable build) compiles none of it.
#include "BlockLevels.h"
#include "common/InstructionSets.h"

#if VELORA_X86_TARGETS
#include <immintrin.h>

VELORA_BEGIN_TARGET (VELORA_TARGET_AVX2)

int BlockLevels::scaleAndMeasureAvx2 (float* samples, int numSamples, float gain, bool scale,
                                      bool offsetOddSamples, float& magnitude, bool& finite) noexcept
{
    const __m256 g = _mm256_set1_ps (gain);
    const __m256 absMask = _mm256_castsi256_ps (_mm256_set1_epi32 (0x7fffffff));
    const __m256 largest = _mm256_set1_ps (3.40282347e38f);
    const __m256d offset = _mm256_set1_pd (1e-10);
    const __m256i oddLanes = _mm256_setr_epi32 (1, 3, 5, 7, 0, 0, 0, 0);
    const __m256i spread = _mm256_setr_epi32 (0, 0, 1, 1, 2, 2, 3, 3);
    __m256 peakA = _mm256_setzero_ps(), peakB = _mm256_setzero_ps(), bad = _mm256_setzero_ps();

    const auto stepEight = [&] (float* p, __m256& peak) VELORA_ALWAYS_INLINE
    {
        __m256 x = _mm256_loadu_ps (p);

        if (scale)
            x = _mm256_mul_ps (x, g);

        const __m256 a = _mm256_and_ps (x, absMask);
        peak = _mm256_max_ps (peak, a);
        bad = _mm256_or_ps (bad, _mm256_cmp_ps (a, largest, _CMP_NLE_UQ)); // infinite, or not a number

        if (offsetOddSamples)
        {
            // Samples 1, 3, 5 and 7 to double and back with the offset, then into their places.
            const __m128 odd = _mm256_castps256_ps128 (_mm256_permutevar8x32_ps (x, oddLanes));
            const __m128 moved = _mm256_cvtpd_ps (_mm256_add_pd (_mm256_cvtps_pd (odd), offset));
            x = _mm256_blend_ps (x, _mm256_permutevar8x32_ps (_mm256_castps128_ps256 (moved), spread), 0xaa);
        }

        _mm256_storeu_ps (p, x);
    };

    int i = 0;

    for (; i + 16 <= numSamples; i += 16)
    {
        stepEight (samples + i, peakA);
        stepEight (samples + i + 8, peakB);
    }

    alignas (32) float lanes[8];
    _mm256_store_ps (lanes, _mm256_max_ps (peakA, peakB));

    for (const float lane : lanes)
        magnitude = lane > magnitude ? lane : magnitude;

    finite = finite && _mm256_movemask_ps (bad) == 0;
    return i;
}

VELORA_END_TARGET

#endif
