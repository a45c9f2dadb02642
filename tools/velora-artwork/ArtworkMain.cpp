// velora-artwork: draws the editor's images and writes them as PNG files.
//
//     velora-artwork OUTPUT-FOLDER [--preview PREVIEW-FOLDER]
//
// Every image is drawn with JUCE's software renderer from fixed data (the layout, fixed
// seeds, the DejaVu typefaces loaded from their files), so two runs give identical files.
// Each image is written at 1x ("panel.png") and at 2x ("panel_2x.png") from the same
// drawing code.

#include "ArtworkCanvas.h"
#include "ArtworkFonts.h"
#include "ArtworkPreview.h"
#include "FaderCapArtwork.h"
#include "IconArtwork.h"
#include "KnobArtwork.h"
#include "LedArtwork.h"
#include "PanelArtwork.h"
#include "VuMeterArtwork.h"

#include <iostream>
#include <map>

namespace
{
    bool writePng (const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream out (file);

        if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, out))
        {
            std::cerr << "velora-artwork: cannot write " << file.getFullPathName() << "\n";
            return false;
        }

        return true;
    }

    /** Writes a set of images only if every one of them could be drawn. */
    bool writeAll (const std::map<juce::String, juce::Image>& images, const juce::File& folder)
    {
        for (const auto& [name, image] : images)
        {
            if (! image.isValid())
            {
                std::cerr << "velora-artwork: could not draw " << name << "\n";
                return false;
            }
        }

        for (const auto& [name, image] : images)
            if (! writePng (image, folder.getChildFile (name)))
                return false;

        return true;
    }

    /** Every image at one density, by file name. */
    std::map<juce::String, juce::Image> renderAll (const ArtworkFonts& fonts, int density)
    {
        const auto name = [density] (const char* stem)
        { return ArtworkCanvas::fileName (stem, density); };

        return {
            { name ("panel"), PanelArtwork::render (fonts, density) },
            { name ("vu_needle_frames"), VuMeterArtwork::renderNeedleFrames (fonts, density) },
            { name ("knob_black_frames"), KnobArtwork::renderFrames (KnobArtwork::black(), density) },
            { name ("knob_teal_frames"), KnobArtwork::renderFrames (KnobArtwork::teal(), density) },
            { name ("knob_red_frames"), KnobArtwork::renderFrames (KnobArtwork::red(), density) },
            { name ("knob_grey_frames"), KnobArtwork::renderFrames (KnobArtwork::lightGrey(), density) },
            { name ("led_off"), LedArtwork::renderLed (LedArtwork::Lamp::off, density) },
            { name ("led_red"), LedArtwork::renderLed (LedArtwork::Lamp::red, density) },
            { name ("led_green"), LedArtwork::renderLed (LedArtwork::Lamp::green, density) },
            { name ("meter_column_frames"), LedArtwork::renderMeterColumnFrames (density) },
            { name ("display_grid_frames"), LedArtwork::renderDisplayGridFrames (density) },
            { name ("fader_cap"), FaderCapArtwork::render (density) },
        };
    }

    int usage()
    {
        std::cerr << "usage: velora-artwork OUTPUT-FOLDER [--preview PREVIEW-FOLDER]\n";
        return 2;
    }
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2 && ! (argc == 4 && juce::String (argv[2]) == "--preview"))
        return usage();

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto outputFolder = cwd.getChildFile (argv[1]);

    const ArtworkFonts fonts (ArtworkFonts::defaultFolder());

    if (! fonts.isValid())
    {
        std::cerr << "velora-artwork: " << fonts.getError();
        return 1;
    }

    if (! outputFolder.createDirectory())
    {
        std::cerr << "velora-artwork: cannot create " << outputFolder.getFullPathName() << "\n";
        return 1;
    }

    const auto images = renderAll (fonts, 1);

    // Then the same images with every side doubled, for screens and zooms with twice the
    // pixels, and the standalone application's icon (not embedded); the preview composes the
    // 1x set.
    if (! writeAll (images, outputFolder) || ! writeAll (renderAll (fonts, 2), outputFolder)
        || ! writeAll (IconArtwork::renderAll(), outputFolder))
        return 1;

    if (argc == 4)
    {
        const auto previewFolder = cwd.getChildFile (argv[3]);
        const auto preview = ArtworkPreview::render (images, fonts);

        if (! previewFolder.createDirectory() || ! writePng (preview, previewFolder.getChildFile ("preview.png"))
            || ! writePng (ArtworkPreview::enlarge (ArtworkPreview::renderSheet (images), 3), previewFolder.getChildFile ("sheet-x3.png")))
            return 1;

        // Enlarged tiles, two across and three down, for a close look at the small print.
        const auto tileWidth = preview.getWidth() / 2;
        const auto tileHeight = (preview.getHeight() + 2) / 3;

        for (int row = 0; row < 3; ++row)
        {
            for (int column = 0; column < 2; ++column)
            {
                const auto tile = preview.getClippedImage ({ column * tileWidth, row * tileHeight, tileWidth, tileHeight });
                const auto name = "preview-x3-" + juce::String (row) + juce::String (column) + ".png";

                if (! writePng (ArtworkPreview::enlarge (tile, 3), previewFolder.getChildFile (name)))
                    return 1;
            }
        }
    }

    return 0;
}
