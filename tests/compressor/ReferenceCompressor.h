/*
 * Runs a compressor's side-chain filters, detector and gain computer one sample at a time over a
 * JUCE buffer, as a yardstick for the engine's block loop. Each processBlock call loads the
 * side-chain coefficients from the working values into two filter sections. Then, per sample, it
 * filters the detector channels, follows the larger of their magnitudes with an envelope, turns
 * that into a gain and multiplies it into the output channels. Envelope, level follower and filter
 * memories persist from call to call; resetDetector clears only the envelope and the filter
 * memories.
 */
#pragma once

#include "compressor/CompressorWorkingValues.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <math.h>

namespace testing_support
{

    /** The detector and gain computer written out sample by sample, the slow and obvious way,
    to hold the optimised block loop to the same bits. It shares nothing with the engine but
    the working values it is given.
*/
    class ReferenceCompressor
    {
    public:
        // Detector envelope read by the gain computer; flushed to zero at the end of a block once
        // it falls below 1e-10.
        float envelope = 0.0f;
        float levelFollower = 0.0f;
        // Gain of the last sample processed, left for callers to compare against the engine.
        float currentGain = 1.0f;

        // Leaves levelFollower, currentGain and the loaded coefficients as they are.
        void resetDetector()
        {
            envelope = 0.0f;
            a.clear();
            b.clear();
        }

        void processBlock (juce::AudioBuffer<float>& buffer, const compressor::CompressorWorkingValues& w)
        {
            juce::ScopedNoDenormals noDenormals; // the engine runs its blocks the same way

            // A bypassed block leaves the samples and every piece of state untouched.
            if (w.bypass)
                return;

            // Coefficients are reloaded on every block so a setting change takes effect, while the
            // filter memories carry on across the change.
            a.take (w.sideChain);
            b.take (w.sideChain);

            const int channels = buffer.getNumChannels();
            const bool key = w.sideChainKey;
            const float t = w.thresholdGain, k = w.wetGain, dry = w.dryGain, att = w.attackCoeff;
            // On release the envelope is multiplied by this factor each sample, so releaseCoeff is
            // the fraction it loses per sample.
            const float keep = 1.0f - w.releaseCoeff;

            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                auto in = [&buffer, i] (int ch)
                { return (double) buffer.getSample (ch, i); };

                double yA = 0.0, yB = 0.0;

                // Mono and unkeyed stereo detect on the program channels. A keyed buffer detects
                // on the key instead: channel 1 of two, channels 2 and 3 of four, or channel 2
                // alone for any other count.
                if (channels == 1) { yA = a.step (in (0)); }
                else if (! key)
                {
                    yA = a.step (in (0));
                    yB = b.step (in (1));
                }
                else if (channels == 2) { yA = a.step (in (1)); }
                else if (channels == 4)
                {
                    yA = a.step (in (2));
                    yB = b.step (in (3));
                }
                else { yA = a.step (in (2)); }

                const float d = channels == 1 ? std::fabs ((float) yA)
                                              : std::max (std::fabs ((float) yA), std::fabs ((float) yB));

                // Attack closes att of the gap each sample; for example envelope 0.2, d 0.6 and
                // att 0.5 give 0.4.
                if (d > envelope)
                    envelope += (d - envelope) * att;
                else
                    envelope *= keep;

                const float s = w.slope;
                float g;

                if (w.softKnee)
                {
                    // Keeps the division by t and the powf away from a silent detector.
                    if (envelope < 1.0e-10f)
                    {
                        g = k; // silent detector
                    }
                    else
                    {
                        const float r = envelope / t;
                        const double p = (double) ::powf (r, -s);
                        const double inv = (double) t / ((double) envelope + 0.000001);
                        // The two terms cross-fade around the threshold. At envelope equal to t, r
                        // is 1 and p is 1, and inv is just under 1, so each term is about k/2 and
                        // g is about k. Far above t the first term dominates; far below it the
                        // second does, and that term tends to k.
                        g = (float) (p * k / (1.0 + inv * inv) + k / (1.0 + (double) r * (double) r));
                    }
                }
                else
                {
                    // Hard knee: at or under the threshold the gain is k. At twice the threshold
                    // with slope 0.5 it is 2^-0.5 times k, about 0.707 k.
                    g = envelope > t ? ::powf (envelope / t, -s) * k : k;
                }

                currentGain = g;

                // Feeds no output sample; it is only state that callers can compare.
                if (d > levelFollower)
                    levelFollower += (d - levelFollower) * 0.7943282f;
                else
                    levelFollower *= 0.6451866f;

                // Solo writes the filtered detector signals in place of the gained program.
                if (w.filteredSolo)
                {
                    buffer.setSample (0, i, (float) yA);

                    if (channels > 1)
                        buffer.setSample (1, i, (float) yB);
                }
                else
                {
                    const float x0 = buffer.getSample (0, i);
                    buffer.setSample (0, i, x0 * (g + dry));

                    if (channels > 1)
                    {
                        // In keyed stereo, channel 1 carries the key, so it comes out silent.
                        const float x1 = key && channels == 2 ? 0.0f : buffer.getSample (1, i);
                        buffer.setSample (1, i, x1 * (g + dry));
                    }
                }
            }

            if (envelope < 0.0000000001)
                envelope = 0.0f;

            if (levelFollower < 0.0000000001)
                levelFollower = 0.0f;
        }

    private:
        struct Section
        {
            double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
            double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

            void take (const compressor::SideChainBiquad& design)
            {
                b0 = design.b0;
                b1 = design.b1;
                b2 = design.b2;
                a1 = design.a1;
                a2 = design.a2;
            }

            void clear() { x1 = x2 = y1 = y2 = 0; }

            // Direct form I, summed in a fixed order so the rounding is the same on every call.
            double step (double x)
            {
                double y = b0 * x + b1 * x1;
                y = y + b2 * x2;
                y = y - a1 * y1;
                y = y - a2 * y2;
                x2 = x1;
                x1 = x;
                y2 = y1;
                y1 = y;
                return y;
            }
        };

        // a filters the first detector channel and b the second, which only unkeyed stereo and
        // keyed four-channel buffers use.
        Section a, b;
    };

} // namespace testing_support
