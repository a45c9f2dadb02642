// The fused variant of the powf replica: four double lanes with AVX2 and FMA, for x86 with
// GCC or Clang on glibc, whose library picks its fused variant on the same processors.
// Elsewhere this file is empty.
#include "PowerReplica.h"
#include "PowerReplicaSteps.h"

#if VELORA_POWER_REPLICA

#include <cstring>
#include <immintrin.h>

// Everything below is compiled for AVX2 and FMA, and only what is below: the headers above
// keep their baseline code. Contraction stays off: each fused step is written out, where
// the library's fused variant has one, and nowhere else.
VELORA_BEGIN_TARGET ("avx2,fma")

namespace compressor
{
    namespace
    {
        using namespace PowerReplicaSteps;

        inline __m256d broadcast (double v) noexcept { return _mm256_set1_pd (v); }

        /** Four bases from in to out (which may be the same place). */
        inline void fourFused (const float* in, float* out, float y, __m256d yd, const Tables& t) noexcept
        {
            const __m128i ix = _mm_loadu_si128 ((const __m128i*) in);
            const __m128i offsetBits = _mm_sub_epi32 (ix, _mm_set1_epi32 ((int) subintervalOffset));
            const __m128i index = _mm_and_si128 (_mm_srli_epi32 (offsetBits, 23 - subintervalBits),
                                                 _mm_set1_epi32 ((1 << subintervalBits) - 1));
            const __m128i top = _mm_and_si128 (offsetBits, _mm_set1_epi32 ((int) 0xff800000));
            const __m256d z = _mm256_cvtps_pd (_mm_castsi128_ps (_mm_sub_epi32 (ix, top)));
            const __m256d k = _mm256_cvtepi32_pd (_mm_srai_epi32 (top, 23));

            // ix - 0x00800000 >= 0x7f000000 unsigned: max (a, b) == a is a >= b
            const __m128i shifted = _mm_sub_epi32 (ix, _mm_set1_epi32 (0x00800000));
            const __m128i limit = _mm_set1_epi32 (0x7f000000);
            const int specialBits = _mm_movemask_ps (_mm_castsi128_ps (_mm_cmpeq_epi32 (_mm_max_epu32 (shifted, limit), shifted)));

            alignas (16) std::int32_t n[4];
            _mm_store_si128 ((__m128i*) n, index);

            // Entries 0 and 2, 1 and 3 in the halves of two registers: unpacking gives the
            // invc and logc of lanes 0 to 3 in order.
            const __m256d even = _mm256_set_m128d (_mm_load_pd (&t.log2[n[2]].invc), _mm_load_pd (&t.log2[n[0]].invc));
            const __m256d odd = _mm256_set_m128d (_mm_load_pd (&t.log2[n[3]].invc), _mm_load_pd (&t.log2[n[1]].invc));
            const __m256d invc = _mm256_unpacklo_pd (even, odd);
            const __m256d logc = _mm256_unpackhi_pd (even, odd);

            // log2 x
            const __m256d r = _mm256_fmadd_pd (z, invc, broadcast (-1.0));
            const __m256d y0 = _mm256_add_pd (logc, k);
            const __m256d r2 = _mm256_mul_pd (r, r);
            const __m256d high = _mm256_fmadd_pd (broadcast (log2Poly[0]), r, broadcast (log2Poly[1]));
            const __m256d middle = _mm256_fmadd_pd (broadcast (log2Poly[2]), r, broadcast (log2Poly[3]));
            const __m256d r4 = _mm256_mul_pd (r2, r2);
            const __m256d linear = _mm256_fmadd_pd (broadcast (log2Poly[4]), r, y0);
            const __m256d low = _mm256_fmadd_pd (middle, r2, linear);
            const __m256d logx = _mm256_fmadd_pd (high, r4, low);

            const __m256d ylogx = _mm256_mul_pd (yd, logx);
            const __m256d magnitude = _mm256_andnot_pd (broadcast (-0.0), ylogx);
            const int rangeBits = _mm256_movemask_pd (_mm256_cmp_pd (magnitude, broadcast (normalRangeLimit), _CMP_NLT_UQ));

            // 2^(y log2 x)
            const __m256d sum = _mm256_add_pd (ylogx, broadcast (roundingShift));
            const __m256i ki = _mm256_castpd_si256 (sum);
            const __m256d u = _mm256_sub_pd (ylogx, _mm256_sub_pd (sum, broadcast (roundingShift)));

            alignas (32) std::uint64_t kBits[4];
            _mm256_store_si256 ((__m256i*) kBits, ki);
            const auto mask = (1u << exp2Bits) - 1;
            const __m256i entries = _mm256_set_epi64x ((long long) t.exp2[kBits[3] & mask], (long long) t.exp2[kBits[2] & mask],
                                                       (long long) t.exp2[kBits[1] & mask], (long long) t.exp2[kBits[0] & mask]);
            const __m256d scale = _mm256_castsi256_pd (_mm256_add_epi64 (entries, _mm256_slli_epi64 (ki, 52 - exp2Bits)));

            const __m256d cubic = _mm256_fmadd_pd (broadcast (exp2Poly[0]), u, broadcast (exp2Poly[1]));
            const __m256d first = _mm256_fmadd_pd (broadcast (exp2Poly[2]), u, broadcast (1.0));
            const __m256d result = _mm256_mul_pd (_mm256_fmadd_pd (cubic, _mm256_mul_pd (u, u), first), scale);

            const int libraryBits = specialBits | rangeBits;
            alignas (16) float x[4];

            if (libraryBits != 0)
                _mm_store_ps (x, _mm_castsi128_ps (ix));

            _mm_storeu_ps (out, _mm256_cvtpd_ps (result));

            if (libraryBits != 0)
                for (int lane = 0; lane < 4; ++lane)
                    if ((libraryBits >> lane) & 1)
                        out[lane] = PowerReplica::library (x[lane], y);
        }
    }

    void powerReplicaApplyFused (float* x, int num, float y) noexcept
    {
        const Tables& t = tables();
        const __m256d yd = _mm256_set1_pd ((double) y);
        int i = 0;

        for (; i + 4 <= num; i += 4)
            fourFused (x + i, x + i, y, yd, t);

        if (i < num)
        {
            float tail[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
            std::memcpy (tail, x + i, sizeof (float) * (size_t) (num - i));
            fourFused (tail, tail, y, yd, t);
            std::memcpy (x + i, tail, sizeof (float) * (size_t) (num - i));
        }
    }

} // namespace compressor

VELORA_END_TARGET

bool compressor::powerReplicaFusedAvailable() noexcept
{
    return InstructionSets::hasAvx2() && InstructionSets::hasFma();
}

#endif
