#pragma once

#include "SampleQuantiser.h"

#include <juce_audio_formats/juce_audio_formats.h>

/** Reading the input and writing the rendered WAV, a block at a time, so that a render
    holds the same memory for a minute as for a whole session. */
namespace AudioFileIO
{
    inline constexpr double minimumSampleRate = 8000.0;
    inline constexpr double maximumSampleRate = 192000.0;

    /** An opened mono or stereo input. */
    struct Input
    {
        std::unique_ptr<juce::AudioFormatReader> reader;
        double sampleRate = 0.0;
        int numChannels = 0;
        juce::int64 numSamples = 0;     ///< the whole frames present, which are rendered
        juce::int64 samplesClaimed = 0; ///< by the file's header; more than numSamples when it was cut short
    };

    /** Opens a mono or stereo WAV, AIFF, FLAC or Ogg Vorbis file and checks it. A WAV or
        AIFF file that holds fewer samples than its header says is refused, or with
        acceptShort read as the samples it holds. */
    juce::Result open (const juce::File& file, bool acceptShort, Input& input);

    /** Reads numSamples from start into the front of block. */
    juce::Result read (Input& input, juce::int64 start, int numSamples, juce::AudioBuffer<float>& block);

    /** A WAV file written block by block: 16 or 24-bit integers (rounded, dithered as the
        quantiser says) or 32-bit floats. Write errors, a full disk among them, are
        reported by write() or close(), never lost in a buffer. */
    class WavWriter final
    {
    public:
        WavWriter() = default;
        ~WavWriter();

        juce::Result open (const juce::File& file, double sampleRate, int numChannels, int bitsPerSample,
                           SampleQuantiser::Dither dither, std::uint64_t ditherSeed, int maximumBlockSize);

        juce::Result write (const juce::AudioBuffer<float>& block, int numSamples);

        /** Completes the header and flushes; the file is whole only when this succeeds. */
        juce::Result close();

    private:
        class CheckedStream;

        juce::File file;
        std::unique_ptr<juce::AudioFormatWriter> writer;
        std::vector<SampleQuantiser> quantisers; ///< one per channel; empty for floats
        juce::HeapBlock<int> integers;
        std::vector<const int*> channels;
        int blockCapacity = 0;
        bool streamFailed = false;

        JUCE_DECLARE_NON_COPYABLE (WavWriter)
    };
}
