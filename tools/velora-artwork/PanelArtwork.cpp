/*
 * Paints the editor's front plate in one pass over a brushed texture at the layout's reference
 * size. Positions come partly from EditorLayout (switches, overload LEDs, meter windows, the
 * output fader) and partly from fixed 1x coordinates. Each later draw paints over the earlier
 * ones, so the call order in render decides the layering: section frames and legends first, then
 * switch seats, then knob scales, and the top legend and name plate last. Sections share one
 * framing routine, drawSection, which breaks the outline around a caption. Display recesses share
 * drawWindowBezel.
 */
#include "PanelArtwork.h"

#include "ArtworkCanvas.h"
#include "ArtworkGeometry.h"
#include "KnobScales.h"
#include "PanelStyle.h"
#include "PanelSymbols.h"
#include "PanelTexture.h"

namespace PanelArtwork
{
    using EditorLayout::Bounds;
    using juce::Colour;
    using Shape = PanelSymbols::Shape;

    namespace
    {
        // Converts the layout's integer bounds to float so they can feed float drawing and
        // offsets.
        juce::Rectangle<float> toRect (Bounds b)
        {
            return { (float) b.x, (float) b.y, (float) b.width, (float) b.height };
        }

        // A linear search by name, through the switches first and then the overload LEDs; the
        // first match wins. The names are compared as juce::String, so the text is compared, not
        // the pointers. An unknown name asserts in debug builds and otherwise returns the first
        // switch.
        const EditorLayout::Switch& switchNamed (const char* name)
        {
            for (const auto& s : EditorLayout::switches)
                if (juce::String (s.name) == name)
                    return s;

            for (const auto& s : EditorLayout::overloadLeds)
                if (juce::String (s.name) == name)
                    return s;

            jassertfalse;
            return EditorLayout::switches.front();
        }

        /** A section: a slightly recessed field with an engraved outline and its caption set
            into the top edge, the line broken around the caption and the switch beside it. */
        struct Section
        {
            // The outline's rectangle, in 1x panel units.
            juce::Rectangle<float> area;
            juce::String caption;
            float captionRight; // the caption ends here
            float gapRight;     // the top line resumes here (past the switch, if any)
        };

        // One font for both measuring and drawing captions, so the measured widths match the drawn
        // text.
        juce::Font captionFont (const ArtworkFonts& fonts)
        {
            return fonts.bold (PanelStyle::captionHeight).withExtraKerningFactor (0.06f);
        }

        /** A section with no switch beside its caption, the caption centred on x. */
        Section centredSection (const ArtworkFonts& fonts, juce::Rectangle<float> area, const juce::String& caption, float x)
        {
            // The caption is drawn right-aligned at captionRight, so putting that half a width
            // right of x centres it on x. gapRight equals captionRight, so the gap covers only the
            // caption.
            const auto right = x + Legend::width (caption, captionFont (fonts)) * 0.5f;
            return { area, caption, right, right };
        }

        // Fills a translucent dark field, then strokes the outline twice: a dark line, and a
        // lighter one offset by (1, 1) for an engraved look. Both strokes skip a band across the
        // top edge from 4 units before the caption to 4 units past gapRight.
        void drawSection (juce::Graphics& g, const ArtworkFonts& fonts, const Section& s)
        {
            const auto font = captionFont (fonts);
            const auto captionLeft = s.captionRight - Legend::width (s.caption, font);
            const auto r = s.area;

            g.setColour (Colour (0x24000000));
            g.fillRoundedRectangle (r, 4.0f);

            juce::Path outline;
            outline.addRoundedRectangle (r, 4.0f);

            {
                // Scoped, so that the excluded band does not clip the caption or anything drawn
                // later.
                juce::Graphics::ScopedSaveState state (g);
                // excludeClipRegion takes integer rectangles, hence the smallest integer
                // container. The band runs from 6 above to 6 below the top edge, covering both
                // strokes, including the one offset by 1.
                g.excludeClipRegion (juce::Rectangle<float> (captionLeft - 4.0f, r.getY() - 6.0f,
                                                             s.gapRight - captionLeft + 8.0f, 12.0f)
                                         .getSmallestIntegerContainer());
                g.setColour (Colour (0x90000000));
                g.strokePath (outline, juce::PathStrokeType (1.0f));
                g.setColour (PanelStyle::frameLine.withAlpha (0.28f));
                g.strokePath (outline, juce::PathStrokeType (1.0f), juce::AffineTransform::translation (1.0f, 1.0f));
            }

            g.setColour (PanelStyle::legend);
            Legend::draw (g, s.caption, font, s.captionRight, r.getY(), Legend::Align::right);
        }

        // A groove: a dark line with a faint light line one unit below it. x2 must be greater than
        // x1 for a positive width.
        void drawDivider (juce::Graphics& g, float x1, float x2, float y)
        {
            g.setColour (Colour (0x80000000));
            g.fillRect (x1, y, x2 - x1, 1.0f);
            g.setColour (Colour (0x22ffffff));
            g.fillRect (x1, y + 1.0f, x2 - x1, 1.0f);
        }

        /** A recess the size of a display, with a dark bevel round it. */
        void drawWindowBezel (juce::Graphics& g, juce::Rectangle<float> window, float border, float corner)
        {
            // The bevel runs from dark at the top left to lighter at the bottom right, which reads
            // as a recess. The window itself is then filled near black, half a unit beyond its
            // edge, over the bevel.
            const auto outer = window.expanded (border);
            juce::ColourGradient bevel (Colour (0xff0a0a0b), outer.getX(), outer.getY(),
                                        Colour (0xff5a5b5e), outer.getRight(), outer.getBottom(), false);
            g.setGradientFill (bevel);
            g.fillRoundedRectangle (outer, corner);
            g.setColour (Colour (0xff050505));
            g.fillRect (window.expanded (0.5f));
        }

        /** The dark ring a panel-mounted LED switch sits in. */
        void drawSwitchSeat (juce::Graphics& g, const EditorLayout::Switch& s)
        {
            // A drop shadow 1.2 larger than the switch and shifted 0.6 down, plus a faint light
            // ring 1.6 larger.
            const auto b = toRect (s.getBounds());
            g.setColour (Colour (0x90000000));
            g.fillEllipse (b.expanded (1.2f).translated (0.0f, 0.6f));
            g.setColour (Colour (0x1cffffff));
            g.drawEllipse (b.expanded (1.6f), 0.6f);
        }

        void drawEqSection (juce::Graphics& g, const ArtworkFonts& fonts)
        {
            const auto& eqOn = switchNamed ("eqOn");
            // The caption ends 4 units left of the switch, and the line resumes 20 units right of
            // the switch's x. For example, with eqOn.x = 150 the caption ends at 146 and the
            // outline is broken until 174.
            drawSection (g, fonts, { { 2.5f, 48.0f, 177.0f, 620.0f }, "EQ", (float) eqOn.x - 4.0f, (float) eqOn.x + 20.0f });

            // Grooves between the EQ rows, at fixed heights.
            for (const auto y : { 131.0f, 209.0f, 333.0f, 459.0f, 582.0f })
                drawDivider (g, 7.0f, 175.0f, y);

            const auto titleFont = fonts.bold (PanelStyle::titleHeight).withExtraKerningFactor (0.04f);

            // HP and LP share a row: the title between the knobs, a slope over each knob's outer side.
            g.setColour (PanelStyle::legend);
            Legend::draw (g, "HP / LP", titleFont, 90.0f, 70.0f, Legend::Align::centre);
            PanelSymbols::drawFilterShape (g, Shape::highPass, { 12.5f, 59.0f, 15.0f, 8.0f }, PanelStyle::legend);
            PanelSymbols::drawFilterShape (g, Shape::lowPass, { 152.5f, 59.0f, 15.0f, 8.0f }, PanelStyle::legend);

            // Each band: its title and filter shape above its in/out switch, between the knobs.
            struct Band
            {
                const char* title;
                const char* switchName;
                Shape shape;
            };

            // Each band is placed from its switch: the title 18 units above the switch's top, and
            // the shape's 16 x 8 box from 11.5 to 3.5 units above it.
            const Band bands[] = { { "HF", "hfOn", Shape::highShelf }, { "HMF", "hmfOn", Shape::bell }, { "MF", "mfOn", Shape::bell }, { "LMF", "lmfOn", Shape::bell }, { "LF", "lfOn", Shape::lowShelf } };

            for (const auto& band : bands)
            {
                const auto sw = toRect (switchNamed (band.switchName).getBounds());
                g.setColour (PanelStyle::legend);
                Legend::draw (g, band.title, titleFont, sw.getCentreX(), sw.getY() - 18.0f, Legend::Align::centre);
                PanelSymbols::drawFilterShape (g, band.shape, { sw.getCentreX() - 8.0f, sw.getY() - 11.5f, 16.0f, 8.0f }, PanelStyle::legend);
            }
        }

        void drawGateSection (juce::Graphics& g, const ArtworkFonts& fonts)
        {
            const auto& gateOn = switchNamed ("gateOn");
            drawSection (g, fonts, { { 182.5f, 47.0f, 173.0f, 163.0f }, "GATE", (float) gateOn.x - 4.0f, (float) gateOn.x + 20.0f });

            // The meter column's window comes from the layout, and the scale labels are placed
            // from it.
            const auto column = toRect (EditorLayout::gateMeter.bounds);
            drawWindowBezel (g, column, 2.0f, 2.5f);

            g.setColour (PanelStyle::legend);
            Legend::draw (g, "GR", fonts.bold (PanelStyle::nameHeight), column.getCentreX(), column.getY() - 9.0f, Legend::Align::centre);

            const auto font = fonts.regular (PanelStyle::numberHeight - 0.5f);
            // One label per LED: labels[i] sits at the height of LED i, right-aligned 4 units left
            // of the window.
            const char* labels[] = { "50", "40", "30", "20", "10", "0" };

            for (int i = 0; i < ArtworkGeometry::meterColumnLeds; ++i)
            {
                // The LED centres are measured within the column image, so the window's top is
                // added.
                const auto y = column.getY() + ArtworkGeometry::meterColumnLedCentreY (i);
                g.setColour (PanelStyle::legend);
                Legend::draw (g, labels[i], font, column.getX() - 4.0f, y, Legend::Align::right);
            }
        }

        void drawCompressorSection (juce::Graphics& g, const ArtworkFonts& fonts)
        {
            const auto& compOn = switchNamed ("compOn");
            drawSection (g, fonts, { { 182.5f, 220.0f, 173.0f, 261.0f }, "COMPRESSOR", (float) compOn.x - 4.0f, (float) compOn.x + 20.0f });
            // The VU window gets a wider border and corner than the LED windows.
            drawWindowBezel (g, toRect (EditorLayout::vuMeter.bounds), 3.0f, 4.0f);
        }

        // "OL" in the warning colour, 3 units clear of the LED, on whichever side textOnLeft
        // picks.
        void drawOverloadMark (juce::Graphics& g, const ArtworkFonts& fonts, const EditorLayout::Switch& led, bool textOnLeft)
        {
            const auto b = toRect (led.getBounds());
            g.setColour (PanelStyle::warning);
            const auto font = fonts.bold (PanelStyle::nameHeight);

            if (textOnLeft)
                Legend::draw (g, "OL", font, b.getX() - 3.0f, b.getCentreY(), Legend::Align::right);
            else
                Legend::draw (g, "OL", font, b.getRight() + 3.0f, b.getCentreY(), Legend::Align::left);
        }

        void drawInputSection (juce::Graphics& g, const ArtworkFonts& fonts)
        {
            drawSection (g, fonts, centredSection (fonts, { 182.5f, 489.0f, 86.0f, 95.0f }, "INPUT", 225.5f));
            // The input's overload text goes to the right of its LED; the output's goes to the
            // left.
            drawOverloadMark (g, fonts, switchNamed ("inputOverload"), false);
        }

        void drawOutputSection (juce::Graphics& g, const ArtworkFonts& fonts)
        {
            drawSection (g, fonts, centredSection (fonts, { 272.5f, 489.0f, 83.0f, 179.0f }, "OUTPUT", 302.0f));
            drawOverloadMark (g, fonts, switchNamed ("outputOverload"), true);

            const auto left = toRect (EditorLayout::outputMeterLeft.bounds);
            const auto right = toRect (EditorLayout::outputMeterRight.bounds);
            drawWindowBezel (g, left, 2.0f, 2.0f);
            drawWindowBezel (g, right, 2.0f, 2.0f);

            // The scale between the columns, one number per bar, the top bar first.
            const char* labels[] = { "0", "3", "6", "10", "15", "20", "25", "30", "35", "40", "50", "60" };
            const auto font = fonts.regular (PanelStyle::numberHeight - 1.0f);
            // The bar centres are defined on a frame gridHeight tall. If the window is taller, the
            // centres are scaled to match: a window twice gridHeight doubles every centre.
            const auto stretch = left.getHeight() / (float) ArtworkGeometry::gridHeight;
            // Midway between the inner edges of the two columns.
            const auto x = (left.getRight() + right.getX()) * 0.5f;

            for (int i = 0; i < ArtworkGeometry::gridBars; ++i)
            {
                // The labels run from the top down, while bars are numbered from the bottom, so
                // label i belongs to bar gridBars - i. The top label is drawn in the warning
                // colour.
                const auto bar = ArtworkGeometry::gridBars - i;
                const auto y = left.getY() + ArtworkGeometry::gridBarCentreY (bar) * stretch;
                g.setColour (i == 0 ? PanelStyle::warning : PanelStyle::legend);
                Legend::draw (g, labels[i], font, x + 0.5f, y, Legend::Align::centre);
            }

            g.setColour (PanelStyle::legend);
            const auto letters = fonts.bold (PanelStyle::nameHeight + 0.5f);
            Legend::draw (g, "L", letters, left.getCentreX(), left.getBottom() + 7.0f, Legend::Align::centre);
            Legend::draw (g, "R", letters, right.getCentreX(), right.getBottom() + 7.0f, Legend::Align::centre);

            // The fader's slot, along the travel of the cap's centre line.
            const auto fader = toRect (EditorLayout::continuousControls[EditorLayout::outputFaderIndex].control);
            // Integer division before the cast, so an odd cap height loses half a unit: 21 gives
            // 10.
            const auto capHalf = (float) (ArtworkGeometry::faderCapHeight / 2);
            // The cap's centre moves from half a cap below the control's top to half a cap above
            // its bottom.
            const auto top = fader.getY() + capHalf;
            const auto bottom = fader.getBottom() - capHalf;
            const auto capCentreX = fader.getX() + (float) ArtworkGeometry::faderCapWidth * 0.5f;
            // The slot is 4 wide, centred on the cap's centre line, and extends 6 units past each
            // end of that travel.
            const juce::Rectangle<float> slot (capCentreX - 2.0f, top - 6.0f, 4.0f, bottom - top + 12.0f);
            g.setColour (Colour (0xff060606));
            g.fillRoundedRectangle (slot, 2.0f);
            g.setColour (Colour (0x30ffffff));
            g.drawRoundedRectangle (slot.expanded (0.8f).translated (0.5f, 0.5f), 2.5f, 0.6f);

            // Fader marks: +12 at the top, 0 dB at three quarters of the travel, then -20, -60, -100.
            const float marks[] = { 1.0f, 0.75f, 0.6f, 0.3f, 0.0f };

            for (const auto p : marks)
            {
                // p = 1 is the top of the travel and p = 0 the bottom. Rounding and adding 0.5
                // puts each 1-unit line on a pixel centre at 1x. For example, with bottom 400 and
                // top 100, p = 0.75 gives 175.5.
                const auto y = std::round (bottom - p * (bottom - top)) + 0.5f;
                // The exact comparison holds because 0.75f is exactly representable and taken from
                // the same literal. That mark is longer, 4 units against 2.5, and drawn in the
                // legend colour.
                g.setColour (p == 0.75f ? PanelStyle::legend : PanelStyle::tick.withAlpha (0.7f));
                g.drawLine (fader.getRight() + 0.5f, y, fader.getRight() + (p == 0.75f ? 4.0f : 2.5f), y, 1.0f);
            }
        }

        void drawRoutingLabels (juce::Graphics& g, const ArtworkFonts& fonts)
        {
            struct Label
            {
                const char* switchName;
                const char* text;
            };

            // These labels sit 4 units to the right of their switches, vertically centred on them.
            const Label labels[] = { { "phaseInvert", "PHASE INVERT" }, { "oversampling", "OVERSAMPLING" } };
            const auto font = fonts.bold (PanelStyle::nameHeight).withHorizontalScale (0.95f);
            g.setColour (PanelStyle::legend);

            for (const auto& l : labels)
            {
                const auto b = toRect (switchNamed (l.switchName).getBounds());
                Legend::draw (g, l.text, font, b.getRight() + 4.0f, b.getCentreY(), Legend::Align::left);
            }

            // "COMP >= EQ" with the sign drawn as strokes: the font's glyph blurs at this size.
            const auto b = toRect (switchNamed ("compBeforeEq").getBounds());
            const auto x = b.getRight() + 4.0f;
            const auto y = b.getCentreY();
            Legend::draw (g, "COMP", font, x, y, Legend::Align::left);

            // Placed 2 units after the measured "COMP" and snapped to a pixel centre so the 1-unit
            // strokes stay sharp.
            const auto signX = std::round (x + Legend::width ("COMP", font) + 2.0f) + 0.5f;
            const auto base = Legend::baseline (font, y);
            // The chevron starts at cap height and spans 4 wide by 3.2 tall. The bar under it sits
            // one unit above the baseline and covers the chevron's full width.
            const auto signTop = base - Legend::capHeight (font) + 0.5f;
            juce::Path chevron;
            chevron.startNewSubPath (signX, signTop);
            chevron.lineTo (signX + 4.0f, signTop + 1.6f);
            chevron.lineTo (signX, signTop + 3.2f);
            g.strokePath (chevron, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
            g.fillRect (signX - 0.5f, base - 1.0f, 5.0f, 1.0f);

            // "EQ" starts 7.5 units after the sign's start: its 5-unit bar plus a gap.
            Legend::draw (g, "EQ", font, signX + 7.5f, y, Legend::Align::left);
        }

        void drawTopAndTitleBand (juce::Graphics& g, const ArtworkFonts& fonts)
        {
            const auto w = (float) EditorLayout::referenceWidth;
            const auto h = (float) EditorLayout::referenceHeight;

            g.setColour (PanelStyle::dimLegend);
            // Right-aligned 20 units from the right edge, near the top.
            Legend::draw (g, "CONSOLE CHANNEL", fonts.bold (7.5f).withExtraKerningFactor (0.18f), w - 20.0f, 20.0f, Legend::Align::right);

            // The name plate along the bottom edge.
            const juce::Rectangle<float> band (0.0f, h - 21.0f, w, 21.0f);
            juce::ColourGradient plate (Colour (0xff1a1b1d), 0.0f, band.getY(), Colour (0xff0e0e10), 0.0f, h, false);
            g.setGradientFill (plate);
            g.fillRect (band);
            // A light line along the band's top edge, with a black line just above it, forms the
            // seam between the plate and the band.
            g.setColour (Colour (0x38ffffff));
            g.fillRect (0.0f, band.getY(), w, 1.0f);
            g.setColour (Colour (0xff000000));
            g.fillRect (0.0f, band.getY() - 1.0f, w, 1.0f);

            // Letter spacing leaves a space after the last letter: centre on the letters' ink.
            const auto nameFont = fonts.bold (13.0f).withExtraKerningFactor (0.45f);
            const auto ink = Legend::inkExtent ("VELORA", nameFont);
            const auto nameWidth = ink.getLength();
            g.setColour (PanelStyle::legend);
            // Drawn from the left and shifted back by the ink's start offset, so the ink itself
            // starts at (w - nameWidth) / 2.
            Legend::draw (g, "VELORA", nameFont, (w - nameWidth) * 0.5f - ink.getStart(), band.getCentreY(), Legend::Align::left);

            g.setColour (PanelStyle::warning);
            // Warning rules 30 long, their ends 10 units clear of the name's ink on each side.
            g.fillRect (std::round ((w - nameWidth) * 0.5f) - 40.0f, band.getCentreY() - 0.5f, 30.0f, 1.0f);
            g.fillRect (std::round ((w + nameWidth) * 0.5f) + 10.0f, band.getCentreY() - 0.5f, 30.0f, 1.0f);

            // Screws in the top corners and at both ends of the name band.
            PanelSymbols::drawScrew (g, { 9.0f, 10.0f }, 0.6f);
            PanelSymbols::drawScrew (g, { w - 9.0f, 10.0f }, 2.1f);
            PanelSymbols::drawScrew (g, { 9.0f, band.getCentreY() }, 1.2f);
            PanelSymbols::drawScrew (g, { w - 9.0f, band.getCentreY() }, 2.7f);
        }
    } // namespace

    juce::Image render (const ArtworkFonts& fonts, int density)
    {
        // The texture is created at full density. The canvas is then switched to 1x units like the
        // other renderers, so every coordinate in this file is at 1x.
        auto image = PanelTexture::renderBrushedPlate (EditorLayout::referenceWidth, EditorLayout::referenceHeight, density);
        juce::Graphics g (image);
        ArtworkCanvas::useUnscaledUnits (g, density);

        drawEqSection (g, fonts);
        drawGateSection (g, fonts);
        drawCompressorSection (g, fonts);
        drawInputSection (g, fonts);
        drawOutputSection (g, fonts);
        drawRoutingLabels (g, fonts);

        for (const auto& s : EditorLayout::switches)
            drawSwitchSeat (g, s);

        for (const auto& s : EditorLayout::overloadLeds)
            drawSwitchSeat (g, s);

        // Returns an empty image, which isValid() reports as invalid, and the partly painted plate
        // is dropped.
        if (! KnobScales::drawAll (g, fonts))
            return {};

        drawTopAndTitleBand (g, fonts);
        return image;
    }
} // namespace PanelArtwork
