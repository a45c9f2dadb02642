// The value-label texts, their single-precision steps, and the inverse the tools use.

#include "processor/ParameterUnits.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
    using ParameterUnits::Normalised;

    // One expectation for the value label: a parameter id, a normalised value, a sample rate, and
    // the exact text the label must give.
    struct LabelCase
    {
        const char* id;
        double value;
        double sampleRate;
        const char* text;
    };

    // Googletest finds this through argument-dependent lookup, so a failing case prints as a
    // readable line, such as "LowGain at 0.75 (44100 Hz) -> 6.0 dB", instead of raw bytes.
    void PrintTo (const LabelCase& c, std::ostream* os)
    {
        *os << c.id << " at " << c.value << " (" << c.sampleRate << " Hz) -> " << c.text;
    }
}

// The fixture only binds LabelCase parameters to the TEST_P below.
class ValueLabelText : public ::testing::TestWithParam<LabelCase>
{};

TEST_P (ValueLabelText, MatchesTheLabel)
{
    const auto& c = GetParam();
    const auto text = ParameterUnits::valueLabelText (c.id, c.value, c.sampleRate);

    // The assertion stops the test before an empty optional would be dereferenced on the next
    // line.
    ASSERT_TRUE (text.has_value());
    EXPECT_EQ (*text, juce::String (c.text));
}

// The ends of each range and some points inside it. The compressor times change with the rate:
// compAttack at 0.2 shows 0.06 ms at 96 kHz. The outputGain text carries no unit and keeps the
// sign of a rounded zero ("-0.0" at 0.75). inputGain shows -50.0 dB at 0.25 and 0.0 dB at 0.5.
INSTANTIATE_TEST_SUITE_P (Examples, ValueLabelText, ::testing::Values (LabelCase { "HighpassFreq", 0.0, 44100.0, "30.0 Hz" }, LabelCase { "HighpassFreq", 1.0, 44100.0, "300.0 Hz" }, LabelCase { "LowpassFreq", 1.0, 44100.0, "25.0 kHz" }, LabelCase { "compRatio", 0.0, 44100.0, "1.0:1" }, LabelCase { "compRatio", 1.0, 44100.0, "10.0:1" }, LabelCase { "compAttack", 0.0, 44100.0, "0.02 ms" }, LabelCase { "compAttack", 1.0, 44100.0, "180.95 ms" }, LabelCase { "compRelease", 0.0, 44100.0, "2.27 ms" }, LabelCase { "compRelease", 1.0, 44100.0, "1801.20 ms" }, LabelCase { "outputGain", 0.75, 44100.0, "-0.0" }, LabelCase { "outputGain", 1.0, 44100.0, "12.0" }, LabelCase { "outputGain", 0.0, 44100.0, "-100.0" }, LabelCase { "inputGain", 0.25, 44100.0, "-50.0 dB" }, LabelCase { "inputGain", 1.0, 44100.0, "24.0 dB" }, LabelCase { "inputGain", 0.5, 44100.0, "0.0 dB" }, LabelCase { "HighMidQ", 0.0, 44100.0, "0.7" }, LabelCase { "MidQ", 1.0, 44100.0, "5.0" }, LabelCase { "LowMidQ", 0.3023, 44100.0, "2.0" }, LabelCase { "LowFreq", 0.1852, 44100.0, "80.0 Hz" }, LabelCase { "LowMidFreq", 0.5, 44100.0, "225.0 Hz" }, LabelCase { "MidFreq", 0.5, 44100.0, "1415.0 Hz" }, LabelCase { "HighMidFreq", 0.5, 44100.0, "8.9 kHz" }, LabelCase { "HighFreq", 0.5, 44100.0, "13.8 kHz" }, LabelCase { "LowGain", 0.75, 44100.0, "6.0 dB" }, LabelCase { "HighGain", 0.0, 44100.0, "-12.0 dB" }, LabelCase { "gateThreshold", 0.0, 44100.0, "-100.0 dB" }, LabelCase { "gateRange", 1.0, 44100.0, "50.0 dB" }, LabelCase { "gateAttack", 1.0, 44100.0, "50.0 ms" }, LabelCase { "gateRelease", 1.0, 44100.0, "1000.0 ms" }, LabelCase { "compThreshold", 0.6, 44100.0, "-16.0 dB" }, LabelCase { "compAttack", 0.2, 96000.0, "0.06 ms" }));

// Values where the label's single-precision steps give another text than the same
// formula in double throughout, and the float comparisons of the gain labels.
INSTANTIATE_TEST_SUITE_P (Precision, ValueLabelText, ::testing::Values (LabelCase { "compRatio", (double) 0.976431f, 44100.0, "8.2:1" }, LabelCase { "compRatio", (double) 0.990991f, 44100.0, "9.2:1" }, LabelCase { "compAttack", (double) 0.398358f, 44100.0, "0.82 ms" }, LabelCase { "compAttack", (double) 0.441904f, 44100.0, "1.21 ms" }, LabelCase { "compRelease", (double) 0.059556f, 44100.0, "3.37 ms" }, LabelCase { "compRelease", (double) 0.078300f, 44100.0, "3.83 ms" }, LabelCase { "inputGain", 0.49999999999, 44100.0, "0.0 dB" }, // 0.5 once in float
                                                                        LabelCase { "outputGain", 0.75000000001, 44100.0, "-0.0" }));                                                                                                                                                                                                                                                                                                                                                                                                                    // 0.75 once in float

// No text comes back for the compressor times at a zero rate, or for an id with no label: an
// unknown id, a switch, and the lower-case "lowgain", so the id match is case-sensitive.
TEST (ValueLabelText, NoTextWithoutALabelOrASampleRate)
{
    EXPECT_FALSE (ParameterUnits::valueLabelText ("compAttack", 0.5, 0.0).has_value());
    EXPECT_FALSE (ParameterUnits::valueLabelText ("compRelease", 0.5, 0.0).has_value());
    EXPECT_FALSE (ParameterUnits::valueLabelText ("Outgain", 0.5, 44100.0).has_value());
    EXPECT_FALSE (ParameterUnits::valueLabelText ("eqOn", 1.0, 44100.0).has_value());
    EXPECT_FALSE (ParameterUnits::valueLabelText ("LF_In", 1.0, 44100.0).has_value());
    EXPECT_FALSE (ParameterUnits::valueLabelText ("lowgain", 0.5, 44100.0).has_value());

    // A gain label does not depend on the rate, so it still gives text at a zero sample rate.
    EXPECT_TRUE (ParameterUnits::valueLabelText ("LowGain", 0.5, 0.0).has_value());
}

//==============================================================================
/** Every label, over a grid of values: its text read back as a number, inverted and
    labelled again gives the same text, also after the value passes through a float. */
struct RoundTripCase
{
    const char* id;
    double sampleRate;
};

// Prints a round-trip case as its id and rate when it fails.
void PrintTo (const RoundTripCase& c, std::ostream* os) { *os << c.id << " at " << c.sampleRate << " Hz"; }

class ValueLabelRoundTrip : public ::testing::TestWithParam<RoundTripCase>
{};

TEST_P (ValueLabelRoundTrip, TextToValueToText)
{
    const auto& c = GetParam();

    // The loop runs 401 points, i/400 for i from 0 through 400, so both ends of the range are
    // included.
    for (int i = 0; i <= 400; ++i)
    {
        // The cast through float keeps each grid value to one a float parameter can hold. For
        // example, i = 1 gives 0.0025 rounded to the nearest float.
        const double v = (double) (float) (i / 400.0);
        // The optional is dereferenced without a check, so every id in AllLabels must have a label
        // at its rate. Every listed rate is nonzero.
        const auto text = *ParameterUnits::valueLabelText (c.id, v, c.sampleRate);
        // strtod reads the leading number and stops at the unit, for example 25.0 from "25.0 kHz"
        // or 8.2 from "8.2:1". So the inverse gets the number in the label's own unit, not in
        // hertz or as a ratio.
        const double number = std::strtod (text.toRawUTF8(), nullptr);

        const auto inverse = ParameterUnits::normalisedValue (c.id, number, c.sampleRate);
        // The streamed text is added to the failure message, showing which label failed to invert.
        ASSERT_EQ (inverse.status, Normalised::Status::ok) << text;
        // The inverse must stay inside the normalised range even for the texts at either end of
        // the range.
        ASSERT_GE (inverse.value, 0.0);
        ASSERT_LE (inverse.value, 1.0);

        // The inverse goes through float as a stored parameter would. Only the text must match,
        // not the value, since many values round to the same text.
        EXPECT_EQ (*ParameterUnits::valueLabelText (c.id, (double) (float) inverse.value, c.sampleRate), text) << "v = " << v;
    }
}

// Every labelled id is covered at 44.1 kHz, and the two compressor times also at 8 kHz and 192
// kHz, because their ranges follow the rate. Each id and rate pair appears once, so the generated
// names are unique.
INSTANTIATE_TEST_SUITE_P (AllLabels, ValueLabelRoundTrip, ::testing::Values (RoundTripCase { "HighpassFreq", 44100.0 }, RoundTripCase { "LowpassFreq", 44100.0 }, RoundTripCase { "HighGain", 44100.0 }, RoundTripCase { "HighFreq", 44100.0 }, RoundTripCase { "HighMidGain", 44100.0 }, RoundTripCase { "HighMidFreq", 44100.0 }, RoundTripCase { "HighMidQ", 44100.0 }, RoundTripCase { "MidGain", 44100.0 }, RoundTripCase { "MidFreq", 44100.0 }, RoundTripCase { "MidQ", 44100.0 }, RoundTripCase { "LowMidGain", 44100.0 }, RoundTripCase { "LowMidFreq", 44100.0 }, RoundTripCase { "LowMidQ", 44100.0 }, RoundTripCase { "LowGain", 44100.0 }, RoundTripCase { "LowFreq", 44100.0 }, RoundTripCase { "gateThreshold", 44100.0 }, RoundTripCase { "gateRange", 44100.0 }, RoundTripCase { "gateAttack", 44100.0 }, RoundTripCase { "gateRelease", 44100.0 }, RoundTripCase { "compThreshold", 44100.0 }, RoundTripCase { "compRatio", 44100.0 }, RoundTripCase { "inputGain", 44100.0 }, RoundTripCase { "outputGain", 44100.0 }, RoundTripCase { "compAttack", 8000.0 }, RoundTripCase { "compAttack", 44100.0 }, RoundTripCase { "compAttack", 192000.0 }, RoundTripCase { "compRelease", 8000.0 }, RoundTripCase { "compRelease", 44100.0 }, RoundTripCase { "compRelease", 192000.0 }),
                          [] (const ::testing::TestParamInfo<RoundTripCase>& p)
                          {
                              // The cast truncates the rate, giving names such as
                              // "compAttack_44100".
                              return std::string (p.param.id) + "_" + std::to_string ((int) p.param.sampleRate);
                          });

//==============================================================================
struct InverseCase
{
    const char* id;
    double physical;
    double sampleRate;
    // The expected outcome. The value below is checked only when this is ok.
    Normalised::Status status;
    double value; // expected normalised value when ok
};

// Prints the inverse case as its id, number and rate when it fails.
void PrintTo (const InverseCase& c, std::ostream* os)
{
    *os << c.id << " = " << c.physical << " at " << c.sampleRate << " Hz";
}

class PhysicalToNormalised : public ::testing::TestWithParam<InverseCase>
{};

// For a refusal only the status is compared, so the value field of those rows is ignored.
TEST_P (PhysicalToNormalised, ValueOrRefusal)
{
    const auto& c = GetParam();
    const auto result = ParameterUnits::normalisedValue (c.id, c.physical, c.sampleRate);

    ASSERT_EQ (result.status, c.status);

    if (c.status == Normalised::Status::ok)
    {
        EXPECT_NEAR (result.value, c.value, 1e-9);
    }
}

// Short names keep the table rows below readable.
constexpr auto ok = Normalised::Status::ok;
constexpr auto outOfRange = Normalised::Status::outOfRange;

// A number is accepted if it still rounds to the end text of its range. LowGain 12.04 shows as
// 12.0 dB and gives 1.0, while 12.05 is refused. HighpassFreq is linear from 30 to 300 Hz, so 80
// gives (80 - 30) / 270 = 50/270. A NaN is refused as out of range. "Outgain" has an inverse
// though it has no label. A compressor time at rate 0 gives noSampleRate, and an unknown or
// wrong-case id gives noScale.
INSTANTIATE_TEST_SUITE_P (Table, PhysicalToNormalised, ::testing::Values (InverseCase { "LowGain", 6.0, 44100.0, ok, 0.75 }, InverseCase { "LowGain", -12.0, 44100.0, ok, 0.0 }, InverseCase { "LowGain", 12.04, 44100.0, ok, 1.0 }, // still shows as 12.0 dB
                                                                          InverseCase { "LowGain", 12.1, 44100.0, outOfRange, 0.0 }, InverseCase { "LowGain", 12.05, 44100.0, outOfRange, 0.0 },                                     // shows as 12.1 dB
                                                                          InverseCase { "LowGain", -12.05, 44100.0, outOfRange, 0.0 }, InverseCase { "HighpassFreq", 80.0, 44100.0, ok, 50.0 / 270.0 }, InverseCase { "HighpassFreq", 29.9, 44100.0, outOfRange, 0.0 }, InverseCase { "HighpassFreq", 300.1, 44100.0, outOfRange, 0.0 }, InverseCase { "LowpassFreq", 13.75, 44100.0, ok, 0.5 }, InverseCase { "compRatio", 4.0, 44100.0, ok, 0.75 / (double) 0.9f }, InverseCase { "compRatio", 0.5, 44100.0, outOfRange, 0.0 }, InverseCase { "compRatio", 10.5, 44100.0, outOfRange, 0.0 }, InverseCase { "inputGain", -50.0, 44100.0, ok, 0.25 }, InverseCase { "inputGain", 12.0, 44100.0, ok, 0.75 }, InverseCase { "inputGain", -100.2, 44100.0, outOfRange, 0.0 }, InverseCase { "outputGain", 0.0, 44100.0, ok, 0.75 }, InverseCase { "outputGain", 6.0, 44100.0, ok, 0.875 }, InverseCase { "outputGain", -50.0, 44100.0, ok, 50.0 / 133.333 }, InverseCase { "outputGain", 12.5, 44100.0, outOfRange, 0.0 }, InverseCase { "Outgain", -6.0, 44100.0, ok, 0.25 }, InverseCase { "compAttack", 200.0, 44100.0, outOfRange, 0.0 }, InverseCase { "compAttack", -1.0, 44100.0, outOfRange, 0.0 }, InverseCase { "compAttack", 10.0, 0.0, Normalised::Status::noSampleRate, 0.0 }, InverseCase { "LowFreq", std::nan (""), 44100.0, outOfRange, 0.0 }, InverseCase { "eqOn", 1.0, 44100.0, Normalised::Status::noScale, 0.0 }, InverseCase { "lowgain", 1.0, 44100.0, Normalised::Status::noScale, 0.0 }));

// Walks every pair of rate and time for both compressor times, with each id inverted and then
// mapped forward again through physicalValue.
TEST (PhysicalToNormalised, CompressorTimesInvertTheirLabels)
{
    // Inside the range the inverse lands on the value whose label number is the input.
    for (double rate : { 8000.0, 48000.0, 192000.0 })
        for (double ms : { 0.5, 3.0, 25.0, 90.0 })
            for (const char* id : { "compAttack", "compRelease" })
            {
                const auto inverse = ParameterUnits::normalisedValue (id, ms, rate);

                // Some times lie outside the range at some rates; those pairs are skipped rather
                // than failed.
                if (inverse.status == Normalised::Status::outOfRange)
                    continue;

                // Any status other than ok or outOfRange fails here.
                ASSERT_EQ (inverse.status, Normalised::Status::ok);
                // The tolerance is relative, 1e-5 of the time, so 90 ms may differ by 0.0009 ms.
                EXPECT_NEAR (*ParameterUnits::physicalValue (id, inverse.value, rate), ms, ms * 1e-5) << id << " " << rate;
            }

    // The range follows the rate: 150 ms of attack fits at 44.1 kHz, not at 48 kHz.
    EXPECT_EQ (ParameterUnits::normalisedValue ("compAttack", 170.0, 44100.0).status, ok);
    // At 44.1 kHz the attack range ends above 170 ms (180.95 ms in the Examples), and at 48 kHz it
    // ends below it, so the same number gives different outcomes.
    EXPECT_EQ (ParameterUnits::normalisedValue ("compAttack", 170.0, 48000.0).status, outOfRange);
}
