/*
 * Checks BlockLevels::scaleAndMeasure bit for bit against JUCE's own buffer steps. Each row of
 * levelCases becomes one test instance. For every length the test fills a buffer with random
 * samples and negative zeros, copies it, runs applyGain, getMagnitude and the odd-sample offset on
 * the buffer, and runs the pass on the copy. Every sample, the finite flag and the magnitude must
 * then agree.
 */
#include "processor/BlockLevels.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
    struct LevelCase
    {
        // Becomes the instance's test name through the naming lambda, so it must be a unique
        // identifier.
        const char* name;
        float gain;
        // Whether 1e-10 is added to the odd-indexed samples (1, 3, 5, ...) after scaling.
        bool offset;
        float special; // written at a few places; 0 for none
    };

    // Zero and negative-zero gains must clear the block, and 3e-38 times 1e-3 is far below the
    // offset, so that case shows the offset landing on tiny values.
    const LevelCase levelCases[] = {
        { "unity", 1.0f, true, 0.0f },
        { "gain", 1.7f, true, 0.0f },
        { "gainWithoutOffset", 0.31f, false, 0.0f },
        { "inverted", -0.5f, false, 0.0f },
        { "zeroGainClears", 0.0f, true, 0.0f },
        { "negativeZeroGainClears", -0.0f, false, 0.0f },
        { "tinyValuesGetTheOffset", 1.0e-3f, true, 3.0e-38f },
        { "infinity", 2.0f, true, std::numeric_limits<float>::infinity() },
        { "notANumber", 0.8f, false, std::numeric_limits<float>::quiet_NaN() },
    };

    // Compares the stored bits rather than using ==, so 0.0 and -0.0 count as different and a NaN
    // can match a NaN.
    bool sameBits (float a, float b)
    {
        return std::memcmp (&a, &b, sizeof (float)) == 0;
    }

    class BlockLevelsPass : public ::testing::TestWithParam<LevelCase>
    {
    };
}

// Against the steps the pass replaces: the buffer's applyGain, its getMagnitude and the
// offset of odd samples in double, on every length up to a few vectors (odd ones and the
// one-sample block included) and at every alignment of the special value.
TEST_P (BlockLevelsPass, GivesTheBitsOfTheSeparateSteps)
{
    const auto& tc = GetParam();
    // A fixed seed makes a failing length and sample reproducible.
    std::mt19937 random (7);
    std::uniform_real_distribution<float> level (-1.5f, 1.5f);

    for (int length = 1; length <= 37; ++length)
    {
        // A non-zero special value is placed at each of the first min(length, 9) positions;
        // without one, a single pass per length is enough.
        for (int place = 0; place < (tc.special != 0.0f ? std::min (length, 9) : 1); ++place)
        {
            juce::AudioBuffer<float> expected (1, length);

            // Every fifth sample from index 3 is -0.0, so the sign of zero is checked through the
            // gain and the offset.
            for (int i = 0; i < length; ++i)
                expected.setSample (0, i, (i % 5 == 3) ? -0.0f : level (random));

            if (tc.special != 0.0f)
                expected.setSample (0, place, tc.special);

            std::vector<float> actual (expected.getReadPointer (0), expected.getReadPointer (0) + length);

            expected.applyGain (tc.gain);
            const float magnitude = expected.getMagnitude (0, 0, length);

            // The offset is added in double and rounded back to float; the pass must round the
            // same way.
            if (tc.offset)
                for (int i = 1; i < length; i += 2)
                    expected.setSample (0, i, (float) ((double) expected.getSample (0, i) + 1e-10));

            const auto peak = BlockLevels::scaleAndMeasure (actual.data(), length, tc.gain, tc.offset);

            for (int i = 0; i < length; ++i)
            {
                ASSERT_TRUE (sameBits (actual[(size_t) i], expected.getSample (0, i)))
                    << "length " << length << ", sample " << i << ": " << actual[(size_t) i] << " vs " << expected.getSample (0, i);
            }

            // Non-finite when the special value times the gain overflows or is NaN, e.g. infinity
            // times 2; 3e-38 times 1e-3 stays finite.
            const bool finite = tc.special == 0.0f || std::isfinite (tc.special * tc.gain);
            ASSERT_EQ (peak.finite, finite) << "length " << length;

            if (finite)
            {
                // Compared only for finite blocks, since the reference magnitude of a block
                // holding NaN would never equal anything.
                ASSERT_EQ (peak.magnitude, magnitude) << "length " << length;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, BlockLevelsPass, ::testing::ValuesIn (levelCases),
                          [] (const ::testing::TestParamInfo<LevelCase>& p)
                          { return std::string (p.param.name); });
