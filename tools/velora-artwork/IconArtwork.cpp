#include "IconArtwork.h"

#include "KnobArtwork.h"

namespace IconArtwork
{
    using juce::Colour;

    juce::Image render (int size)
    {
        juce::Image image (juce::Image::ARGB, size, size, true);
        juce::Graphics g (image);

        // Everything is laid out on a 64-unit square and scaled, so every size shows the
        // same picture; the smallest sizes leave out the LED, which would be a blur.
        const auto scale = (float) size / 64.0f;
        g.addTransform (juce::AffineTransform::scale (scale));

        const juce::Rectangle<float> plate (2.0f, 2.0f, 60.0f, 60.0f);
        juce::ColourGradient metal (Colour (0xff3a3b3e), 2.0f, 2.0f, Colour (0xff141517), 62.0f, 62.0f, false);
        g.setGradientFill (metal);
        g.fillRoundedRectangle (plate, 11.0f);
        g.setColour (Colour (0x60eae6dc));
        g.drawRoundedRectangle (plate.reduced (0.5f), 10.5f, size < 32 ? 1.6f : 1.0f);

        // The knob fills most of the plate, a little below and left of centre to leave
        // the LED its corner; it points up and to the right, as a knob in use would.
        {
            juce::Graphics::ScopedSaveState state (g);
            juce::Path outline;
            outline.addRoundedRectangle (plate, 11.0f);
            g.reduceClipRegion (outline);
            g.addTransform (juce::AffineTransform::scale (1.2f).translated (-5.5f, -2.5f));
            KnobArtwork::drawKnob (g, KnobArtwork::teal(), 0.9);
        }

        if (size >= 32)
        {
            const juce::Point<float> led (52.5f, 11.5f);
            juce::ColourGradient glow (Colour (0xc0c8ff30), led.x, led.y, Colour (0x00c8ff30), led.x + 7.0f, led.y, true);
            g.setGradientFill (glow);
            g.fillEllipse (led.x - 7.0f, led.y - 7.0f, 14.0f, 14.0f);
            juce::ColourGradient lens (Colour (0xfff6ffc8), led.x - 1.0f, led.y - 1.0f, Colour (0xff80b810), led.x + 3.5f, led.y + 3.5f, true);
            g.setGradientFill (lens);
            g.fillEllipse (led.x - 3.5f, led.y - 3.5f, 7.0f, 7.0f);
        }

        return image;
    }

    std::map<juce::String, juce::Image> renderAll()
    {
        std::map<juce::String, juce::Image> icons;

        for (const auto size : sizes)
            icons.emplace ("velora_icon_" + juce::String (size) + ".png", render (size));

        return icons;
    }
} // namespace IconArtwork
