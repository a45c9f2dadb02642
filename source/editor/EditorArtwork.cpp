/*
 * Hands out the editor's embedded pictures through the JUCE image cache at a density of 1 or 2 and
 * draws them into their 1x logical area. densityFor chooses the density from the context's
 * physical scale, and the getters decode the matching data. drawAt must be given the same density
 * the image was fetched at, since it divides the image's size by it.
 */
#include "EditorArtwork.h"

#include <VeloraImages.h>

namespace EditorArtwork
{
    namespace
    {
        juce::Image fromMemory (int density, const char* data1x, int size1x, const char* data2x, int size2x)
        {
            // Only a density of exactly 2 selects the 2x data; any other value gets the 1x
            // picture.
            return density == 2 ? juce::ImageCache::getFromMemory (data2x, size2x)
                                : juce::ImageCache::getFromMemory (data1x, size1x);
        }
    } // namespace

    // Worked: a scale of 1.25 gives 2, and 1.005 gives 1.
    int densityFor (float physicalPixelScale) noexcept
    {
        // A scale that rounds to 1 (a fit computed in floating point) keeps the 1x pictures,
        // which are copied pixel for pixel there.
        return physicalPixelScale > 1.01f ? 2 : 1;
    }

    int densityFor (juce::Graphics& g)
    {
        return densityFor (g.getInternalContext().getPhysicalPixelScaleFactor());
    }

    juce::Image panel (int density)
    {
        return fromMemory (density, VeloraImages::panel_png, VeloraImages::panel_pngSize,
                           VeloraImages::panel_2x_png, VeloraImages::panel_2x_pngSize);
    }

    juce::Image led (bool lit, bool overload, int density)
    {
        // An unlit LED shows the off picture whatever overload says.
        if (! lit)
            return fromMemory (density, VeloraImages::led_off_png, VeloraImages::led_off_pngSize,
                               VeloraImages::led_off_2x_png, VeloraImages::led_off_2x_pngSize);

        if (overload)
            return fromMemory (density, VeloraImages::led_red_png, VeloraImages::led_red_pngSize,
                               VeloraImages::led_red_2x_png, VeloraImages::led_red_2x_pngSize);

        return fromMemory (density, VeloraImages::led_green_png, VeloraImages::led_green_pngSize,
                           VeloraImages::led_green_2x_png, VeloraImages::led_green_2x_pngSize);
    }

    juce::Image faderCap (int density)
    {
        return fromMemory (density, VeloraImages::fader_cap_png, VeloraImages::fader_cap_pngSize,
                           VeloraImages::fader_cap_2x_png, VeloraImages::fader_cap_2x_pngSize);
    }

    void drawAt (juce::Graphics& g, const juce::Image& image, int density, int x, int y)
    {
        if (density == 1)
        {
            g.drawImageAt (image, x, y);
            return;
        }

        // The whole image is scaled into width / density by height / density; a 2x knob picture
        // 120 pixels wide covers 60 logical pixels.
        g.drawImage (image, x, y, image.getWidth() / density, image.getHeight() / density,
                     0, 0, image.getWidth(), image.getHeight());
    }
} // namespace EditorArtwork
