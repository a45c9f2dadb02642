/*
 * Test fixture that runs the built renderer binary through a shell inside a fresh temporary folder
 * and collects its exit status and output. SetUp makes a randomly named folder with a work
 * subfolder, where inputs are written and the renderer runs; TearDown deletes the folder.
 * runRenderer quotes every argument and closes stdin. It sends stdout and stderr to files beside
 * work, so they never appear among the files the run leaves there. Helpers write sine WAV inputs,
 * list what a run left in work, and measure the level of a result.
 */
#pragma once

// The built velora-render binary, run as a user's script would run it: the fixture the
// end-to-end tests share.

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>

#ifndef VELORA_RENDER_BINARY
#error "VELORA_RENDER_BINARY must name the velora-render binary"
#endif

namespace render_test
{
    struct RunResult
    {
        // -1 until set, and also when the process did not exit normally, for example when a signal
        // ended it.
        int status = -1;
        juce::String out, err;
    };

    inline juce::String shellQuote (const juce::String& s)
    {
        // Wraps the string in single quotes, and each embedded quote becomes '\'' so the shell
        // rejoins it; it's turns into 'it'\''s'.
        return "'" + s.replace ("'", "'\\''") + "'";
    }

    /** A fresh folder per test; the renderer runs inside it. */
    class RenderEndToEnd : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The random suffix keeps concurrent or repeated runs from sharing a folder.
            dir = juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("velora-render-test-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
            ASSERT_TRUE (dir.createDirectory().wasOk());
            work = dir.getChildFile ("work");
            ASSERT_TRUE (work.createDirectory().wasOk());
        }

        void TearDown() override
        {
            dir.deleteRecursively();
        }

        /** shellSetup runs in the same shell first (limits, traps). */
        RunResult runRenderer (const juce::StringArray& args, const juce::String& shellSetup = {}) const
        {
            // Without a seed in the environment, so that unseeded runs are random as in the plug-in.
            juce::String command = "cd " + shellQuote (work.getFullPathName()) + " && " + shellSetup
                + (shellSetup.isNotEmpty() ? "; " : "") + "env -u VELORA_RANDOM_SEED "
                + shellQuote (VELORA_RENDER_BINARY);

            for (const auto& a : args)
                command << " " << shellQuote (a);

            const auto outFile = dir.getChildFile ("stdout.txt"), errFile = dir.getChildFile ("stderr.txt");
            // Stdin comes from /dev/null, so a renderer that reads input gets end of file instead
            // of waiting.
            command << " >" << shellQuote (outFile.getFullPathName()) << " 2>" << shellQuote (errFile.getFullPathName())
                    << " </dev/null";

            RunResult r;
            // std::system returns a wait status; WEXITSTATUS gives the exit code only when
            // WIFEXITED holds.
            const int raw = std::system (command.toRawUTF8());
            r.status = WIFEXITED (raw) ? WEXITSTATUS (raw) : -1;
            r.out = outFile.loadFileAsString();
            r.err = errFile.loadFileAsString();
            return r;
        }

        juce::StringArray filesInWork() const
        {
            juce::StringArray names;

            // Hidden entries are skipped here and added by the second pass, so each name appears
            // once.
            for (const auto& f : work.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false))
                names.add (f.getFileName());

            // Left-over temporaries would be hidden files.
            for (const auto& f : work.findChildFiles (juce::File::findFilesAndDirectories, false))
                if (f.isHidden())
                    names.add (f.getFileName());

            // Sorted so tests can compare against a fixed list whatever order the directory gives.
            names.sort (false);
            return names;
        }

        /** A sine of this amplitude on every channel, written with the format's own writer. */
        juce::File writeSine (const juce::String& name, juce::AudioFormat& format, int numChannels, double sampleRate,
                              int bits, float amplitude = 0.5f, int numSamples = 24000) const
        {
            juce::AudioBuffer<float> buffer (numChannels, numSamples);

            for (int ch = 0; ch < numChannels; ++ch)
                for (int i = 0; i < numSamples; ++i)
                    buffer.setSample (ch, i, amplitude * (float) std::sin (2.0 * 3.141592653589793 * 997.0 * i / sampleRate));

            const auto file = work.getChildFile (name);
            auto stream = std::make_unique<juce::FileOutputStream> (file);
            std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels,
                                                                                     bits, {}, 0));
            EXPECT_NE (writer, nullptr);

            if (writer != nullptr)
            {
                // On success the writer owns the stream, so the unique_ptr lets go of it; when the
                // writer is null, the unique_ptr still deletes the stream.
                stream.release();
                writer->writeFromAudioSampleBuffer (buffer, 0, numSamples);
            }

            // The writer goes out of scope on return, which completes the file before a caller
            // reads it.
            return file;
        }

        juce::File writeWav (const juce::String& name, int numChannels = 2, double sampleRate = 48000.0) const
        {
            juce::WavAudioFormat wav;
            // 24-bit at the given rate, with amplitude 0.5.
            return writeSine (name, wav, numChannels, sampleRate, 24);
        }

        std::unique_ptr<juce::AudioFormatReader> openWav (const juce::String& name) const
        {
            juce::WavAudioFormat wav;
            // The reader takes the stream and deletes it even if opening fails; the result is null
            // if the file cannot be read as WAV.
            return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (work.getChildFile (name).createInputStream().release(), true));
        }

        static double rmsDb (juce::AudioFormatReader& reader)
        {
            // Reads the whole file but measures only channel 0 from sample 4800 on. A
            // 0.5-amplitude sine reads about -9.03 dB, and silence gives the -200 dB floor.
            juce::AudioBuffer<float> b ((int) reader.numChannels, (int) reader.lengthInSamples);
            reader.read (&b, 0, b.getNumSamples(), 0, true, true);
            // Skip the first block: the filters settle there.
            return juce::Decibels::gainToDecibels ((double) b.getRMSLevel (0, 4800, b.getNumSamples() - 4800), -200.0);
        }

        juce::File dir, work;
    };
} // namespace render_test

using render_test::RenderEndToEnd;
using render_test::RunResult;
