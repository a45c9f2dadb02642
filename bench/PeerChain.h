#pragma once

#include "ProgrammeMaterial.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

/** The chain a user would otherwise build from one of the free LV2 suites in Debian: gate
    (where the suite has one), compressor and parametric equaliser, all stereo, hosted
    through JUCE's LV2 host in this process and set up through the hosted parameters.

    Loading scans the LV2 folders and instantiates the plug-ins, which is slow next to one
    block, so each suite's chain is made once and shared by every run of its benchmarks.
*/
class PeerChain final
{
public:
    /** The suites, each from its own Debian package. */
    enum Suite
    {
        lsp,  // lsp-plugins-lv2: gate, compressor, 16-band equaliser
        x42,  // x42-plugins: compressor, 4-band equaliser with shelves and filters
        calf, // calf-plugins: gate, compressor, 8-band equaliser
        numSuites
    };

    enum Stage
    {
        gate,
        compressor,
        equaliser,
        numStages
    };

    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    /** Loads, configures and checks the suite's chain on first use. Returns null, with the
        reason in error, when a plug-in is missing or does not process as configured. */
    static PeerChain* getShared (Suite suite, juce::String& error);

    /** True when some suite's plug-ins loaded but a setting or a check failed: the
        comparison would then be meaningless, not merely unavailable. */
    static bool failedChecks() noexcept;

    /** Frees the shared chains; call before JUCE shuts down. */
    static void releaseShared();

    /** The suite's name and its chain, for the summary ("x42 compressor > EQ"). */
    static juce::String describe (Suite suite);

    /** Runs the block through the suite's stages in order, in place. */
    void process (juce::AudioBuffer<float>& block, juce::MidiBuffer& midi);

    /** Runs the block through one stage alone; the suite must have it. */
    void process (Stage stage, juce::AudioBuffer<float>& block, juce::MidiBuffer& midi);

    /** What was set, read back from the hosted parameters, and what the checks measured. */
    const juce::StringArray& getReport() const noexcept { return report; }

    ~PeerChain();

private:
    explicit PeerChain (Suite s) : suite (s) {}

    juce::String load();
    juce::String configure();
    juce::String checkSettingsHold();
    juce::String check();

    juce::String checkGate (ProgrammeMaterial& programme);
    juce::String checkCompressor (ProgrammeMaterial& programme);
    juce::String checkEqualiser (ProgrammeMaterial& programme);

    Suite suite;
    juce::LV2PluginFormat format;
    std::array<std::unique_ptr<juce::AudioPluginInstance>, numStages> stages;
    juce::StringArray report;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PeerChain)
};
