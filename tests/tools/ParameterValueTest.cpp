// --set values: every form resolved to the normalised value it stands for, or refused.

#include "ParameterValue.h"
#include "ToolTestSupport.h"

#include <gtest/gtest.h>

namespace
{
    struct ValueCase
    {
        const char* id;
        const char* text;
        double sampleRate;
        double expected;   // when error is null
        const char* error; // a part of the message, or null
    };

    // Shown by gtest in place of the struct's bytes, for example "LowGain=+6dB at 48000 Hz".
    void PrintTo (const ValueCase& c, std::ostream* os)
    {
        *os << c.id << "=" << c.text << " at " << c.sampleRate << " Hz";
    }
}

class ParameterValueResolution : public ::testing::TestWithParam<ValueCase>
{};

TEST_P (ParameterValueResolution, NormalisedValueOrError)
{
    const auto& c = GetParam();
    // The case's id must be in the catalogue, or the test stops here.
    const auto* parameter = testing_support::catalogue().find (c.id);
    ASSERT_NE (parameter, nullptr);

    ParameterValue value;
    // Starts outside 0..1, so a success that never writes it fails the comparison below.
    float normalised = -1.0f;
    // Parsing and resolving can each fail. Resolving only runs on a parsed value, and whichever
    // error comes out is matched against c.error.
    auto result = ParameterValue::parse (c.text, value);

    if (result.wasOk())
        result = resolveParameterValue (*parameter, value, c.sampleRate, normalised);

    if (c.error == nullptr)
    {
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        EXPECT_NEAR (normalised, c.expected, 1e-6);
    }
    else
    {
        ASSERT_TRUE (result.failed());
        // Only a part of the message must match, so the wording around it can change.
        EXPECT_TRUE (result.getErrorMessage().contains (c.error)) << result.getErrorMessage();
    }
}

// LowGain spans -12 to 12 dB, so +6 dB is (6 + 12) / 24 = 0.75 and -6 dB is 0.25. A bare number
// within 0..1 is taken as already normalised. HighpassFreq spans 30 to 300 Hz, so 80 Hz in any
// unit spelling is (80 - 30) / 270. The compAttack range depends on the rate: 0.02 to 166.25 ms at
// 48 kHz. Switches take on/off, true/false and 0/1 in any case, but refuse 0.5.
INSTANTIATE_TEST_SUITE_P (Table, ParameterValueResolution, ::testing::Values (ValueCase { "LowGain", "+6dB", 48000.0, 0.75, nullptr }, ValueCase { "LowGain", "-6 dB", 48000.0, 0.25, nullptr }, ValueCase { "LowGain", "0.75", 48000.0, 0.75, nullptr }, ValueCase { "LowGain", "7.5e-1", 48000.0, 0.75, nullptr }, ValueCase { "LowGain", "1", 48000.0, 1.0, nullptr }, ValueCase { "LowGain", "1.5", 48000.0, 0.0, "within 0..1" }, ValueCase { "LowGain", "-0.1", 48000.0, 0.0, "within 0..1" }, ValueCase { "LowGain", "+15dB", 48000.0, 0.0, "out of range, LowGain spans -12.0 dB to 12.0 dB" }, ValueCase { "LowGain", "12.04dB", 48000.0, 1.0, nullptr }, // the label shows 12.0 dB
                                                                              ValueCase { "LowGain", "12.05dB", 48000.0, 0.0, "out of range" },                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                    // the label would show 12.1 dB
                                                                              ValueCase { "LowGain", "6", 48000.0, 0.0, "did you mean LowGain=6dB?" }, ValueCase { "compRatio", "4", 48000.0, 0.0, "did you mean compRatio=4:1?" }, ValueCase { "LowFreq", "80", 48000.0, 0.0, "did you mean LowFreq=80Hz?" }, ValueCase { "HighpassFreq", "80Hz", 48000.0, 50.0 / 270.0, nullptr }, ValueCase { "HighpassFreq", "0.08kHz", 48000.0, 50.0 / 270.0, nullptr }, ValueCase { "HighpassFreq", "20Hz", 48000.0, 0.0, "30.0 Hz to 300.0 Hz" }, ValueCase { "HighMidFreq", "2.5kHz", 48000.0, 0.7 / 14.2, nullptr }, ValueCase { "HighMidFreq", "2500hz", 48000.0, 0.7 / 14.2, nullptr }, ValueCase { "HighMidFreq", "2.5K", 48000.0, 0.7 / 14.2, nullptr }, ValueCase { "HighFreq", "2.5k", 48000.0, 0.0, nullptr }, ValueCase { "LowpassFreq", "25kHz", 48000.0, 1.0, nullptr }, ValueCase { "MidFreq", "1.415kHz", 48000.0, 0.5, nullptr }, ValueCase { "compRatio", "4:1", 48000.0, 0.75 / (double) 0.9f, nullptr }, ValueCase { "compRatio", "1:1", 48000.0, 0.0, nullptr }, ValueCase { "compRatio", "11:1", 48000.0, 0.0, "1.0:1 to 10.0:1" }, ValueCase { "gateRelease", "0.5s", 48000.0, 499.0 / 999.0, nullptr }, ValueCase { "gateAttack", "25.5ms", 48000.0, 0.5, nullptr }, ValueCase { "MidQ", "2.0Q", 48000.0, 1.3 / 4.3, nullptr }, ValueCase { "HighMidQ", "5q", 48000.0, 1.0, nullptr }, ValueCase { "outputGain", "-3dB", 48000.0, 97.0 / 133.333, nullptr }, ValueCase { "outputGain", "+12dB", 48000.0, 1.0, nullptr }, ValueCase { "inputGain", "+24dB", 48000.0, 1.0, nullptr }, ValueCase { "Outgain", "+6dB", 48000.0, 0.75, nullptr }, ValueCase { "compAttack", "170ms", 48000.0, 0.0, "0.02 ms to 166.25 ms at 48000 Hz" }, ValueCase { "compOn", "on", 48000.0, 1.0, nullptr }, ValueCase { "compOn", "FALSE", 48000.0, 0.0, nullptr }, ValueCase { "compOn", "1", 48000.0, 1.0, nullptr }, ValueCase { "compOn", "0.5", 48000.0, 0.0, "a switch is 0 or 1" }, ValueCase { "LF_In", "off", 48000.0, 0.0, nullptr }, ValueCase { "Bypass", "true", 48000.0, 1.0, nullptr }));

TEST (ParameterValueResolution, TimesMeanWhatThePanelShowsAtEveryRate)
{
    // Typed as the value label prints it, a time gives the setting whose label prints it
    // back, at whatever rate the file has.
    for (double rate : { 8000.0, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
        for (const char* id : { "compAttack", "compRelease" })
            for (const char* typed : { "0.05", "1.00", "12.34", "99.50" })
            {
                ParameterValue value;
                // Typed with an ms suffix, as the value label spells the unit.
                ASSERT_TRUE (ParameterValue::parse (juce::String (typed) + "ms", value).wasOk());
                float normalised = -1.0f;

                if (resolveParameterValue (*testing_support::catalogue().find (id), value, rate, normalised).failed())
                    continue; // outside this rate's range

                // Exact string equality: the label must print back the typed digits, with two
                // decimals and " ms".
                EXPECT_EQ (*ParameterUnits::valueLabelText (id, (double) normalised, rate), juce::String (typed) + " ms")
                    << id << " at " << rate;
            }
}

TEST (ParameterValueResolution, CompressorTimeFollowsTheSampleRate)
{
    // The attack's range depends on the sample rate, so the same 150 ms resolves to different
    // settings at 44.1 kHz and at 8 kHz.
    const auto* attack = testing_support::catalogue().find ("compAttack");
    ParameterValue value;
    ASSERT_TRUE (ParameterValue::parse ("150ms", value).wasOk());

    float at44 = -1.0f, at8 = -1.0f;
    ASSERT_TRUE (resolveParameterValue (*attack, value, 44100.0, at44).wasOk());
    ASSERT_TRUE (resolveParameterValue (*attack, value, 8000.0, at8).wasOk());

    // The same time is a shorter knob travel at a lower rate.
    EXPECT_LT (at8, at44);
    // Both settings map back to 150 ms within 0.01 ms, each at its own rate.
    EXPECT_NEAR (*ParameterUnits::physicalValue ("compAttack", (double) at44, 44100.0), 150.0, 0.01);
    EXPECT_NEAR (*ParameterUnits::physicalValue ("compAttack", (double) at8, 8000.0), 150.0, 0.01);
}
