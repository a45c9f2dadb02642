#pragma once

/** The frame layout of each strip image at 1x (the 2x images double every side): the one
    home of these numbers, read by the look-and-feel (FrameStrip) and by the artwork
    generator that draws the images. */
namespace FrameStripGeometry
{
    struct Strip
    {
        int frames;
        int frameWidth;
        int frameHeight;
        bool sideBySide; // frames left to right; otherwise top to bottom
    };

    constexpr Strip vuNeedle { 100, 162, 85, false };
    constexpr Strip displayGrid { 13, 15, 120, true };
    constexpr Strip meterColumn { 7, 14, 104, false }; // drawn in reverse
    constexpr Strip knob { 101, 60, 60, false };       // every knob colour
} // namespace FrameStripGeometry
