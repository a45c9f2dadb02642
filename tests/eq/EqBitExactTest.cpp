/*
 * Checks that each SIMD kernel of the engine gives, to the bit, what the plain per-sample loop in
 * EqReferencePath gives. Both start from the same seed. Before every block, a second generator
 * draws fresh band values, the case's switches are applied, and identical noise goes to both. The
 * test then compares every output sample and both generators' states, and after the last block it
 * compares the stored section state. One suite crosses a table of settings with the four kernels;
 * the other runs all 512 switch combinations per kernel. Kernels the host processor lacks are
 * skipped.
 */
#include "EqReferencePath.h"
#include "eq/OrvelEqAudioProcessor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>

// Deprecation warnings stay silenced across the whole file; the matching END macro follows the
// last instantiation.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
    using P = EqParameterTable::Index;

    /** Which switches are on, as a bit per switch parameter (index 14 + bit). */
    enum SwitchBits
    {
        bypassBit = 1 << 0,
        lmfBit = 1 << 1,
        mfBit = 1 << 2,
        hmfBit = 1 << 3,
        lphpBit = 1 << 4,
        lowcutBit = 1 << 5,
        lfBit = 1 << 6,
        highcutBit = 1 << 7,
        hfBit = 1 << 8,
        // Every band and filter switch but bypass; cases add or remove single bits from it, e.g.
        // allBands & ~mfBit turns off only the mid band.
        allBands = lmfBit | mfBit | hmfBit | lphpBit | lowcutBit | lfBit | highcutBit | hfBit
    };

    struct BitExactCase
    {
        const char* name;
        // A mask of SwitchBits; bit n becomes parameter P::bypass + n, 1.0 when set and 0.0 when
        // clear.
        int switches;
        int channels;
        // One block per entry, in order, so its size also sets the block count; the second and
        // third blocks get the special treatment in expectPlainLoopBits.
        std::vector<int> blockSizes;
        float sampleRate;
        // Seeds the engine's and the reference's generators directly, and the band-value and noise
        // generator through a derived value.
        juce::int64 seed;
    };

    /** Blocks of 1, 2, .. n samples: every length around the pipelines' depth, with the
        steps that fill and drain them in every phase of the slots. */
    std::vector<int> everyLengthUpTo (int n)
    {
        std::vector<int> sizes;

        // n = 40 gives 40 blocks of sizes 1 to 40; n below 1 gives no blocks at all.
        for (int length = 1; length <= n; ++length)
            sizes.push_back (length);

        return sizes;
    }

    void PrintTo (const BitExactCase& c, std::ostream* os)
    {
        *os << c.name;
    }

    // Uniform noise in [-level, level): nextFloat lies in [0, 1), so 2x - 1 lies in [-1, 1).
    // Channels are filled one after another, so how many draws a block takes depends on its
    // channel count.
    void fillNoise (juce::AudioBuffer<float>& buffer, juce::Random& random, float level)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, level * (2.0f * random.nextFloat() - 1.0f));
    }

    // Compares representations, so it is stricter than ==: +0 and -0 differ, while a NaN matches a
    // NaN with the same bit pattern.
    bool sameBits (float a, float b)
    {
        return std::memcmp (&a, &b, sizeof (float)) == 0;
    }

    // Draws every parameter below outgain uniformly in [0, 1), then keeps the output gain in [0.3,
    // 0.7) and draws both filter frequencies; every call takes the same number of draws.
    void setRandomBandValues (OrvelEqAudioProcessor& eq, juce::Random& random)
    {
        for (int i = 0; i < P::outgain; ++i)
            eq.setParameter (i, random.nextFloat());

        eq.setParameter (P::outgain, 0.3f + 0.4f * random.nextFloat());
        eq.setParameter (P::highpassFreq, random.nextFloat());
        eq.setParameter (P::lowpassFreq, random.nextFloat());
    }

    // Writes all nine switches every time, so a switch changed by hand in an earlier block is
    // restored here.
    void setSwitches (OrvelEqAudioProcessor& eq, int switches)
    {
        for (int bit = 0; bit < 9; ++bit)
            eq.setParameter (P::bypass + bit, (switches & (1 << bit)) != 0 ? 1.0f : 0.0f);
    }
}

namespace
{
    /** Runs the case's blocks through the engine and the plain loop, comparing every sample,
        the generator's state after each block and, at the end, the section state. */
    void expectPlainLoopBits (const BitExactCase& tc, EqSignalPath::Kernel kernel)
    {
        // Wraps around for the largest seeds, as juce::Random itself does.
        juce::Random values ((juce::int64) ((juce::uint64) tc.seed * 31u + 7u));

        OrvelEqAudioProcessor eq;
        EqReferencePath reference;
        eq.useKernel (kernel);

        eq.prepareToPlay (tc.sampleRate, 512);
        // Both generators start from the case's seed; the check after each block needs them to
        // advance in lockstep.
        eq.setRandomSeed (tc.seed);
        reference.random.setSeed (tc.seed);

        for (size_t blockIndex = 0; blockIndex < tc.blockSizes.size(); ++blockIndex)
        {
            // New band values before every block: the state carries over into new coefficients.
            setRandomBandValues (eq, values);
            setSwitches (eq, tc.switches);

            // Switch one band off and on again halfway, so sections resume from frozen state.
            if (blockIndex == 1 && (tc.switches & lfBit) != 0)
                eq.setParameter (P::lfIn, 0.0f);

            const int numSamples = tc.blockSizes[blockIndex];
            juce::AudioBuffer<float> input (tc.channels, numSamples);
            // The third block (index 2) runs at full scale and the others at half, so a change of
            // level between blocks is covered too.
            fillNoise (input, values, blockIndex == 2 ? 1.0f : 0.5f);

            // Both copies start from the same input samples, so any difference comes from
            // processing alone.
            juce::AudioBuffer<float> actual (input), expected (input);
            juce::MidiBuffer midi;

            eq.processBlock (actual, midi);
            // The reference runs after the engine, with the design the engine reports at that
            // point, so both use the coefficients of the same update.
            reference.process (expected, eq.getCurrentDesign());

            // The ASSERT ends the case at the first differing sample and reports block, channel,
            // sample and both values.
            for (int ch = 0; ch < tc.channels; ++ch)
                for (int i = 0; i < numSamples; ++i)
                    ASSERT_TRUE (sameBits (actual.getSample (ch, i), expected.getSample (ch, i)))
                        << tc.name << ": block " << blockIndex << " channel " << ch << " sample " << i << ": "
                        << actual.getSample (ch, i) << " vs " << expected.getSample (ch, i);

            // If the engine drew a different number of random values, later blocks would diverge
            // even though this one matched.
            ASSERT_EQ (eq.getRandomState(), reference.random.getSeed()) << tc.name << ": block " << blockIndex;
        }

        // The frozen and running section state matches too, to the bit.
        for (int ch = 0; ch < std::min (2, tc.channels); ++ch)
            for (int s = 0; s < EqDesign::numSections; ++s)
            {
                // Only the first two channels have their state compared, so the four-channel case
                // checks channels 0 and 1 here; the index order is x1, x2, y1, y2.
                const auto state = eq.getSignalPath().getSectionState (ch, s);
                const auto& r = reference.sections[ch][s];
                EXPECT_EQ (state[0], r.x1) << tc.name;
                EXPECT_EQ (state[1], r.x2) << tc.name;
                EXPECT_EQ (state[2], r.y1) << tc.name;
                EXPECT_EQ (state[3], r.y2) << tc.name;
            }
    }

    using Kernel = EqSignalPath::Kernel;

    // Names kernels for skip messages and test names; a value outside the four cases gives "?".
    const char* nameOf (Kernel k)
    {
        switch (k)
        {
            case Kernel::sse2: return "sse2";
            case Kernel::avx: return "avx";
            case Kernel::avx2: return "avx2";
            case Kernel::avx512: return "avx512";
        }

        return "?";
    }

    bool available (Kernel k)
    {
        // Relies on Kernel being ordered from narrowest to widest: a kernel is available when it
        // is no wider than the one widestKernel reports.
        return k <= EqSignalPath::widestKernel();
    }

    using KernelCase = std::tuple<BitExactCase, Kernel>;
}

class EqBitExact : public ::testing::TestWithParam<KernelCase>
{};

TEST_P (EqBitExact, PipelinedPassMatchesThePlainLoop)
{
    const auto& [tc, kernel] = GetParam();

    // Skips rather than fails, so the suite passes on processors without the wider instruction
    // sets.
    if (! available (kernel))
        GTEST_SKIP() << "this processor has no " << nameOf (kernel);

    expectPlainLoopBits (tc, kernel);
}

// Every combination of the nine switches, so each count of active sections and each way the
// sections split into groups runs, on both layouts and on blocks long enough to fill, run
// and drain the pipelines and cross a chunk boundary.
class EqBitExactSwitches : public ::testing::TestWithParam<Kernel>
{};

TEST_P (EqBitExactSwitches, EveryCombinationMatchesThePlainLoop)
{
    if (! available (GetParam()))
        GTEST_SKIP() << "this processor has no " << nameOf (GetParam());

    // 512 is 2^9, one run per value of the nine-bit mask, each with one and two channels: 1024
    // runs of three blocks.
    for (int switches = 0; switches < 512; ++switches)
    {
        for (int channels : { 1, 2 })
        {
            // The case keeps name.c_str(), which stays valid only while name lives, that is,
            // through the call below.
            const auto name = "switches " + std::to_string (switches) + ", " + std::to_string (channels) + " channel(s)";
            // Blocks of 3, 263 and 1 samples at 48 kHz; the seed switches + 100 gives every
            // combination its own noise.
            expectPlainLoopBits ({ name.c_str(), switches, channels, { 3, 263, 1 }, 48000.0f, switches + 100 }, GetParam());

            // An ASSERT inside expectPlainLoopBits leaves only that function, so the fatal failure
            // is checked here to stop at the first failing combination.
            if (HasFatalFailure())
                return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Kernels, EqBitExactSwitches, ::testing::Values (Kernel::sse2, Kernel::avx, Kernel::avx2, Kernel::avx512),
                          [] (const ::testing::TestParamInfo<Kernel>& p)
                          { return std::string (nameOf (p.param)); });

// Every seed is distinct, so no two cases see the same noise; the last one is large and negative,
// so the seed derivation in expectPlainLoopBits has to wrap.
const BitExactCase bitExactCases[] = {
    BitExactCase { "allBandsStereo", allBands, 2, { 512, 512, 512 }, 48000.0f, 1 },
    BitExactCase { "allBandsMono", allBands, 1, { 512, 7, 512 }, 48000.0f, 2 },
    BitExactCase { "fourChannels", allBands, 4, { 7, 512, 1 }, 44100.0f, 3 },
    BitExactCase { "singleSamples", allBands, 2, { 1, 1, 1, 1, 1 }, 96000.0f, 4 },
    BitExactCase { "shortBlocks", allBands, 2, { 7, 3, 7, 2, 7 }, 44100.0f, 5 },
    BitExactCase { "longBlocks", allBands, 2, { 4096, 4096, 777 }, 192000.0f, 6 },
    BitExactCase { "longMono", allBands, 1, { 4096, 300, 4096 }, 88200.0f, 7 },
    BitExactCase { "bypassed", allBands | bypassBit, 2, { 512, 7, 1 }, 48000.0f, 8 },
    BitExactCase { "bypassedMono", bypassBit, 1, { 512, 7 }, 48000.0f, 9 },
    BitExactCase { "nothingOn", 0, 2, { 512, 1, 7 }, 48000.0f, 10 },
    BitExactCase { "filtersMasterOff", allBands & ~lphpBit, 2, { 512, 7 }, 48000.0f, 11 },
    BitExactCase { "lowCutOnly", lphpBit | lowcutBit, 2, { 512, 7 }, 32000.0f, 12 },
    BitExactCase { "highCutOnly", lphpBit | highcutBit, 2, { 512, 7 }, 22050.0f, 13 },
    BitExactCase { "shelvesOnly", lfBit | hfBit, 2, { 512, 7, 1 }, 48000.0f, 14 },
    BitExactCase { "midsOnly", lmfBit | mfBit | hmfBit, 2, { 512, 7 }, 48000.0f, 15 },
    BitExactCase { "oneMid", mfBit, 1, { 1, 512, 7 }, 8000.0f, 16 },
    BitExactCase { "lfAndHmf", lfBit | hmfBit, 2, { 513, 255, 257 }, 48000.0f, 17 },
    BitExactCase { "oneSampleChunks", allBands, 2, { 259, 3, 515, 2 }, 48000.0f, 21 },
    BitExactCase { "oneSampleChunksMono", allBands & ~lfBit, 1, { 3, 259, 258 }, 44100.0f, 22 },
    BitExactCase { "eightOfNine", allBands & ~mfBit, 2, { 1000, 24 }, 48000.0f, 18 },
    BitExactCase { "defaultsNoFilters", allBands & ~lphpBit & ~hfBit, 2, { 8192, 5 }, 44100.0f, 19 },
    BitExactCase { "everyShortLength", allBands, 2, everyLengthUpTo (40), 48000.0f, 23 },
    BitExactCase { "everyShortLengthEightOfNine", allBands & ~mfBit, 2, everyLengthUpTo (40), 96000.0f, 24 },
    BitExactCase { "everyShortLengthOneShelf", lfBit | lmfBit, 2, everyLengthUpTo (20), 44100.0f, 25 },
    BitExactCase { "largeSeed", allBands, 2, { 512, 512 }, 48000.0f, -0x7123456789abcdefLL },
};

// Crosses all 25 cases with the four kernels: 100 tests named case_kernel, such as
// allBandsStereo_avx2.
INSTANTIATE_TEST_SUITE_P (Settings, EqBitExact,
                          ::testing::Combine (::testing::ValuesIn (bitExactCases), ::testing::Values (Kernel::sse2, Kernel::avx, Kernel::avx2, Kernel::avx512)),
                          [] (const ::testing::TestParamInfo<KernelCase>& p)
                          {
                              return std::string (std::get<0> (p.param).name) + "_" + nameOf (std::get<1> (p.param));
                          });

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
