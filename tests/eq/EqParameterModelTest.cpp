/*
 * Checks the parameter model of OrvelEqAudioProcessor through the index-based AudioProcessor
 * calls. It covers the parameter count, names at fixed indices, and the empty or zero answers
 * outside 0..24. It also checks the text each parameter shows in physical units, and that a switch
 * turns on only at exactly 1.0. Further tests tie setParameter to the current program, reload
 * stored values when the program changes, and read the XML state written by getStateInformation.
 * Every test builds its own processor, so no state passes from one test to the next.
 */
#include "eq/OrvelEqAudioProcessor.h"

#include <gtest/gtest.h>

// The index-based parameter calls used throughout are deprecated in JUCE, so the warning is
// silenced here and turned back on at the end of the file.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

TEST (EqParameters, IndexOrderNamesAndOutOfRangeAnswers)
{
    OrvelEqAudioProcessor eq;
    // ASSERT rather than EXPECT, because the name checks at fixed indices below mean nothing if
    // the count differs.
    ASSERT_EQ (eq.getNumParameters(), 25);
    EXPECT_EQ (eq.getParameterName (0), "LowFreq");
    EXPECT_EQ (eq.getParameterName (13), "Outgain");
    EXPECT_EQ (eq.getParameterName (18), "LPHP_In");
    EXPECT_EQ (eq.getParameterName (23), "HighpassFreq");
    EXPECT_EQ (eq.getParameterName (24), "LowpassFreq");

    // Indices outside 0..24 do not fail: they give an empty name, a value of 0, the text "0.0" and
    // a default of 0.
    EXPECT_EQ (eq.getParameterName (-1), juce::String());
    EXPECT_EQ (eq.getParameterName (25), juce::String());
    EXPECT_EQ (eq.getParameter (25), 0.0f);
    EXPECT_EQ (eq.getParameter (-1), 0.0f);
    EXPECT_EQ (eq.getParameterText (25), "0.0");
    EXPECT_EQ (eq.getParameterDefaultValue (25), 0.0f);
}

// One row of the text table: the parameter index, the normalised value to set first, and the exact
// text expected back.
struct TextCase
{
    int index;
    float value;
    const char* text;
};

class EqParameterText : public ::testing::TestWithParam<TextCase>
{};

TEST_P (EqParameterText, ReadsInPhysicalUnits)
{
    const auto tc = GetParam();
    OrvelEqAudioProcessor eq;

    // Negative values skip setParameter, so the text is read at the value the processor was built
    // with.
    if (tc.value >= 0.0f)
        eq.setParameter (tc.index, tc.value);

    EXPECT_EQ (eq.getParameterText (tc.index), tc.text);
}

// A negative value means "at the construction value".
INSTANTIATE_TEST_SUITE_P (DefaultsAndEnds, EqParameterText, ::testing::Values (TextCase { 0, -1.0f, "80.0 Hz" }, TextCase { 1, -1.0f, "0.0 dB" }, TextCase { 4, -1.0f, "2.0" }, TextCase { 8, -1.0f, "8.9 kHz" }, TextCase { 13, -1.0f, "0.5" }, // "Outgain" is not a "Gain": plain value
                                                                               TextCase { 15, -1.0f, "1.0" }, TextCase { 18, -1.0f, "0.0" }, TextCase { 23, -1.0f, "20.8 Hz" }, TextCase { 24, -1.0f, "22.0 kHz" }, TextCase { 1, 1.0f, "12.0 dB" }, TextCase { 12, 0.0f, "-12.0 dB" }, TextCase { 7, 1.0f, "5.0" }, TextCase { 10, 0.0f, "0.7" }, TextCase { 2, 1.0f, "400.0 Hz" }, TextCase { 5, 0.0f, "330.0 Hz" }, TextCase { 11, 1.0f, "25.0 kHz" }, TextCase { 23, 0.0f, "10.0 Hz" }, TextCase { 24, 0.0f, "5.0 kHz" }));

TEST (EqParameters, SwitchIsOnOnlyAtExactlyOne)
{
    OrvelEqAudioProcessor eq;

    // 0.999 is just below 1 and must leave the LF band off, while exactly 1.0 turns it on, so the
    // switch is not a rounding of the value.
    eq.setParameter (20, 0.999f);
    EXPECT_FALSE (eq.getCurrentDesign().lfEnabled);

    eq.setParameter (20, 1.0f);
    EXPECT_TRUE (eq.getCurrentDesign().lfEnabled);

    // Half of the range on the bypass index still leaves bypass off, the same exact-one rule on a
    // second switch.
    eq.setParameter (14, 0.5f);
    EXPECT_FALSE (eq.getCurrentDesign().bypassed);
}

TEST (EqParameters, RecalculateSetsFlagsAndOutputFactor)
{
    OrvelEqAudioProcessor eq;
    // recalculateFilters fills the design for the given rate, and getDesignSampleRate reports that
    // rate afterwards.
    eq.recalculateFilters (48000.0f);

    const auto& d = eq.getCurrentDesign();
    // The construction value 0.5 of Outgain maps to a factor of exactly 1.
    EXPECT_EQ (d.outgainFactor, 1.0f);
    EXPECT_EQ (d.allpassCoefficient, -0.7995827f);
    EXPECT_FALSE (d.bypassed);
    EXPECT_FALSE (d.filtersEnabled); // "LPHP_In" is 0 in the engine
    EXPECT_TRUE (d.lmfEnabled && d.mfEnabled && d.hmfEnabled && d.lfEnabled && d.hfEnabled);
    EXPECT_TRUE (d.lowCutEnabled && d.highCutEnabled);
    EXPECT_EQ (eq.getDesignSampleRate(), 48000.0f);

    eq.setParameter (13, 1.0f);
    // Outgain at 1.0 gives a factor of 10^0.6, which is 20 × 0.6 = 12 dB.
    EXPECT_EQ (eq.getCurrentDesign().outgainFactor, (float) std::pow (10.0, 0.6));
}

TEST (EqParameters, EditsLandInTheCurrentProgram)
{
    OrvelEqAudioProcessor eq;
    // An edit goes into the current program 0. Reloading program 0 keeps the edit, program 4 shows
    // its own 0.5, and going back to program 0 returns the edit.
    eq.setParameter (1, 1.0f);
    EXPECT_EQ (eq.getParameter (1), 1.0f);

    eq.setCurrentProgram (eq.getCurrentProgram());
    EXPECT_EQ (eq.getParameter (1), 1.0f);

    eq.setCurrentProgram (4);
    EXPECT_EQ (eq.getParameter (1), 0.5f);
    eq.setCurrentProgram (0);
    EXPECT_EQ (eq.getParameter (1), 1.0f);
}

TEST (EqParameters, ProgramsHoldTheEnginesOwnDefaults)
{
    // What the processor does: "LPHP_In" on in program 0 only.
    OrvelEqAudioProcessor eq;
    // Turning LPHP_In on while program 0 is current must not leak into program 3.
    eq.setParameter (18, 1.0f);

    eq.setCurrentProgram (3);
    EXPECT_EQ (eq.getParameter (18), 0.0f);
    // EXPECT_FLOAT_EQ lets the stored LowFreq value of program 3 differ from 0.1852 by a few float
    // ulps.
    EXPECT_FLOAT_EQ (eq.getParameter (0), 0.1852f);
    EXPECT_EQ (eq.getParameterDefaultValue (18), 0.0f);
    EXPECT_EQ (eq.getNumPrograms(), 10);

    // The eleventh record exists, one past that nothing is loaded.
    eq.setCurrentProgram (10);
    // Index 10 is accepted although getNumPrograms reports 10. The calls with 11 and -1 that
    // follow are ignored, so program 10 stays current.
    EXPECT_EQ (eq.getCurrentProgram(), 10);
    eq.setCurrentProgram (11);
    eq.setCurrentProgram (-1);
    EXPECT_EQ (eq.getCurrentProgram(), 10);
    // A program index past the records gives an empty name.
    EXPECT_EQ (eq.getProgramName (11), juce::String());
}

TEST (EqParameters, StateDocumentListsEveryValueThenTheProgram)
{
    OrvelEqAudioProcessor eq;
    // One switch moved away from its default, so the written state can be told apart from a fresh
    // one.
    eq.setParameter (18, 1.0f);

    juce::MemoryBlock block;
    eq.getStateInformation (block);
    // getXmlFromBinary decodes the binary XML block that getStateInformation wrote; a null result
    // means the block could not be read.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());

    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "MYPLUGINSETTINGS");
    // 25 parameter attributes plus one for current_program.
    ASSERT_EQ (xml->getNumAttributes(), 26);

    for (int i = 0; i < 25; ++i)
    {
        // Attributes appear in parameter index order under the same names; "<< i" labels any
        // failure with its index.
        EXPECT_EQ (xml->getAttributeName (i), eq.getParameterName (i)) << i;
        // Values are stored as doubles and cast back to float, so they must match the parameter
        // exactly.
        EXPECT_EQ ((float) xml->getDoubleAttribute (eq.getParameterName (i)), eq.getParameter (i)) << i;
    }

    EXPECT_EQ (xml->getAttributeName (25), "current_program");
    EXPECT_EQ (xml->getIntAttribute ("current_program", -1), 0);
    EXPECT_EQ (xml->getDoubleAttribute ("LPHP_In"), 1.0);

    // Reading a state back is not part of the engine: nothing changes.
    OrvelEqAudioProcessor other;
    // The three calls pass a real state, four bytes that are not a state, and a null pointer of
    // size zero; afterwards LPHP_In still reads 0.
    other.setStateInformation (block.getData(), (int) block.getSize());
    other.setStateInformation ("junk", 4);
    other.setStateInformation (nullptr, 0);
    EXPECT_EQ (other.getParameter (18), 0.0f);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
