#pragma once

#include "common/InstructionSets.h"

#include <cstdint>

// The replicas follow glibc's x86-64 build, so they are compiled for x86 with GCC or Clang
// on glibc only (where long double also has the 64-bit significand the tables are built
// with), and not in a portable build. Elsewhere every kernel is the library loop.
#if VELORA_X86_TARGETS && defined(__GLIBC__)
#define VELORA_POWER_REPLICA 1
#else
#define VELORA_POWER_REPLICA 0
#endif

namespace compressor
{

    /** The constants and tables of the C library's single-precision pow as this project
    replicates it (glibc 2.28 and later). The function computes in double:

        x = 2^k z, z in [0x1.66p-1, 0x1.66p0), split into 16 subintervals by its bits;
        log2 x = k + log2 c + p (z/c - 1), c near the middle of z's subinterval, p of degree 5;
        x^y = 2^(j/32) 2^u, j/32 + u = y log2 x, 2^u by a cubic;

    and rounds the last product to float once. The polynomial coefficients are the library's
    own values (no formula gives them); the tables are computed from their definitions by
    makePowerTables().
*/
    namespace PowerReplicaSteps
    {
        constexpr std::uint32_t subintervalOffset = 0x3f330000; // the bits of 0x1.66p-1
        constexpr int subintervalBits = 4;
        constexpr int exp2Bits = 5;

        /** log1p (r) / ln 2 ~ ((c0 r + c1) r^4 + (c2 r + c3) r^2 + c4 r) */
        constexpr double log2Poly[5] = { 0x1.27616c9496e0bp-2, -0x1.71969a075c67ap-2, 0x1.ec70a6ca7baddp-2,
                                         -0x1.7154748bef6c8p-1, 0x1.71547652ab82bp0 };

        /** 2^u ~ (e0 u + e1) u^2 + (e2 u + 1), |u| <= 1/64 */
        constexpr double exp2Poly[3] = { 0x1.c6af84b912394p-5, 0x1.ebfce50fac4f3p-3, 0x1.62e42ff0c52d6p-1 };

        /** Adding this rounds a double of magnitude below 2^46 to a multiple of 1/32 and leaves
        that multiple, times 32, in the low bits of the sum. */
        constexpr double roundingShift = 0x1.8p+47;

        /** |y log2 x| at or above this can leave the normal float range: such lanes go to the
        library, which also reports the overflow. */
        constexpr double normalRangeLimit = 126.0;

        struct alignas (16) LogEntry
        {
            double invc, logc;
        };

        struct Tables
        {
            LogEntry log2[1 << subintervalBits];

            /** The bits of 2^(i/32) minus i << 47: adding (32 n + i) << 47 then gives 2^(n + i/32). */
            std::uint64_t exp2[1 << exp2Bits];
        };

        /** Built once, on first use. */
        const Tables& tables() noexcept;
    }

    /** The fused kernel, in a file of its own compiled for AVX2 and FMA (x86 with glibc). */
    bool powerReplicaFusedAvailable() noexcept;
    void powerReplicaApplyFused (float* x, int num, float y) noexcept;

} // namespace compressor
