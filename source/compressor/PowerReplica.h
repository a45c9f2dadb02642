#pragma once

namespace compressor
{

    /** powf of the C library for a run of bases and one exponent, computed several lanes at a
    time and giving exactly the library's results.

    glibc's single-precision pow is a fixed sequence of double-precision steps with small
    tables (PowerReplicaSteps.h); run in vector lanes, the same steps give the same doubles
    and so the same floats. Its x86-64 build comes in two variants that the loader picks
    by processor: one with separate multiplies and adds, one (where FMA and AVX2 are
    usable) with the multiply-adds fused, which can round differently. Inputs outside the
    common case (a base that is 0, subnormal, negative, infinite or NaN, an exponent that
    is 0, infinite or NaN, a result near the edge of the float range) are passed to the
    library itself, lane by lane.

    Which variant the process calls, or whether its library is glibc at all, is not known
    when this is compiled: select() runs each candidate on inputs whose results tell the
    variants apart and keeps the first that agrees with the library on all of them, or
    the library itself when none does.
*/
    class PowerReplica final
    {
    public:
        enum class Kernel
        {
            library,  // a plain loop over the library's powf
            separate, // multiplies and adds rounded separately, two double lanes (SSE2)
            fused     // fused multiply-adds, four double lanes (AVX2 and FMA)
        };

        using Reference = float (*) (float base, float exponent);

        /** The library's powf, as the gain computer has always called it. */
        static float library (float base, float exponent) noexcept;

        /** Whether this build and processor can run the kernel. */
        static bool isAvailable (Kernel kernel) noexcept;

        /** The first available replica that gives the reference's results on the check inputs,
        or Kernel::library. */
        static Kernel select (Reference reference) noexcept;

        /** select (library), worked out once per process (the first call does the check). */
        static Kernel forThisProcess() noexcept;

        /** x[i] = powf (x[i], exponent) for i in 0 .. num - 1. A kernel that is not available
        runs as Kernel::library. No allocation, no lock. */
        static void apply (Kernel kernel, float* x, int num, float exponent) noexcept;

        /** One result of a variant in plain scalar code (the fused one through std::fma): the
        oracle the vector kernels are tested against on machines whose library runs the
        other variant. */
        static float replicate (float base, float exponent, bool fused) noexcept;

        /** The (base, exponent) bit patterns select() checks. */
        struct CheckInput
        {
            unsigned int base, exponent;
        };

        static const CheckInput* checkInputs (int& count) noexcept;
    };

} // namespace compressor
