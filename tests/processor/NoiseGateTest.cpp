/*
 * Checks the noise gate's static functions in two ways: against expected numbers, and against a
 * literal sample-by-sample model of the gate. Tests turn normalised control values into settings
 * with convertSettings, get the per-sample step from timeStep, then drive process with constant
 * levels or a made-up signal. The gate's state is a single gain float owned by the caller. Each
 * call reads it and writes it back, so a run split into blocks matches one long run only when the
 * same float is passed every time. GateAgainstPlainLoop relies on this and compares every output
 * bit, a NaN included, with plainGate.
 */
#include "processor/NoiseGate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
    // Linear gain to decibels; for example, 0.001 gives -60 dB.
    double toDb (double gain) { return 20.0 * std::log10 (gain); }

    /** Runs a constant level through the gate for seconds at rate (2x when oversampled). */
    float runConstant (float level, double seconds, double hostRate, bool oversampled, const NoiseGate::Settings& s, float& gain)
    {
        // Oversampling doubles the sample count for the same duration, and timeStep halves each
        // step to match; for example, 0.02 s at 44100 Hz oversampled is 1764 samples.
        const double rate = oversampled ? 2.0 * hostRate : hostRate;
        std::vector<float> left ((size_t) std::lround (seconds * rate), level);
        // A null right channel runs the gate unlinked, on the left samples alone.
        NoiseGate::process (left.data(), nullptr, (int) left.size(), s, NoiseGate::timeStep (hostRate, oversampled), gain);
        // The last sample is the level times the final gain, which is how the range test reads the
        // closed depth.
        return left.empty() ? 0.0f : left.back();
    }
}

// One normalised value drives all four controls; the other fields hold the threshold in dB, the
// opening and closing times in ms and the floor in dB that convertSettings must produce.
struct SettingsCase
{
    float value;
    double thresholdDb, openingMs, closingMs, floorDb;
};

class GateSettings : public ::testing::TestWithParam<SettingsCase>
{};

TEST_P (GateSettings, ConvertFromTheParameterValues)
{
    const auto c = GetParam();
    const auto s = NoiseGate::convertSettings (c.value, c.value, c.value, c.value);

    EXPECT_NEAR (toDb (s.threshold), c.thresholdDb, 1e-4);
    // The rates are per second, so 1000 / rate is a time in ms; a rate of 1000 per second reads as
    // the 1 ms at value 0.
    EXPECT_NEAR (1000.0 / s.openingRate, c.openingMs, 1e-4);
    // The looser tolerance covers closing times up to 1000 ms, where float rounding of the rate
    // shows more.
    EXPECT_NEAR (1000.0 / s.closingRate, c.closingMs, 1e-3);
    EXPECT_NEAR (toDb (s.floor), c.floorDb, 1e-4);
}

// Each mapping runs between its two end rows, with 0.5 at the midpoint of each range: threshold
// -100..0 dB, opening 1..50 ms, closing 1..1000 ms, floor -3..-50 dB.
INSTANTIATE_TEST_SUITE_P (Ends, GateSettings, ::testing::Values (SettingsCase { 0.0f, -100.0, 1.0, 1.0, -3.0 }, SettingsCase { 0.5f, -50.0, 25.5, 500.5, -26.5 }, SettingsCase { 1.0f, 0.0, 50.0, 1000.0, -50.0 }));

TEST (NoiseGate, StartsClosedOpensTowardsOneAndClosesToTheFloorNotBelow)
{
    const auto s = NoiseGate::convertSettings (0.5f, 0.5f, 0.1f, 0.5f);
    // The gain starts at 0, under the -26.5 dB floor, to show that the closing branch never lifts
    // it.
    float gain = 0.0f;

    // Below the threshold from the start: the initial 0 is under the floor and stays.
    EXPECT_EQ (runConstant (0.001f, 0.5, 48000.0, false, s, gain), 0.0f);
    // Level 0.001 is -60 dB, under the -50 dB threshold, and a gain of 0 is not above the floor,
    // so neither update runs.
    EXPECT_EQ (gain, 0.0f);

    // Above it: the gain moves towards 1 by the fraction a of the rest, every sample.
    const float a = s.openingRate * NoiseGate::timeStep (48000.0, false);
    // 480 samples is 10 ms at 48 kHz; each step leaves (1 - a) of the distance to 1, so from 0 the
    // gain after n steps is 1 - (1 - a)^n.
    const int n = 480;
    runConstant (0.1f, n / 48000.0, 48000.0, false, s, gain);
    EXPECT_NEAR (gain, 1.0 - std::pow (1.0 - (double) a, n), 1e-4);

    runConstant (0.1f, 1.0, 48000.0, false, s, gain);
    // The update gain * b + a cannot pass 1, so a further second only brings the gain close to 1
    // from below.
    EXPECT_GT (gain, 0.999f);
    EXPECT_LE (gain, 1.0f);

    // Below again: down towards the floor, settling on it from above.
    runConstant (0.0f, 3.0, 48000.0, false, s, gain);
    // Closing moves the gain by (gain - floor) * closingRate * dt per sample, a decay onto the
    // floor; 3 s is about thirty closing times at roughly 101 ms, so the gain ends within 0.1 %
    // above the floor.
    EXPECT_NEAR (gain, s.floor, s.floor * 1e-3);
    EXPECT_GE (gain, s.floor);
}

TEST (NoiseGate, RangeSetsTheDepthOfTheClosedGate)
{
    for (auto [range, depthDb] : { std::pair { 0.0f, -3.0 }, std::pair { 1.0f, -50.0 } })
    {
        // Threshold -50 dB with the fastest opening and closing, so 0.2 s at -60 dB settles fully
        // on the floor, starting from an open gain of 1.
        const auto s = NoiseGate::convertSettings (0.5f, 0.0f, 0.0f, range);
        float gain = 1.0f;
        const float out = runConstant (0.001f, 0.2, 48000.0, false, s, gain);
        EXPECT_NEAR (toDb (out / 0.001f), depthDb, 0.01) << range;
    }
}

TEST (NoiseGate, DetectorAtExactlyTheThresholdHoldsTheGain)
{
    const auto s = NoiseGate::convertSettings (0.5f, 0.5f, 0.5f, 0.5f);
    float gain = 0.4f;
    // The detector sits exactly on the threshold, so neither the d > threshold nor the d <
    // threshold branch runs, and the gain stays at 0.4 bit for bit.
    runConstant (s.threshold, 0.1, 48000.0, false, s, gain);
    EXPECT_EQ (gain, 0.4f);
}

TEST (NoiseGate, LinkedPairOpensOnEitherChannelWithOneGain)
{
    // Attack 0.2 gives an opening time of 1 + 0.2 * 49 = 10.8 ms; range 1 sets the -50 dB floor.
    const auto s = NoiseGate::convertSettings (0.5f, 0.2f, 0.5f, 1.0f);
    std::vector<float> left (4800, 0.5f), right (4800, 0.0f);
    // The right channel is silent except for its last sample, so only the loud left side keeps the
    // gate open, yet the right side must be scaled too.
    right[4799] = 0.25f;
    float gain = 0.0f;

    NoiseGate::process (left.data(), right.data(), 4800, s, NoiseGate::timeStep (48000.0, false), gain);

    EXPECT_GT (gain, 0.99f);
    // The last samples of both channels carry exactly the final gain, one shared value for the
    // pair.
    EXPECT_EQ (left[4799], 0.5f * gain);
    EXPECT_EQ (right[4799], 0.25f * gain);
}

TEST (NoiseGate, TimesDoNotChangeWithOversampling)
{
    const auto s = NoiseGate::convertSettings (0.5f, 0.5f, 0.3f, 0.5f);

    for (double seconds : { 0.005, 0.02, 0.1 })
    {
        float at1x = 0.0f, at2x = 0.0f;
        runConstant (0.1f, seconds, 44100.0, false, s, at1x);
        runConstant (0.1f, seconds, 44100.0, true, s, at2x);
        // Twice as many half steps follow almost the same exponential curve but not exactly, hence
        // the 1 % relative tolerance.
        EXPECT_NEAR (at2x, at1x, 0.01f * at1x) << "opening for " << seconds << " s";

        // at1x and at2x carry on from the opening runs, so each closing run starts from the gain
        // that its own rate reached.
        runConstant (0.0f, seconds, 44100.0, false, s, at1x);
        runConstant (0.0f, seconds, 44100.0, true, s, at2x);
        EXPECT_NEAR (at2x, at1x, 0.01f * at1x) << "closing for " << seconds << " s";
    }
}

TEST (NoiseGate, TimeStepNeverDividesByZero)
{
    // A rate of 0 falls back to a 44100 Hz step instead of an infinite one; oversampling halves
    // the step, here at 96 kHz.
    EXPECT_EQ (NoiseGate::timeStep (0.0, false), (float) (1.0 / 44100.0));
    EXPECT_EQ (NoiseGate::timeStep (96000.0, true), (float) (0.5 / 96000.0));
}

//==============================================================================
// The block loop skips the serial steps where the gain cannot move; it must give the bits of
// the literal per-sample loop everywhere: opening, closing, settled open and closed, a
// detector on the threshold, signals that cross it every few samples, and a NaN.
namespace
{
    /** The gate written out sample by sample. */
    void plainGate (float* left, float* right, int numSamples, const NoiseGate::Settings& s, float dt, float& gain)
    {
        // a is the fraction of the distance to 1 closed per sample while opening; with b = 1 - a,
        // gain * b + a equals gain + (1 - gain) * a.
        const float a = s.openingRate * dt;
        const float b = 1.0f - a;

        for (int i = 0; i < numSamples; ++i)
        {
            // A linked pair detects on the louder of the two magnitudes.
            const float d = right != nullptr ? std::max (std::abs (left[i]), std::abs (right[i])) : std::abs (left[i]);

            // Both comparisons are strict: a detector exactly on the threshold, or a NaN, leaves
            // the gain as it is, and the NaN sample itself comes out as NaN after scaling.
            if (d > s.threshold && gain < 1.0f)
                gain = gain * b + a;

            if (d < s.threshold && gain > s.floor)
                gain = gain - (gain - s.floor) * s.closingRate * dt;

            // The gain is applied after the update, so the sample that moves the gain is scaled by
            // the new value.
            left[i] *= gain;

            if (right != nullptr)
                right[i] *= gain;
        }
    }

    /** Per channel: loud noise, a fade through the threshold, silence long enough to settle
        on the floor, samples exactly at the threshold, noise around it, loud again, and a
        NaN near the end on channel 0. */
    std::vector<float> gateSignal (int channel, int length, float threshold)
    {
        std::vector<float> x ((size_t) length);
        // Each channel gets its own seed so the two differ; each step is a 32-bit linear
        // congruential update that wraps modulo 2^32.
        uint32_t noise = 12345u + 977u * (uint32_t) channel;

        for (int i = 0; i < length; ++i)
        {
            noise = noise * 1664525u + 1013904223u;
            // The top 24 bits divided by 2^23 span 0 to just under 2, so r lies in [-1, 1).
            const float r = (float) (noise >> 8) / 8388608.0f - 1.0f;
            // Splits the signal into eight equal parts by position, and each case below fills one
            // part.
            const int part = (i * 8) / length;
            float v;

            switch (part)
            {
                case 0: v = 0.5f * r; break;
                // Fades the noise by a factor of 1e-4, which is -80 dB, across part 1, taking it
                // down through the threshold.
                case 1: v = r * std::pow (1.0e-4f, (float) (i - length / 8) / (float) (length / 8)); break;
                case 2: v = 0.0f; break;
                // Alternating signs at exactly the threshold magnitude, so the detector equals the
                // threshold and the gain must freeze.
                case 3: v = (i % 2 == 0 ? 1.0f : -1.0f) * threshold; break;
                case 4: v = 2.0f * threshold * r; break;
                case 5: v = 0.3f * r; break;
                // Bursts of 50 samples on and 50 off, so the gate keeps switching between opening
                // and closing.
                case 6: v = (i / 50) % 2 == 0 ? 0.0f : 0.3f * r; break;
                default: v = 0.5f * threshold * r; break;
            }

            x[(size_t) i] = v;
        }

        // A NaN placed 100 samples before the end, on channel 0 only.
        if (channel == 0)
            x[(size_t) (length - 100)] = std::numeric_limits<float>::quiet_NaN();

        return x;
    }

    bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
    {
        // memcmp compares bits, so a NaN matches the same NaN and -0 differs from +0, unlike a
        // float ==.
        return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
    }

    struct PlainLoopCase
    {
        const char* name;
        float threshold, attack, release, range;
        double hostRate;
        bool oversampled, linked;
    };

    // gtest calls this to print a case in failure messages, showing only its name.
    void PrintTo (const PlainLoopCase& c, std::ostream* os) { *os << c.name; }
}

class GateAgainstPlainLoop : public ::testing::TestWithParam<PlainLoopCase>
{};

TEST_P (GateAgainstPlainLoop, EveryBlockSizeGivesThePlainLoopsBits)
{
    const auto& c = GetParam();
    const auto s = NoiseGate::convertSettings (c.threshold, c.attack, c.release, c.range);
    const float dt = NoiseGate::timeStep (c.hostRate, c.oversampled);
    // Six tenths of a second of host-rate samples, for example 28800 at 48 kHz; the same count is
    // used when oversampled.
    const int length = 6 * (int) (c.hostRate / 10.0);

    // Block size 1 gives per-sample calls, 7 gives blocks that straddle the part boundaries, and
    // 4096 spans several parts at the lower rates.
    for (int blockSize : { 1, 7, 512, 4096 })
    {
        auto left = gateSignal (0, length, s.threshold), right = gateSignal (1, length, s.threshold);
        auto expectedLeft = left, expectedRight = right;
        float gain = 0.0f, expectedGain = 0.0f;

        // The expected output is the plain loop run once over the whole signal.
        plainGate (expectedLeft.data(), c.linked ? expectedRight.data() : nullptr, length, s, dt, expectedGain);

        for (int start = 0; start < length; start += blockSize)
        {
            const int num = std::min (blockSize, length - start);
            // The same gain float carries the state across blocks, as it would between audio
            // callbacks.
            NoiseGate::process (left.data() + start, c.linked ? right.data() + start : nullptr, num, s, dt, gain);
        }

        EXPECT_TRUE (sameBits (left, expectedLeft)) << "block size " << blockSize;
        EXPECT_TRUE (sameBits (right, expectedRight)) << "block size " << blockSize;
        // The final gain is compared as bits too, so the state left behind also matches the plain
        // loop.
        EXPECT_EQ (std::memcmp (&gain, &expectedGain, sizeof (float)), 0) << "block size " << blockSize;
    }
}

// The cases cover linked and single channels, oversampling, rates from 8 kHz to 192 kHz, and
// controls at their ends; each test is named after its case.
INSTANTIATE_TEST_SUITE_P (Settings, GateAgainstPlainLoop, ::testing::Values (PlainLoopCase { "midLinked", 0.5f, 0.5f, 0.3f, 0.5f, 48000.0, false, true }, PlainLoopCase { "midSingle", 0.5f, 0.5f, 0.3f, 0.5f, 48000.0, false, false }, PlainLoopCase { "fastOversampled", 0.4f, 0.0f, 0.0f, 1.0f, 96000.0, true, true }, PlainLoopCase { "slowLowRate", 0.7f, 1.0f, 1.0f, 0.0f, 8000.0, false, true }, PlainLoopCase { "shallowHighRate", 0.2f, 0.2f, 0.6f, 0.0f, 192000.0, false, false }, PlainLoopCase { "thresholdAtZeroDb", 1.0f, 0.3f, 0.1f, 0.8f, 44100.0, true, true }),
                          [] (const ::testing::TestParamInfo<PlainLoopCase>& p)
                          { return std::string (p.param.name); });
