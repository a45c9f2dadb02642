/*
 * Runs the equaliser sample by sample in plain code, so tests can compare its output bit for bit
 * with the engine. For each of the first two channels it scales by the output factor and adds
 * three randomly weighted powers of the sample. It then runs the enabled biquad sections in a
 * fixed order, followed by a first-order allpass in float. Filter memories are per channel and
 * persist across calls. One Random seeded with 0 feeds both channels, and channel 0 takes all its
 * draws before channel 1.
 */
#pragma once

#include "eq/EqDesign.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** The equaliser's processing written out literally: per channel, per sample, the
    switches tested for every sample, juce::Random itself for the draws. The engine's
    pipelined pass must give the same bits. */
class EqReferencePath
{
public:
    struct Section
    {
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

        double run (const BiquadCoefficients& c, double x)
        {
            /* The denominator is taken as normalised: a1 and a2 are subtracted and no a0 appears. */
            const double y = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            return y;
        }
    };

    Section sections[2][EqDesign::numSections];
    float allpassX1[2] {}, allpassY1[2] {};
    juce::Random random { 0 };

    /* Resets only the allpass memories; section states and the random sequence carry on. */
    void clearAllpass()
    {
        allpassX1[0] = allpassX1[1] = allpassY1[0] = allpassY1[1] = 0.0f;
    }

    void process (juce::AudioBuffer<float>& buffer, const EqDesign& d)
    {
        /* Returning before the loop leaves the random sequence untouched for an empty block. */
        if (buffer.getNumSamples() == 0)
            return;

        for (int channel = 0; channel < std::min (2, buffer.getNumChannels()); ++channel)
        {
            auto* samples = buffer.getWritePointer (channel);
            auto& s = sections[channel];
            const bool bypassed = d.bypassed;

            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                double x = (double) (samples[i] * d.outgainFactor);

                /* Three draws per sample per channel, in this order, so the engine must use its
                   generator the same way to match. */
                const double r1 = random.nextDouble();
                const double r2 = random.nextDouble();
                const double r3 = random.nextDouble();
                const double x2 = x * x;
                const double x3 = x2 * x;
                const double x5 = x3 * x2;
                x = x + r1 * 2.869e-5 * x2 + r2 * 2.629e-6 * x3 + r3 * 1.952e-5 * x5;

                /* Bypass skips only the sections; the output factor, the random terms and the
                   allpass still run. */
                if (! bypassed)
                {
                    /* The order is not index order: low cut, LF shelf and bell, high cut, HF shelf
                       and bell, then the three peaks. Matching the engine depends on keeping it. */
                    if (d.filtersEnabled && d.lowCutEnabled)
                        x = s[EqDesign::highPass].run (d.sections[EqDesign::highPass], x);

                    if (d.lfEnabled)
                    {
                        x = s[EqDesign::lfShelf].run (d.sections[EqDesign::lfShelf], x);
                        x = s[EqDesign::lfBell].run (d.sections[EqDesign::lfBell], x);
                    }

                    if (d.filtersEnabled && d.highCutEnabled)
                        x = s[EqDesign::lowPass].run (d.sections[EqDesign::lowPass], x);

                    if (d.hfEnabled)
                    {
                        x = s[EqDesign::hfShelf].run (d.sections[EqDesign::hfShelf], x);
                        x = s[EqDesign::hfBell].run (d.sections[EqDesign::hfBell], x);
                    }

                    if (d.lmfEnabled)
                        x = s[EqDesign::lmfPeak].run (d.sections[EqDesign::lmfPeak], x);

                    if (d.mfEnabled)
                        x = s[EqDesign::mfPeak].run (d.sections[EqDesign::mfPeak], x);

                    if (d.hmfEnabled)
                        x = s[EqDesign::hmfPeak].run (d.sections[EqDesign::hmfPeak], x);
                }

                /* The allpass runs in float on the sample narrowed to float, so its rounding is
                   part of what must match. */
                const float u = (float) x;
                const float c = d.allpassCoefficient;
                const float y = c * allpassY1[channel] + (allpassX1[channel] - c * u);
                allpassX1[channel] = u;
                allpassY1[channel] = y;
                samples[i] = y;
            }
        }
    }
};
