/*
 * Tests a filter object that doubles or halves the sample rate of float blocks and keeps its state
 * between calls. The tests fix its coefficient design and its gain in the band it passes and the
 * band it stops. They also check that state carried across calls makes split blocks equal one
 * whole block, and that the stereo and combined down-and-up helpers give bit-identical results to
 * separate single-channel filters. Block length is set with setNumSamples before upsample (n in,
 * 2n out) or downsample (2n in, n out).
 */
#include "processor/HalfBandFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    constexpr double pi = 3.141592653589793;

    // Root mean square of x from index `from` to the end, so leading samples can be skipped; the
    // divisor counts only the samples summed.
    double rms (const std::vector<float>& x, size_t from)
    {
        double sum = 0.0;
        for (size_t i = from; i < x.size(); ++i)
            sum += (double) x[i] * x[i];
        return std::sqrt (sum / (double) (x.size() - from));
    }
}

TEST (HalfBandFilter, DesignGivesTheTwoAllpassCoefficients)
{
    std::array<double, 2> c {};
    // The design fills both coefficients in place and is checked with exact equality, so any
    // change to its arithmetic fails this test.
    HalfBandFilter::designHalfBandCoefficients (c);

    EXPECT_EQ (c[0], 0.23647102099689224);
    EXPECT_EQ (c[1], 0.7145421497126001);
    // A default-constructed filter must hold the same pair the static design produces.
    EXPECT_EQ (HalfBandFilter().getDesignedCoefficients(), c);
}

TEST (HalfBandFilter, TransitionBandConstantsFollowFromTheirDefinitions)
{
    // k = tan^2 (0.2 pi); the nome q from k; and its fourth root, as the design stores them.
    const double k = std::pow (std::tan (0.2 * pi), 2.0);
    // q comes from a truncated series in e with terms e, 2e^5, 15e^9 and 150e^13; with e near 0.02
    // the last term is far below double precision.
    const double s = std::pow (1.0 - k * k, 0.25);
    const double e = 0.5 * (1.0 - s) / (1.0 + s);
    const double q = e + 2.0 * std::pow (e, 5.0) + 15.0 * std::pow (e, 9.0) + 150.0 * std::pow (e, 13.0);

    EXPECT_NEAR (k, 0.5278640450004206, 1e-15);
    EXPECT_NEAR (q, 0.020402271398940137, 1e-16);
    EXPECT_NEAR (std::pow (q, 0.25), 0.37793719033230966, 1e-15);
}

class HalfBandPassband : public ::testing::TestWithParam<double>
{};

TEST_P (HalfBandPassband, UpThenDownKeepsTheMagnitude)
{
    // A host-rate sine through the upsampler and straight back down.
    const double hostRate = 48000.0, frequency = GetParam();
    // One second of samples at 48 kHz.
    const int n = 48000;

    // The upsampled buffer holds two samples per input sample.
    std::vector<float> input ((size_t) n), up ((size_t) (2 * n)), output ((size_t) n);
    for (int i = 0; i < n; ++i)
        input[(size_t) i] = (float) (0.5 * std::sin (2.0 * pi * frequency * i / hostRate));

    // Separate filters, so each starts from its own zero state.
    HalfBandFilter upsampler, downsampler;
    upsampler.setNumSamples (n);
    downsampler.setNumSamples (n);
    upsampler.upsample (input.data(), up.data());
    downsampler.downsample (up.data(), output.data());

    // Both RMS values skip the first 4800 samples, a tenth of a second, so start-up response is
    // left out; a ratio of 0.9999 gives about -0.00087 dB, inside the 0.001 dB tolerance.
    const double gainDb = 20.0 * std::log10 (rms (output, 4800) / rms (input, 4800));
    EXPECT_NEAR (gainDb, 0.0, 0.001) << frequency << " Hz";
}

// Up to 0.4 of the host rate, which is 0.2 of the oversampled rate.
INSTANTIATE_TEST_SUITE_P (HostRateSines, HalfBandPassband, ::testing::Values (50.0, 1000.0, 6000.0, 12000.0, 16000.0, 19000.0));

class HalfBandStopband : public ::testing::TestWithParam<double>
{};

TEST_P (HalfBandStopband, DownsamplerRejectsTheUpperBand)
{
    // A sine at this fraction of the oversampled rate, fed to the downsampler.
    const double fraction = GetParam();
    // n output samples need 2n oversampled input samples.
    const int n = 24000;

    std::vector<float> input ((size_t) (2 * n)), output ((size_t) n);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = (float) (0.5 * std::sin (2.0 * pi * fraction * (double) i + 0.3));

    HalfBandFilter downsampler;
    downsampler.setNumSamples (n);
    downsampler.downsample (input.data(), output.data());

    // The RMS of a sine with amplitude 0.5, about 0.3536, used as the reference level.
    const double inputRms = 0.5 / std::sqrt (2.0);
    // Every fraction is above 0.25 of the oversampled rate, the output's Nyquist limit; -36 dB
    // means an output RMS below about 0.0056.
    EXPECT_LT (20.0 * std::log10 (rms (output, 2000) / inputRms), -36.0) << fraction;
}

INSTANTIATE_TEST_SUITE_P (OversampledFractions, HalfBandStopband, ::testing::Values (0.3, 0.33, 0.38, 0.42, 0.46, 0.49));

TEST (HalfBandFilter, StateCarriesAcrossBlocksOfAnyLength)
{
    // 768 host samples give 1536 upsampled samples.
    std::vector<float> input (768), one (1536), split (1536);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = (float) std::sin (0.01 * (double) i * (double) i);

    HalfBandFilter whole, pieces;
    whole.setNumSamples (768);
    whole.upsample (input.data(), one.data());

    // No setNumSamples call, so this processes 512 samples, filling split[0..1023].
    pieces.upsample (input.data(), split.data()); // 512, the initial length
    pieces.setNumSamples (256);
    // The remaining 256 samples start at input 512 and write from 2 * 512 = 1024; exact equality
    // shows the state carried over with no seam.
    pieces.upsample (input.data() + 512, split.data() + 1024);

    EXPECT_EQ (one, split);
    EXPECT_EQ (whole.getState(), pieces.getState());

    // Zero samples leave the state alone.
    const auto before = pieces.getState();
    // With length zero neither call should read, write or change the state.
    pieces.setNumSamples (0);
    pieces.upsample (input.data(), split.data());
    pieces.downsample (split.data(), input.data());
    EXPECT_EQ (pieces.getState(), before);
}

TEST (HalfBandFilter, StereoPairMatchesTwoSingleChannelsBitForBit)
{
    const int n = 777;
    std::vector<float> left ((size_t) n), right ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        left[(size_t) i] = (float) std::sin (0.013 * i * i);
        right[(size_t) i] = (float) std::cos (0.37 * i) * 0.8f;
    }

    HalfBandFilter upL, upR, downL, downR, pairUpL, pairUpR, pairDownL, pairDownR;
    // All eight filters get the same odd block length.
    for (auto* f : { &upL, &upR, &downL, &downR, &pairUpL, &pairUpR, &pairDownL, &pairDownR })
        f->setNumSamples (n);

    std::vector<float> wideL ((size_t) (2 * n)), wideR ((size_t) (2 * n)), pairWideL ((size_t) (2 * n)), pairWideR ((size_t) (2 * n));
    std::vector<float> outL ((size_t) n), outR ((size_t) n), pairOutL ((size_t) n), pairOutR ((size_t) n);

    // Twice, so the second pass starts from carried state.
    for (int pass = 0; pass < 2; ++pass)
    {
        upL.upsample (left.data(), wideL.data());
        upR.upsample (right.data(), wideR.data());
        downL.downsample (wideR.data(), outL.data()); // crossed on purpose: any signal will do
        downR.downsample (wideL.data(), outR.data());

        // The pair helpers take the two channel filters first, then the inputs and outputs in
        // left, right order.
        HalfBandFilter::upsampleStereo (pairUpL, pairUpR, left.data(), right.data(), pairWideL.data(), pairWideR.data());
        HalfBandFilter::downsampleStereo (pairDownL, pairDownR, pairWideR.data(), pairWideL.data(), pairOutL.data(), pairOutR.data());

        // Exact equality, not a tolerance: the pair path must do the same float arithmetic per
        // channel.
        EXPECT_EQ (wideL, pairWideL);
        EXPECT_EQ (wideR, pairWideR);
        EXPECT_EQ (outL, pairOutL);
        EXPECT_EQ (outR, pairOutR);
    }

    // State must match too, or later blocks would drift apart.
    EXPECT_EQ (upL.getState(), pairUpL.getState());
    EXPECT_EQ (upR.getState(), pairUpR.getState());
    EXPECT_EQ (downL.getState(), pairDownL.getState());
    EXPECT_EQ (downR.getState(), pairDownR.getState());
}

// One loop for a downsampling pair and an upsampling pair gives each pair's own results.
TEST (HalfBandFilter, DownAndUpInOneLoopMatchTheTwoPairsBitForBit)
{
    // An odd length, like 777 above.
    const int n = 301;
    std::vector<float> left ((size_t) n), right ((size_t) n), wideL ((size_t) (2 * n)), wideR ((size_t) (2 * n));

    for (int i = 0; i < 2 * n; ++i)
    {
        wideL[(size_t) i] = (float) std::sin (0.021 * i * i);
        wideR[(size_t) i] = (float) std::cos (0.11 * i) * 0.6f;

        if (i < n)
        {
            left[(size_t) i] = (float) std::sin (0.37 * i) * 0.9f;
            right[(size_t) i] = (float) std::cos (0.007 * i * i);
        }
    }

    HalfBandFilter downL, downR, upL, upR, oneDownL, oneDownR, oneUpL, oneUpR;
    for (auto* f : { &downL, &downR, &upL, &upR, &oneDownL, &oneDownR, &oneUpL, &oneUpR })
        f->setNumSamples (n);

    std::vector<float> outL ((size_t) n), outR ((size_t) n), upOutL ((size_t) (2 * n)), upOutR ((size_t) (2 * n));
    // Copies give the combined call output buffers of the same sizes.
    auto oneOutL = outL, oneOutR = outR, oneUpOutL = upOutL, oneUpOutR = upOutR;

    // Twice, so the second pass starts from carried state.
    for (int pass = 0; pass < 2; ++pass)
    {
        HalfBandFilter::downsampleStereo (downL, downR, wideL.data(), wideR.data(), outL.data(), outR.data());
        HalfBandFilter::upsampleStereo (upL, upR, left.data(), right.data(), upOutL.data(), upOutR.data());

        // The downsampling pair's arguments come first, then the upsampling pair's, each as two
        // filters, two inputs, two outputs.
        HalfBandFilter::downsampleAndUpsampleStereo (oneDownL, oneDownR, wideL.data(), wideR.data(), oneOutL.data(), oneOutR.data(),
                                                     oneUpL, oneUpR, left.data(), right.data(), oneUpOutL.data(), oneUpOutR.data());

        EXPECT_EQ (outL, oneOutL);
        EXPECT_EQ (outR, oneOutR);
        EXPECT_EQ (upOutL, oneUpOutL);
        EXPECT_EQ (upOutR, oneUpOutR);
    }

    // All four states must match after two passes.
    EXPECT_EQ (downL.getState(), oneDownL.getState());
    EXPECT_EQ (downR.getState(), oneDownR.getState());
    EXPECT_EQ (upL.getState(), oneUpL.getState());
    EXPECT_EQ (upR.getState(), oneUpR.getState());
}
