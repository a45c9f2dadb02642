#include "AudioFileIO.h"

#include <cmath>
#include <cstring>

#if JUCE_LINUX
#include <fcntl.h>
#include <unistd.h>
#endif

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

    juce::Result open (const juce::File& file, bool acceptShort, Input& input)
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

        if (reader->lengthInSamples < 0)
            return juce::Result::fail ("cannot read " + name + ": its header gives a negative length");

        // A file cut short still claims its whole length, and the reader would pad it with
        // silence as if that were the recording.
        const auto claimed = reader->lengthInSamples;
        const auto present = framesPresent (file, formats, claimed);

        if (present < claimed && ! acceptShort)
            return juce::Result::fail (name + " is cut short: it holds " + seconds (present, reader->sampleRate)
                                       + " of audio, but its header says " + seconds (claimed, reader->sampleRate)
                                       + " (--accept-short-input renders the " + seconds (present, reader->sampleRate) + " it holds)");

        input.sampleRate = reader->sampleRate;
        input.numChannels = (int) reader->numChannels;
        input.numSamples = present;
        input.samplesClaimed = claimed;
        input.reader = std::move (reader);
        return juce::Result::ok();
    }

    juce::Result read (Input& input, juce::int64 start, int numSamples, juce::AudioBuffer<float>& block)
    {
        if (numSamples > 0 && ! input.reader->read (&block, 0, numSamples, start, true, input.numChannels > 1))
            return juce::Result::fail ("cannot read the input: the audio data is damaged");

        return juce::Result::ok();
    }

    //==============================================================================
    /** Passes everything to the file and remembers any failure, including the last flush
    when the writer lets go of it, which JUCE's writers do not report. */
    class WavWriter::CheckedStream final : public juce::OutputStream
    {
    public:
        CheckedStream (const juce::File& f, bool& failedFlag) : file (f), failed (failedFlag)
        {
#if JUCE_LINUX
            writeback = ::open (f.getFullPathName().toRawUTF8(), O_WRONLY | O_CLOEXEC);
#endif
        }

        ~CheckedStream() override
        {
            file.flush();
            note (file.getStatus().wasOk());

#if JUCE_LINUX
            if (writeback >= 0)
                ::close (writeback);
#endif
        }

        bool openedOk() const { return file.openedOk(); }
        void flush() override
        {
            file.flush();
            note (file.getStatus().wasOk());
        }
        bool setPosition (juce::int64 p) override { return note (file.setPosition (p)); }
        juce::int64 getPosition() override { return file.getPosition(); }

        bool write (const void* data, size_t n) override
        {
            const bool ok = note (file.write (data, n));
            startWriteback();
            return ok;
        }

    private:
        bool note (bool ok)
        {
            if (! ok)
                failed = true;

            return ok;
        }

        /** The disk starts on what is written every few megabytes, while the render goes on,
        so the flush that makes the file whole at the end has little left to wait for. On a
        batch that keeps every core busy, a file's whole writeback at its end would
        otherwise stall its worker. */
        void startWriteback()
        {
#if JUCE_LINUX
            const auto position = file.getPosition();

            if (writeback >= 0 && position - writebackFrom >= writebackStep)
            {
                ::sync_file_range (writeback, writebackFrom, position - writebackFrom, SYNC_FILE_RANGE_WRITE);
                writebackFrom = position;
            }
#endif
        }

        juce::FileOutputStream file;
        bool& failed;
        static constexpr juce::int64 writebackStep = 4 << 20;
        juce::int64 writebackFrom = 0;
        int writeback = -1;
    };

    WavWriter::~WavWriter()
    {
        writer.reset();
    }

    juce::Result WavWriter::open (const juce::File& f, double sampleRate, int numChannels, int bitsPerSample,
                                  SampleQuantiser::Dither dither, std::uint64_t ditherSeed, int maximumBlockSize)
    {
        file = f;
        const auto name = "'" + file.getFullPathName() + "'";
        auto stream = std::make_unique<CheckedStream> (file, streamFailed);

        if (! stream->openedOk() || ! stream->setPosition (0))
            return juce::Result::fail ("cannot write " + name);

        // The WAV writer stores 32-bit samples as IEEE floats, 16 and 24 as integers; it
        // switches to RF64 by itself when the data passes 4 GiB.
        juce::WavAudioFormat wav;
        writer.reset (wav.createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels, bitsPerSample, {}, 0));

        if (writer == nullptr)
            return juce::Result::fail ("cannot write " + name + " as a " + juce::String (bitsPerSample) + "-bit WAV file");

        stream.release(); // the writer owns it now

        if (bitsPerSample < 32)
        {
            // Each channel its own sequence, so that the channels' dither is uncorrelated.
            for (int ch = 0; ch < numChannels; ++ch)
                quantisers.emplace_back (bitsPerSample, dither, ditherSeed + (std::uint64_t) 0x632be59bd9b4e019 * (std::uint64_t) (ch + 1));

            blockCapacity = maximumBlockSize;
            integers.allocate ((size_t) (numChannels * maximumBlockSize), true);
            channels.assign ((size_t) numChannels + 1, nullptr); // the writer reads up to a null pointer

            for (int ch = 0; ch < numChannels; ++ch)
                channels[(size_t) ch] = integers.get() + ch * maximumBlockSize;
        }

        return juce::Result::ok();
    }

    juce::Result WavWriter::write (const juce::AudioBuffer<float>& block, int numSamples)
    {
        bool ok = false;

        if (quantisers.empty())
        {
            ok = writer->writeFromAudioSampleBuffer (block, 0, numSamples);
        }
        else
        {
            jassert (numSamples <= blockCapacity);

            for (size_t ch = 0; ch < quantisers.size(); ++ch)
            {
                const float* in = block.getReadPointer ((int) ch);
                int* out = integers.get() + (int) ch * blockCapacity;

                for (int i = 0; i < numSamples; ++i)
                    out[i] = quantisers[ch].quantiseLeftJustified (in[i]);
            }

            ok = writer->write (channels.data(), numSamples);
        }

        if (! ok || streamFailed)
            return juce::Result::fail ("cannot write '" + file.getFullPathName() + "': writing the samples failed (is the disk full?)");

        return juce::Result::ok();
    }

    juce::Result WavWriter::close()
    {
        writer.reset();

        if (streamFailed)
            return juce::Result::fail ("cannot write '" + file.getFullPathName() + "': writing the samples failed (is the disk full?)");

        return juce::Result::ok();
    }

} // namespace AudioFileIO
