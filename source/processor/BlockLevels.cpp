#include "BlockLevels.h"
#include "common/InstructionSets.h"

#include <algorithm>
#include <cmath>

#if VELORA_SSE2
#include <emmintrin.h>
#endif

namespace BlockLevels
{
    namespace
    {
        constexpr double denormalOffset = 1e-10;

        // The plain steps, for the samples the vector loop leaves and for a build without it.
        void scalarSteps (float* samples, int begin, int end, float gain, bool scale, bool offset,
                          float& magnitude, bool& finite) noexcept
        {
            for (int i = begin; i < end; ++i)
            {
                const float x = scale ? samples[i] * gain : samples[i];
                finite = finite && std::isfinite (x);
                magnitude = std::max (magnitude, std::abs (x));
                samples[i] = offset && (i & 1) != 0 ? (float) ((double) x + denormalOffset) : x;
            }
        }
    }

    Peak scaleAndMeasure (float* samples, int numSamples, float gain, bool offsetOddSamples) noexcept
    {
        if (gain == 0.0f)
        {
            // As applyGain: cleared, not multiplied (0 · −x would be −0, 0 · ∞ not a number).
            std::fill (samples, samples + numSamples, 0.0f);
            gain = 1.0f;
        }

        const bool scale = gain != 1.0f;
        float magnitude = 0.0f;
        bool finite = true;
        int i = 0;

#if VELORA_SSE2
        // Eight samples a step, each half on its own maximum, so the maxima do not wait on one
        // another. A sample that is not a number or infinite only sets the flag: the caller
        // then measures the old way, whose handling of those it keeps.
        const __m128 g = _mm_set1_ps (gain);
        const __m128 absMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
        const __m128 largest = _mm_set1_ps (3.40282347e38f);
        const __m128d offset = _mm_set1_pd (denormalOffset);
        __m128 peakA = _mm_setzero_ps(), peakB = _mm_setzero_ps(), bad = _mm_setzero_ps();

        const auto stepFour = [&] (float* p, __m128& peak)
        {
            __m128 x = _mm_loadu_ps (p);

            if (scale)
                x = _mm_mul_ps (x, g);

            const __m128 a = _mm_and_ps (x, absMask);
            peak = _mm_max_ps (peak, a);
            bad = _mm_or_ps (bad, _mm_cmpnle_ps (a, largest)); // infinite, or not a number

            if (offsetOddSamples)
            {
                // Samples 1 and 3 to double and back with the offset, then between 0 and 2 again.
                const __m128 odd = _mm_shuffle_ps (x, x, _MM_SHUFFLE (3, 1, 3, 1));
                const __m128 even = _mm_shuffle_ps (x, x, _MM_SHUFFLE (2, 0, 2, 0));
                x = _mm_unpacklo_ps (even, _mm_cvtpd_ps (_mm_add_pd (_mm_cvtps_pd (odd), offset)));
            }

            _mm_storeu_ps (p, x);
        };

#if VELORA_X86_TARGETS
        if (numSamples >= 16 && InstructionSets::hasAvx2())
            i = scaleAndMeasureAvx2 (samples, numSamples, gain, scale, offsetOddSamples, magnitude, finite);
#endif

        for (; i + 8 <= numSamples; i += 8)
        {
            stepFour (samples + i, peakA);
            stepFour (samples + i + 4, peakB);
        }

        if (i + 4 <= numSamples)
        {
            stepFour (samples + i, peakA);
            i += 4;
        }

        alignas (16) float lanes[4];
        _mm_store_ps (lanes, _mm_max_ps (peakA, peakB));
        magnitude = std::max (magnitude, std::max (std::max (lanes[0], lanes[1]), std::max (lanes[2], lanes[3])));
        finite = finite && _mm_movemask_ps (bad) == 0;
#endif

        // i is a multiple of four here, so its parity is the sample's own.
        scalarSteps (samples, i, numSamples, gain, scale, offsetOddSamples, magnitude, finite);
        return { magnitude, finite };
    }
}
