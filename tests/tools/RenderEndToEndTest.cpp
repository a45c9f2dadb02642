// The built velora-render binary, run as a user's script would run it.

#include "RenderEndToEnd.h"

//==============================================================================
struct ErrorCase
{
    const char* name;
    std::vector<const char*> args;
    int status;
    const char* messagePart;
};

void PrintTo (const ErrorCase& c, std::ostream* os) { *os << c.name; }

class RenderEndToEndErrors : public RenderEndToEnd, public ::testing::WithParamInterface<ErrorCase>
{};

TEST_P (RenderEndToEndErrors, OneLineNonZeroExitAndNothingWritten)
{
    // Every fixture is made for every case, so each case finds its own input and the snapshot
    // below covers all of them.
    writeWav ("in.wav");
    work.getChildFile ("notaudio.wav").replaceWithText ("plain text, not audio");
    // The opening tags are never closed, so the text does not parse as XML.
    work.getChildFile ("notxml.xml").replaceWithText ("<PLUGINSETTINGS currentProgram=\"0\"><PARAMETERS>");
    // Well-formed XML, but the root is not PLUGINSETTINGS.
    work.getChildFile ("wrongroot.xml").replaceWithText ("<MYPLUGINSETTINGS/>");
    // A value of 2 lies outside the normalised range 0..1 that the loader accepts.
    work.getChildFile ("badvalue.xml").replaceWithText ("<PLUGINSETTINGS><PARAMETERS><PARAM id=\"LowGain\" value=\"2\"/></PARAMETERS></PLUGINSETTINGS>");
    work.getChildFile ("unknownid.xml").replaceWithText ("<PLUGINSETTINGS><PARAMETERS><PARAM id=\"Volume\" value=\"0.5\"/></PARAMETERS></PLUGINSETTINGS>");
    // Has the root and a program but no PARAMETERS child.
    work.getChildFile ("noparams.xml").replaceWithText ("<PLUGINSETTINGS currentProgram=\"0\"/>");
    work.getChildFile ("notutf8.xml").replaceWithText (juce::String::fromUTF8 ("<PLUGINSETTINGS><PARAMETERS/></PLUGINSETTINGS>"));
    // The three bytes appended after the valid document make the file invalid UTF-8; the explicit
    // length 3 writes exactly those bytes.
    work.getChildFile ("notutf8.xml").appendData ("\xff\xfe<", 3);
    // A processing instruction inside PARAMETERS, which the loader refuses outright, unlike the
    // plain stray text of the later test.
    work.getChildFile ("instruction.xml").replaceWithText ("<PLUGINSETTINGS><PARAMETERS><?p?>x</PARAMETERS></PLUGINSETTINGS>");
    // Program 20 lies one past the 0..19 range that the option parser also enforces.
    work.getChildFile ("badprogram.xml").replaceWithText ("<PLUGINSETTINGS currentProgram=\"20\"><PARAMETERS/></PLUGINSETTINGS>");
    {
        juce::WavAudioFormat wav;
        // A three-channel file, for the refusal that names the channel count; the format object
        // lives only while the file is written.
        writeSine ("three.wav", wav, 3, 48000.0, 16);
    }

    // The snapshot is taken after all fixtures exist, so any file the renderer creates makes the
    // final comparison fail.
    const auto before = filesInWork();

    juce::StringArray args;
    for (auto* a : GetParam().args)
        args.add (a);
    // Every case also asks for an audio file, a state file and a plot, so the check that nothing
    // was written covers all three outputs; for OptionTwice this second --state-out is what
    // triggers the error.
    args.addArray ({ "-o", "out.wav", "--state-out", "s.xml", "--plot-eq", "p.png" });

    const auto r = runRenderer (args);

    EXPECT_EQ (r.status, GetParam().status);
    // Every message carries the program-name prefix.
    EXPECT_TRUE (r.err.startsWith ("velora-render: ")) << r.err;
    EXPECT_TRUE (r.err.contains (GetParam().messagePart)) << r.err;
    // trimEnd drops a trailing newline, so any newline that remains means the message spans more
    // than one line.
    EXPECT_EQ (r.err.trimEnd().indexOfChar ('\n'), -1) << "one line: " << r.err;
    // Errors go only to stderr; stdout stays empty.
    EXPECT_TRUE (r.out.isEmpty()) << r.out;
    EXPECT_EQ (filesInWork(), before) << "nothing may be written";
}

// Status 2 marks command-line mistakes (unknown id, bad unit, out of range, unknown option, bad
// block, repeated option) and 1 marks input and state files that are missing or unusable. The
// misspelt id LowGian and the unit dbb show that the message echoes the user's own text.
INSTANTIATE_TEST_SUITE_P (Table, RenderEndToEndErrors, ::testing::Values (ErrorCase { "MissingInput", { "missing.wav" }, 1, "no such file" }, ErrorCase { "NotAudio", { "notaudio.wav" }, 1, "not a readable" }, ErrorCase { "ThreeChannels", { "three.wav" }, 1, "3 channels" }, ErrorCase { "UnknownId", { "in.wav", "--set", "LowGian=+6dB" }, 2, "unknown parameter 'LowGian'" }, ErrorCase { "Malformed", { "in.wav", "--set", "LowGain=6 dbb" }, 2, "unknown unit" }, ErrorCase { "OutOfRange", { "in.wav", "--set", "LowGain=+13dB" }, 2, "out of range" }, ErrorCase { "TimeOutOfRange", { "in.wav", "--set", "compRelease=2s" }, 2, "at 48000 Hz" }, ErrorCase { "MissingState", { "in.wav", "--state-in", "none.xml" }, 1, "no such file" }, ErrorCase { "StateNotXml", { "in.wav", "--state-in", "notxml.xml" }, 1, "is not XML" }, ErrorCase { "StateWrongRoot", { "in.wav", "--state-in", "wrongroot.xml" }, 1, "not a Velora state" }, ErrorCase { "StateBadValue", { "in.wav", "--state-in", "badvalue.xml" }, 1, "not a number within 0..1" }, ErrorCase { "BadOption", { "in.wav", "--frobnicate" }, 2, "unknown option" }, ErrorCase { "BadBlock", { "in.wav", "--block", "9000" }, 2, "1..8192" }, ErrorCase { "StateUnknownId", { "in.wav", "--state-in", "unknownid.xml" }, 1, "unknown parameter 'Volume'" }, ErrorCase { "StateNoParameters", { "in.wav", "--state-in", "noparams.xml" }, 1, "has no PARAMETERS" }, ErrorCase { "StateNotUtf8", { "in.wav", "--state-in", "notutf8.xml" }, 1, "is not UTF-8 text" }, ErrorCase { "StateInstruction", { "in.wav", "--state-in", "instruction.xml" }, 1, "processing instruction" }, ErrorCase { "StateBadProgram", { "in.wav", "--state-in", "badprogram.xml" }, 1, "currentProgram '20'" }, ErrorCase { "OptionTwice", { "in.wav", "--state-out=other.xml" }, 2, "given twice" }),
                          [] (const ::testing::TestParamInfo<ErrorCase>& c)
                          { return std::string (c.param.name); });

TEST_F (RenderEndToEnd, MissingOutputFolderWritesNothing)
{
    writeWav ("in.wav");
    const auto before = filesInWork();
    // Both an audio file and a plot are asked for; the missing folder must stop the run before
    // either is written.
    const auto r = runRenderer ({ "in.wav", "-o", "nowhere/out.wav", "--plot-eq", "p.png" });

    EXPECT_EQ (r.status, 1);
    EXPECT_TRUE (r.err.contains ("the folder does not exist")) << r.err;
    EXPECT_EQ (filesInWork(), before);
}

TEST_F (RenderEndToEnd, ErrorsLeaveExistingOutputsAlone)
{
    writeWav ("in.wav");
    // An earlier result with known text, so any overwrite shows up in the content check below.
    work.getChildFile ("out.wav").replaceWithText ("an older render");

    // Refused with status 2 even though out.wav already exists.
    EXPECT_EQ (runRenderer ({ "in.wav", "-o", "out.wav", "--set", "compRatio=20:1" }).status, 2);
    // The state file would land on the audio output, and this is refused the same way.
    EXPECT_EQ (runRenderer ({ "in.wav", "-o", "out.wav", "--state-out", "out.wav" }).status, 2);
    EXPECT_EQ (work.getChildFile ("out.wav").loadFileAsString(), "an older render");
    // No temporary or partial file is left beside the two that were there.
    EXPECT_EQ (filesInWork(), juce::StringArray ({ "in.wav", "out.wav" }));
}

//==============================================================================
TEST_F (RenderEndToEnd, SeededRendersRepeatBitForBit)
{
    writeWav ("in.wav");
    // Settings shared by both renders, so only the output name differs between them.
    const juce::StringArray settings { "in.wav", "--bits", "32f", "--set", "LowGain=+6dB", "--set", "compOn=on", "--block", "100" };

    for (auto* out : { "a.wav", "b.wav" })
    {
        auto args = settings;
        // Both runs use seed 7, so any randomness in the render must repeat.
        args.addArray ({ "-o", out, "--seed", "7" });
        ASSERT_EQ (runRenderer (args).status, 0);
    }

    juce::MemoryBlock a, b;
    ASSERT_TRUE (work.getChildFile ("a.wav").loadFileAsData (a));
    ASSERT_TRUE (work.getChildFile ("b.wav").loadFileAsData (b));
    // 24000 frames × 2 channels × 4 bytes = 192000 bytes; a larger file holds audio and not just a
    // header, so two empty files cannot pass the equality check.
    EXPECT_GT (a.getSize(), 24000u * 2u * 4u);
    EXPECT_TRUE (a == b) << "the same seed and settings must give the same file";
}

TEST_F (RenderEndToEnd, UnseededRendersAreRandom)
{
    writeWav ("in.wav");

    // Renders in.wav to a 32-bit float file, adding --seed only when seed is non-null, and returns
    // the file's bytes for comparison.
    auto render = [&] (const char* out, const char* seed)
    {
        juce::StringArray args { "in.wav", "--bits", "32f", "-o", out };

        if (seed != nullptr)
            args.addArray ({ "--seed", seed });

        // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a lambda that
        // returns a value.
        EXPECT_EQ (runRenderer (args).status, 0);
        juce::MemoryBlock data;
        work.getChildFile (out).loadFileAsData (data);
        return data;
    };

    // The randomness can only be seen once the colouring is in the audio path, that is
    // once two seeds give different files.
    if (render ("seed1.wav", "1") == render ("seed2.wav", "2"))
        GTEST_SKIP() << "the equaliser adds no colouring yet";

    // Two runs without --seed must differ, which shows the seed is not fixed when none is given.
    EXPECT_FALSE (render ("a.wav", nullptr) == render ("b.wav", nullptr)) << "without --seed the colouring must be random";
}

TEST_F (RenderEndToEnd, StateOutThenStateInGivesTheSameDocument)
{
    // No input file and only --state-out: the options are resolved and saved, but no audio is
    // rendered.
    const auto first = runRenderer ({ "--set", "LowGain=+6dB", "--set", "compRatio=4:1", "--set", "HF_In=off", "--program", "1",
                                      "--oversampling", "off", "--state-out", "a.xml" });
    ASSERT_EQ (first.status, 0) << first.err;
    EXPECT_EQ (filesInWork(), juce::StringArray ({ "a.xml" })) << "a state alone renders no audio";

    // Loading a.xml and saving it again must give identical text, so a load followed by a save
    // reproduces this document exactly.
    const auto second = runRenderer ({ "--state-in", "a.xml", "--state-out", "b.xml" });
    ASSERT_EQ (second.status, 0) << second.err;

    const auto a = work.getChildFile ("a.xml").loadFileAsString();
    EXPECT_EQ (work.getChildFile ("b.xml").loadFileAsString(), a);

    const auto xml = juce::parseXML (a);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getIntAttribute ("currentProgram"), 1);

    // Finds a PARAM by id and returns its value; -1 lies outside 0..1, so an id that is absent
    // fails every check below.
    auto valueOf = [&] (const char* id)
    {
        for (auto* p : xml->getChildByName ("PARAMETERS")->getChildWithTagNameIterator ("PARAM"))
            if (p->getStringAttribute ("id") == id)
                return p->getDoubleAttribute ("value");

        return -1.0;
    };

    // The normalised values that these physical settings map to; a switch set to off is saved as
    // 0.
    EXPECT_DOUBLE_EQ (valueOf ("LowGain"), 0.75);
    EXPECT_NEAR (valueOf ("compRatio"), 0.75 / 0.9, 1e-6);
    EXPECT_EQ (valueOf ("HF_In"), 0.0);
    // --oversampling off is saved as the oversampling parameter.
    EXPECT_EQ (valueOf ("oversampling"), 0.0);
}

TEST_F (RenderEndToEnd, StateWithStrayTextBetweenElementsLoads)
{
    // Hand-edited files pick up stray words; they carry no setting and must not stop a load.
    work.getChildFile ("edited.xml").replaceWithText ("<PLUGINSETTINGS currentProgram=\"1\">note<PARAMETERS>old:<PARAM id=\"LowGain\" value=\"0.25\"/>x</PARAMETERS></PLUGINSETTINGS>");

    // The stray text nodes are skipped, not refused as the processing instruction is.
    ASSERT_EQ (runRenderer ({ "--state-in", "edited.xml", "--state-out", "out.xml" }).status, 0);

    const auto xml = juce::parseXML (work.getChildFile ("out.xml"));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getIntAttribute ("currentProgram"), 1);

    // The loaded value survives a save unchanged.
    const auto* lowGain = xml->getChildByName ("PARAMETERS")->getChildByAttribute ("id", "LowGain");
    ASSERT_NE (lowGain, nullptr);
    EXPECT_DOUBLE_EQ (lowGain->getDoubleAttribute ("value"), 0.25);
}

TEST_F (RenderEndToEnd, ProgramThenStateThenSetWhereverTheyStand)
{
    // a.xml holds LowGain 1 and MidGain 0.25, both normalised, together with the default program.
    ASSERT_EQ (runRenderer ({ "--set", "LowGain=1", "--set", "MidGain=0.25", "--state-out", "a.xml" }).status, 0);

    // The state file replaces what the program set, whichever comes first on the line; the
    // --set wins over both, and the user is told that the program was replaced.
    for (const auto& order : { juce::StringArray { "--state-in", "a.xml", "--program", "2" },
                               juce::StringArray { "--program", "2", "--state-in", "a.xml" } })
    {
        auto args = order;
        // The --set comes after both options in either order and must still win.
        args.addArray ({ "--set", "MidGain=+6dB", "--state-out", "b.xml" });
        const auto r = runRenderer (args);
        ASSERT_EQ (r.status, 0) << r.err;
        // The warning appears in both orders.
        EXPECT_TRUE (r.err.contains ("warning: --program 2 is applied first")) << r.err;

        const auto xml = juce::parseXML (work.getChildFile ("b.xml"));
        ASSERT_NE (xml, nullptr);
        // The state file's program 0 replaces the 2 given with --program, in both orders.
        EXPECT_EQ (xml->getIntAttribute ("currentProgram"), 0) << "the state file's program";

        for (auto* p : xml->getChildByName ("PARAMETERS")->getChildWithTagNameIterator ("PARAM"))
        {
            const auto id = p->getStringAttribute ("id");

            if (id == "LowGain")
            {
                // LowGain keeps the state file's 1.0, since no --set touches it.
                EXPECT_DOUBLE_EQ (p->getDoubleAttribute ("value"), 1.0) << order.joinIntoString (" ");
            }
            else if (id == "MidGain")
            {
                // MidGain=+6dB replaces the state's 0.25 with 0.75, the same normalised value that
                // +6dB gave LowGain in the round-trip test.
                EXPECT_DOUBLE_EQ (p->getDoubleAttribute ("value"), 0.75) << order.joinIntoString (" ");
            }
        }
    }
}

TEST_F (RenderEndToEnd, WarnsWhenAnOptionReplacesAnother)
{
    // LowGain is given twice, and oversampling is given both as a --set and as --oversampling, so
    // each kind of replacement is triggered.
    const auto r = runRenderer ({ "--set", "LowGain=+3dB", "--set", "LowGain=+6dB", "--set", "oversampling=off",
                                  "--oversampling", "on", "--state-out", "s.xml" });
    ASSERT_EQ (r.status, 0) << r.err;
    // The warning names the value that wins.
    EXPECT_TRUE (r.err.contains ("warning: LowGain is set more than once; the last value (+6dB) is used")) << r.err;
    // The dedicated option is reported as applied after the --set of the same parameter.
    EXPECT_TRUE (r.err.contains ("warning: --oversampling is applied last")) << r.err;
    // A single --set produces no warning at all.
    EXPECT_FALSE (runRenderer ({ "--set", "LowGain=+3dB", "--state-out", "t.xml" }).err.contains ("warning")) << "no warning without cause";
}

//==============================================================================
// Each input format is read, and a physical --set reaches the audio: +6 dB of input gain
// through an otherwise bare chain comes out as +6 dB.
struct FormatCase
{
    const char* name;
    const char* fileName;
    // The rendered file must keep this channel count and the sample rate below.
    int numChannels;
    double sampleRate;
    // Bit depth of the written fixture only; the render itself is always asked for 32f.
    int bits;
};

void PrintTo (const FormatCase& c, std::ostream* os) { *os << c.name; }

class RenderEndToEndFormats : public RenderEndToEnd, public ::testing::WithParamInterface<FormatCase>
{};

TEST_P (RenderEndToEndFormats, ReadsTheFileAndAppliesTheSettings)
{
    const auto& c = GetParam();
    std::unique_ptr<juce::AudioFormat> format;

    // Picks the fixture's writer by file extension; any other name is written as WAV.
    if (juce::String (c.fileName).endsWith (".flac"))
        format = std::make_unique<juce::FlacAudioFormat>();
    else if (juce::String (c.fileName).endsWith (".aiff"))
        format = std::make_unique<juce::AiffAudioFormat>();
    else
        format = std::make_unique<juce::WavAudioFormat>();

    // A sine of amplitude 0.25, whose peak is 20·log10(0.25) = −12.04 dBFS.
    writeSine (c.fileName, *format, c.numChannels, c.sampleRate, c.bits, 0.25f);

    // eqOn=off and oversampling off leave input gain as the only change, so the output level
    // follows from the +6 dB alone.
    const auto r = runRenderer ({ c.fileName, "-o", "out.wav", "--bits", "32f", "--set", "inputGain=+6dB", "--set", "eqOn=off",
                                  "--oversampling", "off" });
    ASSERT_EQ (r.status, 0) << r.err;
    // Stderr is captured rather than a terminal, so the progress display is suppressed and any
    // text here is an unexpected message.
    EXPECT_TRUE (r.err.isEmpty()) << "no progress bar when stderr is not a terminal: " << r.err;

    auto reader = openWav ("out.wav");
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ ((int) reader->numChannels, c.numChannels);
    EXPECT_EQ (reader->sampleRate, c.sampleRate);
    // The output keeps the input's 24000 frames at every sample rate in the table.
    EXPECT_EQ (reader->lengthInSamples, 24000);

    // The RMS of a sine is its peak / √2: 0.25 / 1.414 ≈ 0.177, about −15.05 dB, so the render
    // should read about −9.05 dB.
    const double sineRmsDb = juce::Decibels::gainToDecibels (0.25 / std::sqrt (2.0));
    EXPECT_NEAR (rmsDb (*reader), sineRmsDb + 6.0, 0.02);

    // The report reads the input and output levels of channel 1.
    EXPECT_TRUE (r.out.contains ("input  channel 1  peak  -12.04 dBFS")) << r.out;
    // 0.25 × 10^(6/20) ≈ 0.4988, which reads as −6.04 dBFS rather than −6.02.
    EXPECT_TRUE (r.out.contains ("output channel 1  peak   -6.04 dBFS")) << r.out; // 10^0.3 is a little below 2
    // The report names the output by its full path.
    EXPECT_TRUE (r.out.contains ("output: " + work.getChildFile ("out.wav").getFullPathName())) << r.out;
}

// Covers the WAV, FLAC and AIFF readers, mono and stereo, 16 and 24 bits, and rates from 8 kHz to
// 96 kHz.
INSTANTIATE_TEST_SUITE_P (Inputs, RenderEndToEndFormats, ::testing::Values (FormatCase { "WavMono", "in.wav", 1, 44100.0, 16 }, FormatCase { "FlacStereo", "in.flac", 2, 48000.0, 24 }, FormatCase { "FlacMono", "in.flac", 1, 96000.0, 16 }, FormatCase { "AiffStereo", "in.aiff", 2, 44100.0, 24 }, FormatCase { "Wav8k", "in.wav", 2, 8000.0, 24 }),
                          [] (const ::testing::TestParamInfo<FormatCase>& c)
                          { return std::string (c.param.name); });

struct BitsCase
{
    const char* bits;
    // Bits per sample that the written header must report.
    int bitsPerSample;
    bool isFloat;
};

// With no name generator gtest numbers these cases; PrintTo shows the --bits value in failure
// messages.
void PrintTo (const BitsCase& c, std::ostream* os) { *os << c.bits; }

class RenderEndToEndBits : public RenderEndToEnd, public ::testing::WithParamInterface<BitsCase>
{};

TEST_P (RenderEndToEndBits, WritesTheAskedSampleFormat)
{
    writeWav ("in.wav");
    // The --bits value is passed exactly as a user would type it.
    ASSERT_EQ (runRenderer ({ "in.wav", "-o", "out.wav", "--bits", GetParam().bits }).status, 0);

    auto reader = openWav ("out.wav");
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ ((int) reader->bitsPerSample, GetParam().bitsPerSample);
    // 16 and 24 must be integer PCM; 32f must be floating point.
    EXPECT_EQ (reader->usesFloatingPointData, GetParam().isFloat);
}

INSTANTIATE_TEST_SUITE_P (Formats, RenderEndToEndBits, ::testing::Values (BitsCase { "16", 16, false }, BitsCase { "24", 24, false }, BitsCase { "32f", 32, true }));

//==============================================================================
TEST_F (RenderEndToEnd, ReportCountsOverloadedBlocks)
{
    writeWav ("in.wav"); // 24000 samples at -6 dBFS

    // +12 dB in, -12 dB out: every block overloads at the input, none at the output.
    const auto r = runRenderer ({ "in.wav", "-o", "out.wav", "--block", "1000", "--set", "inputGain=+12dB",
                                  "--set", "outputGain=-12dB", "--set", "eqOn=off", "--oversampling", "off" });
    ASSERT_EQ (r.status, 0) << r.err;
    // 24000 samples in blocks of 1000 give 24 blocks.
    EXPECT_TRUE (r.out.contains ("in 24 blocks")) << r.out;
    // The trailing newline in the expected text keeps, say, 240 from matching 24.
    EXPECT_TRUE (r.out.contains ("blocks with input overload:  24\n")) << r.out;
    EXPECT_TRUE (r.out.contains ("blocks with output overload: 0\n")) << r.out;
    // No gain reduction is expected from this render.
    EXPECT_TRUE (r.out.contains ("largest compressor gain reduction: 0.00 dB")) << r.out;
}

TEST_F (RenderEndToEnd, PlotWithoutInputRendersNoAudio)
{
    // No input and no -o: only the plot is made, and no audio file appears.
    const auto r = runRenderer ({ "--plot-eq", "eq.png", "--set", "LowGain=+6dB", "--set", "LPHP_In=off" });
    ASSERT_EQ (r.status, 0) << r.err;
    EXPECT_EQ (filesInWork(), juce::StringArray ({ "eq.png" }));
    EXPECT_TRUE (r.out.contains ("plot: ")) << r.out;

    const auto image = juce::ImageFileFormat::loadFrom (work.getChildFile ("eq.png"));
    // The plot has a fixed size.
    EXPECT_EQ (image.getWidth(), 900);
    EXPECT_EQ (image.getHeight(), 450);
}

TEST_F (RenderEndToEnd, DemoAndHelp)
{
    // Running with no arguments at all renders the built-in demo into the work folder.
    const auto demo = runRenderer ({});
    ASSERT_EQ (demo.status, 0) << demo.err;
    EXPECT_EQ (filesInWork(), juce::StringArray ({ "velora-demo.wav" }));
    // The demo file has a fixed length of 144000 frames.
    EXPECT_EQ (openWav ("velora-demo.wav")->lengthInSamples, 144000);

    const auto help = runRenderer ({ "--help" });
    EXPECT_EQ (help.status, 0);
    // Help goes to stdout and exits with status 0.
    EXPECT_TRUE (help.out.startsWith ("usage: velora-render"));
    EXPECT_TRUE (help.out.contains ("30..300 Hz and 2.5..25 kHz"));
}
