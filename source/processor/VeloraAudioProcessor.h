#pragma once

#include "HalfBandFilter.h"
#include "HostParameters.h"
#include "NoiseGate.h"
#include "PeakHold.h"
#include "common/ProgramSlot.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstring>
#include <memory>

class OrvelEqAudioProcessor;
struct EqDesign;

namespace compressor
{
    class CompressorFilter;
}

/** One console channel: input gain, gate, compressor and equaliser in a switchable
    order, optionally at twice the host rate, then output gain and polarity.

    Everything the editor reads from the audio thread (meters, stage switches, gate gain)
    is published through atomics. Parameter changes may arrive on any thread; the engines
    take new designs and resets only at the start of a block, so no engine is redesigned
    or re-prepared in the middle of one.
*/
class VeloraAudioProcessor final : public juce::AudioProcessor,
                                   public juce::ChangeBroadcaster,
                                   public juce::AudioProcessorValueTreeState::Listener
{
public:
    static constexpr int numPrograms = 20;

    VeloraAudioProcessor();
    ~VeloraAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlockBypassed;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool hasEditor() const override;
    juce::AudioProcessorEditor* createEditor() override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    void getCurrentProgramStateInformation (juce::MemoryBlock& destData) override;
    void setCurrentProgramStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    const juce::String getInputChannelName (int channelIndex) const override;
    const juce::String getOutputChannelName (int channelIndex) const override;
    bool isInputChannelStereoPair (int index) const override;
    bool isOutputChannelStereoPair (int index) const override;
    bool silenceInProducesSilenceOut() const override;
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    juce::AudioProcessorValueTreeState& getParameterTree() noexcept { return *parameters; }
    compressor::CompressorFilter& getCompressorEngine() noexcept { return *compressorEngine; }
    OrvelEqAudioProcessor& getEqEngine() noexcept { return *eqEngine; }

    /** What the processor has measured, in one snapshot for the editor's meters and the
        renderer's report: callers ask the processor, not its engines. */
    struct Readings
    {
        PeakHold outputPeakLeft, outputPeakRight;
        float gateGain = 1.0f;
        bool eqEnabled = false, gateEnabled = false, compEnabled = false;
        bool inputOverloaded = false, outputOverloaded = false;
        float compressorGain = 1.0f;    // the compressor's gain at the end of the latest block
        float compressorWetGain = 1.0f; // its resting gain: make-up times mix
    };

    /** Any thread; each reading is as fresh as its own last write.

        The editor's needle and the renderer's report both derive the gain reduction from
        compressorGain and compressorWetGain, and keep their own formulas: the needle's is
        fixed behaviour (gain / (wet + 0.0001) in float dB, the offset guarding a silent
        make-up), the report's is the exact figure in double, 0 where nothing is reduced.
        One shared function would move one of them (by 0.09 dB at a 1 % mix). */
    Readings getReadings() const noexcept;

    /** The equaliser's latest design and the rate it was made for, for plots and inspection
        while no other thread changes a parameter. */
    const EqDesign& getEqualiserDesign() const noexcept;
    float getEqualiserDesignRate() const noexcept;

    /** The same readings one at a time (any thread). */
    PeakHold getOutputPeakLeft() const noexcept { return outputPeakLeft.load(); }
    PeakHold getOutputPeakRight() const noexcept { return outputPeakRight.load(); }
    float getGateGain() const noexcept { return gateGain.load (std::memory_order_relaxed); }
    bool isEqEnabled() const noexcept { return eqEnabled.load (std::memory_order_relaxed); }
    bool isGateEnabled() const noexcept { return gateEnabled.load (std::memory_order_relaxed); }
    bool isCompEnabled() const noexcept { return compEnabled.load (std::memory_order_relaxed); }
    bool isInputOverloaded() const noexcept { return inputOverloadFlag.load (std::memory_order_relaxed); }
    bool isOutputOverloaded() const noexcept { return outputOverloadFlag.load (std::memory_order_relaxed); }

    /** The approximate millisecond counter by default; tests replace it to step time. */
    using MillisecondClock = juce::uint32 (*)();
    void setMillisecondClock (MillisecondClock newClock) noexcept { clock = newClock != nullptr ? newClock : defaultClock; }

    /** Reproducible colouring for renders and tests (applied from the next block). */
    void setRandomSeed (juce::int64 seed);

    /** The half-band filters, for inspection. */
    const HalfBandFilter& getUpsampler (int channel) const noexcept { return channel == 0 ? *upsamplerLeft : *upsamplerRight; }
    const HalfBandFilter& getDownsampler (int channel) const noexcept { return channel == 0 ? *downsamplerLeft : *downsamplerRight; }

private:
    /** The stored form of the parameter values, made without touching the shared tree. */
    juce::ValueTree parameterState() const;

    /** Cached host values, read once at the start of every block. */
    struct ParameterValues
    {
        std::atomic<float>* gateThreshold = nullptr;
        std::atomic<float>* gateRange = nullptr;
        std::atomic<float>* gateAttack = nullptr;
        std::atomic<float>* gateRelease = nullptr;
        std::atomic<float>* inputGain = nullptr;
        std::atomic<float>* outputGain = nullptr;
        std::atomic<float>* eqOn = nullptr;
        std::atomic<float>* compOn = nullptr;
        std::atomic<float>* gateOn = nullptr;
        std::atomic<float>* compBeforeEq = nullptr;
        std::atomic<float>* oversampling = nullptr;
        std::atomic<float>* phaseInvert = nullptr;
    };

    /** What one block runs, taken at its start. */
    struct BlockSettings
    {
        bool compBeforeEq = false;
        bool gate = false, compressor = false, equaliser = false;
        NoiseGate::Settings gateSettings;
    };

    /** A per-block conversion of host values, worked out again only when one of them
        changes: the same result without its powf calls in an unchanged block, which counts
        at short blocks. The inputs are compared bit for bit. */
    template <size_t numInputs, typename Result>
    struct BlockConversion
    {
        template <typename Convert>
        const Result& get (const std::array<float, numInputs>& newInputs, Convert&& convert) noexcept
        {
            if (! valid || std::memcmp (inputs.data(), newInputs.data(), sizeof (inputs)) != 0)
            {
                inputs = newInputs;
                result = convert();
                valid = true;
            }

            return result;
        }

        std::array<float, numInputs> inputs {};
        Result result {};
        bool valid = false;
    };

    static juce::uint32 defaultClock() noexcept { return juce::Time::getApproximateMillisecondCounter(); }

    void runStages (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages, const BlockSettings& settings, float dt);
    template <typename RunCompressor, typename RunEqualiser>
    void runInOrder (juce::AudioBuffer<float>& buffer, const BlockSettings& settings, float dt,
                     RunCompressor&& runCompressor, RunEqualiser&& runEqualiser);
    void runStagesInChunks (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages, const BlockSettings& settings, float dt);
    void runOversampled (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages, const BlockSettings& settings);
    void runOversampledInHalves (juce::AudioBuffer<float>& buffer, const BlockSettings& settings, float dt);

    // One oversampled block taken by the engines as segments, in order.
    void beginSegments (const BlockSettings& settings, int channels, int totalNumSamples);
    void runSegment (juce::AudioBuffer<float>& work, const BlockSettings& settings, float dt);
    void endSegments (const BlockSettings& settings);

    /** The shortest stereo block taken in halves: below it the halves' own costs eat the gain. */
    static constexpr int minimumHalvedBlock = 128;
    void upsample (const juce::AudioBuffer<float>& block, int start, juce::AudioBuffer<float>& work);
    void downsample (const juce::AudioBuffer<float>& work, juce::AudioBuffer<float>& block, int start);
    void clearNonFiniteFilterState() noexcept;
    void applyNoiseGate (juce::AudioBuffer<float>& buffer, int channelCount, int sampleCount, const NoiseGate::Settings& settings, float dt);
    void measureOutput (juce::AudioBuffer<float>& buffer, float gain);
    void resetPeakHolds();
    bool restoreState (const juce::XmlElement& xml);
    void announceValuesToLv2Host();
    void announceValuesToHost();
    void reportRestoreThatOvertookAProgram();

    std::unique_ptr<compressor::CompressorFilter> compressorEngine;
    std::unique_ptr<OrvelEqAudioProcessor> eqEngine;
    std::unique_ptr<HalfBandFilter> upsamplerLeft, upsamplerRight, downsamplerLeft, downsamplerRight;
    std::unique_ptr<juce::AudioProcessorValueTreeState> parameters;
    juce::UndoManager undoManager { 30000, 30 };
    // Slots 0 to 2 hold the defaults, the others 0 for every parameter.
    std::array<ProgramSlot<HostParameters::numParameters>, numPrograms> programs;
    std::atomic<int> currentProgram { 0 };
    std::atomic<int> storedSampleRate { 44100 };
    std::atomic<int> storedBlockSize { 1024 };
    PublishedPeakHold outputPeakLeft, outputPeakRight;
    std::atomic<float> gateGain { 0.0f };
    std::atomic<bool> eqEnabled { true };
    std::atomic<bool> gateEnabled { false }, compEnabled { false };
    std::atomic<bool> inputOverloadFlag { false }, outputOverloadFlag { false };
    // A program's values that the VST3 wrapper holds for the next block, and a restore since
    // then whose values must be reported in their place (see reportRestoreThatOvertookAProgram).
    std::atomic<bool> programValuesUnreported { false }, restoredValuesUnreported { false };

    ParameterValues values;
    MillisecondClock clock = defaultClock;

    // Audio thread only.
    BlockConversion<1, float> inputGainConversion, outputGainConversion;
    BlockConversion<4, NoiseGate::Settings> gateConversion;

    // The oversampled working buffer: sized in prepareToPlay for twice the prepared block.
    juce::AudioBuffer<float> workingBuffer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeloraAudioProcessor)
};
