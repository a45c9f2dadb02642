/*
 * Checks CompressorFilter's parameter surface: names, defaults, display texts, the working values
 * derived from writes, and the program bank. Each test builds a fresh filter, writes through
 * setParameter or setCurrentProgram, and reads back through getParameter, getParameterText or
 * getWorkingValues. Derived values appear only after a write, since thresholdGain is 0 on a filter
 * that has not had one. A filter-type write also advances detectorResetGeneration, the counter
 * that asks for a fresh detector.
 */
#include "compressor/CompressorFilter.h"

#include <gtest/gtest.h>

// This begin macro and the end macro at the bottom of the file bracket every test, so the
// index-based parameter calls below compile without deprecated-declaration warnings.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

using compressor::CompressorFilter;

// There are 16 parameters. Only the first 10 have names and only the first 9 non-zero-capable
// defaults; the rest report an empty name and default 0. Each parameter starts at its default,
// while index 16 gives an empty name and index -1 reads 0.
TEST (CompressorParameters, NamesAndDefaults)
{
    CompressorFilter c;
    const char* names[] = { "Thresh", "Ratio", "Output", "Attack", "Release", "Mix",
                            "Filtertype", "freq", "width", "filteredsolo" };
    const float defaults[] = { 0.6f, 0.4f, 0.0f, 0.2f, 0.5f, 1.0f, 0.0f, 0.5f, 0.5f };

    ASSERT_EQ (c.getNumParameters(), 16);

    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ (c.getParameterName (i), i < 10 ? juce::String (names[i]) : juce::String()) << i;
        EXPECT_EQ (c.getParameterDefaultValue (i), i < 9 ? defaults[i] : 0.0f) << i;
        EXPECT_EQ (c.getParameter (i), c.getParameterDefaultValue (i)) << i;
    }

    EXPECT_EQ (c.getParameterName (16), juce::String());
    EXPECT_EQ (c.getParameter (-1), 0.0f);
    EXPECT_EQ (c.getName(), "CompressorFilter");
}

// Default threshold 0.6 shows -16.00, consistent with thresholdGain 0.15848933 = 10^(-16/20). Mix
// 1.0 shows 100.00. Indices 6 and 12 have no text.
TEST (CompressorParameters, TextsAtConstruction)
{
    CompressorFilter c;
    EXPECT_EQ (c.getParameterText (0), "-16.00");
    EXPECT_EQ (c.getParameterText (1), "1.56");
    EXPECT_EQ (c.getParameterText (2), "0.00");
    EXPECT_EQ (c.getParameterText (5), "100.00");
    EXPECT_EQ (c.getParameterText (6), "");
    EXPECT_EQ (c.getParameterText (12), "");
}

struct RatioCase
{
    float ratio;
    float slope;
    const char* text;
};

class CompressorRatio : public ::testing::TestWithParam<RatioCase>
{};

// The slope equals 1 - 1/ratio, where ratio is the displayed value. Text 1.56 is 1.5625, and 1 -
// 1/1.5625 = 0.36; ratio 10 gives 0.9 and ratio 1 gives 0.
TEST_P (CompressorRatio, SlopeAndText)
{
    const auto rc = GetParam();
    CompressorFilter c;
    c.setParameter (1, rc.ratio);

    EXPECT_FLOAT_EQ (c.getWorkingValues().slope, rc.slope);
    EXPECT_EQ (c.getParameterText (1), rc.text);
}

INSTANTIATE_TEST_SUITE_P (Ends, CompressorRatio, ::testing::Values (RatioCase { 0.0f, 0.0f, "1.00" }, RatioCase { 0.4f, 0.36f, "1.56" }, RatioCase { 1.0f, 0.9f, "10.00" }));

struct TimeCase
{
    int index;
    float value;
    double sampleRate;
    float coefficient;
    const char* text;
};

class CompressorTimes : public ::testing::TestWithParam<TimeCase>
{};

// Index 3 selects the attack coefficient and any other index the release coefficient. The
// tolerance is relative, 1e-5 of the expected value. A null text skips the text check, as in the
// 88200 Hz cases.
TEST_P (CompressorTimes, CoefficientAndHalfStepText)
{
    const auto tc = GetParam();
    CompressorFilter c;
    c.prepareToPlay (tc.sampleRate, 512);
    c.setParameter (tc.index, tc.value);

    const auto& w = c.getWorkingValues();
    const float coefficient = tc.index == 3 ? w.attackCoeff : w.releaseCoeff;

    EXPECT_NEAR (coefficient, tc.coefficient, tc.coefficient * 1e-5f);

    if (tc.text != nullptr)
    {
        EXPECT_EQ (c.getParameterText (tc.index), tc.text);
    }
}

INSTANTIATE_TEST_SUITE_P (AttackAndReleaseEnds, CompressorTimes, ::testing::Values (TimeCase { 3, 0.0f, 44100.0, 0.99540544f, "2.92" }, TimeCase { 3, 1.0f, 44100.0, 0.00012531407f, "125418.03" }, TimeCase { 4, 0.0f, 44100.0, 0.01f, "1.56" }, TimeCase { 4, 1.0f, 44100.0, 0.0000125893f, "1248.49" },
                                                                                    // At twice the rate the coefficients halve.
                                                                                    TimeCase { 3, 0.0f, 88200.0, 0.99540544f / 2, nullptr }, TimeCase { 3, 1.0f, 88200.0, 0.00012531407f / 2, nullptr }, TimeCase { 4, 0.0f, 88200.0, 0.01f / 2, nullptr }, TimeCase { 4, 1.0f, 88200.0, 0.0000125893f / 2, nullptr }));

// The write to index 14 makes the filter derive its working values, which are otherwise 0 on a new
// filter. At the defaults that gives -16 dB as gain 0.15848933, slope 0.36, and full mix as wet 1,
// dry 0.
TEST (CompressorParameters, WorkingValuesAtTheDefaults)
{
    CompressorFilter c;
    c.setParameter (14, 1.0f);

    const auto& w = c.getWorkingValues();
    EXPECT_FLOAT_EQ (w.thresholdGain, 0.15848933f);
    EXPECT_FLOAT_EQ (w.slope, 0.36f);
    EXPECT_EQ (w.wetGain, 1.0f);
    EXPECT_EQ (w.dryGain, 0.0f);
    EXPECT_EQ (c.getWetGain(), 1.0f);
    EXPECT_EQ (c.getParameter (14), 1.0f);
}

// Index 99 changes no stored value, yet the write still derives the working values, moving
// thresholdGain from 0 to the default-derived 0.15848933.
TEST (CompressorParameters, AnUnknownIndexStoresNothingButStillRecalculates)
{
    CompressorFilter c;
    ASSERT_EQ (c.getWorkingValues().thresholdGain, 0.0f); // nothing derived yet

    c.setParameter (99, 0.3f);

    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (c.getParameter (i), c.getParameterDefaultValue (i)) << i;

    EXPECT_FLOAT_EQ (c.getWorkingValues().thresholdGain, 0.15848933f);
}

// A write of 0.25 to index 12 reads back as 1. Switching to program 0 reloads the 0 stored there.
// After a write of 0.5, index 15 reads 0 in program 1 and 1 back in program 0, while bypass stays
// at 1 across the switch.
TEST (CompressorParameters, SwitchesStoreTheirValueInTheProgram)
{
    CompressorFilter c;
    c.setParameter (12, 0.25f);
    EXPECT_EQ (c.getParameter (12), 1.0f);

    c.setParameter (12, 0.0f);
    c.setCurrentProgram (0);
    EXPECT_EQ (c.getParameter (12), 0.0f);

    // Bypass and the gain-reduction mode are not program values.
    c.setParameter (13, 1.0f);
    c.setParameter (15, 0.5f);
    c.setCurrentProgram (1);
    EXPECT_EQ (c.getParameter (13), 1.0f);
    EXPECT_EQ (c.getParameter (15), 0.0f);
    c.setCurrentProgram (0);
    EXPECT_EQ (c.getParameter (15), 1.0f);
}

// Edits made in program 3 remain after switching to program 0 and back; program 0 meanwhile still
// shows its own values, 0.6 and 0.5.
TEST (CompressorParameters, ProgramEditsSurviveAProgramSwitch)
{
    CompressorFilter c;
    c.setCurrentProgram (3);
    c.setParameter (0, 0.9f);
    c.setParameter (8, 0.1f);

    c.setCurrentProgram (0);
    EXPECT_EQ (c.getParameter (0), 0.6f);
    EXPECT_EQ (c.getParameter (8), 0.5f);

    c.setCurrentProgram (3);
    EXPECT_EQ (c.getParameter (0), 0.9f);
    EXPECT_EQ (c.getParameter (8), 0.1f);
    EXPECT_EQ (c.getCurrentProgram(), 3);
}

// Numbers 10 and -1 lie outside the bank of 10 programs: the switch, the rename and the name
// lookup all do nothing. The current program stays 0 and keeps the unsaved 0.1 edit, while program
// 9 is named "Init" and can be renamed.
TEST (CompressorParameters, ProgramNumbersOutsideTheBankAreIgnored)
{
    CompressorFilter c;
    c.setParameter (0, 0.1f);

    for (int index : { 10, -1 })
    {
        c.setCurrentProgram (index);
        c.changeProgramName (index, "nowhere");
        EXPECT_EQ (c.getProgramName (index), juce::String());
    }

    EXPECT_EQ (c.getCurrentProgram(), 0);
    EXPECT_EQ (c.getParameter (0), 0.1f);
    EXPECT_EQ (c.getNumPrograms(), 10);
    EXPECT_EQ (c.getProgramName (9), "Init");

    c.changeProgramName (9, "Vocals");
    EXPECT_EQ (c.getProgramName (9), "Vocals");
}

TEST (CompressorParameters, SideChainFilterFollowsItsSettings)
{
    CompressorFilter c;
    c.setParameter (6, 0.5f); // high-pass

    compressor::SideChainBiquad expected;
    // The expected frequency is 200^0.5 × 50, about 707.1 Hz, at 44100 Hz with 0.5. Comparing b0
    // and a2 exactly requires the filter to use the same designBiquad arithmetic.
    compressor::designBiquad (expected, compressor::highPass, (double) (std::pow (200.0f, 0.5f) * 50.0f), 44100.0, 0.5);
    EXPECT_EQ (c.getWorkingValues().sideChain.b0, expected.b0);
    EXPECT_EQ (c.getWorkingValues().sideChain.a2, expected.a2);

    // Every filter-type write, even of the same value, asks for a fresh detector.
    const auto generation = c.getWorkingValues().detectorResetGeneration;
    c.setParameter (6, 0.5f);
    EXPECT_NE (c.getWorkingValues().detectorResetGeneration, generation);

    c.setParameter (7, 0.25f);
    EXPECT_EQ (c.getWorkingValues().detectorResetGeneration, generation + 1);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
