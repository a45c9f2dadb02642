/*
 * Builds the host parameter list in the order that fixes each parameter's host index: the
 * compressor's four values, then every parameter the equaliser reports, then the processor's own
 * gain and gate values, then its switches. Defaults for the engine-owned parameters are the
 * engines' values at the moment of the call, so a setting made on an engine before this runs
 * becomes the host default.
 */
#include "HostParameters.h"

#include "compressor/CompressorFilter.h"
#include "eq/OrvelEqAudioProcessor.h"

namespace HostParameters
{

    namespace
    {
        // Every host parameter is a plain 0..1 value: normalised and stored value coincide.
        std::unique_ptr<juce::RangedAudioParameter> makeFloat (const juce::String& id, float defaultValue)
        {
            // Version hint 1, and the identifier doubles as the display name; interval 0 and skew
            // 1 make the range continuous and linear.
            return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, id,
                                                                juce::NormalisableRange<float> (0.0f, 1.0f, 0.0f, 1.0f, false),
                                                                defaultValue);
        }

        std::unique_ptr<juce::RangedAudioParameter> makeSwitch (const juce::String& id, bool defaultValue)
        {
            // A switch stores 0 or 1 in the same 0..1 value space as the floats.
            return std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 1 }, id, defaultValue);
        }
    }

    juce::AudioProcessorValueTreeState::ParameterLayout createLayout (compressor::CompressorFilter& compressorEngine,
                                                                      OrvelEqAudioProcessor& eqEngine)
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;

        // The engines are read through index-based calls that the compiler flags as deprecated.
        // The compressor's four must be added first, because the processor takes an equaliser
        // index as the host index minus firstEqualiserIndex.
        JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
        layout.add (makeFloat (compThreshold, compressorEngine.getParameter (compressorThresholdIndex)),
                    makeFloat (compRatio, compressorEngine.getParameter (compressorRatioIndex)),
                    makeFloat (compAttack, compressorEngine.getParameter (compressorAttackIndex)),
                    makeFloat (compRelease, compressorEngine.getParameter (compressorReleaseIndex)));

        // The host list follows whatever the equaliser reports, name for name.
        for (int i = 0; i < eqEngine.getNumParameters(); ++i)
            layout.add (makeFloat (eqEngine.getParameterName (i), eqEngine.getParameter (i)));
        JUCE_END_IGNORE_WARNINGS_GCC_LIKE

        layout.add (makeFloat (gateThreshold, 0.5f),
                    makeFloat (gateRange, 0.5f),
                    makeFloat (gateAttack, 0.5f),
                    makeFloat (gateRelease, 0.5f),
                    makeFloat (inputGain, 0.5f),
                    makeFloat (outputGain, 0.75f));

        layout.add (makeSwitch (eqOn, true),
                    makeSwitch (compOn, false),
                    makeSwitch (gateOn, false),
                    makeSwitch (compBeforeEq, false),
                    makeSwitch (oversampling, true),
                    makeSwitch (phaseInvert, false));

        return layout;
    }

} // namespace HostParameters
