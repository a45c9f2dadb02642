#include "AudioFileIO.h"

#include <cmath>

namespace AudioFileIO
{

namespace
{
    /** The whole sample frames the file really holds, where the format can tell (WAV and
        AIFF); otherwise what the header claims. */
    juce::int64 framesPresent (const juce::File& file, juce::AudioFormatManager& formats, juce::int64 claimed)
    {
        for (int i = 0; i < formats.getNumKnownFormats(); ++i)
        {
            auto* format = formats.getKnownFormat (i);

            if (! format->canHandleFile (file))
                continue;

            // Mapping clips the section to the file's end, so it ends at the last whole frame.
            std::unique_ptr<juce::MemoryMappedAudioFormatReader> mapped (format->createMemoryMappedReader (file));

            if (mapped != nullptr && mapped->lengthInSamples == claimed && mapped->mapEntireFile())
                return mapped->getMappedSection().getEnd();
        }

        return claimed;
    }

    juce::String seconds (juce::int64 samples, double sampleRate)
    {
        return juce::String ((double) samples / sampleRate, 3) + " s";
    }
}

juce::Result read (const juce::File& file, bool acceptShort, Audio& audio)
{
    const auto name = "'" + file.getFullPathName() + "'";

    if (file.isDirectory())
        return juce::Result::fail ("cannot read " + name + ": it is a directory");

    if (! file.existsAsFile())
        return juce::Result::fail ("cannot read " + name + ": no such file");

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
        return juce::Result::fail ("cannot read " + name + ": not a readable WAV, AIFF, FLAC or Ogg Vorbis file");

    if (reader->numChannels < 1 || reader->numChannels > 2)
        return juce::Result::fail (name + " has " + juce::String (reader->numChannels)
                                   + " channels; only mono and stereo files are supported");

    if (! (reader->sampleRate >= minimumSampleRate && reader->sampleRate <= maximumSampleRate))
        return juce::Result::fail (name + " has a sample rate of " + juce::String (reader->sampleRate)
                                   + " Hz; supported are 8000 to 192000 Hz");

    if (reader->lengthInSamples < 0 || reader->lengthInSamples > std::numeric_limits<int>::max())
        return juce::Result::fail (name + " is too long to render in one piece");

    // A file cut short still claims its whole length, and the reader would pad it with
    // silence as if that were the recording.
    const auto claimed = reader->lengthInSamples;
    const auto present = framesPresent (file, formats, claimed);

    if (present < claimed && ! acceptShort)
        return juce::Result::fail (name + " is cut short: it holds " + seconds (present, reader->sampleRate)
                                   + " of audio, but its header says " + seconds (claimed, reader->sampleRate)
                                   + " (--accept-short-input renders the " + seconds (present, reader->sampleRate) + " it holds)");

    const int numChannels = (int) reader->numChannels;
    const int numSamples = (int) present;

    audio.signal.setSize (numChannels, numSamples);
    audio.sampleRate = reader->sampleRate;
    audio.samplesClaimed = claimed;

    if (numSamples > 0 && ! reader->read (&audio.signal, 0, numSamples, 0, true, numChannels > 1))
        return juce::Result::fail ("cannot read " + name + ": the audio data is damaged");

    silenceNonFinite (audio);
    return juce::Result::ok();
}

void silenceNonFinite (Audio& audio)
{
    auto& signal = audio.signal;

    for (int i = 0; i < signal.getNumSamples(); ++i)
    {
        for (int ch = 0; ch < signal.getNumChannels(); ++ch)
        {
            auto* sample = signal.getWritePointer (ch, i);

            if (! std::isfinite (*sample))
            {
                if (audio.nonFiniteSamples++ == 0)
                {
                    audio.firstNonFiniteSample = i;
                    audio.firstNonFiniteChannel = ch;
                }

                *sample = 0.0f;
            }
        }
    }
}

juce::Result writeWav (const juce::File& file, const juce::AudioBuffer<float>& signal, double sampleRate, int bitsPerSample)
{
    const auto name = "'" + file.getFullPathName() + "'";
    auto stream = std::make_unique<juce::FileOutputStream> (file);

    if (! stream->openedOk() || ! stream->setPosition (0) || ! stream->truncate().wasOk())
        return juce::Result::fail ("cannot write " + name);

    // The WAV writer stores 32-bit samples as IEEE floats, 16 and 24 as integers.
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate,
                                                                          (unsigned int) signal.getNumChannels(),
                                                                          bitsPerSample, {}, 0));
    if (writer == nullptr)
        return juce::Result::fail ("cannot write " + name + " as a " + juce::String (bitsPerSample) + "-bit WAV file");

    stream.release(); // the writer owns it now

    if (! writer->writeFromAudioSampleBuffer (signal, 0, signal.getNumSamples()))
        return juce::Result::fail ("cannot write " + name + ": writing the samples failed");

    writer.reset();
    return juce::Result::ok();
}

} // namespace AudioFileIO
