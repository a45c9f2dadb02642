/*
 * Asks the processor about each instruction set through the GCC and Clang builtins, once per
 * check, and keeps the answer in a function-local static so later calls only read it. Builds
 * without VELORA_X86_TARGETS report false for every set.
 */
#include "InstructionSets.h"

// __builtin_cpu_supports takes only string literals, hence one call per feature.

bool InstructionSets::hasAvx() noexcept
{
#if VELORA_X86_TARGETS
    // The comma expression runs __builtin_cpu_init before the query, so the feature data is filled
    // in even when this first runs during static initialisation.
    static const bool available = (__builtin_cpu_init(), __builtin_cpu_supports ("avx") != 0);
    return available;
#else
    return false;
#endif
}

bool InstructionSets::hasAvx2() noexcept
{
#if VELORA_X86_TARGETS
    static const bool available = (__builtin_cpu_init(), __builtin_cpu_supports ("avx2") != 0);
    return available;
#else
    return false;
#endif
}

bool InstructionSets::hasFma() noexcept
{
#if VELORA_X86_TARGETS
    static const bool available = (__builtin_cpu_init(), __builtin_cpu_supports ("fma") != 0);
    return available;
#else
    return false;
#endif
}

bool InstructionSets::hasAvx512() noexcept
{
#if VELORA_X86_TARGETS
    // The three queries are joined with &&, so a processor lacking any one of F, DQ or VL reports
    // false.
    static const bool available = (__builtin_cpu_init(), __builtin_cpu_supports ("avx512f") != 0 && __builtin_cpu_supports ("avx512dq") != 0 && __builtin_cpu_supports ("avx512vl") != 0);
    return available;
#else
    return false;
#endif
}
