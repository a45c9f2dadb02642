// The whole channel through the processor, as a host drives it: 48 kHz stereo, 512-sample
// blocks, and 32-sample blocks as in live use.

#include "BenchmarkNames.h"
#include "ChannelSettings.h"
#include "FrameCounters.h"
#include "ProgrammeMaterial.h"
#include "compressor/CompressorFilter.h"
#include "processor/VeloraAudioProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
    // Times the whole processor as a host calls it, in three setups and at two block sizes.
    // runChannel builds a fresh processor for each registration, applies the whole-channel
    // settings unless the defaults are asked for, and prepares it. It then runs about one second
    // of programme untimed and checks that the compressor and gate really act. Only after that
    // does the timed loop feed one block per iteration. Process CPU time is measured, so work on
    // any thread of the process counts.
    constexpr double hostRate = 48000.0;
    constexpr int hostBlockSize = 512;
    constexpr int liveBlockSize = 32;
    // A fixed seed gives the processor the same random sequence on every run, so figures from
    // separate runs can be compared.
    constexpr juce::int64 colouringSeed = 20240611;

    enum class Setup
    {
        wholeOversampled,
        wholeHostRate,
        defaults
    };

    // blockSize is both the size the processor is prepared for and the size of every block fed to
    // it. setup picks which parameters are touched before preparing.
    void runChannel (benchmark::State& state, Setup setup, int blockSize)
    {
        VeloraAudioProcessor processor;
        processor.setRandomSeed (colouringSeed);
        // The stereo layout, rate and block size are set before the settings and prepareToPlay, so
        // the processor is prepared for exactly the configuration under test.
        processor.setPlayConfigDetails (2, 2, hostRate, blockSize);

        // Defaults leaves every parameter as constructed. Otherwise the flag chooses the
        // oversampled or host-rate variant of the same channel settings.
        if (setup != Setup::defaults)
            ChannelSettings::applyWholeChannel (processor, setup == Setup::wholeOversampled);

        processor.prepareToPlay (hostRate, blockSize);

        ProgrammeMaterial programme (hostRate, 2.0);
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;

        // One second before timing: the detectors settle, and the checks below see the
        // stages at work on the programme.
        for (int i = 0; i < (int) hostRate / blockSize; ++i)
        {
            // The loop count uses integer division. With 512-sample blocks that is 93 blocks,
            // 47,616 samples, a little under a second; with 32-sample blocks it is exactly 1,500
            // blocks.
            programme.copyNextBlock (block);
            processor.processBlock (block, midi);
        }

        if (setup != Setup::defaults)
        {
            // A stage that is not working would make the figure look better than it is.
            const auto& compressor = processor.getCompressorEngine();
            // This is the compressor's gain relative to its wet gain, so 1 means no reduction. For
            // example, 0.5 over 1.0 gives 0.5, about -6 dB, which passes.
            const float reduction = compressor.getCurrentGain() / compressor.getWetGain();

            // The test is written negated so that a NaN ratio also fails: any comparison with NaN
            // is false.
            if (! (reduction < 0.9f))
            {
                const auto message = "the compressor does not reduce the -12 dBFS programme (gain "
                    + juce::String (juce::Decibels::gainToDecibels (reduction), 1)
                    + " dB): its settings do not reach it or it does not process";
                state.SkipWithError (message.toRawUTF8());
                return;
            }

            // Also negated, so a NaN gate gain is treated as closed.
            if (! (processor.getGateGain() > 0.9f))
            {
                state.SkipWithError ("the gate does not open on the programme: check the whole-channel settings");
                return;
            }
        }

        // Each iteration times one block. DoNotOptimize and ClobberMemory keep the output live, so
        // the processing cannot be dropped as unused.
        for (auto _ : state)
        {
            programme.copyNextBlock (block);
            processor.processBlock (block, midi);
            benchmark::DoNotOptimize (block.getReadPointer (0));
            benchmark::ClobberMemory();
        }

        // Turns the iteration count into per-frame figures at this block size and rate.
        FrameCounters::report (state, blockSize, hostRate);
    }
}

// The names come from BenchmarkNames, so the summary can find these results.
BENCHMARK_CAPTURE (runChannel, oversampled, Setup::wholeOversampled, hostBlockSize)->Name (BenchmarkNames::channelOversampled)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE (runChannel, hostRate, Setup::wholeHostRate, hostBlockSize)->Name (BenchmarkNames::channelHostRate)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE (runChannel, defaults, Setup::defaults, hostBlockSize)->Name (BenchmarkNames::channelDefaults)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE (runChannel, oversampledLive, Setup::wholeOversampled, liveBlockSize)->Name (BenchmarkNames::channelOversampledLive)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE (runChannel, hostRateLive, Setup::wholeHostRate, liveBlockSize)->Name (BenchmarkNames::channelHostRateLive)->MeasureProcessCPUTime();
