#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>

/** The standalone application's icon: a teal knob on a square of the panel's dark metal,
    with a lit LED, drawn afresh at each size rather than scaled from one bitmap. */
namespace IconArtwork
{
    /** The sizes desktops look for in the hicolor theme. */
    inline constexpr int sizes[] = { 16, 24, 32, 48, 64, 128, 256 };

    /** A size x size icon, transparent outside its rounded square. */
    juce::Image render (int size);

    /** Every size, keyed by file name ("velora_icon_48.png"). */
    std::map<juce::String, juce::Image> renderAll();
} // namespace IconArtwork
