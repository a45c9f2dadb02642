#pragma once

// Which vector instruction sets the DSP code may use, decided once for the whole build.
//
//   VELORA_SSE2         the two-lane kernels (the x86-64 baseline). Off where the compiler
//                       targets something else, and in a portable build (VELORA_PORTABLE=1),
//                       where every engine runs its plain C++ loop instead.
//   VELORA_X86_TARGETS  single functions compiled for AVX, AVX2 or AVX-512 while the rest of
//                       the build stays at the baseline (GCC and Clang only), chosen at run
//                       time by the checks below.
//
// Every vector path gives the same bits as its plain loop, so the choice changes speed only.

#if defined(VELORA_PORTABLE) && VELORA_PORTABLE
#define VELORA_SSE2 0
#elif defined(__SSE2__) || defined(_M_X64)
#define VELORA_SSE2 1
#else
#define VELORA_SSE2 0
#endif

#if VELORA_SSE2 && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define VELORA_X86_TARGETS 1
#else
#define VELORA_X86_TARGETS 0
#endif

#if defined(__GNUC__)
#define VELORA_NOINLINE __attribute__ ((noinline))
#define VELORA_ALWAYS_INLINE __attribute__ ((always_inline))
#elif defined(_MSC_VER)
#define VELORA_NOINLINE __declspec(noinline)
#define VELORA_ALWAYS_INLINE __forceinline
#else
#define VELORA_NOINLINE
#define VELORA_ALWAYS_INLINE
#endif

#if VELORA_X86_TARGETS
#define VELORA_PRAGMA(text) _Pragma (#text)

/* Everything between VELORA_BEGIN_TARGET ("avx2") and VELORA_END_TARGET is compiled for the
    named set; put it after the includes, so no shared inline function from a header comes
    out of the file with the wider set in it. */
#if defined(__clang__)
#define VELORA_BEGIN_TARGET(isa) VELORA_PRAGMA (clang attribute push (__attribute__ ((target (isa))), apply_to = function))
#define VELORA_END_TARGET VELORA_PRAGMA (clang attribute pop)
#else
#define VELORA_BEGIN_TARGET(isa) VELORA_PRAGMA (GCC push_options) VELORA_PRAGMA (GCC target (isa))
#define VELORA_END_TARGET VELORA_PRAGMA (GCC pop_options)
#endif

// The sets the wider kernels are built for (AVX-512 on four-lane vectors only).
#define VELORA_TARGET_AVX "avx"
#define VELORA_TARGET_AVX2 "avx2"
#define VELORA_TARGET_AVX512 "avx2,avx512f,avx512dq,avx512vl"
#endif

/** What the processor running us offers, asked once and cached. Each check also covers the
    system saving the wide registers. Always false where the build has no wider kernels. */
namespace InstructionSets
{
    bool hasAvx() noexcept;
    bool hasAvx2() noexcept;
    bool hasFma() noexcept;
    bool hasAvx512() noexcept; // F, DQ and VL, all three
}
