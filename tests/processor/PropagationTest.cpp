/*
 * Checks how the processor's host parameters reach its two engines. The first test sets each host
 * parameter alone, snapshots every engine value before and after, and requires that exactly the
 * expected engine value moved and now holds the very value set. The second checks that the
 * oversampling switch and prepareToPlay change both engines' design rates together. The third
 * checks that several parameter changes reach a change listener as one message, and only once the
 * message loop runs.
 */
#include "ProcessorTestSupport.h"
#include "compressor/CompressorFilter.h"
#include "eq/OrvelEqAudioProcessor.h"

#include <gtest/gtest.h>

// The engines are read through index-based getNumParameters and getParameter throughout this file,
// and this silences the deprecation warnings those calls raise.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

using namespace testing_support;

namespace
{
    // A snapshot of every engine value at construction, so two snapshots taken around a single
    // parameter change can be diffed.
    struct EngineValues
    {
        std::vector<float> compressor, equaliser;

        explicit EngineValues (VeloraAudioProcessor& p)
        {
            for (int i = 0; i < p.getCompressorEngine().getNumParameters(); ++i)
                compressor.push_back (p.getCompressorEngine().getParameter (i));
            for (int i = 0; i < p.getEqEngine().getNumParameters(); ++i)
                equaliser.push_back (p.getEqEngine().getParameter (i));
        }
    };

    /** Which engine value moved (engine, index), or none. */
    std::vector<std::pair<char, int>> changes (const EngineValues& before, const EngineValues& after)
    {
        std::vector<std::pair<char, int>> moved;
        // Both snapshots come from the same processor, so the vectors have equal sizes. Values are
        // compared exactly, so even a rounding on the way counts as a move.
        for (size_t i = 0; i < before.compressor.size(); ++i)
            if (before.compressor[i] != after.compressor[i])
                moved.emplace_back ('c', (int) i);
        for (size_t i = 0; i < before.equaliser.size(); ++i)
            if (before.equaliser[i] != after.equaliser[i])
                moved.emplace_back ('e', (int) i);
        return moved;
    }
}

TEST (Propagation, EveryHostParameterReachesExactlyItsEngineValue)
{
    VeloraAudioProcessor p;
    const auto& params = p.getParameters();

    for (int hostIndex = 0; hostIndex < params.size(); ++hostIndex)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (params[hostIndex]);
        const auto id = parameter->getParameterID();

        if (id == "oversampling")
            continue; // re-prepares instead, below

        // A value no parameter has by default, unchanged on the way (a switch takes 0 or 1).
        const float value = dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr
            ? 1.0f - parameter->getValue()
            : 0.3137f;

        const EngineValues before (p);
        parameter->setValueNotifyingHost (value);
        const auto moved = changes (before, EngineValues (p));

        std::vector<std::pair<char, int>> expected;
        // Host indices 0 to 3 map to compressor values 0, 1, 3 and 4 (host 2 goes to compressor
        // 3). Indices 4 to 28 map to equaliser values 0 to 24 (host 10 goes to equaliser 6). Any
        // later parameter must move no engine value at all.
        if (hostIndex < 4)
            expected.emplace_back ('c', std::array<int, 4> { 0, 1, 3, 4 }[(size_t) hostIndex]);
        else if (hostIndex < 29)
            expected.emplace_back ('e', hostIndex - 4);

        EXPECT_EQ (moved, expected) << id;

        if (! expected.empty())
        {
            const float received = expected[0].first == 'c' ? p.getCompressorEngine().getParameter (expected[0].second)
                                                            : p.getEqEngine().getParameter (expected[0].second);
            // Exact equality requires the normalised host value to arrive unscaled, exactly as it
            // was set.
            EXPECT_EQ (received, value) << id;
        }
    }

    // The compressor's "Output" (index 2) has no host parameter.
    EXPECT_EQ (p.getCompressorEngine().getParameter (2), 0.0f);
}

TEST (Propagation, OversamplingRepreparesBothEnginesAtOnce)
{
    VeloraAudioProcessor p;
    auto rates = [&p]
    { return std::pair { p.getEqEngine().getDesignSampleRate(), p.getCompressorEngine().getSampleRateForCoefficients() }; };

    // Before the host prepares: 44100 Hz.
    setHostValue (p, "oversampling", 0.0f);
    // With oversampling on, both engines design at twice the host rate: 44100 becomes 88200 before
    // any prepare, and 48000 becomes 96000 after it.
    EXPECT_EQ (rates(), std::pair (44100.0f, 44100.0f));
    setHostValue (p, "oversampling", 1.0f);
    EXPECT_EQ (rates(), std::pair (88200.0f, 88200.0f));

    p.prepareToPlay (48000.0, 512);
    EXPECT_EQ (rates(), std::pair (96000.0f, 96000.0f));
    setHostValue (p, "oversampling", 0.0f);
    EXPECT_EQ (rates(), std::pair (48000.0f, 48000.0f));

    // Re-preparing with oversampling off makes both engines follow the new host rate directly.
    p.prepareToPlay (44100.0, 256);
    EXPECT_EQ (rates(), std::pair (44100.0f, 44100.0f));
}

TEST (Propagation, ChangesPostOneAsynchronousMessage)
{
    struct Counter : juce::ChangeListener
    {
        int count = 0;
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    } counter;

    VeloraAudioProcessor p;
    p.addChangeListener (&counter);

    setHostValue (p, "gateOn", 1.0f);
    setHostValue (p, "inputGain", 0.2f);
    setHostValue (p, "LowGain", 0.7f);
    // Three changes in a row give no synchronous callback, because the notice is only queued.
    EXPECT_EQ (counter.count, 0);

    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    // Pumping the loop for 50 ms delivers the queued notices as a single callback.
    EXPECT_EQ (counter.count, 1);

    p.removeChangeListener (&counter);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
