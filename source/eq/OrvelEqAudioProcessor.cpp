/*
 * The processor keeps the equaliser's 25 values and eleven program records in atomics. Every
 * parameter or program change redesigns the whole equaliser through recalculateFilters, publishes
 * the design through the hand-over object and broadcasts a change. The audio thread takes the
 * newest design once per block in beginBlock, clears the allpass when a new prepare has happened,
 * applies any pending seed and records the generator state. processSegment then runs consecutive
 * pieces against that fixed state, with draw offsets counted from the block's start. endBlock
 * moves the generator past the whole block.
 */
#include "OrvelEqAudioProcessor.h"

namespace
{
    constexpr int numParameters = EqParameterTable::numParameters;

    bool isParameterIndex (int index) noexcept
    {
        return index >= 0 && index < numParameters;
    }
}

OrvelEqAudioProcessor::OrvelEqAudioProcessor()
{
    for (int i = 0; i < numParameters; ++i)
        parameterValues[(size_t) i].store (EqParameterTable::entries[(size_t) i].defaultValue);

    // A random seed by default, so the colouring differs between instances until setRandomSeed is
    // used.
    random.setSeedRandomly();

    // Every record starts at the table defaults, so choosing a program nobody has edited restores
    // the defaults.
    for (auto& program : programs)
        for (int i = 0; i < numParameters; ++i)
            program.values[(size_t) i].store (EqParameterTable::entries[(size_t) i].defaultValue);

    // No design yet: the sections stay zero until the owner's first recalculateFilters.
}

OrvelEqAudioProcessor::~OrvelEqAudioProcessor() = default;

const juce::String OrvelEqAudioProcessor::getName() const { return "Velora"; }
void OrvelEqAudioProcessor::releaseResources() {}
double OrvelEqAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool OrvelEqAudioProcessor::acceptsMidi() const { return false; }
bool OrvelEqAudioProcessor::producesMidi() const { return false; }
bool OrvelEqAudioProcessor::hasEditor() const { return true; }
juce::AudioProcessorEditor* OrvelEqAudioProcessor::createEditor() { return nullptr; }

//==============================================================================
int OrvelEqAudioProcessor::getNumParameters()
{
    return numParameters;
}

const juce::String OrvelEqAudioProcessor::getParameterName (int index)
{
    return isParameterIndex (index) ? juce::String (EqParameterTable::entries[(size_t) index].name)
                                    : juce::String();
}

float OrvelEqAudioProcessor::getParameter (int index)
{
    return isParameterIndex (index) ? (float) parameterValues[(size_t) index].load() : 0.0f;
}

float OrvelEqAudioProcessor::getParameterDefaultValue (int index)
{
    return isParameterIndex (index) ? (float) EqParameterTable::entries[(size_t) index].defaultValue : 0.0f;
}

void OrvelEqAudioProcessor::setParameter (int index, float value)
{
    // Only 0..24 name a parameter; anything else is ignored rather than written anywhere.
    if (! isParameterIndex (index))
        return;

    // The value goes both to the live set and to the current program's record, so switching away
    // and back brings it back.
    parameterValues[(size_t) index].store ((double) value);

    const auto program = currentProgram.load();
    programs[(size_t) program].values[(size_t) index].store ((double) value);

    // The redesign runs on the calling thread, at the last rate the processor was told about.
    recalculateFilters (sampleRate.load());
}

const juce::String OrvelEqAudioProcessor::getParameterText (int index)
{
    return EqParameterTable::textFor (index, getParameter (index));
}

//==============================================================================
EqParameterSnapshot OrvelEqAudioProcessor::snapshotValues() const noexcept
{
    EqParameterSnapshot values {};

    for (size_t i = 0; i < values.size(); ++i)
        values[i] = parameterValues[i].load();

    return values;
}

void OrvelEqAudioProcessor::recalculateFilters (float newSampleRate)
{
    sampleRate.store (newSampleRate);

    design.update ([this] (EqDesign& d)
                   {
        d = designEqualiser (snapshotValues(), sampleRate.load());
        // The generation travels inside the design, so the audio thread sees the reset and the
        // design that follows it together, in the same block.
        d.allpassResetGeneration = allpassResetGeneration.load(); });

    sendChangeMessage();
}

void OrvelEqAudioProcessor::setRandomSeed (juce::int64 seed)
{
    pendingSeed.store (seed);
    seedPending.store (true);
}

//==============================================================================
int OrvelEqAudioProcessor::getNumPrograms()
{
    return numOfferedPrograms;
}

int OrvelEqAudioProcessor::getCurrentProgram()
{
    return currentProgram.load();
}

void OrvelEqAudioProcessor::setCurrentProgram (int index)
{
    // Eleven records exist; a number outside them has no values to load.
    if (index < 0 || index >= numPrograms)
        return;

    currentProgram.store (index);

    const auto& program = programs[(size_t) index];

    // The live values are overwritten from the record before the redesign, so the new design
    // reflects the chosen program.
    for (size_t i = 0; i < parameterValues.size(); ++i)
        parameterValues[i].store (program.values[i].load());

    recalculateFilters (sampleRate.load());
    sendChangeMessage();
}

const juce::String OrvelEqAudioProcessor::getProgramName (int index)
{
    return index >= 0 && index < numPrograms ? programs[(size_t) index].name : juce::String();
}

void OrvelEqAudioProcessor::changeProgramName (int index, const juce::String& newName)
{
    if (index >= 0 && index < numPrograms)
        programs[(size_t) index].name = newName;
}

//==============================================================================
void OrvelEqAudioProcessor::prepareToPlay (double newSampleRate, int)
{
    // Bumping the generation makes the next design differ from appliedAllpassReset (for example 1
    // against 0), so the first block after a prepare clears the allpass exactly once.
    allpassResetGeneration.fetch_add (1);
    recalculateFilters ((float) newSampleRate);
}

void OrvelEqAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    beginBlock (buffer.getNumChannels(), buffer.getNumSamples());
    processSegment (buffer);
    endBlock();
}

void OrvelEqAudioProcessor::beginBlock (int numChannels, int totalNumSamples) noexcept
{
    // Cleared first, so after an empty block both processSegment and endBlock return at once.
    blockDesign = nullptr;

    // An empty block leaves everything as it is, the generator included.
    if (totalNumSamples <= 0 || numChannels <= 0)
        return;

    blockDesign = &design.acquireLatest();

    if (blockDesign->allpassResetGeneration != appliedAllpassReset)
    {
        signalPath.clearAllpass();
        appliedAllpassReset = blockDesign->allpassResetGeneration;
    }

    // exchange clears the flag, so a seed is applied once. A seed set while a block runs waits for
    // the next block that has samples.
    if (seedPending.exchange (false))
        random.setSeed (pendingSeed.load());

    // Every segment starts from this same state. Only the offsets first0 and first1 say where its
    // draws lie.
    blockRandomState = random.getSeed();
    // Any channels beyond the second are left untouched.
    blockChannels = numChannels > 1 ? 2 : 1;
    blockLength = totalNumSamples;
    blockPosition = 0;
}

void OrvelEqAudioProcessor::processSegment (juce::AudioBuffer<float>& segment) noexcept
{
    // Clamped to what is left of the block: a 600-sample block at position 512 with a 256-sample
    // segment runs 88 samples.
    const int numSamples = juce::jmin (segment.getNumSamples(), blockLength - blockPosition);

    if (blockDesign == nullptr || numSamples <= 0)
        return;

    // Channel 0 draws three numbers per sample of the whole block, then channel 1.
    const auto first0 = 3 * (std::uint64_t) blockPosition;
    // Channel 1's draws follow all of channel 0's. With blockLength 600 and position 256, first0
    // is 768 and first1 is 3 · 856 = 2568.
    const auto first1 = 3 * (std::uint64_t) (blockLength + blockPosition);

    signalPath.processPart (segment.getWritePointer (0), blockChannels > 1 ? segment.getWritePointer (1) : nullptr,
                            numSamples, *blockDesign, blockRandomState, first0, first1);
    blockPosition += numSamples;
}

void OrvelEqAudioProcessor::endBlock() noexcept
{
    if (blockDesign == nullptr)
        return;

    // The generator advances past the draws of all the block's channels, so the next block
    // continues the sequence as if this block had come in one piece.
    random.setSeed (signalPath.stateAfter (blockRandomState, blockLength, blockChannels));
    signalPath.clearNonFiniteState();
    blockDesign = nullptr;
}

//==============================================================================
void OrvelEqAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement xml ("MYPLUGINSETTINGS");

    for (int i = 0; i < numParameters; ++i)
        xml.setAttribute (EqParameterTable::entries[(size_t) i].name, parameterValues[(size_t) i].load());

    xml.setAttribute ("current_program", currentProgram.load());

    copyXmlToBinary (xml, destData);
}

void OrvelEqAudioProcessor::setStateInformation (const void*, int)
{
    // The plug-in stores the equaliser's values as host parameters; this state is write-only.
}
