// velora-render on a folder of stems: eight files one after another, then the same eight
// with one worker per core, as a user runs it. The counter "speedup" is the first time
// over the second; on two cores it should be close to 2.
//
// Twice: in the temporary folder, on disk, where the kernel's writeback of the outputs
// takes processor time from the workers, and in memory (/dev/shm, where there is one),
// which shows the renderer's own scaling without the disk.

#include "BenchmarkNames.h"
#include "RenderJob.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <benchmark/benchmark.h>

#include <sstream>
#include <thread>

namespace
{
    constexpr int numFiles = 8;
    constexpr double sampleRate = 48000.0;
    constexpr int secondsPerFile = 120; // a song's stem, not a snippet: per-file setup is not the point

    /** Eight stereo stems of noise in a scratch folder that goes with the benchmark. */
    struct Stems
    {
        explicit Stems (const juce::File& parent)
        {
            folder = parent.getChildFile ("velora-batch-bench-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
            folder.getChildFile ("out").createDirectory();
            juce::Random random (1);
            juce::WavAudioFormat wav;

            for (int f = 0; f < numFiles; ++f)
            {
                juce::AudioBuffer<float> buffer (2, (int) sampleRate * secondsPerFile);

                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        buffer.setSample (ch, i, 0.25f * (random.nextFloat() * 2.0f - 1.0f));

                const auto file = folder.getChildFile ("stem" + juce::String (f) + ".wav");
                auto stream = std::make_unique<juce::FileOutputStream> (file);
                std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate, 2, 24, {}, 0));
                stream.release();
                writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
                inputs.add (file.getFullPathName());
            }
        }

        ~Stems() { folder.deleteRecursively(); }

        double render (int jobs) const
        {
            auto args = inputs;
            args.addArray ({ "-O", folder.getChildFile ("out").getFullPathName(), "-j", juce::String (jobs), "--seed", "1" });
            std::ostringstream out, err;
            const auto start = juce::Time::getMillisecondCounterHiRes();
            const int status = RenderJob::run (args, out, err, false);
            const auto elapsed = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
            return status == RenderJob::success ? elapsed : -1.0;
        }

        juce::File folder;
        juce::StringArray inputs;
    };

    void renderEightFiles (benchmark::State& state, const Stems& stems)
    {
        const int cores = juce::jmax (1, (int) std::thread::hardware_concurrency());
        double serial = 0.0, parallel = 0.0;

        for (auto _ : state)
        {
            const double one = stems.render (1), all = stems.render (cores);

            if (one < 0.0 || all < 0.0)
            {
                state.SkipWithError ("velora-render failed on the generated stems");
                return;
            }

            serial += one;
            parallel += all;
            state.SetIterationTime (all);
        }

        state.counters["cores"] = cores;
        state.counters["serial_s"] = benchmark::Counter (serial, benchmark::Counter::kAvgIterations);
        state.counters["parallel_s"] = benchmark::Counter (parallel, benchmark::Counter::kAvgIterations);
        state.counters["speedup"] = parallel > 0.0 ? serial / parallel : 0.0;
    }

    void onDisk (benchmark::State& state)
    {
        static const Stems stems (juce::File::getSpecialLocation (juce::File::tempDirectory));
        renderEightFiles (state, stems);
    }

    void inMemory (benchmark::State& state)
    {
        const juce::File shm ("/dev/shm");

        if (! shm.isDirectory())
        {
            state.SkipWithError ("no /dev/shm here");
            return;
        }

        static const Stems stems (shm);
        renderEightFiles (state, stems);
    }
}

BENCHMARK (onDisk)->Name (std::string (BenchmarkNames::renderBatch) + "/disk")->UseManualTime()->Iterations (2)->Unit (benchmark::kSecond);
BENCHMARK (inMemory)->Name (std::string (BenchmarkNames::renderBatch) + "/memory")->UseManualTime()->Iterations (2)->Unit (benchmark::kSecond);
