#pragma once

#include <juce_graphics/juce_graphics.h>

/** The editor's single pictures (the panel, the LEDs, the fader cap), each embedded at 1x and
    at 2x, and which of the two to draw at a given scale.

    A picture drawn at a density of 2 covers the same logical area as at 1: its pixels are
    halved on the way to the screen, so where the screen really has twice the pixels (a
    zoom, a host's or a desktop's scale) every legend, scale and knob edge stays sharp. */
namespace EditorArtwork
{
    /** 2 where the graphics context maps one logical pixel onto more than one on the device,
        else 1. Between 1 and 2 the 2x picture is drawn reduced, which blurs less than the
        1x picture enlarged. */
    int densityFor (float physicalPixelScale) noexcept;

    /** The density to draw at in this graphics context. */
    int densityFor (juce::Graphics& g);

    juce::Image panel (int density);
    juce::Image led (bool lit, bool overload, int density);
    juce::Image faderCap (int density);

    /** Draws a picture of the given density into the logical area it covers at 1x, whose
        top-left corner is (x, y). */
    void drawAt (juce::Graphics& g, const juce::Image& image, int density, int x, int y);
} // namespace EditorArtwork
