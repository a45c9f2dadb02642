#pragma once

#include <juce_graphics/juce_graphics.h>

/** Every image is drawn at a density: 1 for ordinary screens, 2 (every side doubled) for
    screens and zooms with twice the pixels. The drawing code works in the 1x image's units
    at any density; only pixel-level work such as the plate's grain needs to know it. */
namespace ArtworkCanvas
{
    inline constexpr int densities[] = { 1, 2 };

    /** A cleared image whose 1x size is width x height. */
    inline juce::Image create (juce::Image::PixelFormat format, int width, int height, int density)
    {
        return juce::Image (format, width * density, height * density, true);
    }

    /** Lets g draw on a density's image in 1x units. At 1x nothing changes, so the 1x images
        stay exactly what they were before there were other densities. */
    inline void useUnscaledUnits (juce::Graphics& g, int density)
    {
        if (density != 1)
            g.addTransform (juce::AffineTransform::scale ((float) density));
    }

    /** Draws an image made at the same density at (0, 0), pixel for pixel. */
    inline void drawSameDensity (juce::Graphics& g, const juce::Image& image, int density)
    {
        if (density == 1)
            g.drawImageAt (image, 0, 0);
        else
            g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / (float) density));
    }

    /** The file an image is written to: "panel.png" at 1x, "panel_2x.png" at 2x. */
    inline juce::String fileName (const char* stem, int density)
    {
        return juce::String (stem) + (density == 1 ? juce::String() : "_" + juce::String (density) + "x") + ".png";
    }
} // namespace ArtworkCanvas
