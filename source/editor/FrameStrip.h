#pragma once

#include "FrameStripGeometry.h"

#include <juce_graphics/juce_graphics.h>

/** The frame-sequence images the look-and-feel draws knobs and meters from, and which
    frame of which image a rotary slider shows. Plain functions, so the choice can be
    checked without painting. */
namespace FrameStrip
{
    enum class Kind
    {
        none,
        vuNeedle, // the layouts: FrameStripGeometry.h
        displayGrid,
        meterColumn,
        knobGrey,
        knobRed,
        knobBlack,
        knobTeal
    };

    /** The strip a rotary slider is drawn from, chosen by its "type" property (the three
        meters) or else by its "colour" property; none when neither names an image. */
    Kind kindFor (const juce::NamedValueSet& properties);

    /** The strip's embedded image at a density of 1 or 2 (every side doubled, same frame
        layout), decoded once through the image cache. */
    juce::Image load (Kind kind, int density = 1);

    /** The frame shown at slider proportion p for a strip image of the given size:
        trunc (frames * p) in single precision, where p = 1 counts as 0.999 so the top end
        stays on the last frame. The meter column runs the other way (1 - p). */
    int frameIndex (Kind kind, int imageWidth, int imageHeight, float proportion) noexcept;

    /** The area of the strip image that is drawn into a slider's area at proportion p.
        Meter frames are scaled to the area; knob frames are copied 1:1, so the source is
        the slider's own size. */
    juce::Rectangle<int> sourceArea (Kind kind, int imageWidth, int imageHeight, float proportion,
                                     juce::Rectangle<int> sliderArea) noexcept;
} // namespace FrameStrip
