// The four-lane group kernels, compiled for AVX while the rest of the build stays at the
// baseline. AVX alone brings no fused multiply-add, and contraction is off anyway: every
// add, sub and mul rounds as the two-lane code's does.
// A build without vector kernels (another processor, or a portable build) compiles none of it.
#include "common/InstructionSets.h"

#if VELORA_SSE2
#include "EqWideGroupPipeline.h"

#if VELORA_X86_TARGETS
#include <immintrin.h>

VELORA_BEGIN_TARGET (VELORA_TARGET_AVX)

namespace EqKernels
{
    namespace
    {
        constexpr int groupLimit = maxWideGroupSize;

#include "EqWideGroupSteps.inc"
    }

    void runWideGroup (int size, bool withAllpass, const Coefficients* c, SectionLanes* s,
                       Allpass& a, const GroupIo& io) noexcept
    {
        runWideGroupOf (size, withAllpass, c, s, a, io);
    }

} // namespace EqKernels

VELORA_END_TARGET

#else

void EqKernels::runWideGroup (int, bool, const Coefficients*, SectionLanes*, Allpass&, const GroupIo&) noexcept
{
    // Never called: without wide kernels every block runs the two-lane groups.
}

#endif

#endif
