/*
 * Holds the equaliser's 25 parameter entries in index order, each with its name, default, kind and
 * two scales, plus two lookups over them. indexOf maps a parameter name to its position in the
 * table. textFor turns a normalised value into display text through the entry's engine scale,
 * never the label scale. So HighpassFreq, LowpassFreq and Outgain show engine values even where
 * their labels read otherwise.
 */
#include "EqParameterTable.h"

namespace EqParameterTable
{

    // clang-format off
    const std::array<Entry, numParameters> entries { {
        // name           default              kind              engine scale                     label scale
        { "LowFreq",      0.1852,              Kind::continuous, { Unit::hertz, 30.0, 270.0 },    { Unit::hertz, 30.0, 270.0 } },
        { "LowGain",      0.5,                 Kind::continuous, { Unit::decibels, -12.0, 24.0 }, { Unit::decibels, -12.0, 24.0 } },
        { "LowMidFreq",   0.5,                 Kind::continuous, { Unit::hertz, 50.0, 350.0 },    { Unit::hertz, 50.0, 350.0 } },
        { "LowMidGain",   0.5,                 Kind::continuous, { Unit::decibels, -12.0, 24.0 }, { Unit::decibels, -12.0, 24.0 } },
        { "LowMidQ",      0.3023,              Kind::continuous, { Unit::quality, 0.7, 4.3 },     { Unit::quality, 0.7, 4.3 } },
        { "MidFreq",      0.5,                 Kind::continuous, { Unit::hertz, 330.0, 2170.0 },  { Unit::hertz, 330.0, 2170.0 } },
        { "MidGain",      0.5,                 Kind::continuous, { Unit::decibels, -12.0, 24.0 }, { Unit::decibels, -12.0, 24.0 } },
        { "MidQ",         0.3023,              Kind::continuous, { Unit::quality, 0.7, 4.3 },     { Unit::quality, 0.7, 4.3 } },
        { "HighMidFreq",  0.5,                 Kind::continuous, { Unit::kilohertz, 1.8, 14.2 },  { Unit::kilohertz, 1.8, 14.2 } },
        { "HighMidGain",  0.5,                 Kind::continuous, { Unit::decibels, -12.0, 24.0 }, { Unit::decibels, -12.0, 24.0 } },
        { "HighMidQ",     0.3023,              Kind::continuous, { Unit::quality, 0.7, 4.3 },     { Unit::quality, 0.7, 4.3 } },
        { "HighFreq",     0.5,                 Kind::continuous, { Unit::kilohertz, 2.5, 22.5 },  { Unit::kilohertz, 2.5, 22.5 } },
        { "HighGain",     0.5,                 Kind::continuous, { Unit::decibels, -12.0, 24.0 }, { Unit::decibels, -12.0, 24.0 } },
        { "Outgain",      0.5,                 Kind::continuous, { Unit::none, 0.0, 0.0 },        { Unit::decibels, -12.0, 24.0 } },
        { "Bypass",       0.0,                 Kind::onOff,      { Unit::none, 0.0, 0.0 },        { Unit::none, 0.0, 0.0 } },
        { "LMF_In",       1.0,                 Kind::onOff,      { Unit::none, 0.0, 0.0 },        { Unit::none, 0.0, 0.0 } },
        { "MF_In",        1.0,                 Kind::onOff,      { Unit::none, 0.0, 0.0 },        { Unit::none, 0.0, 0.0 } },
        { "HMF_In",       1.0,                 Kind::onOff,      { Unit::none, 0.0, 0.0 },        { Unit::none, 0.0, 0.0 } },
        { "LPHP_In",      0.0,                 Kind::onOff,      { Unit::none, 0.0, 0.0 },        { Unit::none, 0.0, 0.0 } },
        { "Lowcut_In",    1.0,                 Kind::onOff,      { Unit::none, 0.0, 0.0 },        { Unit::none, 0.0, 0.0 } },
        { "LF_In",        1.0,                 Kind::onOff,      { Unit::none, 0.0, 0.0 },        { Unit::none, 0.0, 0.0 } },
        { "Highcut_In",   1.0,                 Kind::onOff,      { Unit::none, 0.0, 0.0 },        { Unit::none, 0.0, 0.0 } },
        { "HF_In",        1.0,                 Kind::onOff,      { Unit::none, 0.0, 0.0 },        { Unit::none, 0.0, 0.0 } },
        { "HighpassFreq", 0.05684210526315789, Kind::continuous, { Unit::hertz, 10.0, 190.0 },    { Unit::hertz, 30.0, 270.0 } },
        { "LowpassFreq",  1.0,                 Kind::continuous, { Unit::kilohertz, 5.0, 17.0 },  { Unit::kilohertz, 2.5, 22.5 } },
    } };
    // clang-format on

    int indexOf (const juce::String& name) noexcept
    {
        // A linear scan over all 25 entries with an exact, case-sensitive juce::String comparison.
        // The first match wins.
        for (size_t i = 0; i < entries.size(); ++i)
            if (name == entries[i].name)
                return (int) i;

        // Any name not in the table, the empty name included, gives -1.
        return -1;
    }

    juce::String textFor (int index, float value)
    {
        // An index outside 0..24, such as indexOf's -1 passed straight through, yields "0.0"
        // instead of reading past the array.
        if (index < 0 || index >= numParameters)
            return "0.0";

        // Uses the engine scale, so HighpassFreq's default 0.05684 reads 10 + 190 × 0.05684 = 20.8
        // Hz, not the label scale's 45.3 Hz.
        const auto& scale = entries[(size_t) index].engine;

        switch (scale.unit)
        {
            // Q has no unit suffix. LowMidQ's default 0.3023 gives 0.7 + 3.6 × 0.3023 ≈ 1.788,
            // shown as "1.8".
            case Unit::quality: return juce::String (scale.at (value), 1);
            // A gain at 0.5 maps to −12 + 24 × 0.5 = 0, shown as "0.0 dB".
            case Unit::decibels: return juce::String (scale.at (value), 1) + " dB";
            case Unit::hertz: return juce::String (scale.at (value), 1) + " Hz";
            // LowpassFreq at 1.0 maps to 5 + 17 = 22, shown as "22.0 kHz".
            case Unit::kilohertz: return juce::String (scale.at (value), 1) + " kHz";
            // Outgain and every switch have an engine unit of none, so they fall through to the
            // plain value.
            case Unit::none: break;
        }

        // Shows the normalised value itself, so Outgain at 0.5 reads "0.5" and Bypass on reads
        // "1.0".
        return juce::String (value, 1);
    }

} // namespace EqParameterTable
