// velora-render with the inputs and command lines of careless days and damaged files: it
// never overwrites what it reads, refuses state files no reader can hold, and says when
// the audio is not what its header claims.

#include "RenderEndToEnd.h"

#include <unistd.h>

namespace
{
    // Reads a whole file; a missing or unreadable file gives an empty block, which then differs
    // from any saved contents.
    juce::MemoryBlock contentsOf (const juce::File& f)
    {
        juce::MemoryBlock data;
        f.loadFileAsData (data);
        return data;
    }

    std::unique_ptr<juce::AudioFormatReader> readerFor (const juce::File& f)
    {
        juce::WavAudioFormat wav;
        // release hands the stream to the reader, which owns it from then on; the true argument
        // has the stream deleted if opening fails, so it is freed in either case.
        return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (f.createInputStream().release(), true));
    }

    struct OverwriteCase
    {
        const char* name;
        std::vector<const char*> args;
        // A fragment that the single error line must contain.
        const char* messagePart;
    };

    void PrintTo (const OverwriteCase& c, std::ostream* os) { *os << c.name; }
}

class RenderNeverOverwritesInputs : public RenderEndToEnd, public ::testing::WithParamInterface<OverwriteCase>
{};

TEST_P (RenderNeverOverwritesInputs, RefusesBeforeAnyWork)
{
    // Fixtures: an audio input, a preset saved by a real run, a subfolder for the .. paths, two
    // symbolic links and a hard link, all leading to in.wav.
    writeWav ("in.wav");
    ASSERT_EQ (runRenderer ({ "--state-out", "preset.xml" }).status, 0);
    ASSERT_TRUE (work.getChildFile ("sub").createDirectory().wasOk());
    // The relative target resolves against the link's own folder, so link.wav names in.wav.
    ASSERT_EQ (symlink ("in.wav", work.getChildFile ("link.wav").getFullPathName().toRawUTF8()), 0);
    // A .png name so that --plot-eq accepts it, though the link leads to the audio input.
    ASSERT_EQ (symlink ("in.wav", work.getChildFile ("link.png").getFullPathName().toRawUTF8()), 0);
    // hard.wav and in.wav are one file under two names, so no comparison of path text can tell
    // them apart.
    ASSERT_EQ (link (work.getChildFile ("in.wav").getFullPathName().toRawUTF8(), work.getChildFile ("hard.wav").getFullPathName().toRawUTF8()), 0);

    // Byte contents, not just names, are compared afterwards.
    const auto audioBefore = contentsOf (work.getChildFile ("in.wav"));
    const auto presetBefore = contentsOf (work.getChildFile ("preset.xml"));
    const auto filesBefore = filesInWork();

    juce::StringArray args;
    for (auto* a : GetParam().args)
        args.add (juce::String (a).replace ("WORK", work.getFullPathName()));

    const auto r = runRenderer (args);

    // Every case is refused as a command-line mistake, with status 2.
    EXPECT_EQ (r.status, 2);
    EXPECT_TRUE (r.err.startsWith ("velora-render: ") && r.err.contains (GetParam().messagePart)) << r.err;
    EXPECT_EQ (r.err.trimEnd().indexOfChar ('\n'), -1) << "one line: " << r.err;
    EXPECT_EQ (contentsOf (work.getChildFile ("in.wav")), audioBefore);
    EXPECT_EQ (contentsOf (work.getChildFile ("preset.xml")), presetBefore);
    // Not even an empty or partial output file may appear.
    EXPECT_EQ (filesInWork(), filesBefore) << "nothing may be written";
}

// Each case reaches the input, or another output, by a different spelling: same name, ./, sub/..,
// an absolute path, a symbolic link, a hard link, and a state or plot target; TwoOutputsOneFile
// has no clash with the input, only two outputs naming one file.
INSTANTIATE_TEST_SUITE_P (Table, RenderNeverOverwritesInputs, ::testing::Values (OverwriteCase { "SameName", { "in.wav", "-o", "in.wav" }, "is the input" }, OverwriteCase { "Dot", { "in.wav", "-o", "./in.wav" }, "is the input" }, OverwriteCase { "DotDot", { "in.wav", "-o", "sub/../in.wav" }, "is the input" }, OverwriteCase { "AbsolutePath", { "in.wav", "-o", "WORK/sub/../in.wav" }, "is the input" }, OverwriteCase { "SymbolicLink", { "in.wav", "-o", "link.wav" }, "is the input" }, OverwriteCase { "HardLink", { "hard.wav", "-o", "in.wav" }, "is the input" }, OverwriteCase { "StateOverAudio", { "in.wav", "--state-out", "in.wav" }, "is the input" }, OverwriteCase { "PlotOverAudio", { "in.wav", "--plot-eq", "link.png" }, "is the input" }, OverwriteCase { "StateOverPreset", { "in.wav", "--state-in", "preset.xml", "--state-out", "./preset.xml" }, "is the input" }, OverwriteCase { "TwoOutputsOneFile", { "in.wav", "-o", "new.wav", "--state-out", "sub/../new.wav" }, "same file" }),
                          [] (const auto& testInfo)
                          { return std::string (testInfo.param.name); });

//==============================================================================
// Documents no reader can hold, made here at run time: deep, huge, self-expanding.
TEST_F (RenderEndToEnd, RefusesStateFilesBeyondTheReadersLimits)
{
    writeWav ("in.wav");

    // Builds a PLUGINSETTINGS root holding depth nested <a> elements; each level adds 7 bytes.
    const auto nested = [] (int depth)
    {
        juce::MemoryOutputStream s;
        s << "<PLUGINSETTINGS currentProgram=\"0\">";
        for (int i = 0; i < depth; ++i)
            s << "<a>";
        for (int i = 0; i < depth; ++i)
            s << "</a>";
        s << "</PLUGINSETTINGS>";
        return s.toString();
    };

    // 100000 levels come to about 700 KB, which fits under 1 MiB, so the depth limit of 32 is what
    // gets reported.
    work.getChildFile ("deep1e5.xml").replaceWithText (nested (100000));
    // 1000000 levels come to about 7 MB, so the size limit is reported instead of the depth.
    work.getChildFile ("deep1e6.xml").replaceWithText (nested (1000000));
    // An entity defined in terms of itself; the refusal names the document type declaration.
    work.getChildFile ("entity.xml").replaceWithText ("<!DOCTYPE PLUGINSETTINGS [<!ENTITY e \"&e;\">]><PLUGINSETTINGS>&e;</PLUGINSETTINGS>");
    {
        juce::FileOutputStream big (work.getChildFile ("huge.xml"));
        big << "<PLUGINSETTINGS><PARAMETERS>";
        // 1 MiB of spaces written 100 times makes about 100 MiB inside an otherwise valid
        // document.
        const juce::String padding = juce::String::repeatedString (" ", 1 << 20);
        for (int i = 0; i < 100; ++i)
            big << padding;
        // The stream closes at the end of the block, so the file is complete before the renderer
        // reads it.
        big << "</PARAMETERS></PLUGINSETTINGS>";
    }

    const std::pair<const char*, const char*> cases[] = {
        { "deep1e5.xml", "more than 32 deep" },
        { "deep1e6.xml", "(1 MiB)" },
        { "entity.xml", "document type declaration" },
        { "huge.xml", "(1 MiB)" },
    };

    for (const auto& [file, messagePart] : cases)
    {
        const auto before = filesInWork();
        const auto r = runRenderer ({ "in.wav", "--state-in", file, "-o", "out.wav" });

        EXPECT_EQ (r.status, 1) << file;
        // The file name appears quoted and followed by a space, so the message says which file was
        // refused.
        EXPECT_TRUE (r.err.contains (juce::String (file) + "' ") && r.err.contains (messagePart)) << r.err;
        EXPECT_EQ (filesInWork(), before) << file;
    }
}

//==============================================================================
TEST_F (RenderEndToEnd, FileCutShortIsRefusedUnlessAskedFor)
{
    juce::WavAudioFormat wav;
    // 5 s of 24-bit stereo at 48 kHz, so each frame takes 6 bytes.
    const auto full = writeSine ("full.wav", wav, 2, 48000.0, 24, 0.5f, 5 * 48000);
    const auto cut = work.getChildFile ("cut.wav");
    {
        juce::FileOutputStream out (cut);
        juce::FileInputStream in (full);
        // Copies only the first 1000 bytes, so the header still claims 5 s while the data holds
        // just a few frames.
        out.writeFromInputStream (in, 1000);
    }

    const auto refused = runRenderer ({ "cut.wav", "-o", "out.wav" });
    EXPECT_EQ (refused.status, 1);
    // (1000 − 44) / 6 ≈ 159 frames with a 44-byte header, about 0.0033 s at 48 kHz, which is
    // reported as 0.003 s.
    EXPECT_TRUE (refused.err.contains ("is cut short") && refused.err.contains ("holds 0.003 s") && refused.err.contains ("header says 5.000 s")) << refused.err;
    EXPECT_FALSE (work.getChildFile ("out.wav").exists());

    // On purpose: exactly the whole frames present, no padding: 1000 bytes hold the header
    // and some 150 frames of six bytes.
    const auto accepted = runRenderer ({ "cut.wav", "-o", "out.wav", "--accept-short-input" });
    ASSERT_EQ (accepted.status, 0) << accepted.err;
    EXPECT_TRUE (accepted.out.contains ("input cut short")) << accepted.out;
    const auto reader = readerFor (work.getChildFile ("out.wav"));
    ASSERT_NE (reader, nullptr);
    // The kept frames must fit the data space left by a 44-byte header and exceed that left by a
    // 200-byte one, so the check holds for any header size up to 200 bytes.
    EXPECT_LE (reader->lengthInSamples * 6, 1000 - 44);
    EXPECT_GT (reader->lengthInSamples * 6, 1000 - 200);

    // A whole file is not cut short.
    EXPECT_EQ (runRenderer ({ "full.wav", "-o", "whole.wav" }).status, 0);
}

TEST_F (RenderEndToEnd, NonFiniteInputIsCountedAndSilenced)
{
    // 0.1 s of silence at 48 kHz with three non-finite samples placed in it.
    juce::AudioBuffer<float> signal (2, 4800);
    signal.clear();
    signal.setSample (0, 1000, std::numeric_limits<float>::quiet_NaN());
    signal.setSample (1, 1000, std::numeric_limits<float>::infinity());
    signal.setSample (1, 3000, -std::numeric_limits<float>::infinity());
    {
        juce::WavAudioFormat wav;
        auto stream = std::make_unique<juce::FileOutputStream> (work.getChildFile ("nan.wav"));
        // stream.get() is passed while the unique_ptr still owns the stream, so a failed writer
        // leaves it to be deleted; release comes only after success, when the writer takes it
        // over.
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 48000.0, 2, 32, {}, 0));
        ASSERT_NE (writer, nullptr);
        stream.release();
        // The writer is destroyed at the end of the block, which finishes the file before the
        // render starts.
        writer->writeFromAudioSampleBuffer (signal, 0, signal.getNumSamples());
    }

    const auto r = runRenderer ({ "nan.wav", "-o", "out.wav", "--bits", "32f" });
    ASSERT_EQ (r.status, 0) << r.err;
    // 1000 / 48000 Hz ≈ 0.0208 s; the NaN sits in channel index 0, which the report calls channel
    // 1.
    EXPECT_TRUE (r.out.contains ("input: 3 samples not a finite number (the first at sample 1000, 0.021 s, channel 1), rendered as silence")) << r.out;

    const auto reader = readerFor (work.getChildFile ("out.wav"));
    ASSERT_NE (reader, nullptr);
    juce::AudioBuffer<float> out (2, (int) reader->lengthInSamples);
    reader->read (&out, 0, out.getNumSamples(), 0, true, true);

    // Every output sample must be finite, the silenced ones included.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (out.getSample (ch, i))) << ch << ", " << i;
}

TEST_F (RenderEndToEnd, OutputThatWouldNotBeFiniteIsNotWritten)
{
    juce::WavAudioFormat wav;
    // The amplitude 3.0e38 is near the float maximum of about 3.4e38, and +24 dB multiplies it by
    // about 15.85, a result no float can hold.
    writeSine ("loud.wav", wav, 1, 48000.0, 32, 3.0e38f, 4800);

    const auto r = runRenderer ({ "loud.wav", "-o", "out.wav", "--bits", "32f", "--set", "inputGain=+24dB" });
    EXPECT_NE (r.status, 0);
    EXPECT_TRUE (r.err.contains ("not a finite number") && r.err.contains ("nothing was written")) << r.err;
    // The refusal comes before any output file is made.
    EXPECT_FALSE (work.getChildFile ("out.wav").exists());
}
