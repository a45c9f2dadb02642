// The command line: what each accepted form sets, and a message for each mistake.

#include "RenderOptions.h"
#include "ToolTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
    // A command line that must parse, paired with a check that runs on the resulting options.
    struct GoodCase
    {
        const char* name;
        std::vector<const char*> args;
        // Runs its own expectations on the parsed options, so each case checks only what it is
        // about.
        std::function<void (const RenderOptions&)> check;
    };

    struct BadCase
    {
        const char* name;
        std::vector<const char*> args;
        // A fragment that the error must contain.
        const char* messagePart;
    };

    // Converts the C strings to a StringArray and parses them against the test catalogue, which is
    // what the ids in --set are looked up in.
    RenderOptionsParse parse (const std::vector<const char*>& args)
    {
        juce::StringArray a;

        for (auto* s : args)
            a.add (s);

        return parseRenderOptions (a, testing_support::catalogue());
    }

    void PrintTo (const GoodCase& c, std::ostream* os) { *os << c.name; }
    void PrintTo (const BadCase& c, std::ostream* os) { *os << c.name; }

    // A fixed folder used only to resolve relative output paths in the expectations below.
    const juce::File cwd ("/work/somewhere");
}

class RenderOptionsGood : public ::testing::TestWithParam<GoodCase>
{};

TEST_P (RenderOptionsGood, Accepted)
{
    const auto result = parse (GetParam().args);
    // If a good case fails to parse, the parser's error is printed.
    ASSERT_TRUE (result.ok()) << result.error;
    GetParam().check (result.options);
}

// With no arguments the defaults apply: tpdf dither, jobs 0, 24-bit output, blocks of 512, and a
// demo file in the working folder.
INSTANTIATE_TEST_SUITE_P (Table, RenderOptionsGood, ::testing::Values (GoodCase { "Nothing", {}, [] (const RenderOptions& o)
                                                                                  {
                                                                                      EXPECT_TRUE (o.inputPaths.isEmpty());
                                                                                      EXPECT_EQ (o.dither, SampleQuantiser::Dither::tpdf);
                                                                                      EXPECT_EQ (o.jobs, 0);
                                                                                      // Even with no input, audio is rendered: the demo.
                                                                                      EXPECT_TRUE (o.rendersAudio());
                                                                                      EXPECT_EQ (o.outputFile (cwd), cwd.getChildFile ("velora-demo.wav"));
                                                                                      EXPECT_EQ (o.bitsPerSample(), 24);
                                                                                      EXPECT_EQ (o.blockSize, 512);
                                                                                      // The optional values stay empty, so later stages
                                                                                      // can tell an option that was not given from any
                                                                                      // given value.
                                                                                      EXPECT_FALSE (o.seed.has_value());
                                                                                      EXPECT_FALSE (o.program.has_value());
                                                                                      EXPECT_FALSE (o.oversampling.has_value());
                                                                                  } },
                                                                       GoodCase { "InputOnly", { "sub/take.flac" }, [] (const RenderOptions& o)
                                                                                  {
                                                                                      // A relative input path is kept exactly as typed.
                                                                                      EXPECT_EQ (o.inputPaths, juce::StringArray ("sub/take.flac"));
                                                                                      // The default output sits beside the input, with the
                                                                                      // base name suffixed -velora and a .wav extension.
                                                                                      EXPECT_EQ (o.outputFile (cwd), cwd.getChildFile ("sub/take-velora.wav"));
                                                                                  } },
                                                                       GoodCase { "SeveralInputsIntoAFolder", { "a/kick.flac", "-O", "out", "b/snare.aiff", "-j", "3", "--dither", "none" }, [] (const RenderOptions& o)
                                                                                  {
                                                                                      // -O may stand between the inputs; both inputs are
                                                                                      // still collected in order.
                                                                                      EXPECT_EQ (o.inputPaths, juce::StringArray ("a/kick.flac", "b/snare.aiff"));
                                                                                      // With -O each output keeps its input's base name
                                                                                      // inside the folder, without the -velora suffix; the
                                                                                      // second argument selects the input.
                                                                                      EXPECT_EQ (o.outputFile (cwd, 0), cwd.getChildFile ("out/kick.wav"));
                                                                                      EXPECT_EQ (o.outputFile (cwd, 1), cwd.getChildFile ("out/snare.wav"));
                                                                                      EXPECT_EQ (o.jobs, 3);
                                                                                      EXPECT_EQ (o.dither, SampleQuantiser::Dither::none);
                                                                                  } },
                                                                       GoodCase { "SeveralInputsBesideThemselves", { "a/kick.flac", "snare.aiff" }, [] (const RenderOptions& o)
                                                                                  {
                                                                                      // Without -O or -o each input gets its own output
                                                                                      // beside it.
                                                                                      EXPECT_EQ (o.outputFile (cwd, 1), cwd.getChildFile ("snare-velora.wav"));
                                                                                  } },
                                                                       GoodCase { "OutputAndBits", { "in.wav", "-o", "out.WAV", "--bits", "16" }, [] (const RenderOptions& o)
                                                                                  {
                                                                                      // The .wav check ignores case.
                                                                                      EXPECT_EQ (o.outputFile (cwd), cwd.getChildFile ("out.WAV"));
                                                                                      // --bits 16 selects 16-bit integer samples.
                                                                                      EXPECT_EQ (o.sampleFormat, RenderOptions::SampleFormat::int16);
                                                                                  } },
                                                                       GoodCase { "InlineValues", { "--bits=32f", "--output=/tmp/x.wav", "--set=LowGain=0.25" }, [] (const RenderOptions& o)
                                                                                  {
                                                                                      // The --name=value form works for --bits and
                                                                                      // --output.
                                                                                      EXPECT_EQ (o.sampleFormat, RenderOptions::SampleFormat::float32);
                                                                                      EXPECT_EQ (o.outputFile (cwd), juce::File ("/tmp/x.wav"));
                                                                                      // --set=LowGain=0.25 is split at the first '=' after
                                                                                      // the option name, leaving LowGain=0.25 as the
                                                                                      // setting.
                                                                                      ASSERT_EQ (o.settings.size(), 1u);
                                                                                      EXPECT_EQ (o.settings[0].value.number, 0.25);
                                                                                  } },
                                                                       GoodCase { "SettingsKeepTheirOrder", { "--set", "LowGain=+6dB", "--set", "compOn=on", "--set", "LowGain=0.75" }, [] (const RenderOptions& o)
                                                                                  {
                                                                                      // All three settings are kept in command-line order,
                                                                                      // the repeated LowGain included.
                                                                                      ASSERT_EQ (o.settings.size(), 3u);
                                                                                      EXPECT_EQ (o.settings[0].id, "LowGain");
                                                                                      // +6dB is a physical value, on is a switch word, and
                                                                                      // a bare number is a normalised value.
                                                                                      EXPECT_EQ (o.settings[0].value.kind, ParameterValue::Kind::physical);
                                                                                      EXPECT_EQ (o.settings[1].value.kind, ParameterValue::Kind::switchWord);
                                                                                      EXPECT_EQ (o.settings[2].value.kind, ParameterValue::Kind::normalised);
                                                                                  } },
                                                                       GoodCase { "PlotOnly", { "--plot-eq", "eq.png", "--set", "LowGain=+6dB" }, [] (const RenderOptions& o)
                                                                                  {
                                                                                      // A plot given without an input or an output renders
                                                                                      // no audio.
                                                                                      EXPECT_FALSE (o.rendersAudio());
                                                                                      EXPECT_EQ (o.plotPath, "eq.png");
                                                                                  } },
                                                                       GoodCase { "StateOnly", { "--state-out", "s.xml" }, [] (const RenderOptions& o)
                                                                                  { EXPECT_FALSE (o.rendersAudio()); } },
                                                                       GoodCase { "PlotWithOutput", { "--plot-eq", "eq.png", "-o", "x.wav" }, [] (const RenderOptions& o)
                                                                                  { EXPECT_TRUE (o.rendersAudio()); } },
                                                                       GoodCase { "PlotWithInput", { "--plot-eq", "eq.png", "in.aiff" }, [] (const RenderOptions& o)
                                                                                  { EXPECT_TRUE (o.rendersAudio()); } },
                                                                       GoodCase { "StateInStillRenders", { "--state-in", "s.xml" }, [] (const RenderOptions& o)
                                                                                  { EXPECT_TRUE (o.rendersAudio()); } },
                                                                       GoodCase { "Limits", { "--program", "19", "--block", "8192", "--seed", "-42", "--oversampling", "off" }, [] (const RenderOptions& o)
                                                                                  {
                                                                                      // The largest program and block that are accepted,
                                                                                      // and a negative seed.
                                                                                      EXPECT_EQ (o.program, 19);
                                                                                      EXPECT_EQ (o.blockSize, 8192);
                                                                                      EXPECT_EQ (o.seed, -42);
                                                                                      EXPECT_EQ (o.oversampling, false);
                                                                                  } },
                                                                       GoodCase { "OversamplingTakesTheSwitchWordsOfSet", { "--oversampling", "0" }, [] (const RenderOptions& o)
                                                                                  {
                                                                                      // '0' is read as off, as --set accepts it for
                                                                                      // switches.
                                                                                      EXPECT_EQ (o.oversampling, false);
                                                                                  } },
                                                                       GoodCase { "OversamplingTrue", { "--oversampling=true" }, [] (const RenderOptions& o)
                                                                                  { EXPECT_EQ (o.oversampling, true); } },
                                                                       GoodCase { "SmallestBlockAndProgram", { "--block", "1", "--program", "0" }, [] (const RenderOptions& o)
                                                                                  {
                                                                                      // The smallest block and program that are accepted.
                                                                                      EXPECT_EQ (o.blockSize, 1);
                                                                                      EXPECT_EQ (o.program, 0);
                                                                                  } },
                                                                       GoodCase { "HelpWinsOverMistakes", { "--bogus", "--help" }, [] (const RenderOptions& o)
                                                                                  { EXPECT_TRUE (o.showHelp); } }),
                          [] (const ::testing::TestParamInfo<GoodCase>& c)
                          { return std::string (c.param.name); });

class RenderOptionsBad : public ::testing::TestWithParam<BadCase>
{};

TEST_P (RenderOptionsBad, RefusedWithAMessage)
{
    const auto result = parse (GetParam().args);
    // Every bad case must fail to parse.
    ASSERT_FALSE (result.ok());
    EXPECT_TRUE (result.error.contains (GetParam().messagePart)) << result.error;
    // The error has no CR or LF anywhere, so it prints as one line.
    EXPECT_FALSE (result.error.containsAnyOf ("\r\n")) << "one line";
}

// Messages quote the offending text (the option, id, value or unit) and name the accepted range or
// form. Ids are case-sensitive, and a unit must fit the parameter's kind: a level, a time, a Q, a
// ratio, or none at all for switches. 99999999999999999999 exceeds any 64-bit integer.
INSTANTIATE_TEST_SUITE_P (Table, RenderOptionsBad, ::testing::Values (BadCase { "UnknownOption", { "--bogus" }, "unknown option '--bogus'" }, BadCase { "MissingValue", { "-o" }, "needs a value" }, BadCase { "MissingStateFile", { "--state-in" }, "needs a value" }, BadCase { "EmptyPlotName", { "--plot-eq=" }, "needs a file name" }, BadCase { "OutputNotWav", { "-o", "x.flac" }, "must be a .wav file" }, BadCase { "PlotNotPng", { "--plot-eq", "eq.jpg" }, "must be a .png file" }, BadCase { "Bits", { "--bits", "32" }, "--bits takes 16, 24 or 32f" }, BadCase { "OutputTwice", { "-o", "a.wav", "--output", "b.wav" }, "given twice" }, BadCase { "OneOutputForTwoInputs", { "a.wav", "b.wav", "-o", "x.wav" }, "use -O FOLDER" }, BadCase { "FileAndFolder", { "a.wav", "-o", "x.wav", "-O", "out" }, "give one of the two" }, BadCase { "PlotForTwoInputs", { "a.wav", "b.wav", "--plot-eq", "p.png" }, "--plot-eq writes one file" }, BadCase { "StateForTwoInputs", { "a.wav", "b.wav", "--state-out", "s.xml" }, "--state-out writes one file" }, BadCase { "JobsZero", { "-j", "0" }, "1..64" }, BadCase { "Dither", { "--dither", "rpdf" }, "tpdf or none" }, BadCase { "SetWithoutValue", { "--set", "LowGain" }, "--set takes ID=VALUE" }, BadCase { "UnknownId", { "--set", "Nope=1" }, "unknown parameter 'Nope'" }, BadCase { "IdsAreCaseSensitive", { "--set", "lowgain=0.5" }, "unknown parameter 'lowgain'" }, BadCase { "MalformedNumber", { "--set", "LowGain=abc" }, "malformed value 'abc'" }, BadCase { "EmptyValue", { "--set", "LowGain=" }, "malformed value" }, BadCase { "UnknownUnit", { "--set", "LowGain=6 parsecs" }, "unknown unit 'parsecs'" }, BadCase { "WrongUnit", { "--set", "LowGain=80Hz" }, "takes a level in dB" }, BadCase { "TimeAsFrequency", { "--set", "compAttack=2kHz" }, "takes a time" }, BadCase { "QWithoutQUnit", { "--set", "MidQ=2ms" }, "takes a Q" }, BadCase { "RatioUnit", { "--set", "compRatio=4dB" }, "takes a ratio" }, BadCase { "UnitOnSwitch", { "--set", "eqOn=6dB" }, "is a switch" }, BadCase { "UnitOnEqSwitch", { "--set", "LF_In=1Hz" }, "is a switch" }, BadCase { "WordOnContinuous", { "--set", "LowGain=on" }, "is not a switch" }, BadCase { "UnitWithoutScale", { "--set", "Outgain=100Hz" }, "takes a level in dB" }, BadCase { "ProgramTooHigh", { "--program", "20" }, "0..19" }, BadCase { "ProgramNegative", { "--program", "-1" }, "0..19" }, BadCase { "ProgramNotNumber", { "--program", "3x" }, "0..19" }, BadCase { "BlockZero", { "--block", "0" }, "1..8192" }, BadCase { "BlockTooLarge", { "--block", "8193" }, "1..8192" }, BadCase { "SeedNotNumber", { "--seed", "abc" }, "whole number" }, BadCase { "SeedTooLarge", { "--seed", "99999999999999999999" }, "whole number" }, BadCase { "Oversampling", { "--oversampling", "yes" }, "on or off" }),
                          [] (const ::testing::TestParamInfo<BadCase>& c)
                          { return std::string (c.param.name); });
