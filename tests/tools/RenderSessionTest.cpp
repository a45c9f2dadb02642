// velora-render on a day's real work: long files streamed in constant memory, integer
// deliverables rounded and dithered, a folder of stems at once, and nothing half written
// whatever goes wrong.

#include "RenderEndToEnd.h"

#include <sys/stat.h>

namespace
{
    // Reads the whole file as raw bytes, so that outputs can be compared bit for bit, header
    // included.
    juce::MemoryBlock contentsOf (const juce::File& f)
    {
        juce::MemoryBlock data;
        f.loadFileAsData (data);
        return data;
    }

    juce::AudioBuffer<float> readAll (const juce::File& f)
    {
        juce::WavAudioFormat wav;
        // Passing true makes the format delete the stream if it cannot open it; on success the
        // reader owns the stream.
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (f.createInputStream().release(), true));
        juce::AudioBuffer<float> b;

        if (reader == nullptr)
        {
            ADD_FAILURE() << "not a WAV file: " << f.getFullPathName();
            return b;
        }

        // This holds the whole file in floats, which suits only the short files these tests read
        // back.
        b.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&b, 0, b.getNumSamples(), 0, true, true);
        return b;
    }

    // Lists the entries directly inside the folder, hidden ones included because ignoreHiddenFiles
    // is not passed. A leftover temporary file therefore shows up in the list. The names are
    // sorted case-sensitively, so comparisons do not depend on listing order.
    juce::StringArray namesIn (const juce::File& folder)
    {
        juce::StringArray names;

        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
            names.add (f.getFileName());

        names.sort (false);
        return names;
    }

    // The channel at unity with nothing that colours or moves the level, so that the
    // output is the input and the integer steps can be compared with the float render.
    const juce::StringArray transparent { "--set", "eqOn=off", "--set", "compOn=off", "--set", "gateOn=off",
                                          "--set", "inputGain=0dB", "--set", "outputGain=0dB", "--seed", "5" };
}

//==============================================================================
TEST_F (RenderEndToEnd, SixteenBitOutputIsRoundedAndDitheredWithoutOffset)
{
    juce::WavAudioFormat wav;
    // An amplitude of 1.0e-4 is about 3.3 steps of a 16-bit format (1.0e-4 × 32768), low enough
    // that the rounding error is a large share of the signal.
    writeSine ("quiet.wav", wav, 1, 48000.0, 32, 1.0e-4f, 96000); // -80 dBFS

    // Every render gets the transparent settings and seed 5, so the only things that differ
    // between runs are the extra arguments.
    auto run = [&] (const juce::StringArray& extra)
    {
        auto args = transparent;
        args.addArray (extra);
        const auto r = runRenderer (args);
        EXPECT_EQ (r.status, 0) << r.err;
    };

    // There are four runs: a float reference, two dithered 16-bit renders with the same seed, and
    // one 16-bit render that is only rounded.
    run ({ "quiet.wav", "-o", "float.wav", "--bits", "32f" });
    run ({ "quiet.wav", "-o", "tpdf.wav", "--bits", "16" });
    run ({ "quiet.wav", "-o", "again.wav", "--bits", "16" });
    run ({ "quiet.wav", "-o", "round.wav", "--bits", "16", "--dither", "none" });

    const auto reference = readAll (work.getChildFile ("float.wav"));
    // This rules out a channel that mutes the input, which would make the error checks below
    // meaningless.
    ASSERT_GT (reference.getMagnitude (0, reference.getNumSamples()), 0.5e-4f) << "the channel must pass the sine";

    struct Expected
    {
        const char* file;
        double rmsSteps;
    };

    // Rounding alone errs by 1/12 step^2, the dither adds 1/6: 0.29 and 0.5 steps RMS.
    for (const auto& e : { Expected { "tpdf.wav", 0.5 }, Expected { "round.wav", std::sqrt (1.0 / 12.0) } })
    {
        const auto steps = readAll (work.getChildFile (e.file));
        ASSERT_EQ (steps.getNumSamples(), reference.getNumSamples());
        double sum = 0.0, sumOfSquares = 0.0;

        for (int i = 0; i < steps.getNumSamples(); ++i)
        {
            // Scaling the difference by 32768 expresses it in 16-bit steps. For example, a sample
            // that lands 0.001 below the reference is about 32.8 steps off.
            const double error = ((double) steps.getSample (0, i) - (double) reference.getSample (0, i)) * 32768.0;
            sum += error;
            sumOfSquares += error * error;
        }

        // A mean within 0.03 steps of zero shows the steps are centred on the signal; truncation
        // would leave about half a step of offset.
        EXPECT_NEAR (sum / steps.getNumSamples(), 0.0, 0.03) << e.file << ": offset in steps";
        EXPECT_NEAR (std::sqrt (sumOfSquares / steps.getNumSamples()), e.rmsSteps, 0.05) << e.file << ": error in steps RMS";
    }

    // Comparing whole files also covers the header, so the same seed must reproduce every byte.
    EXPECT_EQ (contentsOf (work.getChildFile ("tpdf.wav")), contentsOf (work.getChildFile ("again.wav")))
        << "a seeded dither repeats bit for bit";
}

TEST_F (RenderEndToEnd, MemoryDoesNotGrowWithTheFile)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // This is skipped under ASan or TSan, detected through GCC's macros here and Clang's
    // __has_feature below.
    GTEST_SKIP() << "a sanitizer's allocator holds freed memory and its shadow; the bound is for the plain binary";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    GTEST_SKIP() << "a sanitizer's allocator holds freed memory and its shadow; the bound is for the plain binary";
#endif
#endif

    // Four minutes of stereo: held whole in floats it would take 92 MB.
    juce::WavAudioFormat wav;
    // 4 × 60 × 48000 = 11,520,000 frames. Two channels of 4-byte floats come to the 92 MB
    // mentioned above.
    writeSine ("long.wav", wav, 2, 48000.0, 16, 0.5f, 4 * 60 * 48000);

    // The kernel's peak resident size of the renderer itself, read while it runs.
    const juce::String script = VELORA_RENDER_BINARY + juce::String (" long.wav -o out.wav --bits 16 >/dev/null & pid=$!; "
                                                                     "while kill -0 $pid 2>/dev/null; do grep VmHWM /proc/$pid/status >> peak.txt; sleep 0.02; done; "
                                                                     "wait $pid; echo $? > status.txt");
    // The status checked here belongs to the --help call. The script writes the background
    // render's own exit status to status.txt, which is checked next. Every 20 ms while the render
    // runs, the script appends its Linux VmHWM line, the peak resident size in kB.
    ASSERT_EQ (runRenderer ({ "--help" }, "( " + script + " )").status, 0);
    ASSERT_EQ (work.getChildFile ("status.txt").loadFileAsString().trim(), "0");

    juce::StringArray peaks;
    peaks.addLines (work.getChildFile ("peak.txt").loadFileAsString().trim());
    ASSERT_FALSE (peaks.isEmpty());
    // VmHWM never decreases, so the last line read is the highest peak of the run. Keeping only
    // the digits drops the "VmHWM:" label and the "kB" unit.
    const auto lastPeakKb = peaks[peaks.size() - 1].retainCharacters ("0123456789").getIntValue();
    // A reading above 1000 kB shows that a real value was parsed and not an empty or zero line.
    EXPECT_GT (lastPeakKb, 1000);
    // The limit of 40 MB is under half of what holding the file whole would take.
    EXPECT_LT (lastPeakKb, 40 * 1024) << "kB resident at most";

    juce::WavAudioFormat reader;
    // Every one of the 11,520,000 frames must reach the output.
    EXPECT_EQ (openWav ("out.wav")->lengthInSamples, 4 * 60 * 48000);
}

//==============================================================================
TEST_F (RenderEndToEnd, InterruptedRenderLeavesNothingAndKeepsTheOldOutput)
{
    juce::WavAudioFormat wav;
    writeSine ("in.wav", wav, 2, 48000.0, 16, 0.5f, 120 * 48000);
    // The stale output is plain text, so the test can tell whether the interrupted render touched
    // it.
    work.getChildFile ("out.wav").replaceWithText ("yesterday's mix");

    for (const char* signal : { "INT", "TERM" })
    {
        // Two minutes in blocks of one sample keep it busy for seconds: it is caught half way.
        const juce::String script = VELORA_RENDER_BINARY + juce::String (" in.wav -o out.wav --block 1 & pid=$!; "
                                                                         "for i in $(seq 100); do ls -A | grep -q '^\\.out' && break; sleep 0.05; done; "
                                                                         "kill -")
            + signal + " $pid; wait $pid; echo $? > status.txt";
        // The script waits up to 100 × 0.05 s for a hidden entry whose name starts with ".out" to
        // appear in the folder, then sends the signal, so the render is caught while writing.
        const auto r = runRenderer ({ "--help" }, "( " + script + " )");
        ASSERT_EQ (r.status, 0);

        // The shell reports 128 plus the signal number for a process killed by a signal. A value
        // above 128 therefore means the renderer died of the signal rather than exiting.
        EXPECT_GT (work.getChildFile ("status.txt").loadFileAsString().getIntValue(), 128) << signal << ": killed by the signal";
        // Deleting status.txt keeps it out of the listing checked next and leaves nothing stale
        // for the following signal.
        work.getChildFile ("status.txt").deleteFile();
        // The listing includes hidden names, so a temporary file left behind by the killed render
        // fails this check.
        EXPECT_EQ (namesIn (work), juce::StringArray ("in.wav", "out.wav")) << signal;
        EXPECT_EQ (work.getChildFile ("out.wav").loadFileAsString(), "yesterday's mix") << signal;
    }
}

TEST_F (RenderEndToEnd, WriteErrorFailsAndLeavesNothing)
{
    writeWav ("in.wav");

    // A file size limit stands in for a full disk: writes fail with an error, not a signal.
    const auto r = runRenderer ({ "in.wav", "-o", "out.wav" }, "trap '' XFSZ; ulimit -f 64");

    // With SIGXFSZ ignored, writing past the ulimit makes the write call fail. The renderer must
    // then exit with status 1, name the failure on stderr and print nothing on stdout.
    EXPECT_EQ (r.status, 1) << r.out;
    EXPECT_TRUE (r.err.contains ("cannot write")) << r.err;
    EXPECT_TRUE (r.out.isEmpty()) << r.out;
    // Neither out.wav nor any temporary file may remain after the failure.
    EXPECT_EQ (namesIn (work), juce::StringArray ("in.wav"));
}

TEST_F (RenderEndToEnd, ReplacedOutputKeepsItsPermissions)
{
    writeWav ("in.wav");
    const auto out = work.getChildFile ("out.wav");
    out.replaceWithText ("old");
    // The file gets a distinctive mode so the test can tell whether the replacement kept it or
    // took a fresh default.
    ASSERT_EQ (chmod (out.getFullPathName().toRawUTF8(), 0640), 0);

    ASSERT_EQ (runRenderer ({ "in.wav", "-o", "out.wav" }).status, 0);

    struct stat info
    {};
    ASSERT_EQ (stat (out.getFullPathName().toRawUTF8(), &info), 0);
    // The 07777 mask keeps the permission and special bits and drops the file-type bits of
    // st_mode.
    EXPECT_EQ (info.st_mode & 07777, 0640u);
    // The old text must have been replaced by a readable WAV file, not merely had its mode kept.
    EXPECT_NE (openWav ("out.wav"), nullptr);
}

//==============================================================================
TEST_F (RenderEndToEnd, SeveralFilesAtOnceEachAsIfAlone)
{
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    ASSERT_TRUE (work.getChildFile ("stems").createDirectory().wasOk());
    ASSERT_TRUE (work.getChildFile ("mix").createDirectory().wasOk());
    // The stems cover WAV and AIFF, one and two channels, three sample rates and two bit depths. A
    // fourth file is not audio at all.
    writeSine ("stems/kick.wav", wav, 1, 44100.0, 24, 0.7f);
    writeSine ("stems/bass.aiff", aiff, 2, 96000.0, 16, 0.2f);
    writeSine ("stems/pad.wav", wav, 2, 48000.0, 24, 0.05f, 50000);
    work.getChildFile ("stems/broken.wav").replaceWithText ("not audio");

    const juce::StringArray settings { "--set", "LowGain=+6dB", "--set", "compOn=on", "--seed", "9", "--bits", "16" };

    auto args = settings;
    // -O names the output folder and -j 3 allows three files to be worked at once.
    args.addArray ({ "stems/kick.wav", "stems/broken.wav", "stems/bass.aiff", "stems/pad.wav", "-O", "mix", "-j", "3" });
    const auto r = runRenderer (args);

    EXPECT_EQ (r.status, 1) << "one file failed";
    // Each output takes its input's stem with a .wav extension, bass.aiff included. The broken
    // input produces no file at all.
    EXPECT_EQ (namesIn (work.getChildFile ("mix")), juce::StringArray ("bass.wav", "kick.wav", "pad.wav"));
    EXPECT_TRUE (r.err.contains ("broken.wav")) << r.err;

    const auto lines = juce::StringArray::fromLines (r.out.trimEnd());
    // There is one line per input in argument order, despite the parallel jobs, then the summary.
    // lines[3] is not checked.
    ASSERT_EQ (lines.size(), 5) << r.out;
    EXPECT_TRUE (lines[0].startsWith ("rendered") && lines[0].contains ("kick.wav")) << lines[0];
    EXPECT_TRUE (lines[1].startsWith ("failed") && lines[1].contains ("broken.wav")) << lines[1];
    EXPECT_TRUE (lines[2].startsWith ("rendered") && lines[2].contains ("bass.aiff")) << lines[2];
    EXPECT_EQ (lines[4], "3 of 4 files rendered, 1 failed");

    // Each file has a channel of its own: rendered one at a time, alone, it is the same.
    for (const char* stem : { "kick", "bass", "pad" })
    {
        // The input is found by its stem with any extension, taking the first match.
        const auto input = work.getChildFile ("stems").findChildFiles (juce::File::findFiles, false, juce::String (stem) + ".*")[0];
        auto single = settings;
        single.addArray ({ input.getFullPathName(), "-o", "alone.wav" });
        ASSERT_EQ (runRenderer (single).status, 0) << stem;
        // Byte-identical files show that the batch shares no state between files, such as a
        // channel or a dither sequence, and that seed 9 starts each file alike.
        EXPECT_EQ (contentsOf (work.getChildFile ("alone.wav")), contentsOf (work.getChildFile ("mix").getChildFile (juce::String (stem) + ".wav")))
            << stem;
    }
}

TEST_F (RenderEndToEnd, SeveralFilesAreCheckedBeforeAnyWork)
{
    ASSERT_TRUE (work.getChildFile ("a").createDirectory().wasOk());
    ASSERT_TRUE (work.getChildFile ("b").createDirectory().wasOk());
    ASSERT_TRUE (work.getChildFile ("mix").createDirectory().wasOk());
    writeWav ("a/take.wav");
    // The two inputs share a file name in different folders, so both would map to the same output
    // name in one folder.
    writeWav ("b/take.wav");
    const auto before = namesIn (work.getChildFile ("mix"));

    struct Case
    {
        juce::StringArray args;
        int status;
        const char* messagePart;
    };

    // The cases are: two inputs that collide on one output name, an output folder that would
    // overwrite an input, and an output folder that does not exist. The first two exit with 2, the
    // last with 1.
    for (const auto& c : { Case { { "a/take.wav", "b/take.wav", "-O", "mix" }, 2, "same file" },
                           Case { { "a/take.wav", "b/take.wav", "-O", "a" }, 2, "is the input" },
                           Case { { "a/take.wav", "-O", "nowhere" }, 1, "does not exist" } })
    {
        const auto r = runRenderer (c.args);
        EXPECT_EQ (r.status, c.status) << c.args.joinIntoString (" ");
        EXPECT_TRUE (r.err.contains (c.messagePart)) << r.err;
        // No folder may gain or lose an entry, which shows that all checks run before any file is
        // rendered.
        EXPECT_EQ (namesIn (work.getChildFile ("mix")), before);
        EXPECT_EQ (namesIn (work.getChildFile ("a")), juce::StringArray ("take.wav"));
        EXPECT_EQ (namesIn (work), juce::StringArray ("a", "b", "mix"));
    }
}

//==============================================================================
TEST_F (RenderEndToEnd, PlotIsFlatWhenTheEqStageIsOff)
{
    // The mean row of the total curve's orange in a column of the picture.
    auto curveRow = [] (const juce::Image& image, int x)
    {
        double sum = 0.0;
        int count = 0;

        // Only rows 30 to height − 61 are scanned, skipping the top and bottom of the picture.
        for (int y = 30; y < image.getHeight() - 60; ++y)
        {
            const auto c = image.getPixelAt (x, y);

            // A pixel counts as the curve when its red is above 240, its green within 12 of 0xa5
            // and its blue below 0x48.
            if (c.getRed() > 240 && std::abs (c.getGreen() - 0xa5) < 12 && c.getBlue() < 0x48)
            {
                sum += y;
                ++count;
            }
        }

        // The result is -1 when no curve pixel is found, which the ASSERT_GT checks below reject.
        return count > 0 ? sum / count : -1.0;
    };

    for (const char* eqOn : { "on", "off" })
    {
        // No input file is given: the plot is drawn from the settings alone.
        const auto r = runRenderer ({ "--plot-eq", "eq.png", "--set", "LowGain=+12dB", "--set", "LowFreq=80Hz",
                                      "--set", juce::String ("eqOn=") + eqOn });
        ASSERT_EQ (r.status, 0) << r.err;
        const auto image = juce::ImageFileFormat::loadFrom (work.getChildFile ("eq.png"));
        ASSERT_TRUE (image.isValid());

        // Around 40 Hz (boosted) against 2.5 kHz (untouched).
        const double low = curveRow (image, 100), high = curveRow (image, 600);
        ASSERT_GT (low, 0.0);
        ASSERT_GT (high, 0.0);

        // Image rows grow downward, so a boosted low end is drawn higher and has the smaller row.
        // With the EQ on, the low end must sit more than 30 rows above the high end.
        if (juce::String (eqOn) == "on")
            EXPECT_LT (low, high - 30.0) << "the shelf is drawn";
        else
            EXPECT_NEAR (low, high, 1.0) << "nothing of the shelf reaches the output";
    }
}

TEST_F (RenderEndToEnd, ParameterListFollowsTheInputsRate)
{
    writeWav ("at44.wav", 2, 44100.0);

    // The panel at 44.1 kHz shows 0.02 .. 180.95 ms of attack; at 48 kHz 0.02 .. 166.25 ms.
    const auto at44 = runRenderer ({ "at44.wav", "--list-parameters" });
    ASSERT_EQ (at44.status, 0) << at44.err;
    // The upper bound is a fixed count of samples: 166.25 ms × 48000 = 7980 samples, and 7980 /
    // 44100 = 180.95 ms.
    EXPECT_TRUE (at44.out.contains ("0.02 ms .. 180.95 ms at 44100 Hz")) << at44.out;

    // Without an input file the list is given at 48000 Hz.
    const auto plain = runRenderer ({ "--list-parameters" });
    EXPECT_TRUE (plain.out.contains ("0.02 ms .. 166.25 ms at 48000 Hz")) << plain.out;
    // Listing parameters writes no file into the work folder.
    EXPECT_EQ (namesIn (work), juce::StringArray ("at44.wav"));
}
