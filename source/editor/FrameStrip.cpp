/*
 * Picks which frame-sequence image a rotary slider is drawn from, and which part of it to draw at
 * a given slider proportion. kindFor classifies a slider by its properties, load fetches that
 * strip from the image cache at density 1 or 2, frameIndex maps the proportion to a frame number,
 * and sourceArea turns that frame into a source rectangle. Fixed frame counts come from
 * FrameStripGeometry, while knob strips derive their count from the image's own height and width.
 */
#include "FrameStrip.h"

#include <VeloraImages.h>

#include <cmath>

namespace FrameStrip
{
    namespace
    {
        constexpr int vuFrames = FrameStripGeometry::vuNeedle.frames;
        constexpr int vuFrameHeight = FrameStripGeometry::vuNeedle.frameHeight;
        constexpr int gridFrames = FrameStripGeometry::displayGrid.frames;
        constexpr int columnFrames = FrameStripGeometry::meterColumn.frames;

        bool isKnob (Kind kind) noexcept
        {
            return kind == Kind::knobGrey || kind == Kind::knobRed || kind == Kind::knobBlack || kind == Kind::knobTeal;
        }

        /** The top end of the travel would index one past the last frame. */
        float belowTopEnd (float p) noexcept
        {
            // Worked: 100 frames times 1.0 would index frame 100 of 0..99; 0.999 gives 99.9,
            // truncated to 99.
            return p == 1.0f ? 0.999f : p;
        }

        int frameAt (int frames, float p) noexcept
        {
            // The cast truncates toward zero, so frame k covers proportions from k / frames up to
            // (k + 1) / frames.
            return (int) ((float) frames * p);
        }
    } // namespace

    Kind kindFor (const juce::NamedValueSet& properties)
    {
        // A null pointer here means the slider has no type property, which the colour fallback
        // below depends on.
        const auto* type = properties.getVarPointer ("type");

        if (type != nullptr)
        {
            const auto t = type->toString();

            if (t == "vumeter")
                return Kind::vuNeedle;

            if (t == "vumeterout")
                return Kind::displayGrid;

            if (t == "gatevumeter")
                return Kind::meterColumn;
        }

        // A slider without a type is a knob: grey unless its colour names another cap.
        const auto colour = properties["colour"].toString();
        // With no type, an unmatched or absent colour still gives a grey knob; with an unknown
        // type, only a known colour yields a knob, and anything else gives none.
        auto kind = (colour == "white" || type == nullptr) ? Kind::knobGrey : Kind::none;

        if (colour == "red")
            kind = Kind::knobRed;
        else if (colour == "blue")
            kind = Kind::knobBlack;
        else if (colour == "gray")
            kind = Kind::knobTeal;

        return kind;
    }

    juce::Image load (Kind kind, int density)
    {
        // The same choice as EditorArtwork: only density 2 takes the 2x data.
        const auto image = [density] (const char* data1x, int size1x, const char* data2x, int size2x)
        {
            return density == 2 ? juce::ImageCache::getFromMemory (data2x, size2x)
                                : juce::ImageCache::getFromMemory (data1x, size1x);
        };

        using namespace VeloraImages;

        switch (kind)
        {
            case Kind::vuNeedle: return image (vu_needle_frames_png, vu_needle_frames_pngSize, vu_needle_frames_2x_png, vu_needle_frames_2x_pngSize);
            case Kind::displayGrid: return image (display_grid_frames_png, display_grid_frames_pngSize, display_grid_frames_2x_png, display_grid_frames_2x_pngSize);
            case Kind::meterColumn: return image (meter_column_frames_png, meter_column_frames_pngSize, meter_column_frames_2x_png, meter_column_frames_2x_pngSize);
            case Kind::knobGrey: return image (knob_grey_frames_png, knob_grey_frames_pngSize, knob_grey_frames_2x_png, knob_grey_frames_2x_pngSize);
            case Kind::knobRed: return image (knob_red_frames_png, knob_red_frames_pngSize, knob_red_frames_2x_png, knob_red_frames_2x_pngSize);
            case Kind::knobBlack: return image (knob_black_frames_png, knob_black_frames_pngSize, knob_black_frames_2x_png, knob_black_frames_2x_pngSize);
            case Kind::knobTeal: return image (knob_teal_frames_png, knob_teal_frames_pngSize, knob_teal_frames_2x_png, knob_teal_frames_2x_pngSize);
            case Kind::none: break;
        }

        // none gets a null image.
        return {};
    }

    int frameIndex (Kind kind, int imageWidth, int imageHeight, float proportion) noexcept
    {
        // A slider passes a NaN value on (a host can set a parameter to one), and the
        // conversion to int below is defined only within range: a NaN rests at the start of
        // the travel, anything beyond an end stays at that end.
        const auto p = belowTopEnd (std::isnan (proportion) ? 0.0f : juce::jlimit (0.0f, 1.0f, proportion));

        switch (kind)
        {
            case Kind::vuNeedle: return frameAt (vuFrames, p);
            case Kind::displayGrid: return frameAt (gridFrames, p);
            // The column runs in reverse: p = 0 flips to 1, then to 0.999, giving frame 6 of 7; p
            // = 1 gives frame 0.
            case Kind::meterColumn: return frameAt (columnFrames, belowTopEnd (1.0f - p));
            case Kind::knobGrey:
            case Kind::knobRed:
            case Kind::knobBlack:
            // Knob frames are square and stacked, so the count is height over width: a 1x strip 60
            // wide and 6060 tall has 101 frames. A zero width gives frame 0 instead of a division
            // by zero.
            case Kind::knobTeal: return imageWidth > 0 ? frameAt (imageHeight / imageWidth, p) : 0;
            case Kind::none: break;
        }

        return 0;
    }

    juce::Rectangle<int> sourceArea (Kind kind, int imageWidth, int imageHeight, float proportion,
                                     juce::Rectangle<int> sliderArea) noexcept
    {
        const auto frame = frameIndex (kind, imageWidth, imageHeight, proportion);
        const auto x = sliderArea.getX();

        if (kind == Kind::displayGrid)
        {
            // Grid frames lie side by side, so the column width comes from the image: 195 / 13 =
            // 15 at 1x.
            const auto frameWidth = imageWidth / gridFrames;
            return { frame * frameWidth, sliderArea.getY(), frameWidth, imageHeight };
        }

        if (kind == Kind::vuNeedle)
            return { x, frame * vuFrameHeight, imageWidth, vuFrameHeight };

        if (kind == Kind::meterColumn)
        {
            // The column's frame height comes from the image, so the 2x image gives frames of
            // double height.
            const auto frameHeight = imageHeight / columnFrames;
            return { x, frame * frameHeight, imageWidth, frameHeight };
        }

        // A knob frame's top is frame times imageWidth because frames are square; its size is the
        // slider's own, so the frame is copied without scaling.
        if (isKnob (kind))
            return { x, frame * imageWidth, sliderArea.getWidth(), sliderArea.getHeight() };

        return {};
    }
} // namespace FrameStrip
