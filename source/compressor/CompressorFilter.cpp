#include "CompressorFilter.h"
#include "CompressorStateFormat.h"
#include "common/InstructionSets.h"
#include "common/StoredText.h"

#include <cmath>

#if VELORA_SSE2
#include <xmmintrin.h>
#endif

namespace compressor
{

    static_assert (numParameterIndices == CompressorFilter::numParameters);

    namespace
    {
        bool isParameterIndex (int index) noexcept
        {
            return index >= 0 && index < numParameterIndices;
        }

        const ParameterEntry& entryAt (int index) noexcept
        {
            return parameterTable[(size_t) index];
        }

#if VELORA_SSE2
        /** Flush-to-zero and denormals-are-zero for the block, as juce::ScopedNoDenormals sets
        them, but the control register is written only when the caller has not set both
        already (the plug-in's processor has, for every block): two writes per block show in
        the cost of short blocks. */
        class NoDenormals final
        {
        public:
            NoDenormals() noexcept
                : previous (_mm_getcsr())
            {
                if ((previous & flushBits) != flushBits)
                    _mm_setcsr (previous | flushBits);
            }

            ~NoDenormals() noexcept
            {
                if ((previous & flushBits) != flushBits)
                    _mm_setcsr (previous);
            }

        private:
            static constexpr unsigned int flushBits = 0x8040; // FTZ and DAZ
            const unsigned int previous;

            JUCE_DECLARE_NON_COPYABLE (NoDenormals)
        };
#else
        using NoDenormals = juce::ScopedNoDenormals;
#endif
    }

    CompressorFilter::CompressorFilter()
    {
        for (const auto& entry : parameterTable)
            values[(size_t) entry.index].store (entry.defaultValue);

        for (auto& program : compressorPrograms)
        {
            for (const auto& entry : parameterTable)
                if (entry.kind == ParameterKind::continuous)
                    program.values[(size_t) entry.index].store ((double) entry.defaultValue);

            program.name = "Init";
        }

        // The working values are derived by the first setParameter (the owner makes one at once).
    }

    CompressorFilter::~CompressorFilter() = default;

    const juce::String CompressorFilter::getName() const { return "CompressorFilter"; }
    void CompressorFilter::releaseResources() {}
    double CompressorFilter::getTailLengthSeconds() const { return 0.0; }
    bool CompressorFilter::acceptsMidi() const { return false; }
    bool CompressorFilter::producesMidi() const { return false; }
    juce::AudioProcessorEditor* CompressorFilter::createEditor() { return nullptr; }
    bool CompressorFilter::hasEditor() const { return false; }

    //==============================================================================
    CompressorSettings CompressorFilter::settingsSnapshot() const noexcept
    {
        CompressorSettings s;
        s.threshold = values[thresholdIndex].load();
        s.ratio = values[ratioIndex].load();
        s.level = values[levelIndex].load();
        s.attack = values[attackIndex].load();
        s.release = values[releaseIndex].load();
        s.mix = values[mixIndex].load();
        s.filterType = values[filterTypeIndex].load();
        s.freq = values[freqIndex].load();
        s.width = values[widthIndex].load();
        s.sampleRate = sampleRate.load();
        return s;
    }

    void CompressorFilter::recalculate()
    {
        workingValues.update ([this] (CompressorWorkingValues& w)
                              {
        w = computeWorkingValues (settingsSnapshot());
        w.bypass = isOn (bypassIndex);
        w.sideChainKey = isOn (sideChainIndex);
        w.filteredSolo = isOn (filteredSoloIndex);
        w.softKnee = isOn (softKneeIndex);
        w.detectorResetGeneration = detectorResetGeneration.load();
        w.prepareGeneration = prepareGeneration.load();
        wetGain.store (w.wetGain, std::memory_order_relaxed); });
    }

    //==============================================================================
    int CompressorFilter::getNumParameters()
    {
        return numParameters;
    }

    const juce::String CompressorFilter::getParameterName (int index)
    {
        return isParameterIndex (index) ? juce::String (entryAt (index).name) : juce::String();
    }

    float CompressorFilter::getParameter (int index)
    {
        return isParameterIndex (index) ? values[(size_t) index].load() : 0.0f;
    }

    const juce::String CompressorFilter::getParameterText (int index)
    {
        if (! isParameterIndex (index))
            return {};

        const auto& entry = entryAt (index);
        const auto v = values[(size_t) index].load();

        switch (entry.text)
        {
            case TextForm::linear: return juce::String ((float) entry.span * v + (float) entry.lowest, 2);
            case TextForm::proportional: return juce::String ((float) entry.span * v, 2);
            // The adjusted slope, so the text shows what the gain computer uses.
            case TextForm::ratio: return juce::String (1.0f / (1.0f - computeWorkingValues (settingsSnapshot()).slope), 2);

            case TextForm::halfStepTime: {
                const auto w = computeWorkingValues (settingsSnapshot());
                const auto coefficient = index == attackIndex ? w.attackCoeff : w.releaseCoeff;
                return juce::String (-entry.span / (std::log10 (1.0 - (double) coefficient) * (double) sampleRate.load()), 2);
            }

            case TextForm::none: break;
        }

        return {};
    }

    float CompressorFilter::getParameterDefaultValue (int index)
    {
        return isParameterIndex (index) ? entryAt (index).defaultValue : 0.0f;
    }

    void CompressorFilter::store (int index, float value) noexcept
    {
        if (! isParameterIndex (index))
            return;

        const auto& entry = entryAt (index);
        values[(size_t) index].store (entry.kind == ParameterKind::onOff ? (value != 0.0f ? 1.0f : 0.0f) : value);

        // A program keeps the value as it was passed, for an on/off value too.
        if (entry.inProgram)
            compressorPrograms[(size_t) curProgram.load()].values[(size_t) index].store ((double) value);
    }

    void CompressorFilter::setParameter (int index, float value)
    {
        store (index, value);

        if (isParameterIndex (index) && entryAt (index).resetsDetector)
            detectorResetGeneration.fetch_add (1);

        recalculate();
        sendChangeMessage();
    }

    //==============================================================================
    int CompressorFilter::getNumPrograms()
    {
        return numPrograms;
    }

    int CompressorFilter::getCurrentProgram()
    {
        return curProgram.load();
    }

    void CompressorFilter::setCurrentProgram (int index)
    {
        if (index < 0 || index >= numPrograms)
            return;

        curProgram = index;

        // Neither the detector nor the side-chain memory is reset; bypass and "GR" stay.
        const auto& program = compressorPrograms[(size_t) index];

        for (const auto& entry : parameterTable)
            if (entry.inProgram)
                store (entry.index, (float) program.values[(size_t) entry.index].load());

        recalculate();
        sendChangeMessage();
    }

    const juce::String CompressorFilter::getProgramName (int index)
    {
        return index >= 0 && index < numPrograms ? compressorPrograms[(size_t) index].name : juce::String();
    }

    void CompressorFilter::changeProgramName (int index, const juce::String& newName)
    {
        if (index >= 0 && index < numPrograms)
            compressorPrograms[(size_t) index].name = newName;
    }

    //==============================================================================
    void CompressorFilter::prepareToPlay (double newSampleRate, int)
    {
        sampleRate = (float) newSampleRate;
        prepareGeneration.fetch_add (1);

        // Derives the working values for the new rate.
        JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
        setParameter (thresholdIndex, getParameter (thresholdIndex));
        JUCE_END_IGNORE_WARNINGS_GCC_LIKE

        currentGain.store (1.0f);
    }

    void CompressorFilter::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
    {
        const NoDenormals noDenormals;

        beginBlock();
        processSegment (buffer);
        endBlock();
    }

    void CompressorFilter::beginBlock() noexcept
    {
        // One consistent set of working values for the whole block.
        const auto& working = workingValues.acquireLatest();

        // A filter-type write or a prepareToPlay since the last block restarts the detector; the
        // reset happens before the new design is taken, as it did on the writing thread.
        if (working.detectorResetGeneration != appliedDetectorReset)
        {
            appliedDetectorReset = working.detectorResetGeneration;
            processing.resetDetector();
        }

        if (working.prepareGeneration != appliedPrepare)
        {
            appliedPrepare = working.prepareGeneration;
            processing.resetEnvelope();
            currentGain.store (1.0f, std::memory_order_relaxed);
        }

        processing.setSideChainCoefficients (working.sideChain);

        // Bypass: buffer and state stay as they are, the block end included.
        blockValues = working.bypass ? nullptr : &working;
        blockLastGain = currentGain.load (std::memory_order_relaxed);
        blockHasSamples = false;
    }

    void CompressorFilter::processSegment (juce::AudioBuffer<float>& segment) noexcept
    {
        if (blockValues == nullptr)
            return;

        const int numSamples = segment.getNumSamples();
        blockLastGain = processing.processPart (segment.getArrayOfWritePointers(), segment.getNumChannels(),
                                                numSamples, *blockValues, blockLastGain);
        blockHasSamples = blockHasSamples || (numSamples > 0 && segment.getNumChannels() > 0);
    }

    void CompressorFilter::endBlock() noexcept
    {
        if (blockValues == nullptr)
            return;

        processing.finishBlock();

        if (blockHasSamples)
            currentGain.store (blockLastGain, std::memory_order_relaxed);

        values[levelReadoutIndex].store (processing.getLevelFollower(), std::memory_order_relaxed);
        blockValues = nullptr;
    }

    //==============================================================================
    void CompressorFilter::getStateInformation (juce::MemoryBlock& destData)
    {
        juce::XmlElement xml ("MYPLUGINSETTINGS");
        xml.setAttribute ("pluginVersion", 1);

        for (const auto& entry : parameterTable)
        {
            if (entry.index == programNumberStoredBefore)
                xml.setAttribute ("curProgram", curProgram.load());

            const auto value = values[(size_t) entry.index].load();

            if (entry.stored == StoredForm::decimal)
                xml.setAttribute (entry.attribute, (double) value);
            else if (entry.stored == StoredForm::onOffInteger)
                xml.setAttribute (entry.attribute, value != 0.0f ? 1 : 0);
        }

        copyXmlToBinary (xml, destData);
    }

    void CompressorFilter::setStateInformation (const void* data, int sizeInBytes)
    {
        const auto xml = StoredText::parseDocument (extractStateText (data, sizeInBytes));

        // No block, a block too short for its header, or text that is not XML: nothing to load.
        if (xml == nullptr)
            return;

        // A number outside the bank is ignored, as setCurrentProgram ignores it: the values
        // below then edit the current program, like any parameter change.
        const int storedProgram = xml->hasAttribute ("curProgram") ? parseProgramNumber (xml->getStringAttribute ("curProgram")) : 0;

        if (storedProgram >= 0 && storedProgram < numPrograms)
            curProgram = storedProgram;

        if (xml->getTagName() != "MYPLUGINSETTINGS")
            return;

        // getDoubleAttribute's reading, safe for any text a block may hold.
        const auto number = [&xml] (const char* name, double missing)
        {
            return xml->hasAttribute (name) ? StoredText::readNumber (xml->getStringAttribute (name)) : missing;
        };

        // Every value goes in as a parameter change would put it, into the current program
        // too. Loading keeps the detector and the side-chain memory, whatever the filter type.
        for (const auto& entry : parameterTable)
        {
            switch (entry.reading)
            {
                case Reading::numberOrHalf:
                    store (entry.index, (float) number (entry.attribute, 0.5));
                    break;
                case Reading::numberAsOnOffOrUnchanged:
                    store (entry.index, number (entry.attribute, isOn (entry.index) ? 1.0 : 0.0) != 0.0 ? 1.0f : 0.0f);
                    break;
                case Reading::booleanText:
                    store (entry.index, xml->getBoolAttribute (entry.attribute) ? 1.0f : 0.0f);
                    break;
                case Reading::none: break;
            }
        }

        recalculate();
        sendChangeMessage();
    }

} // namespace compressor
