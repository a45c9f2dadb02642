/*
 * Reproduces the C library's single-precision pow bit for bit over a run of bases that share one
 * exponent. makePowerTables builds the log2 and exp2 tables once, and tables() shares them.
 * replicateVariant runs the steps in scalar code, while fourSeparate and twoLanes run the unfused
 * steps in SSE2 lanes; any lane with a special base or an out-of-range product goes back to the
 * library. apply picks a kernel, or the library loop for special exponents and unavailable
 * kernels. select runs each candidate through apply on the check inputs and keeps the first that
 * matches the reference bitwise, and forThisProcess caches that choice.
 */
#include "PowerReplica.h"
#include "PowerReplicaSteps.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#if VELORA_POWER_REPLICA
#include <emmintrin.h>
#endif

namespace compressor
{

    namespace PowerReplicaSteps
    {
        namespace
        {
            // The bits are copied with memcpy so the float can be read without breaking the
            // language's aliasing rules.
            float floatFromBits (std::uint32_t bits) noexcept
            {
                float f;
                std::memcpy (&f, &bits, sizeof (f));
                return f;
            }

            std::uint64_t bitsOf (double d) noexcept
            {
                std::uint64_t bits;
                std::memcpy (&bits, &d, sizeof (bits));
                return bits;
            }

            /** The tables from their definitions. Each value is worked out in long double and
            rounded to double once; the results agree with the library's tables, as the
            tests against the library's powf show. */
            Tables makePowerTables() noexcept
            {
                Tables t {};

                // Each of the 16 subintervals spans 2^19 consecutive float bit patterns. For i = 0
                // these run from 0x3f330000 to 0x3f3affff.
                for (int i = 0; i < (1 << subintervalBits); ++i)
                {
                    // c is the middle of the subinterval's first and last float, and 1/c is
                    // rounded to double.
                    const auto first = subintervalOffset + ((std::uint32_t) i << (23 - subintervalBits));
                    const auto last = first + (1u << (23 - subintervalBits)) - 1;
                    // Both floats convert to double exactly, and their sum and its half are exact
                    // as well. So of these steps, only the division 1/c rounds.
                    const double c = ((double) floatFromBits (first) + (double) floatFromBits (last)) / 2.0;
                    double invc = 1.0 / c;

                    // The subinterval that holds 1 uses c = 1, so log2 near 1 has no table term
                    // to lose digits against; the one above it has its c moved up to
                    // 0x1.0dad26c97c78bp0, a value the library chose by search, taken as it is.
                    if (i == 9)
                        invc = 1.0;
                    else if (i == 10)
                        invc = 0x1.e608cfd9a47acp-1;

                    // Subinterval 9 covers bit patterns 0x3f7b0000 to 0x3f82ffff, and 1.0
                    // (0x3f800000) falls inside it.
                    t.log2[i].invc = invc;
                    // logc is -log2 c. The reconstruction later adds it to k and to the polynomial
                    // in r.
                    t.log2[i].logc = (double) -std::log2 ((long double) invc);
                }

                for (int i = 0; i < (1 << exp2Bits); ++i)
                {
                    const auto value = (double) std::exp2 ((long double) i / (1 << exp2Bits));
                    // Subtracting i << 47 means a later add of ki << 47, whose low five bits are
                    // i, restores those bits and adds the integer part to the exponent. For i = 0
                    // the entry is simply the bits of 1.0.
                    t.exp2[i] = bitsOf (value) - ((std::uint64_t) i << (52 - exp2Bits));
                }

                return t;
            }
        }

        // The function-local static is built on the first call, and C++ makes that initialisation
        // happen once, even across threads.
        const Tables& tables() noexcept
        {
            static const Tables t = makePowerTables();
            return t;
        }
    }

    namespace
    {
        using namespace PowerReplicaSteps;

        std::uint32_t bitsOf (float f) noexcept
        {
            std::uint32_t bits;
            std::memcpy (&bits, &f, sizeof (bits));
            return bits;
        }

        /** 0, ±inf and NaN: the exponents the library answers without its main path. */
        bool isZeroInfOrNaN (float y) noexcept
        {
            // Doubling drops the sign, and subtracting 1 wraps 0 to 0xffffffff, so one unsigned
            // compare catches every case. Zero gives 0xffffffff, infinity gives 0xfeffffff
            // exactly, and NaNs give more. Every finite non-zero value gives less.
            return 2 * bitsOf (y) - 1 >= 2u * 0x7f800000 - 1;
        }

        /** A base the main path cannot take: below the smallest normal, negative, inf or NaN. */
        bool isSpecialBase (float x) noexcept
        {
            // The unsigned wrap sends zero, subnormals and negative values above the limit.
            // Infinity lands on it, 0x7f000000. The largest finite base, 0x7f7fffff, gives
            // 0x7effffff and stays on the main path.
            return bitsOf (x) - 0x00800000 >= 0x7f800000 - 0x00800000;
        }

        template <bool fused>
        double multiplyAdd (double a, double b, double c) noexcept
        {
            if constexpr (fused)
                return std::fma (a, b, c);
            else
                return a * b + c;
        }

        template <bool fused>
        float replicateVariant (float x, float y) noexcept
        {
            // Special inputs are settled before any table index is formed from their bits.
            if (isZeroInfOrNaN (y) || isSpecialBase (x))
                return PowerReplica::library (x, y);

            const auto& t = tables();
            const std::uint32_t ix = bitsOf (x);
            // x splits into 2^k z. top is k << 23 taken from the offset bits, and i is the four
            // bits below it. For x = 2.0 (0x40000000), offsetBits is 0x00cd0000, so top is
            // 0x00800000 and k = 1. The remainder iz is 0x3f800000, so z = 1. The index is
            // (0xcd0000 >> 19) % 16 = 25 % 16 = 9. That gives invc = 1, logc = 0 and log2 x = 1.
            const std::uint32_t offsetBits = ix - subintervalOffset;
            const auto i = (offsetBits >> (23 - subintervalBits)) % (1u << subintervalBits);
            const std::uint32_t top = offsetBits & 0xff800000;
            float zf;
            const std::uint32_t iz = ix - top;
            std::memcpy (&zf, &iz, sizeof (zf));
            const double z = zf;
            // The shift is arithmetic on a signed value, so bases below the offset give a negative
            // k. For x = 0.5, top wraps to 0xff800000, which gives k = -1 and z = 1.
            const double k = (double) ((std::int32_t) top >> 23);

            // log2 x
            const double r = multiplyAdd<fused> (z, t.log2[i].invc, -1.0);
            const double y0 = t.log2[i].logc + k;
            const double r2 = r * r;
            const double high = multiplyAdd<fused> (log2Poly[0], r, log2Poly[1]);
            const double middle = multiplyAdd<fused> (log2Poly[2], r, log2Poly[3]);
            const double r4 = r2 * r2;
            const double low = multiplyAdd<fused> (middle, r2, multiplyAdd<fused> (log2Poly[4], r, y0));
            const double logx = multiplyAdd<fused> (high, r4, low);

            const double ylogx = (double) y * logx;

            // The test is written as "not less than" so a NaN product also goes to the library, as
            // do products of 126 or more in magnitude.
            if (! (std::abs (ylogx) < normalRangeLimit))
                return PowerReplica::library (x, y);

            // 2^(y log2 x)
            const double shifted = ylogx + roundingShift;
            std::uint64_t ki;
            std::memcpy (&ki, &shifted, sizeof (ki));
            const double u = ylogx - (shifted - roundingShift);
            const std::uint64_t scaleBits = t.exp2[ki % (1u << exp2Bits)] + (ki << (52 - exp2Bits));
            double scale;
            std::memcpy (&scale, &scaleBits, sizeof (scale));

            const double cubic = multiplyAdd<fused> (exp2Poly[0], u, exp2Poly[1]);
            const double linear = multiplyAdd<fused> (exp2Poly[2], u, 1.0);
            // The single rounding to float happens only here, after the scale.
            return (float) (multiplyAdd<fused> (cubic, u * u, linear) * scale);
        }

#if VELORA_POWER_REPLICA
        /** Two lanes of the main path, separate multiplies and adds. overflowBits gets a bit
        per lane whose result leaves the range the main path covers. */
        inline __m128d twoLanes (__m128d z, __m128d invc, __m128d logc, __m128d k, __m128d y,
                                 const std::uint64_t* exp2Table, int& rangeBits) noexcept
        {
            const auto c = [] (double v)
            { return _mm_set1_pd (v); };

            // These are the separate-rounding steps of replicateVariant<false>, in the same order,
            // for two lanes at once.
            const __m128d r = _mm_sub_pd (_mm_mul_pd (z, invc), c (1.0));
            const __m128d y0 = _mm_add_pd (logc, k);
            const __m128d r2 = _mm_mul_pd (r, r);
            const __m128d high = _mm_add_pd (_mm_mul_pd (c (log2Poly[0]), r), c (log2Poly[1]));
            const __m128d middle = _mm_add_pd (_mm_mul_pd (c (log2Poly[2]), r), c (log2Poly[3]));
            const __m128d r4 = _mm_mul_pd (r2, r2);
            const __m128d linear = _mm_add_pd (_mm_mul_pd (c (log2Poly[4]), r), y0);
            const __m128d low = _mm_add_pd (_mm_mul_pd (middle, r2), linear);
            const __m128d logx = _mm_add_pd (_mm_mul_pd (high, r4), low);

            const __m128d ylogx = _mm_mul_pd (y, logx);
            // Clearing the sign bit gives the magnitude. Not-less-than is also true for NaN, so
            // such lanes are flagged too.
            const __m128d magnitude = _mm_andnot_pd (c (-0.0), ylogx);
            rangeBits = _mm_movemask_pd (_mm_cmpnlt_pd (magnitude, c (normalRangeLimit)));

            const __m128d shifted = _mm_add_pd (ylogx, c (roundingShift));
            const __m128i ki = _mm_castpd_si128 (shifted);
            const __m128d u = _mm_sub_pd (ylogx, _mm_sub_pd (shifted, c (roundingShift)));

            const int mask = (1 << exp2Bits) - 1;
            // Only the low five bits of each lane's ki are needed for the index, so each lane's
            // low 32 bits are enough.
            const int j0 = _mm_cvtsi128_si32 (ki) & mask;
            const int j1 = _mm_cvtsi128_si32 (_mm_unpackhi_epi64 (ki, ki)) & mask;
            const __m128i entries = _mm_unpacklo_epi64 (_mm_loadl_epi64 ((const __m128i*) (exp2Table + j0)),
                                                        _mm_loadl_epi64 ((const __m128i*) (exp2Table + j1)));
            const __m128d scale = _mm_castsi128_pd (_mm_add_epi64 (entries, _mm_slli_epi64 (ki, 52 - exp2Bits)));

            const __m128d cubic = _mm_add_pd (_mm_mul_pd (c (exp2Poly[0]), u), c (exp2Poly[1]));
            const __m128d first = _mm_add_pd (_mm_mul_pd (c (exp2Poly[2]), u), c (1.0));
            return _mm_mul_pd (_mm_add_pd (_mm_mul_pd (cubic, _mm_mul_pd (u, u)), first), scale);
        }

        /** Four bases from in to out (which may be the same place). */
        inline void fourSeparate (const float* in, float* out, float y, __m128d yd, const Tables& t) noexcept
        {
            const __m128i ix = _mm_loadu_si128 ((const __m128i*) in);
            const __m128i offsetBits = _mm_sub_epi32 (ix, _mm_set1_epi32 ((int) subintervalOffset));
            const __m128i index = _mm_and_si128 (_mm_srli_epi32 (offsetBits, 23 - subintervalBits),
                                                 _mm_set1_epi32 ((1 << subintervalBits) - 1));
            const __m128i top = _mm_and_si128 (offsetBits, _mm_set1_epi32 ((int) 0xff800000));
            const __m128 z = _mm_castsi128_ps (_mm_sub_epi32 (ix, top));
            const __m128i k = _mm_srai_epi32 (top, 23);

            // ix - 0x00800000 >= 0x7f000000 unsigned, as a signed test with the sign bit flipped
            const __m128i flipped = _mm_xor_si128 (_mm_sub_epi32 (ix, _mm_set1_epi32 (0x00800000)),
                                                   _mm_set1_epi32 ((int) 0x80000000));
            // SSE2 compares 32-bit integers only as signed. Flipping the sign bit on both sides
            // turns this into the unsigned test that isSpecialBase uses.
            const int specialBits = _mm_movemask_ps (_mm_castsi128_ps (_mm_cmpgt_epi32 (flipped,
                                                                                        _mm_set1_epi32 ((int) (0x7effffffu ^ 0x80000000u)))));

            alignas (16) std::int32_t n[4];
            // Indices are stored to memory so each lane can load its own LogEntry. The entry's
            // 16-byte alignment lets _mm_load_pd read invc and logc together.
            _mm_store_si128 ((__m128i*) n, index);

            const auto entry = [&] (int lane)
            { return _mm_load_pd (&t.log2[n[lane]].invc); };
            const __m128d e0 = entry (0), e1 = entry (1), e2 = entry (2), e3 = entry (3);

            int lowRange, highRange;
            // unpacklo collects the two lanes' invc values and unpackhi their logc values. Lanes 0
            // and 1 go here, and lanes 2 and 3 follow through movehl.
            const __m128d low = twoLanes (_mm_cvtps_pd (z), _mm_unpacklo_pd (e0, e1), _mm_unpackhi_pd (e0, e1),
                                          _mm_cvtepi32_pd (k), yd, t.exp2, lowRange);
            const __m128d high = twoLanes (_mm_cvtps_pd (_mm_movehl_ps (z, z)), _mm_unpacklo_pd (e2, e3),
                                           _mm_unpackhi_pd (e2, e3), _mm_cvtepi32_pd (_mm_unpackhi_epi64 (k, k)),
                                           yd, t.exp2, highRange);

            // Lanes 0 and 1 take bits 0 and 1, and the high pair is shifted up into bits 2 and 3.
            const int libraryBits = specialBits | lowRange | (highRange << 2);
            alignas (16) float x[4];

            // The input bits are saved before the store below, because out may be in, and the
            // library needs the original bases.
            if (libraryBits != 0)
                _mm_store_ps (x, _mm_castsi128_ps (ix));

            _mm_storeu_ps (out, _mm_movelh_ps (_mm_cvtpd_ps (low), _mm_cvtpd_ps (high)));

            // Flagged lanes are overwritten with the library's own result, so their vector result
            // is never used.
            if (libraryBits != 0)
                for (int lane = 0; lane < 4; ++lane)
                    if ((libraryBits >> lane) & 1)
                        out[lane] = PowerReplica::library (x[lane], y);
        }

        void applySeparate (float* x, int num, float y) noexcept
        {
            const Tables& t = tables();
            const __m128d yd = _mm_set1_pd ((double) y);
            int i = 0;

            // For example, num = 10 runs full groups at 0 and 4, and the tail then handles the
            // last two bases.
            for (; i + 4 <= num; i += 4)
                fourSeparate (x + i, x + i, y, yd, t);

            // Padding with 1.0 keeps the unused lanes on the main path. Only the real num - i
            // results are copied back.
            if (i < num)
            {
                // The last one to three bases padded with ones, so they take the same path.
                float tail[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
                std::memcpy (tail, x + i, sizeof (float) * (size_t) (num - i));
                fourSeparate (tail, tail, y, yd, t);
                std::memcpy (x + i, tail, sizeof (float) * (size_t) (num - i));
            }
        }
#endif

        void applyLibrary (float* x, int num, float y) noexcept
        {
            for (int i = 0; i < num; ++i)
                x[i] = PowerReplica::library (x[i], y);
        }

        /** Inputs on which the two variants round differently, found by running both kernels
        over every base: a few with the gain computer's exponents (one or two in 2^31 bases
        per exponent), more near 1 with large exponents, which scale up the one rounding
        that fusing removes. Then ordinary inputs. */
        constexpr PowerReplica::CheckInput checks[] = {
            { 0x4f0a6b29, 0xbf666666 }, // 0x1.14d652p+31 ^ -0.9
            { 0x1cb12d18, 0xbdcccccd }, // 0x1.625a3p-70 ^ -0.1
            { 0x0705ae7c, 0xbf3851ec }, // 0x1.0b5cf8p-113 ^ -0.72
            { 0x22898ecd, 0xbf3851ec }, // 0x1.131d9ap-58 ^ -0.72
            { 0x3f799b13, 0xc51c4400 }, // 0x1.f33626p-1 ^ -2500.25
            { 0x3f83f6ce, 0x450fc800 }, // 0x1.07ed9cp+0 ^ 2300.5
            { 0x3f7937fc, 0xc4e11800 }, // 0x1.f26ff8p-1 ^ -1800.75
            { 0x3f729224, 0x44bb8400 }, // 0x1.e52448p-1 ^ 1500.125
            { 0x3f79de80, 0x44bb8400 }, // 0x1.f3bdp-1 ^ 1500.125
            { 0x3f79fcfa, 0x44bb8400 }, // 0x1.f3f9f4p-1 ^ 1500.125
            { 0x3f800000, 0xbee66666 }, // 1 ^ -0.45
            { 0x3fc00000, 0xbf666666 }, // 1.5 ^ -0.9
            { 0x42c80000, 0xbeb851ec }, // 100 ^ -0.36
            { 0x00800000, 0xbf666666 }, // the smallest normal base
            { 0x7f7fffff, 0xbf666666 }, // the largest finite base
        };
    }

    float PowerReplica::library (float base, float exponent) noexcept
    {
        return std::pow (base, exponent);
    }

    // The library loop is always usable. Without the replica build, neither replica kernel is
    // available.
    bool PowerReplica::isAvailable (Kernel kernel) noexcept
    {
        switch (kernel)
        {
            case Kernel::library: return true;
#if VELORA_POWER_REPLICA
            case Kernel::separate: return true;
            case Kernel::fused: return powerReplicaFusedAvailable();
#else
            case Kernel::separate:
            case Kernel::fused: return false;
#endif
        }

        // Reached only by a value outside the enum.
        return false;
    }

    void PowerReplica::apply (Kernel kernel, float* x, int num, float exponent) noexcept
    {
#if VELORA_POWER_REPLICA
        // Exponents of 0, infinity or NaN skip the replica kernels and go straight to the library
        // loop.
        if (! isZeroInfOrNaN (exponent))
        {
            if (kernel == Kernel::separate)
                return applySeparate (x, num, exponent);

            // The processor check is made once and then reused. A fused request on a processor
            // without the fused kernel runs the library loop, not the separate kernel.
            static const bool fusedAvailable = powerReplicaFusedAvailable();

            if (kernel == Kernel::fused && fusedAvailable)
                return powerReplicaApplyFused (x, num, exponent);
        }
#else
        (void) kernel;
#endif

        applyLibrary (x, num, exponent);
    }

    float PowerReplica::replicate (float base, float exponent, bool fused) noexcept
    {
        return fused ? replicateVariant<true> (base, exponent) : replicateVariant<false> (base, exponent);
    }

    const PowerReplica::CheckInput* PowerReplica::checkInputs (int& count) noexcept
    {
        // The table holds 15 inputs.
        count = (int) (sizeof (checks) / sizeof (checks[0]));
        return checks;
    }

    PowerReplica::Kernel PowerReplica::select (Reference reference) noexcept
    {
        // The fused kernel is tried first. The first kernel that matches on every input wins.
        for (const auto kernel : { Kernel::fused, Kernel::separate })
        {
            if (! isAvailable (kernel))
                continue;

            bool agrees = true;

            for (const auto& check : checks)
            {
                float base, exponent;
                std::memcpy (&base, &check.base, sizeof (base));
                std::memcpy (&exponent, &check.exponent, sizeof (exponent));

                // Through the kernel itself, in every lane position.
                float lanes[4] = { base, base, base, base };
                // Running the check through apply in all four lanes tests the kernel exactly as
                // callers use it, so a fault in any one lane shows.
                apply (kernel, lanes, 4, exponent);
                // Results are compared as bits, so even values equal as floats, such as 0 and -0,
                // must match.
                const auto expected = bitsOf (reference (base, exponent));

                for (const float result : lanes)
                    agrees = agrees && bitsOf (result) == expected;
            }

            if (agrees)
                return kernel;
        }

        return Kernel::library;
    }

    PowerReplica::Kernel PowerReplica::forThisProcess() noexcept
    {
        // The first call pays for the checks, at most 15 inputs for each of the two kernels. Later
        // calls read the cached kernel.
        static const Kernel kernel = select (library);
        return kernel;
    }

} // namespace compressor
