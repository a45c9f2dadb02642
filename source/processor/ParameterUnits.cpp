/*
 * Maps normalised host values to the numbers the value labels show, and back, for each parameter
 * with a physical scale. A table built once on first use holds each identifier's scale, formula,
 * label suffix and linear coefficients, and findEntry searches it. forward turns 0..1 into the
 * label number and inverse undoes it; physicalValue and valueLabelText go forward, and
 * normalisedValue checks the range and goes back. Switches have no entry, so queries on them come
 * back empty or as noScale.
 */
#include "ParameterUnits.h"

#include "HostParameters.h"
#include "compressor/CompressorParameterTable.h"
#include "eq/EqParameterTable.h"

#include <vector>

namespace ParameterUnits
{

    namespace
    {
        // Chooses the branch of forward and inverse; only linear reads an entry's offset and
        // slope.
        enum class Formula
        {
            linear,      // offset + slope * v, in double
            ratio,       // 1 / (1 - 0.9 v), in float
            attackTime,  // 1000 / (k sr), k = 10^(-3.9 v - 0.002)
            releaseTime, // 1000 / (k sr), k = 10^(-2.9 v - 2)
            inputGain,
            outputGain
        };

        // One scaled parameter; offset and slope stay 0 for every formula but linear.
        struct Entry
        {
            juce::String id;
            Scale scale;
            Formula formula;
            const char* suffix;
            double offset = 0.0, slope = 0.0;
        };

        constexpr Scale decibels { Unit::decibels, 1, true, false };
        constexpr Scale millis { Unit::milliseconds, 1, true, false };
        constexpr Scale ratio { Unit::ratio, 1, true, false };
        constexpr Scale rateMillis { Unit::milliseconds, 2, true, true };

        /** The equaliser's parameters on their label scales, from its table. */
        void addEqualiserEntries (std::vector<Entry>& list)
        {
            using namespace EqParameterTable;

            for (int i = 0; i < numParameters; ++i)
            {
                const auto& e = entries[(size_t) i];
                const auto& label = e.label;

                // The panel has no knob for the output factor: the tools still take it in dB.
                const bool hasLabel = i != outgain;

                // A unit of none adds no entry, so that parameter has no scale.
                switch (label.unit)
                {
                    case EqParameterTable::Unit::hertz:
                        // The label runs from lowest at 0 to lowest + span at 1.
                        list.push_back ({ e.name, { Unit::hertz, 1, hasLabel, false }, Formula::linear, " Hz", label.lowest, label.span });
                        break;
                    case EqParameterTable::Unit::kilohertz:
                        list.push_back ({ e.name, { Unit::kilohertz, 1, hasLabel, false }, Formula::linear, " kHz", label.lowest, label.span });
                        break;
                    case EqParameterTable::Unit::decibels:
                        list.push_back ({ e.name, { Unit::decibels, 1, hasLabel, false }, Formula::linear, hasLabel ? " dB" : "", label.lowest, label.span });
                        break;
                    case EqParameterTable::Unit::quality:
                        list.push_back ({ e.name, { Unit::quality, 1, hasLabel, false }, Formula::linear, "", label.lowest, label.span });
                        break;
                    case EqParameterTable::Unit::none: break;
                }
            }
        }

        // Equaliser entries come first, then the processor's and the compressor's; findEntry
        // returns the first match, so an identifier listed twice resolves to its earlier entry.
        std::vector<Entry> makeEntries()
        {
            std::vector<Entry> list;
            addEqualiserEntries (list);

            const auto& threshold = compressor::parameterTable[(size_t) HostParameters::compressorThresholdIndex];

            // These match NoiseGate::convertSettings: threshold 100 v - 100 dB, range 47 v + 3 dB,
            // attack 0.049 v + 0.001 s (1..50 ms), release 1..1000 ms; release at v = 0.5 reads
            // 500.5 ms.
            list.push_back ({ HostParameters::gateThreshold, decibels, Formula::linear, " dB", -100.0, 100.0 });
            list.push_back ({ HostParameters::gateRange, decibels, Formula::linear, " dB", 3.0, 47.0 });
            list.push_back ({ HostParameters::gateAttack, millis, Formula::linear, " ms", 1.0, 49.0 });
            list.push_back ({ HostParameters::gateRelease, millis, Formula::linear, " ms", 1.0, 999.0 });
            list.push_back ({ HostParameters::compThreshold, decibels, Formula::linear, " dB", threshold.lowest, threshold.span });
            // No coefficients: the ratio and time formulas take their constants from the
            // compressor's table.
            list.push_back ({ HostParameters::compRatio, ratio, Formula::ratio, ":1" });
            list.push_back ({ HostParameters::compAttack, rateMillis, Formula::attackTime, " ms" });
            list.push_back ({ HostParameters::compRelease, rateMillis, Formula::releaseTime, " ms" });
            list.push_back ({ HostParameters::inputGain, decibels, Formula::inputGain, " dB" });
            list.push_back ({ HostParameters::outputGain, decibels, Formula::outputGain, "" });
            return list;
        }

        const std::vector<Entry>& allEntries()
        {
            // A function-local static: built on the first call, with thread-safe initialisation,
            // and kept until exit, so pointers into it stay valid.
            static const std::vector<Entry> entries = makeEntries();
            return entries;
        }

        // A linear scan by identifier; null for switches and unknown identifiers.
        const Entry* findEntry (const juce::String& parameterId) noexcept
        {
            for (const auto& e : allEntries())
                if (parameterId == e.id)
                    return &e;

            return nullptr;
        }

        // The exponents are formed in double from the single-precision constants, then the
        // power, the product with the rate and the division follow the label exactly.
        double compressorTime (double exponent, float rate)
        {
            // The power and the product stay in single precision and only the division is in
            // double; for example k = 0.01 at 48000 Hz gives 1000 / 480, about 2.08 ms.
            const float k = std::pow (10.0f, (float) exponent);
            return 1000.0 / (double) (k * rate);
        }

        double attackExponent (double v) { return (double) compressor::attackExponentSlope * v + (double) compressor::attackExponentOffset; }
        double releaseExponent (double v) { return (double) compressor::releaseExponentSlope * v + (double) compressor::releaseExponentOffset; }

        // The label forms the slope from the single-precision ratio constant.
        constexpr double labelRatioScale = (double) (float) compressor::ratioScale;

        /** The label number; the rate is only read by the compressor times. */
        double forward (const Entry& e, double v, float rate)
        {
            switch (e.formula)
            {
                case Formula::linear:
                    return e.offset + e.slope * v;

                case Formula::ratio: {
                    // The ratio is 1 / (1 - scale * v) in float; with a scale of 0.9, v = 0.5
                    // gives 1 / 0.55, about 1.82.
                    const float scaled = (float) (v * -labelRatioScale);
                    return (double) (1.0f / (1.0f + scaled));
                }

                case Formula::attackTime: return compressorTime (attackExponent (v), rate);
                case Formula::releaseTime: return compressorTime (releaseExponent (v), rate);

                case Formula::inputGain: {
                    const float f = (float) v;
                    // Below 0.5 the float branch, above it double: 0.25 gives 200 * 0.25 - 100 =
                    // -50 dB and 0.75 gives 0.25 * 48 = 12 dB.
                    return f < 0.5f ? (double) (200.0f * f - 100.0f) : ((double) f - 0.5) * 48.0;
                }

                case Formula::outputGain: {
                    // At exactly 0.75 this is slightly below zero: the label shows "-0.0".
                    const float f = (float) v;
                    return f <= 0.75f ? 133.333 * (double) f - 100.0 : ((double) f - 0.75) * 48.0;
                }
            }

            return 0.0;
        }

        double inverse (const Entry& e, double x, float rate)
        {
            switch (e.formula)
            {
                case Formula::linear: return (x - e.offset) / e.slope;
                // From x = 1 / (1 - scale * v): v = (1 - 1 / x) / scale, so x = 1 gives 0.
                case Formula::ratio: return (1.0 - 1.0 / x) / labelRatioScale;
                // From x = 1000 / (k rate) with log10 k = slope * v + offset; the two negations
                // cancel. Done in double, so a round trip can differ from forward's
                // single-precision steps by a rounding.
                case Formula::attackTime: return -(std::log10 (1000.0 / (x * (double) rate)) - (double) compressor::attackExponentOffset) / -(double) compressor::attackExponentSlope;
                case Formula::releaseTime: return -(std::log10 (1000.0 / (x * (double) rate)) - (double) compressor::releaseExponentOffset) / -(double) compressor::releaseExponentSlope;
                // -50 dB gives 0.25, and 12 dB gives 0.5 + 12 / 48 = 0.75.
                case Formula::inputGain: return x < 0.0 ? (x + 100.0) / 200.0 : 0.5 + x / 48.0;
                // The cap keeps small negative values on the lower branch: -0.0001 dB gives
                // 99.9999 / 133.333, about 0.750001, held to 0.75.
                case Formula::outputGain: return x < 0.0 ? juce::jmin (0.75, (x + 100.0) / 133.333) : 0.75 + x / 48.0;
            }

            return 0.0;
        }
    }

    //==============================================================================
    const Scale* findScale (const juce::String& parameterId) noexcept
    {
        const auto* e = findEntry (parameterId);
        return e != nullptr ? &e->scale : nullptr;
    }

    std::optional<double> physicalValue (const juce::String& parameterId, double value, double sampleRate)
    {
        const auto* e = findEntry (parameterId);
        const auto rate = (float) sampleRate;

        // A scale that needs the rate is refused when the rate is exactly 0 in float.
        if (e == nullptr || (e->scale.needsSampleRate && rate == 0.0f))
            return std::nullopt;

        return forward (*e, value, rate);
    }

    std::optional<juce::String> valueLabelText (const juce::String& parameterId, double value, double sampleRate)
    {
        const auto* e = findEntry (parameterId);

        if (e == nullptr || ! e->scale.hasLabel)
            return std::nullopt;

        // Empty here only for a compressor time at rate 0, since the entry was already found.
        const auto number = physicalValue (parameterId, value, sampleRate);

        if (! number.has_value())
            return std::nullopt;

        // The number rounded to the scale's decimals plus the suffix: 500.5 at one decimal with "
        // ms" reads "500.5 ms".
        return juce::String (*number, e->scale.decimals) + e->suffix;
    }

    Normalised normalisedValue (const juce::String& parameterId, double physical, double sampleRate)
    {
        Normalised result;
        const auto* e = findEntry (parameterId);

        if (e == nullptr)
            return result;

        const auto rate = (float) sampleRate;

        // Unlike physicalValue, a negative or non-number rate is refused here too.
        if (e->scale.needsSampleRate && ! (rate > 0.0f))
        {
            result.status = Normalised::Status::noSampleRate;
            return result;
        }

        // The values at 0 and 1 serve as minimum and maximum, which holds for a scale that rises
        // with v.
        result.minimum = forward (*e, 0.0, rate);
        result.maximum = forward (*e, 1.0, rate);

        // Half of the last shown digit: one decimal gives 0.05, two give 0.005.
        const double tolerance = 0.5 * std::pow (10.0, -e->scale.decimals);

        // Strictly inside: a value half a digit out already shows as the next number.
        if (! (physical > result.minimum - tolerance && physical < result.maximum + tolerance))
        {
            result.status = Normalised::Status::outOfRange;
            return result;
        }

        // Inside the tolerance past an end the value snaps to that end: for the gate threshold
        // (-100..0 dB, one decimal) 0.04 dB gives 1, while 0.06 dB was already out of range.
        if (physical <= result.minimum)
            result.value = 0.0;
        else if (physical >= result.maximum)
            result.value = 1.0;
        else
            result.value = juce::jlimit (0.0, 1.0, inverse (*e, physical, rate));

        result.status = Normalised::Status::ok;
        return result;
    }

} // namespace ParameterUnits
