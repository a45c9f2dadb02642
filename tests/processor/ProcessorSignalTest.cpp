/*
 * Checks the Velora processor's bus layouts and reported metadata, its input gain, output gain and
 * polarity, the small bias it adds to odd samples, and that oversampling runs both engines at
 * twice the host rate. The signal tests build a processor with makeBareChannel, which turns the
 * equaliser and oversampling off before prepareToPlay, so a processed block shows only gain and
 * bias. Parameters are set with normalised values, so the expected gains below follow from how
 * each parameter maps 0..1 onto decibels.
 */
#include "compressor/CompressorFilter.h"
#include "eq/OrvelEqAudioProcessor.h"
#include "processor/VeloraAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
    void setHostValue (VeloraAudioProcessor& p, const char* id, float value)
    {
        // Sets a normalised value through the parameter tree, as a host would, which also notifies
        // listeners.
        p.getParameterTree().getParameter (id)->setValueNotifyingHost (value);
    }

    /** A processor with every stage off, prepared for stereo blocks. */
    std::unique_ptr<VeloraAudioProcessor> makeBareChannel (int numChannels = 2)
    {
        auto p = std::make_unique<VeloraAudioProcessor>();
        setHostValue (*p, "eqOn", 0.0f);
        // Both switches are set before prepareToPlay, so the preparation already sees oversampling
        // off.
        setHostValue (*p, "oversampling", 0.0f);
        p->setPlayConfigDetails (numChannels, numChannels, 48000.0, 64);
        p->prepareToPlay (48000.0, 64);
        return p;
    }
}

TEST (ProcessorBuses, MonoAndStereoWithEqualLayoutsOnly)
{
    VeloraAudioProcessor p;
    using Set = juce::AudioChannelSet;

    auto layout = [] (Set in, Set out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    };

    // Only matching input and output sets of one or two channels pass; unequal pairs, 5.1 and
    // disabled buses fail.
    EXPECT_TRUE (p.checkBusesLayoutSupported (layout (Set::mono(), Set::mono())));
    EXPECT_TRUE (p.checkBusesLayoutSupported (layout (Set::stereo(), Set::stereo())));
    EXPECT_TRUE (p.checkBusesLayoutSupported (layout (Set::discreteChannels (2), Set::discreteChannels (2))));
    EXPECT_FALSE (p.checkBusesLayoutSupported (layout (Set::mono(), Set::stereo())));
    EXPECT_FALSE (p.checkBusesLayoutSupported (layout (Set::stereo(), Set::mono())));
    EXPECT_FALSE (p.checkBusesLayoutSupported (layout (Set::create5point1(), Set::create5point1())));
    EXPECT_FALSE (p.checkBusesLayoutSupported (layout (Set::disabled(), Set::disabled())));

    EXPECT_EQ (p.getBus (true, 0)->getName(), "In");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Out");
    // The default layout is stereo.
    EXPECT_EQ (p.getMainBusNumInputChannels(), 2);

    // The per-channel name queries are deprecated in the framework, so their warnings are silenced
    // only around these checks.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    EXPECT_EQ (p.getInputChannelName (0), "1");
    EXPECT_EQ (p.getOutputChannelName (1), "2");
    EXPECT_TRUE (p.isInputChannelStereoPair (0));
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    EXPECT_EQ (p.getName(), "Velora");
    // No tail is reported and no MIDI is taken or made.
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (p.acceptsMidi() || p.producesMidi());
}

struct GainCase
{
    float inputGain, outputGain;
    bool invert;
    float expectedGain; // overall, in single precision
};

class ProcessorGains : public ::testing::TestWithParam<GainCase>
{};

TEST_P (ProcessorGains, InputAndOutputGainAndPolarity)
{
    const auto gc = GetParam();
    auto p = makeBareChannel();
    setHostValue (*p, "inputGain", gc.inputGain);
    setHostValue (*p, "outputGain", gc.outputGain);
    setHostValue (*p, "phaseInvert", gc.invert ? 1.0f : 0.0f);

    juce::AudioBuffer<float> buffer (2, 64);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            buffer.setSample (ch, i, 0.25f);

    juce::MidiBuffer midi;
    p->processBlock (buffer, midi);

    // Even samples carry no anti-denormal offset, so they show the gain exactly.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; i += 2)
            EXPECT_FLOAT_EQ (buffer.getSample (ch, i), 0.25f * gc.expectedGain) << ch << ":" << i;
}

// Taken together, the rows map input values 0, 0.25, 0.5 and 1 to -100, -50, 0 and +24 dB, and
// output values 0, 0.75 and 1 to -100, 0 and +12 dB; inversion only flips the sign.
INSTANTIATE_TEST_SUITE_P (Table, ProcessorGains, ::testing::Values (GainCase { 0.5f, 0.75f, false, 1.0f }, GainCase { 0.5f, 0.75f, true, -1.0f }, GainCase { 0.0f, 0.75f, false, 1.0e-5f }, // -100 dB, not silence
                                                                    GainCase { 1.0f, 0.75f, false, 15.848932f },                                                                            // +24 dB
                                                                    GainCase { 0.25f, 0.75f, false, 0.0031622776f },                                                                        // -50 dB
                                                                    GainCase { 0.5f, 0.0f, false, 1.0e-5f }, GainCase { 0.5f, 1.0f, true, -3.9810717f },                                    // +12 dB inverted
                                                                    GainCase { 0.5f, 0.375f, false, 0.0031622308f }));                                                                      // 133.333 * 0.375 - 100 = -50.000125 dB, not -50

TEST (ProcessorSignal, OddSamplesOfTheFirstTwoChannelsGetTheBias)
{
    auto p = makeBareChannel();
    juce::AudioBuffer<float> buffer (2, 8);
    buffer.clear();
    juce::MidiBuffer midi;
    p->processBlock (buffer, midi);

    // With silent input, odd samples come out as exactly 1e-10 and even ones as 0, in both
    // channels; this is the offset the gain test avoids.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ (buffer.getSample (ch, i), i % 2 == 1 ? 1.0e-10f : 0.0f) << ch << ":" << i;
}

TEST (ProcessorSignal, MonoBlocksTouchOnlyChannelZero)
{
    auto p = makeBareChannel (1);
    juce::AudioBuffer<float> buffer (1, 8);
    buffer.clear();
    juce::MidiBuffer midi;
    p->processBlock (buffer, midi);

    // A single channel still gets the bias on its odd samples.
    EXPECT_EQ (buffer.getSample (0, 1), 1.0e-10f);
    EXPECT_EQ (buffer.getSample (0, 0), 0.0f);
}

TEST (ProcessorPreparation, EnginesRunAtTwiceTheRateWithOversampling)
{
    VeloraAudioProcessor p;
    // Oversampling is on by default, so a 48 kHz host gives a 96 kHz design rate for both the
    // equaliser and the compressor.
    p.prepareToPlay (48000.0, 512);

    EXPECT_EQ (p.getEqEngine().getDesignSampleRate(), 96000.0f);
    EXPECT_EQ (p.getCompressorEngine().getSampleRateForCoefficients(), 96000.0f);
}
