// The picture: the total curve is drawn where the response says, on a grid that holds it,
// flat when the stage is out of the path, not past the output's Nyquist, with readable texts.

#include "EqPlot.h"
#include "EqResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace
{
    // Peaking biquad with a = 10^(gainDb/40), so the magnitude at f0 is exactly gainDb. For
    // example, 12 dB gives a of about 2 and +12 dB at f0.
    BiquadCoefficients cookbookPeak (double f0, double gainDb, double q, double sampleRate)
    {
        const double a = std::pow (10.0, gainDb / 40.0);
        const double w = 2.0 * 3.141592653589793 * f0 / sampleRate;
        const double alpha = std::sin (w) / (2.0 * q);
        const double a0 = 1.0 + alpha / a;
        return { (1.0 + alpha * a) / a0, -2.0 * std::cos (w) / a0, (1.0 - alpha * a) / a0,
                 -2.0 * std::cos (w) / a0, (1.0 - alpha / a) / a0 };
    }

    bool isColour (juce::Colour c, juce::Colour target)
    {
        // Each channel may differ by up to 11 levels, so pixels shaded slightly off the target
        // still count.
        return std::abs (c.getRed() - target.getRed()) < 12 && std::abs (c.getGreen() - target.getGreen()) < 12
            && std::abs (c.getBlue() - target.getBlue()) < 12;
    }

    /** The mean row of the total curve's pixels in one column of the plot area, if it crosses it. */
    std::optional<double> curveRowAt (const juce::Image& image, int x, const EqPlot& plot)
    {
        double sum = 0.0;
        int count = 0;

        for (int y = (int) plot.getPlotArea().getY(); y < (int) plot.getPlotArea().getBottom(); ++y)
            if (isColour (image.getPixelAt (x, y), EqPlot::totalCurveColour()))
            {
                sum += y;
                ++count;
            }

        // Empty when no pixel in the column matches, which the Nyquist test uses to see where the
        // curve stops.
        return count > 0 ? std::optional<double> (sum / count) : std::nullopt;
    }

    EqDesign singlePeak (double sampleRate, double frequency = 1000.0, double gainDb = 12.0)
    {
        EqDesign d;
        // Every section is made identity first, so whatever other flags the default design has,
        // they add 0 dB and the curve is the mid peak alone.
        d.sections.fill (BiquadCoefficients::identity());
        d.mfEnabled = true;
        // A Q 2 peak at the given frequency, computed for the rate the design runs at.
        d.sections[EqDesign::mfPeak] = cookbookPeak (frequency, gainDb, 2.0, sampleRate);
        return d;
    }
}

TEST (EqPlot, TotalCurveFollowsTheResponse)
{
    const double fs = 48000.0;
    EqPlot plot (900, 450);
    const auto design = singlePeak (fs);
    // Design and output rates are equal here, so no part of the axis is cut by Nyquist below 20
    // kHz.
    const auto image = plot.draw (&design, fs, fs, "test");

    for (double f : { 100.0, 700.0, 1000.0, 1500.0, 10000.0 })
    {
        // The expected row is taken at the frequency of the rounded column, not at f, so rounding
        // x does not skew the comparison.
        const int x = juce::roundToInt (plot.xForFrequency (f));
        const auto row = curveRowAt (image, x, plot);
        ASSERT_TRUE (row.has_value()) << f;
        EXPECT_NEAR (*row, plot.yForDecibels (EqResponse::totalDecibels (design, plot.frequencyForX ((float) x), fs)), 2.0) << f;
    }

    // At the peak's centre the curve must sit at +12 dB within 2 pixels.
    EXPECT_NEAR (*curveRowAt (image, juce::roundToInt (plot.xForFrequency (1000.0)), plot), plot.yForDecibels (12.0), 2.0);
}

TEST (EqPlot, CurveStopsBelowTheOutputsNyquist)
{
    struct Case
    {
        double designRate, outputRate, inside, outside;
    };

    // Oversampled, the design runs at twice the output rate, but the output holds nothing
    // above its own Nyquist.
    for (const auto& c : { Case { 16000.0, 16000.0, 5000.0, 12000.0 }, Case { 16000.0, 8000.0, 3000.0, 5000.0 } })
    {
        EqPlot plot;
        const auto design = singlePeak (c.designRate, 3500.0, 6.0);
        // In the second case the output's Nyquist is 4 kHz: 3 kHz must be drawn and 5 kHz must
        // not, even though the design itself reaches 8 kHz.
        const auto image = plot.draw (&design, c.designRate, c.outputRate, "test");

        EXPECT_TRUE (curveRowAt (image, juce::roundToInt (plot.xForFrequency (c.inside)), plot).has_value()) << c.outputRate;
        EXPECT_FALSE (curveRowAt (image, juce::roundToInt (plot.xForFrequency (c.outside)), plot).has_value()) << c.outputRate;
    }
}

TEST (EqPlot, GridGrowsToHoldTheCurve)
{
    struct Case
    {
        double gainDb, range;
    };

    // The grid runs from +range to -range. 12 dB expects ±18, 22 dB expects ±24, -30 dB expects
    // ±36 and 80 dB expects ±48.
    for (const auto& c : { Case { 12.0, 18.0 }, Case { 22.0, 24.0 }, Case { -30.0, 36.0 }, Case { 80.0, 48.0 } })
    {
        EqPlot plot;
        const auto design = singlePeak (48000.0, 1000.0, c.gainDb);
        const auto image = plot.draw (&design, 48000.0, 48000.0, "test");
        EXPECT_EQ (plot.getDecibelRange(), c.range) << c.gainDb;

        // A gain past the largest range cannot sit inside the grid, so in that case only the range
        // is checked.
        if (c.range < EqPlot::largestDecibelRange)
        {
            const auto row = curveRowAt (image, juce::roundToInt (plot.xForFrequency (1000.0)), plot);
            ASSERT_TRUE (row.has_value()) << c.gainDb;
            EXPECT_NEAR (*row, plot.yForDecibels (c.gainDb), 2.0) << c.gainDb;
            // Guards against a grid larger than needed: 12 dB on ±18 lies 12/36, a third of the
            // height, from 0 dB, past the 0.3 bound.
            EXPECT_GT (std::abs (*row - plot.yForDecibels (0.0)), plot.getPlotArea().getHeight() * 0.3) << "uses the height";
        }
    }
}

TEST (EqPlot, FlatWhenTheStageIsOutOfThePath)
{
    EqPlot plot;
    // No design means the stage is out of the path; the curve must lie on 0 dB even though the two
    // rates differ.
    const auto image = plot.draw (nullptr, 96000.0, 48000.0, "off");

    for (double f : { 30.0, 1000.0, 15000.0 })
    {
        const auto row = curveRowAt (image, juce::roundToInt (plot.xForFrequency (f)), plot);
        ASSERT_TRUE (row.has_value()) << f;
        EXPECT_NEAR (*row, plot.yForDecibels (0.0), 1.5) << f;
    }
}

TEST (EqPlot, LegendNamesTheBandsDrawn)
{
    const juce::Colour mfColour (0xffd9d65a);

    auto legendHas = [&] (const juce::Image& image, const EqPlot& plot, juce::Colour colour)
    {
        // Starts 22 pixels below the plot area, so the curve drawn inside it is not mistaken for a
        // legend entry.
        for (int y = (int) plot.getPlotArea().getBottom() + 22; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (isColour (image.getPixelAt (x, y), colour))
                    return true;

        return false;
    };

    EqPlot plot;
    const auto design = singlePeak (48000.0);
    const auto withBand = plot.draw (&design, 48000.0, 48000.0, "test");
    EXPECT_TRUE (legendHas (withBand, plot, mfColour));
    EXPECT_TRUE (legendHas (withBand, plot, EqPlot::totalCurveColour()));

    // Without a design no mid band is drawn, so its colour must be absent from the legend.
    const auto off = plot.draw (nullptr, 48000.0, 48000.0, "test");
    EXPECT_FALSE (legendHas (off, plot, mfColour));
}

TEST (EqPlot, TextsDoNotOverlap)
{
    for (const auto size : { juce::Point<int> (900, 450), juce::Point<int> (320, 160) })
    {
        // 40 dB makes the grid grow, which changes the labels on the decibel axis.
        for (double gainDb : { 6.0, 40.0 })
        {
            EqPlot plot (size.x, size.y);
            const auto design = singlePeak (48000.0, 1000.0, gainDb);
            // Drawn first so that the texts follow this design's grid.
            plot.draw (&design, 48000.0, 48000.0, "test");
            const auto texts = plot.axisTexts();
            const auto image = juce::Rectangle<float> (0.0f, 0.0f, (float) size.x, (float) size.y);

            for (size_t i = 0; i < texts.size(); ++i)
            {
                EXPECT_TRUE (image.contains (texts[i].bounds)) << texts[i].text;

                // Each pair is tested once, with j running below i.
                for (size_t j = 0; j < i; ++j)
                    EXPECT_FALSE (texts[i].bounds.intersects (texts[j].bounds))
                        << "'" << texts[i].text << "' and '" << texts[j].text << "' at " << size.x << "x" << size.y;
            }
        }
    }
}

TEST (EqPlot, AxesMapTheGridEnds)
{
    const EqPlot plot (800, 400);
    const auto area = plot.getPlotArea();

    // Without a draw the range is ±18 dB, and the frequency axis spans 20 Hz to 20 kHz from edge
    // to edge.
    EXPECT_FLOAT_EQ (plot.xForFrequency (20.0), area.getX());
    EXPECT_FLOAT_EQ (plot.xForFrequency (20000.0), area.getRight());
    EXPECT_FLOAT_EQ (plot.yForDecibels (18.0), area.getY());
    EXPECT_FLOAT_EQ (plot.yForDecibels (-18.0), area.getBottom());
    // A frequency inside the axis must survive the round trip through both mappings within 1e-3
    // Hz.
    EXPECT_NEAR (plot.frequencyForX (plot.xForFrequency (632.0)), 632.0, 1e-3);
}
