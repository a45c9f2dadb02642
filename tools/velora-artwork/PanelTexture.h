#pragma once

#include <juce_graphics/juce_graphics.h>

/** The bare front plate: dark anodised aluminium with a fine horizontal brush grain. The
    grain comes from a fixed seed, so every run paints the same plate. */
namespace PanelTexture
{
    /** width x height at 1x; at a higher density the grain is drawn at the device's pixels,
        over the same length of plate. */
    juce::Image renderBrushedPlate (int width, int height, int density);
}
