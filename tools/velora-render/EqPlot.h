#pragma once

#include "eq/EqDesign.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** A picture of an equaliser design's magnitude response: 20 Hz to 20 kHz on a log axis,
    a dB grid that grows to hold the boosts and cuts, each active section faintly with a
    legend, and the whole equaliser on top. */
class EqPlot final
{
public:
    static constexpr double minimumFrequency = 20.0;
    static constexpr double maximumFrequency = 20000.0;
    static constexpr double smallestDecibelRange = 18.0; ///< the grid spans at least -18..+18 dB
    static constexpr double largestDecibelRange = 48.0;
    static constexpr double decibelStep = 6.0;

    EqPlot (int width = 900, int height = 450);

    juce::Rectangle<float> getPlotArea() const noexcept { return plotArea; }
    double getDecibelRange() const noexcept { return decibelRange; }
    float xForFrequency (double frequency) const noexcept;
    double frequencyForX (float x) const noexcept;
    float yForDecibels (double decibels) const noexcept;

    /** The highest frequency drawn: 20 kHz, or just below the output's Nyquist. */
    static double highestFrequency (double outputRate) noexcept;

    /** Draws the design as the audio path runs it at designRate (twice the output rate
        when oversampled), up to the output's Nyquist, on a grid that fits its curve.
        Without a design (the stage is out of the path) the curve is flat at 0 dB. */
    juce::Image draw (const EqDesign* design, double designRate, double outputRate, const juce::String& caption);

    /** Every text the picture holds, where it goes: none overlaps another. */
    struct Text
    {
        juce::String text;
        juce::Rectangle<float> bounds;
        juce::Justification justification;
    };

    std::vector<Text> axisTexts() const;

    static juce::Colour totalCurveColour() noexcept { return juce::Colour (0xffffa53a); }

private:
    template <typename Response>
    juce::Path curve (Response&& decibelsAt, double highest) const;

    void fitRange (const EqDesign& design, double designRate, double highest);
    void drawGrid (juce::Graphics& g) const;
    void drawLegend (juce::Graphics& g, const std::vector<int>& groups) const;

    int width, height;
    juce::Rectangle<float> plotArea;
    double decibelRange = smallestDecibelRange;
};
