#pragma once

#include "CompressorParameterIndex.h"

#include <array>
#include <cstddef>

namespace compressor
{

    /** How the compressor keeps a value. */
    enum class ParameterKind
    {
        continuous, ///< a normalised value, mapped to a working quantity
        onOff,      ///< on at any value other than 0; getParameter returns 1 or 0
        plain       ///< kept and returned as it is, no effect on the audio
    };

    /** The engine's own text of a value (two decimals, no unit appended). */
    enum class TextForm
    {
        none,
        linear,       ///< span * v + lowest, in float
        proportional, ///< span * v, in float
        ratio,        ///< 1 / (1 - slope), from the working slope
        halfStepTime  ///< -span / (log10 (1 - coefficient) * rate): the time in which the
                      ///< envelope covers half of a step (span is 10^6 or 10^3 times log10 2)
    };

    /** How the stored state writes a value ("MYPLUGINSETTINGS" attribute). */
    enum class StoredForm
    {
        none,        ///< not stored
        decimal,     ///< the float widened to double
        onOffInteger ///< 1 or 0
    };

    /** How the stored state reads a value back. Every one goes through the same store as
        setParameter, so the current program gets what a parameter change would give it. */
    enum class Reading
    {
        none,
        numberOrHalf,             ///< the attribute as a number (0 for other text), 0.5 when missing
        numberAsOnOffOrUnchanged, ///< 1 when the number is not 0, else 0; the current setting when missing
        booleanText               ///< 1 for text starting 1, t or y (any case), else 0; 0 when missing
    };

    struct ParameterEntry
    {
        ParameterIndex index;
        const char* name; ///< getParameterName; empty for the unnamed indices
        float defaultValue;
        ParameterKind kind;
        bool inProgram;      ///< setParameter also writes the value passed into the current program
        bool resetsDetector; ///< every write starts the detector and the side-chain memory from zero

        TextForm text;
        const char* unit;    ///< the unit the text is read in (not part of the text)
        double lowest, span; ///< the text's constants (see TextForm)

        const char* attribute;
        StoredForm stored;
        Reading reading;
    };

    // clang-format off
    /** The 16 values in index order. The state writes and reads them in this order. */
    inline constexpr std::array<ParameterEntry, numParameterIndices> parameterTable { {
          // index            name             default   kind                        program   reset   text                     unit   lowest   span       attribute        stored                     reading
        { thresholdIndex,     "Thresh",        0.6f,     ParameterKind::continuous,  true,     false,  TextForm::linear,        "dB",  -40.0,   40.0,      "threshold",     StoredForm::decimal,       Reading::numberOrHalf },
        { ratioIndex,         "Ratio",         0.4f,     ParameterKind::continuous,  true,     false,  TextForm::ratio,         ":1",  0.0,     0.0,       "ratio",         StoredForm::decimal,       Reading::numberOrHalf },
        { levelIndex,         "Output",        0.0f,     ParameterKind::continuous,  true,     false,  TextForm::proportional,  "dB",  0.0,     40.0,      "level",         StoredForm::decimal,       Reading::numberOrHalf },
        { attackIndex,        "Attack",        0.2f,     ParameterKind::continuous,  true,     false,  TextForm::halfStepTime,  "us",  0.0,     301030.1,  "attack",        StoredForm::decimal,       Reading::numberOrHalf },
        { releaseIndex,       "Release",       0.5f,     ParameterKind::continuous,  true,     false,  TextForm::halfStepTime,  "ms",  0.0,     301.0301,  "release",       StoredForm::decimal,       Reading::numberOrHalf },
        { mixIndex,           "Mix",           1.0f,     ParameterKind::continuous,  true,     false,  TextForm::proportional,  "%",   0.0,     100.0,     "mix",           StoredForm::decimal,       Reading::numberOrHalf },
        { filterTypeIndex,    "Filtertype",    0.0f,     ParameterKind::continuous,  true,     true,   TextForm::none,          "",    0.0,     0.0,       "filtertype",    StoredForm::decimal,       Reading::numberOrHalf },
        { freqIndex,          "freq",          0.5f,     ParameterKind::continuous,  true,     false,  TextForm::none,          "",    0.0,     0.0,       "freq",          StoredForm::decimal,       Reading::numberOrHalf },
        { widthIndex,         "width",         0.5f,     ParameterKind::continuous,  true,     false,  TextForm::none,          "",    0.0,     0.0,       "width",         StoredForm::decimal,       Reading::numberOrHalf },
        { filteredSoloIndex,  "filteredsolo",  0.0f,     ParameterKind::onOff,       true,     false,  TextForm::none,          "",    0.0,     0.0,       "filteredsolo",  StoredForm::onOffInteger,  Reading::numberAsOnOffOrUnchanged },
        { levelReadoutIndex,  "",              0.0f,     ParameterKind::plain,       false,    false,  TextForm::none,          "",    0.0,     0.0,       "",              StoredForm::none,          Reading::none },
        { spareValueIndex,    "",              0.0f,     ParameterKind::plain,       false,    false,  TextForm::none,          "",    0.0,     0.0,       "",              StoredForm::none,          Reading::none },
        // A state without the key-mode attribute switches the key mode on (0.5).
        { sideChainIndex,     "",              0.0f,     ParameterKind::onOff,       true,     false,  TextForm::none,          "",    0.0,     0.0,       "sidechain",     StoredForm::onOffInteger,  Reading::numberOrHalf },
        { bypassIndex,        "",              0.0f,     ParameterKind::onOff,       false,    false,  TextForm::none,          "",    0.0,     0.0,       "bypass",        StoredForm::onOffInteger,  Reading::booleanText },
        { grModeIndex,        "",              0.0f,     ParameterKind::onOff,       false,    false,  TextForm::none,          "",    0.0,     0.0,       "GR",            StoredForm::onOffInteger,  Reading::booleanText },
        { softKneeIndex,      "",              0.0f,     ParameterKind::onOff,       true,     false,  TextForm::none,          "",    0.0,     0.0,       "softknee",      StoredForm::onOffInteger,  Reading::booleanText },
    } };
    // clang-format on

    constexpr float defaultValueOf (ParameterIndex index) noexcept
    {
        return parameterTable[(std::size_t) index].defaultValue;
    }

    /** The state writes "curProgram" just before this index's attribute. */
    inline constexpr ParameterIndex programNumberStoredBefore = bypassIndex;

    /** The physical scales behind the working values, shared by their derivation and by the
        host parameters' labels: the attack and release coefficients are
        10^(v * slope + offset) * 44100 / rate, the slope is v * ratioScale (in double). The
        time constants are single-precision values. */
    inline constexpr float attackExponentSlope = -3.9f;
    inline constexpr float attackExponentOffset = -0.002f;
    inline constexpr float releaseExponentSlope = -2.9f;
    inline constexpr float releaseExponentOffset = -2.0f;
    inline constexpr double ratioScale = 0.9;

    constexpr bool tableFollowsIndexOrder() noexcept
    {
        for (int i = 0; i < numParameterIndices; ++i)
            if (parameterTable[(std::size_t) i].index != i)
                return false;

        return true;
    }

    static_assert (tableFollowsIndexOrder());

} // namespace compressor
