/*
 * Renders the lamp images: one bezelled LED in one of three states, a vertical strip of
 * gain-reduction column frames and a horizontal strip of bar-graph frames. Each renderer makes its
 * canvas with ArtworkCanvas::create at the requested density, then calls
 * ArtworkCanvas::useUnscaledUnits so the coordinates below are in 1x units. All lamps are built
 * from the same two steps: drawGlow for a lit halo, then drawLens on top of it. The strip
 * renderers paint every frame into its own slot by clipping to it and moving the origin. A
 * ScopedSaveState per frame restores the clip and origin before the next frame.
 */
#include "LedArtwork.h"

#include "ArtworkCanvas.h"
#include "ArtworkGeometry.h"

namespace LedArtwork
{
    using juce::Colour;

    namespace
    {
        // The square that bounds a circle of the given radius around c. For example, c = (9, 9)
        // and radius 8.6 give (0.4, 0.4, 17.2, 17.2).
        juce::Rectangle<float> circle (juce::Point<float> c, float radius)
        {
            return { c.x - radius, c.y - radius, radius * 2.0f, radius * 2.0f };
        }

        /** A domed lens: a body gradient from hot centre to edge and a small specular dot. */
        void drawLens (juce::Graphics& g, juce::Point<float> c, float radius, Colour centreColour, Colour edgeColour)
        {
            // A radial gradient centred 0.2 r up and left of the middle. Its radius is the
            // distance to (c.x + r, c.y + r), about 1.7 r, so the lens rim only gets part of the
            // way to edgeColour. The far bottom-right rim is about 1.28 r from the centre, roughly
            // three quarters of the way.
            juce::ColourGradient body (centreColour, c.x - radius * 0.2f, c.y - radius * 0.2f,
                                       edgeColour, c.x + radius, c.y + radius, true);
            g.setGradientFill (body);
            g.fillEllipse (circle (c, radius));

            // The highlight fades from semi-opaque white to transparent over 0.55 r, from y - 0.4
            // r down to y + 0.15 r. It fills a circle of that same radius, shifted slightly from
            // the gradient centre, so it is gone before the circle's edge.
            juce::ColourGradient spot (Colour (0xc8ffffff), c.x - radius * 0.35f, c.y - radius * 0.4f,
                                       Colour (0x00ffffff), c.x - radius * 0.35f, c.y + radius * 0.15f, true);
            g.setGradientFill (spot);
            g.fillEllipse (circle ({ c.x - radius * 0.3f, c.y - radius * 0.35f }, radius * 0.55f));
        }

        // A radial halo that fades from alpha 0.75 at the centre to 0.45 at innerRadius and to 0
        // at outerRadius. With 6.0 and 8.8 the middle stop falls at about 0.68. innerRadius must
        // not exceed outerRadius, or the stop position leaves 0..1. The lens drawn afterwards
        // covers the inner part.
        void drawGlow (juce::Graphics& g, juce::Point<float> c, float innerRadius, float outerRadius, Colour colour)
        {
            juce::ColourGradient glow (colour.withAlpha (0.75f), c.x, c.y,
                                       colour.withAlpha (0.0f), c.x + outerRadius, c.y, true);
            glow.addColour (innerRadius / outerRadius, colour.withAlpha (0.45f));
            g.setGradientFill (glow);
            g.fillEllipse (circle (c, outerRadius));
        }
    } // namespace

    juce::Image renderLed (Lamp lamp, int density)
    {
        const auto size = ArtworkGeometry::ledSize;
        // ARGB, so everything outside the bezel stays transparent.
        auto image = ArtworkCanvas::create (juce::Image::ARGB, size, size, density);
        juce::Graphics g (image);
        ArtworkCanvas::useUnscaledUnits (g, density);
        const juce::Point<float> c (size * 0.5f, size * 0.5f);

        // A chrome bezel ring, lit from the upper left.
        juce::ColourGradient ring (Colour (0xffd8d8d8), 2.0f, 2.0f, Colour (0xff2a2a2a), 16.0f, 16.0f, false);
        g.setGradientFill (ring);
        // Layers from the outside in: a chrome ring to 8.6, a black well to 6.9, then the lens at
        // 6.1.
        g.fillEllipse (circle (c, 8.6f));
        g.setColour (Colour (0xff101010));
        g.fillEllipse (circle (c, 6.9f));

        // Lit lamps paint the glow before the lens. The glow's 8.8 radius reaches just past the
        // 8.6 ring, so the lit halo spills over the chrome.
        switch (lamp)
        {
            case Lamp::off:
                drawLens (g, c, 6.1f, Colour (0xff4b4c45), Colour (0xff161714));
                break;

            case Lamp::red:
                drawGlow (g, c, 6.0f, 8.8f, Colour (0xffff3020));
                drawLens (g, c, 6.1f, Colour (0xffffd0b8), Colour (0xffd01808));
                break;

            case Lamp::green:
                drawGlow (g, c, 6.0f, 8.8f, Colour (0xffc8ff30));
                drawLens (g, c, 6.1f, Colour (0xfff6ffc8), Colour (0xff80b810));
                break;
        }

        // The dark rim is stroked last, 0.6 wide around 8.45, covering roughly 8.15 to 8.75. This
        // softens the outer edge of the glow and of the ring.
        g.setColour (Colour (0x90000000));
        g.drawEllipse (circle (c, 8.45f), 0.6f);
        return image;
    }

    juce::Image renderMeterColumnFrames (int density)
    {
        using namespace ArtworkGeometry;
        // RGB and opaque: every frame is filled completely by its background gradient.
        auto image = ArtworkCanvas::create (juce::Image::RGB, meterColumnWidth, meterColumnHeight * meterColumnFrames, density);
        juce::Graphics g (image);
        ArtworkCanvas::useUnscaledUnits (g, density);

        for (int frame = 0; frame < meterColumnFrames; ++frame)
        {
            // Restores the clip and origin after each frame. Without it, the next reduceClipRegion
            // would intersect the previous frame's clip, and setOrigin, which is relative, would
            // add up.
            juce::Graphics::ScopedSaveState state (g);
            // The clip stops one frame's glows (radius 7) from spilling into the neighbouring
            // frame.
            g.reduceClipRegion (0, frame * meterColumnHeight, meterColumnWidth, meterColumnHeight);
            g.setOrigin (0, frame * meterColumnHeight);

            juce::ColourGradient back (Colour (0xff0c0c0b), 0.0f, 0.0f, Colour (0xff1c1c1a), (float) meterColumnWidth, 0.0f, false);
            g.setGradientFill (back);
            g.fillRect (0, 0, meterColumnWidth, meterColumnHeight);

            for (int i = 0; i < meterColumnLeds; ++i)
            {
                const juce::Point<float> c ((float) meterColumnWidth * 0.5f, meterColumnLedCentreY (i));
                g.setColour (Colour (0xff050505));
                g.fillEllipse (circle (c, 5.6f));

                // Frame 0 has every LED lit. Frame k darkens the k LEDs with indices 0 to k-1.
                if (i < frame)
                {
                    drawLens (g, c, 4.8f, Colour (0xff6a5a22), Colour (0xff2a220a));
                }
                else
                {
                    drawGlow (g, c, 4.8f, 7.0f, Colour (0xffffc020));
                    drawLens (g, c, 4.8f, Colour (0xfffff4b0), Colour (0xffe09a00));
                }
            }
        }

        return image;
    }

    juce::Image renderDisplayGridFrames (int density)
    {
        using namespace ArtworkGeometry;
        auto image = ArtworkCanvas::create (juce::Image::RGB, gridFrameWidth * gridFrames, gridHeight, density);
        juce::Graphics g (image);
        ArtworkCanvas::useUnscaledUnits (g, density);

        // Bars 1 to 7 are green, 8 to 11 yellow and 12 upward red. Bar numbers start at 1.
        const auto barColour = [] (int bar)
        {
            if (bar <= 7)
                return Colour (0xff3ee04a);
            if (bar <= 11)
                return Colour (0xfff2d22a);
            return Colour (0xffff3a28);
        };

        for (int frame = 0; frame < gridFrames; ++frame)
        {
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (frame * gridFrameWidth, 0, gridFrameWidth, gridHeight);
            g.setOrigin (frame * gridFrameWidth, 0);

            g.setColour (Colour (0xff0d0e0d));
            g.fillRect (0, 0, gridFrameWidth, gridHeight);

            for (int bar = 1; bar <= gridBars; ++bar)
            {
                const auto cy = gridBarCentreY (bar);
                // Each bar is 7 high and centred on its row, with 2 units of margin at the left
                // and right.
                const juce::Rectangle<float> r (2.0f, cy - 3.5f, (float) gridFrameWidth - 4.0f, 7.0f);
                const auto colour = barColour (bar);

                // Frame k lights bars 1 to k, so frame 0 shows every bar dark. Lit bars get a 35%
                // halo one unit larger and a gradient from bright at the top to darker at the
                // bottom. Dark bars keep their hue at 26% to 16% brightness.
                if (bar <= frame)
                {
                    g.setColour (colour.withAlpha (0.35f));
                    g.fillRoundedRectangle (r.expanded (1.0f), 1.5f);
                    juce::ColourGradient body (colour.brighter (0.6f), r.getX(), r.getY(),
                                               colour.darker (0.25f), r.getX(), r.getBottom(), false);
                    g.setGradientFill (body);
                }
                else
                {
                    juce::ColourGradient body (colour.withMultipliedBrightness (0.26f), r.getX(), r.getY(),
                                               colour.withMultipliedBrightness (0.16f), r.getX(), r.getBottom(), false);
                    g.setGradientFill (body);
                }

                g.fillRoundedRectangle (r, 1.0f);
                // A faint 1-unit highlight strip just below each bar's top edge, inset one unit at
                // each end.
                g.setColour (Colour (0x30ffffff));
                g.fillRect (r.getX() + 1.0f, r.getY() + 0.5f, r.getWidth() - 2.0f, 1.0f);
            }
        }

        return image;
    }
} // namespace LedArtwork
