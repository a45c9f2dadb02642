/*
 * Parses a --set value into a switch word, a bare normalised number or a number with a unit, and
 * turns it into the normalised float the processor takes. parse only reads the text.
 * checkParameterValue decides whether the kind and unit fit the parameter. resolveParameterValue
 * runs that check, converts between Hz and kHz, passes physical values to ParameterUnits and turns
 * each failure status into a one-line message that names the setting.
 */
#include "ParameterValue.h"

using ParameterUnits::Unit;

namespace
{
    /** The length of a leading decimal number (sign, digits, point, exponent), or 0. */
    int numberLength (const juce::String& text)
    {
        // Every scan stops at the zero terminator of the UTF-8 text.
        const auto* s = text.toRawUTF8();
        int i = 0, digits = 0;

        if (s[i] == '+' || s[i] == '-')
            ++i;

        for (; juce::CharacterFunctions::isDigit (s[i]); ++i)
            ++digits;

        // Digits on both sides of the point count together, so ".5" and "5." are numbers, but a
        // lone "." gives 0.
        if (s[i] == '.')
            for (++i; juce::CharacterFunctions::isDigit (s[i]); ++i)
                ++digits;

        if (digits == 0)
            return 0;

        // An exponent is taken only with at least one digit: "1e3" gives 3, "1e" gives 1 and
        // leaves "e" as an unknown unit, and "-2.5e3Hz" gives 6.
        if (s[i] == 'e' || s[i] == 'E')
        {
            int j = i + 1;

            if (s[j] == '+' || s[j] == '-')
                ++j;

            if (juce::CharacterFunctions::isDigit (s[j]))
            {
                while (juce::CharacterFunctions::isDigit (s[j]))
                    ++j;

                i = j;
            }
        }

        return i;
    }

    bool parseUnit (const juce::String& text, Unit& unit, double& factor)
    {
        // Units match regardless of case: "KHZ", "kHz" and "k" all mean kilohertz.
        const auto u = text.toLowerCase();
        factor = 1.0;

        if (u == "hz")
        {
            unit = Unit::hertz;
            return true;
        }
        if (u == "khz")
        {
            unit = Unit::kilohertz;
            return true;
        }
        if (u == "k")
        {
            unit = Unit::kilohertz;
            return true;
        } // as the panel prints "2.5K"
        if (u == "db")
        {
            unit = Unit::decibels;
            return true;
        }
        if (u == "ms")
        {
            unit = Unit::milliseconds;
            return true;
        }
        if (u == "s")
        {
            // Seconds become milliseconds through the factor: "0.2s" resolves to 200 ms.
            unit = Unit::milliseconds;
            factor = 1000.0;
            return true;
        }
        if (u == ":1")
        {
            unit = Unit::ratio;
            return true;
        }
        if (u == "q")
        {
            unit = Unit::quality;
            return true;
        }

        return false;
    }

    bool isFrequency (Unit u) noexcept { return u == Unit::hertz || u == Unit::kilohertz; }

    const char* unitDescription (Unit u)
    {
        switch (u)
        {
            case Unit::hertz:
            case Unit::kilohertz: return "a frequency (Hz or kHz)";
            case Unit::decibels: return "a level in dB";
            case Unit::milliseconds: return "a time (ms or s)";
            case Unit::ratio: return "a ratio such as 4:1";
            case Unit::quality: return "a Q such as 2.0Q";
        }

        return "";
    }
}

juce::String formatPhysicalValue (double x, const ParameterUnits::Scale& scale)
{
    // The decimals come from the scale; Q goes before the number, every other unit after it.
    const juce::String number (x, scale.decimals);

    switch (scale.unit)
    {
        case Unit::hertz: return number + " Hz";
        case Unit::kilohertz: return number + " kHz";
        case Unit::decibels: return number + " dB";
        case Unit::milliseconds: return number + " ms";
        case Unit::ratio: return number + ":1";
        case Unit::quality: return "Q " + number;
    }

    return number;
}

namespace
{
    juce::String setting (const ParameterCatalogue::Entry& parameter, const ParameterValue& value)
    {
        return parameter.id + "=" + value.text;
    }

    /** The same number in the parameter's own unit, for a bare number that was surely meant so. */
    juce::String unitHint (const ParameterCatalogue::Entry& parameter, const ParameterValue& value)
    {
        // Without a physical scale there is no unit to suggest, so no hint is added.
        const auto* scale = ParameterUnits::findScale (parameter.id);

        if (scale == nullptr)
            return {};

        const char* suffix = "";

        switch (scale->unit)
        {
            case Unit::hertz: suffix = "Hz"; break;
            case Unit::kilohertz: suffix = "kHz"; break;
            case Unit::decibels: suffix = "dB"; break;
            case Unit::milliseconds: suffix = "ms"; break;
            case Unit::ratio: suffix = ":1"; break;
            case Unit::quality: suffix = "Q"; break;
        }

        // Example: a bare "1000" for a parameter whose scale is in Hz suggests the same value with
        // "Hz" appended.
        return " (a bare number is normalised; did you mean " + parameter.id + "=" + value.text.trim() + suffix + "?)";
    }
}

juce::Result ParameterValue::parse (const juce::String& text, ParameterValue& result)
{
    // Clearing result first keeps no field from an earlier parse; text keeps the value exactly as
    // given, for messages.
    result = {};
    result.text = text;

    const auto trimmed = text.trim();
    const auto word = trimmed.toLowerCase();

    // Switch words are matched in any case after trimming, before any number is tried.
    if (word == "on" || word == "true" || word == "off" || word == "false")
    {
        result.kind = Kind::switchWord;
        result.number = (word == "on" || word == "true") ? 1.0 : 0.0;
        return juce::Result::ok();
    }

    const int length = numberLength (trimmed);

    if (length == 0)
        return juce::Result::fail ("malformed value '" + text + "': expected a number 0..1, a number with a unit or on/off");

    // strtod reads only the prefix that numberLength measured, so the unit text never reaches it.
    result.number = std::strtod (trimmed.substring (0, length).toRawUTF8(), nullptr);

    // An exponent too large for a double, such as "1e999", parses to infinity and is rejected
    // here.
    if (! std::isfinite (result.number))
        return juce::Result::fail ("malformed value '" + text + "': the number is not finite");

    // Spaces between the number and the unit are allowed: "3 dB" parses like "3dB".
    const auto unitText = trimmed.substring (length).trim();

    if (unitText.isEmpty())
    {
        result.kind = Kind::normalised;
        return juce::Result::ok();
    }

    double factor = 1.0;

    if (! parseUnit (unitText, result.unit, factor))
        return juce::Result::fail ("malformed value '" + text + "': unknown unit '" + unitText
                                   + "' (use Hz, kHz or k, dB, ms, s, :1 or Q)");

    result.kind = Kind::physical;
    // Only seconds change the number; every other unit leaves it as written.
    result.number *= factor;
    return juce::Result::ok();
}

juce::Result checkParameterValue (const ParameterCatalogue::Entry& parameter, const ParameterValue& value)
{
    // A switch takes switch words and bare numbers; whether a bare number is 0 or 1 is checked in
    // resolveParameterValue.
    if (parameter.isSwitch)
    {
        if (value.kind == ParameterValue::Kind::physical)
            return juce::Result::fail (setting (parameter, value) + ": " + parameter.id + " is a switch (use on/off or 0/1)");

        return juce::Result::ok();
    }

    if (value.kind == ParameterValue::Kind::switchWord)
        return juce::Result::fail (setting (parameter, value) + ": " + parameter.id + " is not a switch");

    if (value.kind == ParameterValue::Kind::physical)
    {
        const auto* scale = ParameterUnits::findScale (parameter.id);

        if (scale == nullptr)
            return juce::Result::fail (setting (parameter, value) + ": " + parameter.id + " takes only a normalised value 0..1");

        // Hz and kHz are interchangeable; every other unit must match the scale exactly.
        const bool fits = scale->unit == value.unit || (isFrequency (scale->unit) && isFrequency (value.unit));

        if (! fits)
            return juce::Result::fail (setting (parameter, value) + ": " + parameter.id + " takes "
                                       + unitDescription (scale->unit) + " or a normalised value 0..1");
    }

    return juce::Result::ok();
}

juce::Result resolveParameterValue (const ParameterCatalogue::Entry& parameter, const ParameterValue& value,
                                    double sampleRate, float& normalised)
{
    const auto checked = checkParameterValue (parameter, value);

    if (checked.failed())
        return checked;

    switch (value.kind)
    {
        case ParameterValue::Kind::switchWord:
            normalised = (float) value.number;
            return juce::Result::ok();

        case ParameterValue::Kind::normalised:
            // A switch's bare number must be exactly 0 or 1, so "0.5" fails.
            if (parameter.isSwitch && value.number != 0.0 && value.number != 1.0)
                return juce::Result::fail (setting (parameter, value) + ": a switch is 0 or 1 (or on/off)");

            // The range includes both ends; a value outside it gets a hint naming the unit that
            // was probably meant.
            if (! (value.number >= 0.0 && value.number <= 1.0))
                return juce::Result::fail (setting (parameter, value) + ": a normalised value must lie within 0..1"
                                           + unitHint (parameter, value));

            normalised = (float) value.number;
            return juce::Result::ok();

        case ParameterValue::Kind::physical:
            break;
    }

    // The check above ensures that a physical value has a scale whose unit fits.
    const auto* scale = ParameterUnits::findScale (parameter.id);
    double physical = value.number;

    // Example: "2.5k" for a Hz scale becomes 2500, and "250Hz" for a kHz scale becomes 0.25.
    if (value.unit == Unit::hertz && scale->unit == Unit::kilohertz)
        physical /= 1000.0;
    else if (value.unit == Unit::kilohertz && scale->unit == Unit::hertz)
        physical *= 1000.0;

    const auto result = ParameterUnits::normalisedValue (parameter.id, physical, sampleRate);

    switch (result.status)
    {
        case ParameterUnits::Normalised::Status::ok:
            normalised = (float) result.value;
            return juce::Result::ok();

        case ParameterUnits::Normalised::Status::outOfRange:
            // The message gives the span in the scale's unit, adding the sample rate when the span
            // depends on it.
            return juce::Result::fail (setting (parameter, value) + ": out of range, " + parameter.id + " spans "
                                       + formatPhysicalValue (result.minimum, *scale) + " to "
                                       + formatPhysicalValue (result.maximum, *scale)
                                       + (scale->needsSampleRate ? " at " + juce::String (juce::roundToInt (sampleRate)) + " Hz" : juce::String()));

        case ParameterUnits::Normalised::Status::noSampleRate:
            return juce::Result::fail (setting (parameter, value) + ": " + parameter.id + " in ms needs a sample rate");

        // noScale falls through to the general failure below.
        case ParameterUnits::Normalised::Status::noScale:
            break;
    }

    return juce::Result::fail (setting (parameter, value) + ": " + parameter.id + " has no physical scale");
}
