// The wide groups again, compiled for AVX-512 VL: still four-lane vectors (no 512-bit work
// that could lower the clock), but thirty-two registers, which hold every section's state,
// so one group runs all of them. No fused multiply-add either (contraction is off).
// A build without vector kernels (another processor, or a portable build) compiles none of it.
#include "common/InstructionSets.h"

#if VELORA_SSE2
#include "EqWideGroupPipeline.h"

#if VELORA_X86_TARGETS
#include <immintrin.h>

VELORA_BEGIN_TARGET (VELORA_TARGET_AVX512)

namespace EqKernels
{
    namespace
    {
        constexpr int groupLimit = maxWideGroupSizeAvx512;

#include "EqWideGroupSteps.inc"
    }

    void runWideGroupAvx512 (int size, bool withAllpass, const Coefficients* c, SectionLanes* s,
                             Allpass& a, const GroupIo& io) noexcept
    {
        runWideGroupOf (size, withAllpass, c, s, a, io);
    }

} // namespace EqKernels

VELORA_END_TARGET

#else

void EqKernels::runWideGroupAvx512 (int, bool, const Coefficients*, SectionLanes*, Allpass&, const GroupIo&) noexcept
{
    // Never called: without AVX-512 the groups run on AVX or two lanes.
}

#endif

#endif
