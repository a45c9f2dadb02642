#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <map>

using namespace testing_support;

namespace
{
    /** What a wrapper hears: the last value announced for each parameter index, and how
        many announcements came. */
    struct RecordingWrapper final : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            lastValues[index] = value;
            ++count;
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        std::map<int, float> lastValues;
        int count = 0;
    };

    std::unique_ptr<VeloraAudioProcessor> makeAs (juce::AudioProcessor::WrapperType type)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (type);
        auto p = std::make_unique<VeloraAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        p->setRandomSeed (1);
        p->setPlayConfigDetails (2, 2, 48000.0, 512);
        return p;
    }

    /** A stored state with two values away from the defaults. */
    juce::MemoryBlock storedSettings()
    {
        auto source = makeAs (juce::AudioProcessor::wrapperType_Undefined);
        setHostValue (*source, "LowGain", 0.8125f);
        setHostValue (*source, "compOn", 1.0f);

        juce::MemoryBlock block;
        source->getStateInformation (block);
        return block;
    }

    void expectEveryCurrentValue (VeloraAudioProcessor& p, const RecordingWrapper& heard)
    {
        const auto& parameters = p.getParameters();
        ASSERT_EQ (heard.lastValues.size(), (size_t) parameters.size());

        for (auto* parameter : parameters)
            EXPECT_EQ (heard.lastValues.at (parameter->getParameterIndex()), parameter->getValue())
                << parameter->getName (64);
    }

    juce::AudioBuffer<float> render (VeloraAudioProcessor& p)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        fillSine (buffer, 997.0, 48000.0, 0.5f);
        process (p, buffer);
        return buffer;
    }
}

// The LV2 wrapper sends the host only what changed; without an announcement a host shows
// nothing (or zeros) for values it never saw change.
TEST (HostValueAnnouncement, Lv2HostHearsEveryCurrentValueOnPrepareAndRestore)
{
    auto p = makeAs (juce::AudioProcessor::wrapperType_LV2);
    setHostValue (*p, "HighMidQ", 0.75f);

    RecordingWrapper heard;
    p->addListener (&heard);

    p->prepareToPlay (48000.0, 512);
    expectEveryCurrentValue (*p, heard);

    heard = {};
    const auto block = storedSettings();
    p->setStateInformation (block.getData(), (int) block.getSize());
    expectEveryCurrentValue (*p, heard);
    EXPECT_EQ (hostValue (*p, "LowGain"), 0.8125f);

    // Data that is no stored state restores nothing, so there is nothing new to tell.
    heard = {};
    const char garbage[] = "not a state";
    p->setStateInformation (garbage, (int) sizeof (garbage));
    EXPECT_EQ (heard.count, 0);

    p->removeListener (&heard);
}

// A VST3 host reads values itself; an announcement would look like an edit by the user.
TEST (HostValueAnnouncement, OtherWrappersHearOnlyRealChanges)
{
    for (const auto type : { juce::AudioProcessor::wrapperType_VST3, juce::AudioProcessor::wrapperType_Standalone,
                             juce::AudioProcessor::wrapperType_AudioUnit, juce::AudioProcessor::wrapperType_Undefined })
    {
        auto p = makeAs (type);
        RecordingWrapper heard;
        p->addListener (&heard);

        p->prepareToPlay (48000.0, 512);
        EXPECT_EQ (heard.count, 0) << "wrapper " << (int) type;

        const auto block = storedSettings();
        p->setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (heard.count, 2) << "wrapper " << (int) type;

        p->removeListener (&heard);
    }
}

// Announced values are no writes: the engines keep their exact values, so the sound is
// the same bit for bit as without the announcement, fresh and after a restore.
TEST (HostValueAnnouncement, AnnouncingLeavesTheSoundUnchanged)
{
    auto lv2 = makeAs (juce::AudioProcessor::wrapperType_LV2);
    auto plain = makeAs (juce::AudioProcessor::wrapperType_Undefined);

    for (auto* p : { lv2.get(), plain.get() })
        p->prepareToPlay (48000.0, 512);

    EXPECT_TRUE (bitIdentical (render (*lv2), render (*plain)));

    const auto block = storedSettings();

    for (auto* p : { lv2.get(), plain.get() })
        p->setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_TRUE (bitIdentical (render (*lv2), render (*plain)));
}
