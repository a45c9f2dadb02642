/*
 * Renders an equaliser's magnitude response into an image. draw() resets the dB range and lets
 * fitRange widen it to the design's curve. It then paints the grid and labels, the caption and the
 * legend, and finally, clipped to the plot area, each active section faintly with the total on
 * top. Every mapping between frequency, dB and pixels goes through plotArea and decibelRange, so
 * axisTexts() and the coordinate helpers reflect whatever range the last draw() left. Curves are
 * sampled one pixel column at a time and stop at the output's Nyquist frequency.
 */
#include "EqPlot.h"

#include "EqResponse.h"

#include <cmath>

namespace
{
    const juce::Colour background (0xff15171b);
    const juce::Colour gridLine (0xff2c3038);
    const juce::Colour zeroLine (0xff555b66);
    const juce::Colour labelText (0xff9aa1ad);

    // Sections in one knob group return the same colour, which lets the legend show only each
    // group's first section.
    juce::Colour sectionColour (EqDesign::Section section)
    {
        switch (section)
        {
            case EqDesign::highPass:
            case EqDesign::lowPass: return juce::Colour (0xff8c96a8);
            case EqDesign::lfShelf:
            case EqDesign::lfBell: return juce::Colour (0xff5fa8ff);
            case EqDesign::lmfPeak: return juce::Colour (0xff62d2a2);
            case EqDesign::mfPeak: return juce::Colour (0xffd9d65a);
            case EqDesign::hmfPeak: return juce::Colour (0xffe07ad8);
            case EqDesign::hfShelf:
            case EqDesign::hfBell: return juce::Colour (0xffff6f6f);
            case EqDesign::numSections: break;
        }

        return juce::Colours::white;
    }

    /** The legend's entries: sections that share a knob group share a colour and a name. */
    struct LegendGroup
    {
        const char* name;
        EqDesign::Section first, second;
    };

    // A group with a single section lists it twice, so the active test in draw() works on every
    // pair alike.
    const LegendGroup legendGroups[] {
        { "HP/LP", EqDesign::highPass, EqDesign::lowPass },
        { "LF", EqDesign::lfShelf, EqDesign::lfBell },
        { "LMF", EqDesign::lmfPeak, EqDesign::lmfPeak },
        { "MF", EqDesign::mfPeak, EqDesign::mfPeak },
        { "HMF", EqDesign::hmfPeak, EqDesign::hmfPeak },
        { "HF", EqDesign::hfShelf, EqDesign::hfBell },
    };

    juce::Font axisFont() { return juce::Font (12.0f); }
    constexpr float legendHeight = 18.0f;
    constexpr float tickRowHeight = 16.0f;
    constexpr float tickGap = 10.0f; // keeps the frequency ticks clear of the lowest dB label

    juce::String frequencyLabel (double f)
    {
        return f >= 1000.0 ? juce::String (juce::roundToInt (f / 1000.0)) + "k" : juce::String (juce::roundToInt (f));
    }
}

// Example: the default 900 x 450 gives a plot area at (48, 30) that is 832 wide and 368 high; any
// smaller size is first raised to at least 320 x 160.
EqPlot::EqPlot (int w, int h)
    : width (juce::jmax (320, w)), height (juce::jmax (160, h))
{
    // Below the plot: the frequency ticks, then the legend.
    plotArea = juce::Rectangle<float> (48.0f, 30.0f, (float) width - 48.0f - 20.0f,
                                       (float) height - 30.0f - tickGap - tickRowHeight - 4.0f - legendHeight - 4.0f);
}

float EqPlot::xForFrequency (double frequency) const noexcept
{
    // Log position: 20 Hz maps to the left edge, 20 kHz to the right, and about 632 Hz, their
    // geometric mean, to the middle; frequencyForX inverts this mapping.
    const double position = std::log (frequency / minimumFrequency) / std::log (maximumFrequency / minimumFrequency);
    return plotArea.getX() + (float) position * plotArea.getWidth();
}

double EqPlot::frequencyForX (float x) const noexcept
{
    const double position = (double) ((x - plotArea.getX()) / plotArea.getWidth());
    return minimumFrequency * std::pow (maximumFrequency / minimumFrequency, position);
}

float EqPlot::yForDecibels (double decibels) const noexcept
{
    // +decibelRange lands on the top edge, -decibelRange on the bottom and 0 dB in the middle.
    const double position = (decibelRange - decibels) / (2.0 * decibelRange);
    return plotArea.getY() + (float) position * plotArea.getHeight();
}

double EqPlot::highestFrequency (double outputRate) noexcept
{
    // Example: 44.1 kHz still gives 20 kHz, while 32 kHz gives 15968 Hz.
    return juce::jmin (maximumFrequency, 0.499 * outputRate);
}

template <typename Response>
juce::Path EqPlot::curve (Response&& decibelsAt, double highest) const
{
    // Past the grid the curve only needs to leave the clipped area.
    const double limit = decibelRange + decibelStep;
    juce::Path path;

    for (float x = plotArea.getX(); x <= plotArea.getRight(); x += 1.0f)
    {
        // Columns past highest are clamped to it, and px is recomputed from the clamped f, so the
        // last point lands at highest's x and the loop ends there instead of running flat to the
        // right edge.
        const double f = juce::jmin (frequencyForX (x), highest);
        double db = decibelsAt (f);

        // NaN and values beyond the grid are pinned one step outside it, where the clip region
        // hides them while the path stays finite.
        if (std::isnan (db))
            db = -limit;

        const float y = yForDecibels (juce::jlimit (-limit, limit, db));
        const float px = xForFrequency (f);

        if (x == plotArea.getX())
            path.startNewSubPath (px, y);
        else
            path.lineTo (px, y);

        if (f >= highest)
            break;
    }

    return path;
}

void EqPlot::fitRange (const EqDesign& design, double designRate, double highest)
{
    // The boosts and the cuts of the bands must fit; the skirts of the high- and low-pass
    // filters fall without end and may leave the grid, so cuts count only in their pass band.
    double largest = 0.0;

    for (float x = plotArea.getX(); x <= plotArea.getRight(); x += 1.0f)
    {
        const double f = juce::jmin (frequencyForX (x), highest);
        // Non-finite totals, from a zero numerator or a zero output gain, are skipped so they
        // cannot set the range.
        const double total = EqResponse::totalDecibels (design, f, designRate);

        if (! std::isfinite (total))
            continue;

        double filters = 0.0;

        for (auto section : { EqDesign::highPass, EqDesign::lowPass })
            if (EqResponse::isActive (design, section))
                filters += EqResponse::sectionDecibels (design.sections[(size_t) section], f, designRate);

        // A point counts when it boosts or when the combined high- and low-pass lose less than 3
        // dB there. Example: a largest value of 10 dB gives ceil(11 / 6) × 6 = 12, which is raised
        // to the 18 dB minimum; 20 dB gives 24.
        if (total > 0.0 || filters > -3.0)
            largest = juce::jmax (largest, std::abs (total));
    }

    // A decibel of room above the highest point, so the peak is never on the frame.
    decibelRange = juce::jlimit (smallestDecibelRange, largestDecibelRange,
                                 decibelStep * std::ceil ((largest + 1.0) / decibelStep));
}

std::vector<EqPlot::Text> EqPlot::axisTexts() const
{
    std::vector<Text> texts;
    const float rowHeight = tickRowHeight;

    // On a short picture only every second or third grid line is labelled, always 0 dB.
    const double pixelsPerStep = plotArea.getHeight() * decibelStep / (2.0 * decibelRange);
    // labelStep is the smallest multiple of decibelStep that puts labels at least 18 pixels apart.
    // Example: the default 368-pixel plot at ±18 dB has 61.3 pixels per step, so every line is
    // labelled; the 160-pixel minimum picture has a 78-pixel plot and 13 pixels per step, so
    // labelStep becomes 12.
    const double labelStep = decibelStep * std::ceil ((rowHeight + 2.0) / pixelsPerStep);

    // Starting at a multiple of labelStep keeps 0 among the labels: range 18 with step 12 gives
    // -12, 0 and +12. The 0.001 absorbs rounding in the running sum.
    for (double db = -labelStep * std::floor (decibelRange / labelStep); db <= decibelRange + 0.001; db += labelStep)
    {
        const auto text = db > 0.0 ? "+" + juce::String (juce::roundToInt (db)) : juce::String (juce::roundToInt (db));
        const float w = axisFont().getStringWidthFloat (text) + 2.0f;
        texts.push_back ({ text, { plotArea.getX() - 6.0f - w, yForDecibels (db) - rowHeight * 0.5f, w, rowHeight }, juce::Justification::centredRight });
    }

    const float tickTop = plotArea.getBottom() + tickGap;
    float firstTickLeft = plotArea.getX();

    // Ticks sit at 1, 2 and 5 of each decade inside the range (20, 50, 100 … 10k, 20k); 10 and 50k
    // fall outside it.
    for (double decade = 10.0; decade < maximumFrequency; decade *= 10.0)
    {
        for (int m : { 1, 2, 5 })
        {
            const double f = decade * m;

            if (f < minimumFrequency || f > maximumFrequency)
                continue;

            const auto text = frequencyLabel (f);
            const float w = axisFont().getStringWidthFloat (text) + 2.0f;
            const float x = xForFrequency (f);
            texts.push_back ({ text, { x - w * 0.5f, tickTop, w, rowHeight }, juce::Justification::centredTop });
            // firstTickLeft tracks the leftmost tick's edge but never goes right of the plot's
            // left side, so the Hz label can be placed before it.
            firstTickLeft = juce::jmin (firstTickLeft, x - w * 0.5f);
        }
    }

    // The unit names sit clear of the first tick and of the top grid label.
    const float dbWidth = axisFont().getStringWidthFloat ("dB") + 2.0f;
    texts.push_back ({ "dB", { plotArea.getX() - 6.0f - dbWidth, 6.0f, dbWidth, rowHeight }, juce::Justification::centredRight });

    const float hzWidth = axisFont().getStringWidthFloat ("Hz") + 2.0f;
    texts.push_back ({ "Hz", { firstTickLeft - 6.0f - hzWidth, tickTop, hzWidth, rowHeight }, juce::Justification::centredTop });

    return texts;
}

void EqPlot::drawGrid (juce::Graphics& g) const
{
    // decibelRange is always a multiple of decibelStep, so the lines meet both edges and hit
    // exactly 0, which gets the zero-line colour.
    for (double db = -decibelRange; db <= decibelRange + 0.001; db += decibelStep)
    {
        g.setColour (db == 0.0 ? zeroLine : gridLine);
        g.drawHorizontalLine (juce::roundToInt (yForDecibels (db)), plotArea.getX(), plotArea.getRight());
    }

    for (double decade = 10.0; decade < maximumFrequency; decade *= 10.0)
    {
        for (int m = 1; m < 10; ++m)
        {
            const double f = decade * m;

            if (f < minimumFrequency || f > maximumFrequency)
                continue;

            // The multiples that axisTexts labels get slightly brighter lines than the minor ones.
            const bool labelled = m == 1 || m == 2 || m == 5;
            g.setColour (labelled ? gridLine.brighter (0.25f) : gridLine);
            g.drawVerticalLine (juce::roundToInt (xForFrequency (f)), plotArea.getY(), plotArea.getBottom());
        }
    }

    g.setColour (labelText);
    g.setFont (axisFont());

    for (const auto& t : axisTexts())
        g.drawText (t.text, t.bounds, t.justification, false);
}

void EqPlot::drawLegend (juce::Graphics& g, const std::vector<int>& groups) const
{
    g.setFont (axisFont());
    float x = plotArea.getX();
    const float y = (float) height - legendHeight - 4.0f;

    // Each entry draws an 18-pixel swatch, thicker for the total, then its name, and moves x right
    // past both.
    auto entry = [&] (const juce::String& name, juce::Colour colour, float thickness)
    {
        g.setColour (colour);
        g.fillRect (juce::Rectangle<float> (x, y + legendHeight * 0.5f - thickness * 0.5f, 18.0f, thickness).toNearestInt());
        x += 22.0f;
        g.setColour (labelText);
        const float w = axisFont().getStringWidthFloat (name) + 2.0f;
        g.drawText (name, juce::Rectangle<float> (x, y, w, legendHeight), juce::Justification::centredLeft, false);
        x += w + 14.0f;
    };

    entry ("total", totalCurveColour(), 4.0f);

    for (int group : groups)
        entry (legendGroups[group].name, sectionColour (legendGroups[group].first), 3.0f);
}

juce::Image EqPlot::draw (const EqDesign* design, double designRate, double outputRate, const juce::String& caption)
{
    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Graphics g (image);
    // Both rates must be positive, because they divide into the angular frequency and into the
    // Nyquist limit.
    const bool drawable = design != nullptr && designRate > 0.0 && outputRate > 0.0;
    const double highest = highestFrequency (outputRate > 0.0 ? outputRate : 2.0 * maximumFrequency);

    // The range is reset on every call so one design's range never carries into the next picture.
    decibelRange = smallestDecibelRange;

    if (drawable)
        fitRange (*design, designRate, highest);

    g.fillAll (background);
    drawGrid (g);

    g.setColour (juce::Colours::white.withAlpha (0.85f));
    g.setFont (14.0f);
    g.drawText (caption, juce::Rectangle<float> (plotArea.getX(), 6.0f, plotArea.getWidth(), 18.0f), juce::Justification::centredLeft);

    std::vector<int> groups;

    if (drawable)
        for (int i = 0; i < (int) std::size (legendGroups); ++i)
            if (EqResponse::isActive (*design, legendGroups[i].first) || EqResponse::isActive (*design, legendGroups[i].second))
                groups.push_back (i);

    drawLegend (g, groups);

    // Without a positive output rate the image keeps its grid, caption and legend but gets no
    // curve.
    if (! (outputRate > 0.0))
        return image;

    g.reduceClipRegion (plotArea.toNearestInt());

    if (! drawable)
    {
        g.setColour (totalCurveColour());
        g.strokePath (curve ([] (double)
                             { return 0.0; },
                             highest),
                      juce::PathStrokeType (2.5f));
        return image;
    }

    // Sections are drawn faint first so the total, drawn last and thicker, stays on top.
    for (auto section : EqResponse::activeSections (*design))
    {
        const auto& coefficients = design->sections[(size_t) section];
        g.setColour (sectionColour (section).withAlpha (0.45f));
        g.strokePath (curve ([&] (double f)
                             { return EqResponse::sectionDecibels (coefficients, f, designRate); },
                             highest),
                      juce::PathStrokeType (1.25f));
    }

    g.setColour (totalCurveColour());
    g.strokePath (curve ([&] (double f)
                         { return EqResponse::totalDecibels (*design, f, designRate); },
                         highest),
                  juce::PathStrokeType (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    return image;
}
