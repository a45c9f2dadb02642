// The powf replica against the C library's powf, bit for bit: a dense sample of every base
// the gain computer can produce, for the exponents it uses and some it cannot reach, through
// the kernel this process selected; each kernel against the scalar steps of its variant; the
// start-up check that chooses between them; and the compressor with and without it. The full
// sweep is PowerReplicaSweep.

#include "compressor/CompressorProcessing.h"
#include "FloatBits.h"
#include "compressor/PowerReplica.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using compressor::PowerReplica;
using Kernel = PowerReplica::Kernel;

namespace
{

    /** Every stride-th non-negative float (primes, so every table entry and exponent is
        hit), plus the bases the main path leaves to the library: 0, subnormals, the
        normal edges, 1, infinity, NaNs and negative values. */
    std::vector<float> denseBases (std::uint32_t stride)
    {
        std::vector<float> bases;

        for (std::uint64_t bits = 0; bits <= 0x7fffffffu; bits += stride)
            bases.push_back (floatFromBits ((std::uint32_t) bits));

        for (const std::uint32_t bits : { 0x00000000u, 0x00000001u, 0x007fffffu, 0x00800000u, 0x00800001u,
                                          0x3f7fffffu, 0x3f800000u, 0x3f800001u, 0x7f7fffffu, 0x7f800000u,
                                          0x7fc00000u, 0x7f800001u, 0x80000000u, 0xbf800000u, 0xff800000u })
            bases.push_back (floatFromBits (bits));

        return bases;
    }

    const std::vector<float>& sampleBases()
    {
        static const auto bases = denseBases (1021);
        return bases;
    }

    const char* kernelName (Kernel k)
    {
        switch (k)
        {
            case Kernel::library: return "library";
            case Kernel::separate: return "separate";
            case Kernel::fused: return "fused";
        }

        return "?";
    }

    /** Runs kernel over the bases in runs of different lengths (the tail of 1 to 3 lanes
        included) and returns the index of the first result that differs from expected, or -1. */
    template <typename Expected>
    long firstMismatch (Kernel kernel, const std::vector<float>& bases, float exponent, Expected&& expected)
    {
        std::vector<float> results (bases);
        size_t start = 0;

        for (int run = 1; start < results.size(); run = run % 23 + 1)
        {
            const auto num = std::min ((size_t) run, results.size() - start);
            PowerReplica::apply (kernel, results.data() + start, (int) num, exponent);
            start += num;
        }

        for (size_t i = 0; i < bases.size(); ++i)
            if (bitsOf (results[i]) != bitsOf (expected (bases[i], exponent)))
                return (long) i;

        return -1;
    }

    /** -S for the ratios of the host range (0 to 0.9), the bent slopes only the index
        interface reaches (above 1, negative, scaled by a low threshold), and the exponents
        the library answers alone. */
    const float exponents[] = { -0.9f, -0.36f, -0.45f, -0.0899999961f, -1.0e-7f, -0.89999992f,
                                -17.0f, -1.0f, 0.3f, 0.0045f, -0.0f, 0.0f,
                                std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN() };
}

class PowerReplicaExponent : public ::testing::TestWithParam<float>
{};

TEST_P (PowerReplicaExponent, SelectedKernelGivesTheLibraryResults)
{
    const float exponent = GetParam();
    const auto kernel = PowerReplica::forThisProcess();
    const auto& bases = sampleBases();
    const long i = firstMismatch (kernel, bases, exponent, PowerReplica::library);

    EXPECT_EQ (i, -1) << kernelName (kernel) << " kernel: powf (" << (i >= 0 ? bases[(size_t) i] : 0.0f)
                      << ", " << exponent << ")";
}

TEST_P (PowerReplicaExponent, EveryKernelFollowsTheStepsOfItsVariant)
{
    const float exponent = GetParam();

    for (const auto kernel : { Kernel::separate, Kernel::fused })
    {
        if (! PowerReplica::isAvailable (kernel))
            continue;

        const bool fused = kernel == Kernel::fused;
        const auto& bases = sampleBases();
        const long i = firstMismatch (kernel, bases, exponent, [fused] (float x, float y)
                                      { return PowerReplica::replicate (x, y, fused); });

        EXPECT_EQ (i, -1) << kernelName (kernel) << " kernel at base " << (i >= 0 ? bases[(size_t) i] : 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P (GainComputerExponents, PowerReplicaExponent, ::testing::ValuesIn (exponents));

TEST (PowerReplicaSelection, TheCheckInputsTellTheVariantsApart)
{
    // Without this the start-up check could accept the wrong variant.
    int count = 0;
    const auto* checks = PowerReplica::checkInputs (count);
    int differing = 0;

    for (int i = 0; i < count; ++i)
    {
        const float x = floatFromBits (checks[i].base), y = floatFromBits (checks[i].exponent);
        differing += bitsOf (PowerReplica::replicate (x, y, true)) != bitsOf (PowerReplica::replicate (x, y, false)) ? 1 : 0;
    }

    EXPECT_GE (differing, 3);
}

TEST (PowerReplicaSelection, PicksTheKernelThatAgreesWithTheReferenceOrFallsBackToTheLibrary)
{
    const auto separateSteps = [] (float x, float y)
    { return PowerReplica::replicate (x, y, false); };
    const auto fusedSteps = [] (float x, float y)
    { return PowerReplica::replicate (x, y, true); };

    // A library whose results are one unit off on every input: no replica may claim it.
    const auto unknownLibrary = [] (float x, float y)
    {
        return floatFromBits (bitsOf (PowerReplica::library (x, y)) ^ 1u);
    };

    EXPECT_EQ (PowerReplica::select (unknownLibrary), Kernel::library);

    if (PowerReplica::isAvailable (Kernel::separate))
    {
        EXPECT_EQ (PowerReplica::select (separateSteps), Kernel::separate);
    }

    if (PowerReplica::isAvailable (Kernel::fused))
    {
        EXPECT_EQ (PowerReplica::select (fusedSteps), Kernel::fused);
    }
    else
    {
        EXPECT_EQ (PowerReplica::select (fusedSteps), Kernel::library);
    }

    EXPECT_EQ (PowerReplica::select (PowerReplica::library), PowerReplica::forThisProcess());
}

TEST (PowerReplicaSelection, ChoosesTheKernelTheEnvironmentExpects)
{
    // Set by the test run that makes the C library pick its other variant.
    const char* expected = std::getenv ("VELORA_EXPECTED_POWER_KERNEL");

    if (expected == nullptr)
        GTEST_SKIP() << "no expectation set for this run";

    EXPECT_EQ (std::string (kernelName (PowerReplica::forThisProcess())), std::string (expected));
}

TEST (PowerReplicaSelection, TheLibraryKernelIsThePlainLoop)
{
    std::vector<float> values { 0.0f, 1.0e-40f, 0.5f, 2.0f, 1.0e30f, std::numeric_limits<float>::infinity() };
    auto expected = values;

    for (auto& v : expected)
        v = PowerReplica::library (v, -0.9f);

    PowerReplica::apply (Kernel::library, values.data(), (int) values.size(), -0.9f);

    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ (bitsOf (values[i]), bitsOf (expected[i]));
}

//==============================================================================
// The compressor with the selected kernel against the same compressor with the library's
// powf, sample for sample: hard and soft knee, mono and stereo, block lengths that leave
// tails of every size, on a signal that crosses the threshold, decays into digital silence
// (soft-knee bases of 0 and subnormal) and bursts to very large values.

namespace
{
    struct KneeCase
    {
        bool softKnee;
        int numChannels;
        float ratio; // normalised, 0..1: slope 0.9 * ratio
    };

    std::vector<float> testSignal (int length, int channel)
    {
        std::vector<float> x ((size_t) length);
        std::uint32_t noise = 12345u + (std::uint32_t) channel;

        for (int i = 0; i < length; ++i)
        {
            noise = noise * 1664525u + 1013904223u;
            const float white = (float) (noise >> 8) / 8388608.0f - 1.0f;
            const int part = i / 3000;
            const float level = part == 0 ? 0.8f : part == 1 ? 0.8f * std::exp (-(float) (i - 3000) / 150.0f)
                : part == 2                                  ? 0.0f
                                                             : (i % 700 < 40 ? 1.0e30f : 0.05f);
            x[(size_t) i] = level * white;
        }

        return x;
    }
}

class PowerReplicaCompressor : public ::testing::TestWithParam<KneeCase>
{};

TEST_P (PowerReplicaCompressor, GivesTheOutputOfTheLibraryPath)
{
    const auto c = GetParam();
    constexpr int length = 12000;

    if (PowerReplica::forThisProcess() == Kernel::library)
        GTEST_SKIP() << "no replica runs here: both sides would be the library";

    compressor::CompressorSettings settings;
    settings.threshold = 0.3f;
    settings.ratio = c.ratio;
    settings.attack = 0.1f;
    auto values = compressor::computeWorkingValues (settings);
    values.softKnee = c.softKnee;

    compressor::CompressorProcessing replica, library;
    library.setPowerKernel (Kernel::library);
    ASSERT_NE (replica.getPowerKernel(), Kernel::library);

    std::vector<std::vector<float>> a, b;

    for (int ch = 0; ch < c.numChannels; ++ch)
    {
        a.push_back (testSignal (length, ch));
        b.push_back (a.back());
    }

    float gainA = 1.0f, gainB = 1.0f;
    int start = 0;

    for (int block = 1; start < length; block = block % 37 + 3)
    {
        const int num = std::min (block * 11, length - start);
        float* pa[2] = { a[0].data() + start, c.numChannels > 1 ? a[1].data() + start : nullptr };
        float* pb[2] = { b[0].data() + start, c.numChannels > 1 ? b[1].data() + start : nullptr };
        gainA = replica.process (pa, c.numChannels, num, values, gainA);
        gainB = library.process (pb, c.numChannels, num, values, gainB);
        ASSERT_EQ (bitsOf (gainA), bitsOf (gainB)) << "block at " << start;
        start += num;
    }

    for (int ch = 0; ch < c.numChannels; ++ch)
        for (int i = 0; i < length; ++i)
            ASSERT_EQ (bitsOf (a[(size_t) ch][(size_t) i]), bitsOf (b[(size_t) ch][(size_t) i]))
                << "channel " << ch << ", sample " << i;
}

INSTANTIATE_TEST_SUITE_P (Knees, PowerReplicaCompressor, ::testing::Values (KneeCase { false, 1, 0.4f }, KneeCase { false, 2, 1.0f }, KneeCase { true, 1, 0.4f }, KneeCase { true, 2, 1.0f }, KneeCase { true, 2, 0.0f }, KneeCase { false, 2, 0.05f }));
