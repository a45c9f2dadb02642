/*
 * Lists the processor's ranged parameters once, marking each as a switch or continuous and keeping
 * its default. It prints them as the --list-parameters table through ParameterUnits' physical
 * scales. The equaliser's parameter table supplies two more facts: which float parameters are
 * on/off switches, and which labels read on a scale of their own.
 */
#include "ParameterCatalogue.h"

#include "ParameterValue.h"
#include "processor/ParameterUnits.h"
#include "eq/EqParameterTable.h"
#include "processor/VeloraAudioProcessor.h"

namespace
{
    const EqParameterTable::Entry* equaliserEntry (const juce::String& id)
    {
        const int index = EqParameterTable::indexOf (id);
        // A negative index from indexOf means the identifier is not an equaliser parameter.
        return index >= 0 ? &EqParameterTable::entries[(size_t) index] : nullptr;
    }

    // The equaliser's on/off values are floats on the host side; it counts only 1.0 as on.
    bool isEqualiserSwitch (const juce::String& id)
    {
        const auto* e = equaliserEntry (id);
        return e != nullptr && e->kind == EqParameterTable::Kind::onOff;
    }

    // A label whose scale is not the one the equaliser designs with (its corner frequencies).
    bool readsOnItsOwnLabelScale (const juce::String& id)
    {
        const auto* e = equaliserEntry (id);

        if (e == nullptr || e->engine.unit == EqParameterTable::Unit::none)
            return false;

        // Any difference in unit, lowest value or span marks the label scale as its own.
        return e->label.unit != e->engine.unit || e->label.lowest != e->engine.lowest || e->label.span != e->engine.span;
    }
}

ParameterCatalogue::ParameterCatalogue (VeloraAudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
    {
        // Parameters that are not ranged are left out of the catalogue.
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            const auto id = ranged->getParameterID();
            const bool isSwitch = dynamic_cast<juce::AudioParameterBool*> (ranged) != nullptr || isEqualiserSwitch (id);
            entries.push_back ({ id, isSwitch, ranged->getDefaultValue() });
        }
    }
}

const ParameterCatalogue::Entry* ParameterCatalogue::find (const juce::String& id) const noexcept
{
    // A linear search by exact identifier; the first match wins.
    for (const auto& e : entries)
        if (e.id == id)
            return &e;

    return nullptr;
}

juce::String ParameterCatalogue::describe (double sampleRate) const
{
    juce::String text;
    // The columns are padded to 15 and 22 characters: identifier, default, range.
    text << juce::String ("identifier").paddedRight (' ', 15) << juce::String ("default").paddedRight (' ', 22) << "range\n";

    for (const auto& e : entries)
    {
        text << e.id.paddedRight (' ', 15);

        if (e.isSwitch)
        {
            // A switch's default reads "on" only from 1.0 upward.
            text << juce::String (e.defaultValue >= 1.0f ? "on" : "off").paddedRight (' ', 22) << "switch: on/off\n";
            continue;
        }

        const auto* scale = ParameterUnits::findScale (e.id);

        if (scale == nullptr)
        {
            // Without a physical scale, the default and the range are shown as raw normalised
            // numbers.
            text << juce::String (e.defaultValue).paddedRight (' ', 22) << "0..1\n";
            continue;
        }

        const auto physical = [&] (double v)
        { return formatPhysicalValue (*ParameterUnits::physicalValue (e.id, v, sampleRate), *scale); };

        // The default prints as its normalised number with its physical value, followed by the
        // physical values at 0 and at 1.
        text << (juce::String (e.defaultValue) + " = " + physical (e.defaultValue)).paddedRight (' ', 22)
             << physical (0.0) << " .. " << physical (1.0);

        if (scale->needsSampleRate)
            text << " at " << juce::String (juce::roundToInt (sampleRate)) << " Hz";

        if (readsOnItsOwnLabelScale (e.id))
            text << " (label scale)";

        text << "\n";
    }

    return text;
}
