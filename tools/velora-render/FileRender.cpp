/*
 * Renders one job. It opens the input file or builds the demo signal, loads an optional state
 * document and resolves every --set value, all before the processor sees a value. It then applies
 * the program, state, settings, oversampling and seed in that order and prepares the processor.
 * Each requested output is registered with OutputFiles: the audio is streamed into its temporary,
 * while the state text and the plot image are written by writers at commit. Audio is read in
 * chunks of whole blocks, checked for non-finite samples, processed block by block in place and
 * measured into the report, and only a run without any failure commits the outputs.
 */
#include "FileRender.h"

#include "AudioFileIO.h"
#include "DemoSignal.h"
#include "EqPlot.h"
#include "OutputFiles.h"
#include "RenderJob.h"
#include "StateDocument.h"

#include "eq/EqDesign.h"
#include "processor/HostParameters.h"
#include "processor/VeloraAudioProcessor.h"

#include <cstdlib>

namespace FileRender
{

    namespace
    {
        // Builds a failed Outcome; each carriage return or line feed becomes a space, so the error
        // stays on one line.
        Outcome failure (const juce::String& message, int status)
        {
            Outcome outcome;
            outcome.status = status;
            outcome.error = message.replaceCharacters ("\r\n", "  ");
            return outcome;
        }

        juce::String formatRate (double sampleRate)
        {
            // Whole rates print without decimals and others with three: 44100.0 gives "44100",
            // 22050.5 gives "22050.500".
            return sampleRate == std::floor (sampleRate) ? juce::String ((juce::int64) sampleRate) : juce::String (sampleRate, 3);
        }

        void setParameter (VeloraAudioProcessor& processor, const juce::String& id, float value)
        {
            // An identifier the tree does not hold is ignored without a message; the value is the
            // normalised 0..1 one.
            if (auto* parameter = processor.getParameterTree().getParameter (id))
                parameter->setValueNotifyingHost (value);
        }

        juce::String plotCaption (VeloraAudioProcessor& processor, double designRate, double hostRate)
        {
            // The caption ties the curve to the audio: the design rate, whether that rate is
            // oversampled, whether the curve is cut short, and whether the EQ is bypassed or its
            // stage is off.
            juce::String caption = "EQ magnitude response, designed at " + formatRate (designRate) + " Hz";

            if (designRate != hostRate)
                caption << " (2x oversampling of " << formatRate (hostRate) << " Hz)";

            // When the host rate limits the drawable range below the plot's usual top, the curve
            // stops at half the host rate and the caption says so.
            if (EqPlot::highestFrequency (hostRate) < EqPlot::maximumFrequency)
                caption << ", drawn up to the output's " << formatRate (hostRate / 2.0) << " Hz";

            const auto& design = processor.getEqualiserDesign();

            if (design.bypassed)
                caption << ", bypassed";

            // The stage counts as off only when its raw value is exactly 0; a missing parameter
            // adds nothing.
            if (auto* eqOn = processor.getParameterTree().getRawParameterValue (HostParameters::eqOn); eqOn != nullptr && eqOn->load() == 0.0f)
                caption << ", EQ stage switched off";

            return caption;
        }

        /** Where the samples come from: the input file, or the demo signal held in memory. */
        struct Source
        {
            AudioFileIO::Input file;
            juce::AudioBuffer<float> demo;
            bool fromFile = false;

            // A file's channel count and length are those AudioFileIO::open reported; the demo's
            // come from its buffer.
            int getNumChannels() const { return fromFile ? file.numChannels : demo.getNumChannels(); }
            juce::int64 getLength() const { return fromFile ? file.numSamples : demo.getNumSamples(); }

            juce::Result read (juce::int64 start, int length, juce::AudioBuffer<float>& block)
            {
                if (fromFile)
                    return AudioFileIO::read (file, start, length, block);

                // The demo is copied straight from memory; start fits in an int because the whole
                // demo is one AudioBuffer, whose sample count is an int.
                for (int ch = 0; ch < block.getNumChannels(); ++ch)
                    block.copyFrom (ch, 0, demo, ch, (int) start, length);

                return juce::Result::ok();
            }
        };

        /** Whole blocks adding up to about 16384 frames. */
        int chunkSize (int blockSize)
        {
            // The quotient is floored at one, so a block larger than 16384 makes a chunk of one
            // block: 512 gives 32 blocks (16384), 1000 gives 16 blocks (16000), 20000 gives 20000.
            return blockSize * juce::jmax (1, 16384 / blockSize);
        }

        /** Counts the samples that are not finite numbers and silences them. */
        void silenceNonFinite (juce::AudioBuffer<float>& block, juce::int64 start, RenderReport::NonFinite& counter)
        {
            // Comparing the count before and after lets a block with no bad samples skip the
            // second pass.
            const auto before = counter.count;
            counter.add (block, start);

            if (counter.count == before)
                return;

            // Non-finite input is zeroed, so the processor only receives finite samples.
            for (int ch = 0; ch < block.getNumChannels(); ++ch)
                for (auto *s = block.getWritePointer (ch), *end = s + block.getNumSamples(); s != end; ++s)
                    if (! std::isfinite (*s))
                        *s = 0.0f;
        }
    }

    std::uint64_t ditherSeed (const RenderOptions& options)
    {
        // A negative --seed or environment value wraps through the unsigned cast, so each signed
        // value still maps to its own seed.
        if (options.seed.has_value())
            return (std::uint64_t) *options.seed;

        if (const char* seed = std::getenv ("VELORA_RANDOM_SEED"))
            return (std::uint64_t) juce::String (seed).getLargeIntValue();

        return (std::uint64_t) juce::Random::getSystemRandom().nextInt64();
    }

    Outcome run (const RenderOptions& options, const ParameterCatalogue& catalogue, const Job& job, const Progress& progress)
    {
        // Each call builds its own processor, so no parameter or filter state carries over from
        // another job.
        VeloraAudioProcessor processor;
        Outcome outcome;
        auto& report = outcome.report;
        // With no output file no audio is rendered: the demo is never built, the source has length
        // zero, and only the state and plot are produced.
        const bool rendersAudio = job.output != juce::File();

        // Everything is read and checked before the processor sees a value.
        Source source;
        double sampleRate = DemoSignal::demoSampleRate;

        if (job.input != juce::File())
        {
            if (const auto opened = AudioFileIO::open (job.input, options.acceptShortInput, source.file); opened.failed())
                return failure (opened.getErrorMessage(), RenderJob::fileError);

            source.fromFile = true;
            // The file's rate replaces the demo rate before the settings are resolved, because
            // values in ms convert to normalised ones through the sample rate.
            sampleRate = source.file.sampleRate;
        }
        else if (rendersAudio)
        {
            source.demo = DemoSignal::make();
        }

        std::unique_ptr<juce::XmlElement> state;

        if (job.stateIn != juce::File())
            if (const auto loaded = StateDocument::load (job.stateIn, catalogue, state); loaded.failed())
                return failure (loaded.getErrorMessage(), RenderJob::fileError);

        std::vector<std::pair<juce::String, float>> values;

        for (const auto& setting : options.settings)
        {
            float value = 0.0f;

            // Each setting becomes a normalised float here, so a bad value fails the run before
            // any output exists.
            if (const auto resolved = resolveParameterValue (*catalogue.find (setting.id), setting.value, sampleRate, value); resolved.failed())
                return failure (resolved.getErrorMessage(), RenderJob::usageError);

            values.emplace_back (setting.id, value);
        }

        report.sampleRate = sampleRate;
        // For a file this is the count AudioFileIO reported as claimed; for the demo it is the
        // buffer length.
        report.samplesClaimed = source.fromFile ? source.file.samplesClaimed : source.getLength();

        // The settings, in the documented order: program, state, --set, --oversampling.
        const int numChannels = source.getNumChannels() > 0 ? source.getNumChannels() : 2;
        // Without a source the processor is still configured as stereo, so that the state and plot
        // can be taken from it.
        processor.setPlayConfigDetails (numChannels, numChannels, sampleRate, options.blockSize);

        if (options.program.has_value())
            processor.setCurrentProgram (*options.program);

        if (state != nullptr)
            StateDocument::apply (*state, processor);

        for (const auto& [id, value] : values)
            setParameter (processor, id, value);

        if (options.oversampling.has_value())
            setParameter (processor, HostParameters::oversampling, *options.oversampling ? 1.0f : 0.0f);

        if (options.seed.has_value())
            processor.setRandomSeed (*options.seed);

        // prepareToPlay comes after every parameter change, so processing starts from the final
        // settings.
        processor.prepareToPlay (sampleRate, options.blockSize);

        OutputFiles outputs;
        juce::String stateText;
        juce::Image plot;
        size_t audioIndex = 0;

        if (rendersAudio)
        {
            report.outputFile = job.output;
            audioIndex = outputs.addStreamed (job.output);
        }

        if (job.stateOut != juce::File())
        {
            report.stateFile = job.stateOut;
            // The state is captured after all settings and before any audio runs, so it holds the
            // requested settings.
            stateText = StateDocument::save (processor);
            // The writer captures stateText by reference; it runs inside commit() near the end of
            // this function, while the local still exists.
            outputs.add (job.stateOut, [&] (const juce::File& f)
                         { return f.replaceWithText (stateText) ? juce::Result::ok()
                                                                : juce::Result::fail ("cannot write '" + f.getFullPathName() + "'"); });
        }

        if (job.plot != juce::File())
        {
            report.plotFile = job.plot;
            const double designRate = (double) processor.getEqualiserDesignRate();
            auto* eqOn = processor.getParameterTree().getRawParameterValue (HostParameters::eqOn);

            // With the stage switched off the audio does not pass the equaliser at all.
            const bool stageRuns = eqOn == nullptr || eqOn->load() != 0.0f;
            // A null design tells EqPlot that the stage does not run; the design rate differs from
            // the host rate when oversampling is on.
            plot = EqPlot().draw (stageRuns ? &processor.getEqualiserDesign() : nullptr, designRate, sampleRate,
                                  plotCaption (processor, designRate, sampleRate));

            outputs.add (job.plot, [&] (const juce::File& f)
                         {
            juce::FileOutputStream stream (f);
            juce::PNGImageFormat png;

            // Success needs the stream opened, truncated, written and flushed without error; any
            // failing step gives the same message.
            if (stream.openedOk() && stream.truncate().wasOk() && png.writeImageToStream (plot, stream))
            {
                stream.flush();
                if (stream.getStatus().wasOk())
                    return juce::Result::ok();
            }

            return juce::Result::fail ("cannot write '" + f.getFullPathName() + "'"); });
        }

        // Temporaries are named only after every output is registered and before the first sample
        // is written.
        outputs.begin();

        if (rendersAudio)
        {
            AudioFileIO::WavWriter writer;

            // Errors name the temporary file, so its path is replaced with the target's to show
            // the file that was asked for.
            if (const auto opened = writer.open (outputs.getTemporaryFile (audioIndex), sampleRate, numChannels,
                                                 options.bitsPerSample(), options.dither, job.ditherSeed, chunkSize (options.blockSize));
                opened.failed())
                return failure (opened.getErrorMessage().replace (outputs.getTemporaryFile (audioIndex).getFullPathName(),
                                                                  job.output.getFullPathName()),
                                RenderJob::fileError);

            const auto numSamples = source.getLength();
            // One chunk buffer serves the whole render; piece and every block only point into its
            // channels.
            juce::AudioBuffer<float> chunk (numChannels, chunkSize (options.blockSize));
            juce::MidiBuffer midi;

            report.input.reset (numChannels);
            report.output.reset (numChannels);
            report.numSamples = numSamples;

            // Read and written in chunks of whole blocks, so that the files see a few large
            // calls instead of one per block; the processor still gets the blocks asked for.
            for (juce::int64 start = 0; start < numSamples; start += chunk.getNumSamples())
            {
                const int length = (int) juce::jmin ((juce::int64) chunk.getNumSamples(), numSamples - start);
                // piece aliases the first length frames of chunk, so the shorter final chunk needs
                // no new buffer.
                juce::AudioBuffer<float> piece (chunk.getArrayOfWritePointers(), numChannels, 0, length);

                if (const auto read = source.read (start, length, piece); read.failed())
                    return failure (read.getErrorMessage().replace ("the input", "'" + job.input.getFullPathName() + "'"), RenderJob::fileError);

                silenceNonFinite (piece, start, report.nonFiniteInput);
                report.input.add (piece);

                // Example: blockSize 512 and a final chunk of 1000 frames give blocks of 512 and
                // 488; processing is in place, so piece holds the output afterwards.
                for (int offset = 0; offset < length; offset += options.blockSize)
                {
                    juce::AudioBuffer<float> block (chunk.getArrayOfWritePointers(), numChannels, offset,
                                                    juce::jmin (options.blockSize, length - offset));
                    processor.processBlock (block, midi);

                    const auto readings = processor.getReadings();
                    ++report.numBlocks;
                    report.inputOverloadBlocks += readings.inputOverloaded ? 1 : 0;
                    report.outputOverloadBlocks += readings.outputOverloaded ? 1 : 0;

                    // Gain reduction is only tracked while the compressor reports itself enabled.
                    if (readings.compEnabled)
                        report.largestGainReductionDb = juce::jmax (report.largestGainReductionDb,
                                                                    RenderReport::gainReductionDb (readings.compressorGain,
                                                                                                   readings.compressorWetGain));
                }

                // Output is counted for non-finite samples but not silenced; any such sample fails
                // the run further down.
                report.nonFiniteOutput.add (piece, start);
                report.output.add (piece);

                // Absurd but finite input levels can overflow the chain; such audio is never
                // written, but the render goes on to count all of it.
                if (report.nonFiniteOutput.count == 0)
                    if (const auto written = writer.write (piece, length); written.failed())
                        return failure (written.getErrorMessage().replace (outputs.getTemporaryFile (audioIndex).getFullPathName(),
                                                                           job.output.getFullPathName()),
                                        RenderJob::fileError);

                if (progress != nullptr)
                    progress (start + length, numSamples);
            }

            // Closing finishes the WAV in the temporary file; the target is still untouched.
            if (const auto closed = writer.close(); closed.failed())
                return failure (closed.getErrorMessage().replace (outputs.getTemporaryFile (audioIndex).getFullPathName(),
                                                                  job.output.getFullPathName()),
                                RenderJob::fileError);
        }

        processor.releaseResources();

        // Returning here destroys OutputFiles, whose temporaries are then deleted, so no file is
        // written.
        if (report.nonFiniteOutput.count > 0)
            return failure ("the rendered audio holds " + report.nonFiniteOutput.describe (sampleRate)
                                + ", from input levels the channel cannot hold; nothing was written",
                            RenderJob::fileError);

        // commit runs the state and plot writers, then renames every temporary over its target.
        if (const auto written = outputs.commit(); written.failed())
            return failure (written.getErrorMessage(), RenderJob::fileError);

        return outcome;
    }

} // namespace FileRender
