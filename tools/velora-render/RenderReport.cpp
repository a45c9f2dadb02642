/*
 * Measures a render and turns the measurements into the report text. A SignalMeter is sized by
 * reset() and then fed block after block by add(): it keeps a running peak and sum of squares per
 * channel and works out RMS only when asked. NonFinite scans each block for infinities and NaNs,
 * keeping a running count and the place of the earliest one. format() reads all of these, and
 * prints the audio section only when an output file was set.
 */
#include "RenderReport.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
    // Anything not above zero, a NaN included, prints as "-inf"; 0.5 gives 20·log10(0.5) = -6.02.
    juce::String decibels (double linear)
    {
        if (! (linear > 0.0))
            return "-inf";

        return juce::String (20.0 * std::log10 (linear), 2);
    }

    // Gives one line per channel, numbered from 1, with the name padded to 7 columns so the input
    // and output rows line up.
    juce::String levelLines (const char* name, const SignalMeter& meter)
    {
        juce::String text;

        for (int ch = 0; ch < meter.getNumChannels(); ++ch)
            text << juce::String (name).paddedRight (' ', 7) << "channel " << (ch + 1) << "  peak "
                 << decibels (meter.getPeak (ch)).paddedLeft (' ', 7) << " dBFS  RMS "
                 << decibels (meter.getRms (ch)).paddedLeft (' ', 7) << " dBFS\n";

        return text;
    }
}

// add() measures only as many channels as this sets, so it has to run before the first add().
void SignalMeter::reset (int numChannels)
{
    peaks.assign ((size_t) numChannels, 0.0f);
    sumsOfSquares.assign ((size_t) numChannels, 0.0);
    numSamples = 0;
}

void SignalMeter::add (const juce::AudioBuffer<float>& buffer)
{
    const int n = buffer.getNumSamples();

    // A buffer with more channels than the meter was reset to has its extra channels ignored.
    for (int ch = 0; ch < juce::jmin (buffer.getNumChannels(), getNumChannels()); ++ch)
    {
        const float* data = buffer.getReadPointer (ch);
        float peak = peaks[(size_t) ch];
        double sum = 0.0;

        for (int i = 0; i < n; ++i)
        {
            peak = juce::jmax (peak, std::abs (data[i]));
            // Squares are summed in double so that a long file does not lose the small late
            // contributions.
            sum += (double) data[i] * (double) data[i];
        }

        peaks[(size_t) ch] = peak;
        sumsOfSquares[(size_t) ch] += sum;
    }

    // numSamples counts frames rather than samples across channels, so each channel's RMS is
    // divided by the same length.
    numSamples += n;
}

float SignalMeter::getPeak (int channel) const
{
    return peaks[(size_t) channel];
}

double SignalMeter::getRms (int channel) const
{
    // Worked example: four frames of 0.5 give a sum of 1.0, and sqrt(1.0 / 4) = 0.5. A meter that
    // has seen nothing reports 0.
    return numSamples > 0 ? std::sqrt (sumsOfSquares[(size_t) channel] / (double) numSamples) : 0.0;
}

double RenderReport::gainReductionDb (float currentGain, float wetGain)
{
    if (! (currentGain > 0.0f && wetGain > 0.0f))
        return 0.0;

    // A wet gain of 1.0 with a current gain of 0.5 gives 20·log10(2) = 6.02 dB. A current gain
    // above the wet gain would give a negative value, which is clamped to 0.
    return juce::jmax (0.0, 20.0 * std::log10 ((double) wetGain / (double) currentGain));
}

void RenderReport::NonFinite::add (const juce::AudioBuffer<float>& block, juce::int64 blockStart)
{
    // Almost every block is all finite: a branch-free test of the exponent bits finds that
    // quickly, and only a block that holds one is searched in sample order.
    std::uint32_t allOnes = 0;

    for (int ch = 0; ch < block.getNumChannels(); ++ch)
    {
        const float* data = block.getReadPointer (ch);

        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            std::uint32_t bits;
            std::memcpy (&bits, data + i, sizeof (bits));
            // An exponent of all ones marks an infinity or a NaN, and it sets the flag without a
            // branch.
            allOnes |= (std::uint32_t) ((bits & 0x7f800000u) == 0x7f800000u);
        }
    }

    if (allOnes == 0)
        return;

    // Sample index is the outer loop, so "first" means the earliest sample, and the lowest channel
    // within that sample. count persists across blocks, so count++ == 0 records the position only
    // once per render.
    for (int i = 0; i < block.getNumSamples(); ++i)
    {
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
        {
            if (! std::isfinite (block.getSample (ch, i)) && count++ == 0)
            {
                firstSample = blockStart + i;
                firstChannel = ch;
            }
        }
    }
}

juce::String RenderReport::NonFinite::describe (double rate) const
{
    // Worked example: firstSample 48000 at a rate of 48000 prints as 1.000 s. The channel is
    // printed from 1.
    return juce::String (count) + (count == 1 ? " sample" : " samples") + " not a finite number (the first at sample "
        + juce::String (firstSample) + ", " + juce::String ((double) firstSample / rate, 3) + " s, channel "
        + juce::String (firstChannel + 1) + ")";
}

juce::String RenderReport::format() const
{
    juce::String text;

    // A default-constructed File means no audio was written, and all the level lines are skipped.
    if (outputFile != juce::File())
    {
        text << "rendered " << numSamples << " samples (" << juce::String ((double) numSamples / sampleRate, 3) << " s) at "
             << juce::String (sampleRate) << " Hz in " << numBlocks << " blocks\n";
        // This holds only when the header promised more samples than were read.
        if (samplesClaimed > numSamples)
            text << "input cut short: its header claims " << samplesClaimed << " samples ("
                 << juce::String ((double) samplesClaimed / sampleRate, 3) << " s); only the samples present were rendered\n";

        if (nonFiniteInput.count > 0)
            text << "input: " << nonFiniteInput.describe (sampleRate) << ", rendered as silence\n";

        text << levelLines ("input", input);
        text << levelLines ("output", output);
        text << "blocks with input overload:  " << inputOverloadBlocks << "\n";
        text << "blocks with output overload: " << outputOverloadBlocks << "\n";
        text << "largest compressor gain reduction: " << juce::String (largestGainReductionDb, 2) << " dB\n";
        text << "output: " << outputFile.getFullPathName() << "\n";
    }

    if (stateFile != juce::File())
        text << "state: " << stateFile.getFullPathName() << "\n";

    if (plotFile != juce::File())
        text << "plot: " << plotFile.getFullPathName() << "\n";

    return text;
}
