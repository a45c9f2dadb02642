#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** Reading the input and writing the rendered WAV. */
namespace AudioFileIO
{
    inline constexpr double minimumSampleRate = 8000.0;
    inline constexpr double maximumSampleRate = 192000.0;

    struct Audio
    {
        juce::AudioBuffer<float> signal;
        double sampleRate = 0.0;
        juce::int64 samplesClaimed = 0;         ///< by the file's header; more than the signal when it was cut short
        juce::int64 nonFiniteSamples = 0;       ///< NaN or infinite input samples, replaced by silence
        int firstNonFiniteSample = -1, firstNonFiniteChannel = -1;
    };

    /** Reads a whole mono or stereo WAV, AIFF, FLAC or Ogg Vorbis file into memory. A WAV
        or AIFF file that holds fewer samples than its header says is refused, or with
        acceptShort read as the samples it holds; NaN and infinite samples are counted and
        become silence. */
    juce::Result read (const juce::File& file, bool acceptShort, Audio& audio);

    /** Replaces every sample that is not a finite number by 0, counting them. */
    void silenceNonFinite (Audio& audio);

    /** Writes a WAV file of 16 or 24-bit integers, or 32-bit floats for bitsPerSample 32. */
    juce::Result writeWav (const juce::File& file, const juce::AudioBuffer<float>& signal, double sampleRate, int bitsPerSample);
}
