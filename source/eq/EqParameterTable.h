#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** The equaliser's 25 parameters: index order, names, construction values, kinds and
    physical scales. The filter design, the engine's texts, the host parameters' units and
    the tools all read them here. */
namespace EqParameterTable
{
    enum Index
    {
        lowFreq,
        lowGain,
        lowMidFreq,
        lowMidGain,
        lowMidQ,
        midFreq,
        midGain,
        midQ,
        highMidFreq,
        highMidGain,
        highMidQ,
        highFreq,
        highGain,
        outgain,
        bypass,
        lmfIn,
        mfIn,
        hmfIn,
        lphpIn,
        lowcutIn,
        lfIn,
        highcutIn,
        hfIn,
        highpassFreq,
        lowpassFreq,
        numParameters
    };

    /** A switch counts as on only at exactly 1 (0.999 is off). */
    enum class Kind
    {
        continuous,
        onOff
    };

    enum class Unit
    {
        none,
        hertz,
        kilohertz,
        decibels,
        quality ///< a plain Q number
    };

    /** A physical scale: lowest + span * v, in double, in its unit. */
    struct Scale
    {
        Unit unit;
        double lowest, span;

        double at (double v) const noexcept { return lowest + span * v; }

        /** The same scale in Hz, for the design (exact: every kHz constant times 1000 is the
            Hz constant it stands for). */
        double hertzAt (double v) const noexcept
        {
            return unit == Unit::kilohertz ? lowest * 1000.0 + span * 1000.0 * v : at (v);
        }
    };

    struct Entry
    {
        const char* name;
        double defaultValue;
        Kind kind;

        /** What the filter design uses and the engine's own text shows. */
        Scale engine;

        /** What the value labels and the tools show. The same as the engine's except for
            "HighpassFreq" and "LowpassFreq", whose labels read on other scales than the
            corner frequencies (30..300 Hz and 2.5..25 kHz against 10..200 Hz and 5..22 kHz),
            and "Outgain", whose engine text is the plain value while the tools take it in dB
            (the design's factor 10^(1.2 v - 0.6) is that dB value over 20). */
        Scale label;
    };

    extern const std::array<Entry, numParameters> entries;

    /** The index of the entry with this exact name, or -1. */
    int indexOf (const juce::String& name) noexcept;

    /** The engine's display text of a value: one decimal, with its unit for gains and
        frequencies, the plain value where the engine scale has no unit. */
    juce::String textFor (int index, float value);
}
