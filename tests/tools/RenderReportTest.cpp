// The report's measurements: levels over many blocks, and the gain reduction's direction.

#include "RenderReport.h"

#include <gtest/gtest.h>

// Every block except the last is 1000 samples long, and the last takes whatever remains. Here
// 48000 samples split into exactly 48 full blocks, so the meter must carry its sums across add()
// calls.
TEST (RenderReport, MeterAccumulatesPeakAndRmsAcrossBlocks)
{
    // A full-cycle sine of amplitude 0.5 on channel 1 and silence on channel 2, fed in
    // blocks of uneven length.
    const int period = 480, numSamples = 100 * period;
    juce::AudioBuffer<float> signal (2, numSamples);
    signal.clear();

    for (int i = 0; i < numSamples; ++i)
        signal.setSample (0, i, 0.5f * (float) std::sin (2.0 * 3.141592653589793 * i / period));

    SignalMeter meter;
    meter.reset (2);

    for (int start = 0; start < numSamples; start += 1000)
    {
        const int length = juce::jmin (1000, numSamples - start);
        // This AudioBuffer refers to signal's own channel pointers from start for length samples,
        // so each block is a view into the same data rather than a copy.
        meter.add (juce::AudioBuffer<float> (signal.getArrayOfWritePointers(), 2, start, length));
    }

    EXPECT_NEAR (meter.getPeak (0), 0.5f, 1e-6f);
    // The signal is 100 whole periods of 480 samples, so its RMS is exactly A/√2: 0.5/1.4142 =
    // 0.3536.
    EXPECT_NEAR (meter.getRms (0), 0.5 / std::sqrt (2.0), 1e-6);
    EXPECT_EQ (meter.getPeak (1), 0.0f);
    EXPECT_EQ (meter.getRms (1), 0.0);

    RenderReport report;
    report.input = meter;
    report.output = meter;
    report.sampleRate = 48000.0;
    report.numSamples = numSamples;
    report.outputFile = juce::File ("/tmp/out.wav");
    const auto text = report.format();

    // 20·log10(0.5) = -6.02 and 20·log10(0.3536) = -9.03. The text numbers channels from 1 while
    // the meter indexes them from 0.
    EXPECT_TRUE (text.contains ("input  channel 1  peak   -6.02 dBFS  RMS   -9.03 dBFS")) << text;
    EXPECT_TRUE (text.contains ("output channel 2  peak    -inf dBFS  RMS    -inf dBFS")) << text;
    EXPECT_TRUE (text.contains ("output: /tmp/out.wav")) << text;
}

TEST (RenderReport, GainReductionIsTheRestingGainOverTheCurrentOne)
{
    // The current gain 0.5 against a resting gain of 1.0 is a ratio of 2, which gives 20·log10(2)
    // = 6.0206 dB.
    EXPECT_NEAR (RenderReport::gainReductionDb (0.5f, 1.0f), 6.0206, 1e-4);
    EXPECT_NEAR (RenderReport::gainReductionDb (1.0f, 2.0f), 6.0206, 1e-4); // against the resting gain, make-up included
    EXPECT_EQ (RenderReport::gainReductionDb (1.0f, 1.0f), 0.0);
    // A current gain above the resting one clamps to 0 rather than reporting a negative reduction.
    EXPECT_EQ (RenderReport::gainReductionDb (2.0f, 1.0f), 0.0);
    // A zero current or resting gain gives 0 instead of an infinite or undefined ratio.
    EXPECT_EQ (RenderReport::gainReductionDb (0.0f, 1.0f), 0.0);
    EXPECT_EQ (RenderReport::gainReductionDb (1.0f, 0.0f), 0.0);
}
