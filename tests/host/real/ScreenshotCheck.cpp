// Compares two screenshots of the editor inside a real host's window, taken by xwd: one
// at the editor's own size and one after the host forced a wider window. The plug-in's
// area is the bottom of the host window (above it sits the host's menu bar). At the wider
// size the panel must be the same picture, centred between two bands of the surround
// colour; any control drawn at another scale than the panel shows up as a difference.
//
//   VeloraScreenshotCheck NATURAL.xwd WIDE.xwd OUTPUT_DIR
//
// Writes both plug-in areas as PNG files into OUTPUT_DIR for a look, and exits 1 with the
// measured difference when the pictures disagree.

#include <juce_graphics/juce_graphics.h>

#include <iostream>

namespace
{
    constexpr int panelWidth = 358;
    constexpr int panelHeight = 692;
    const juce::Colour surround (0xff2a2b2e);

    juce::uint32 readCard32 (const juce::MemoryBlock& data, size_t offset)
    {
        const auto* bytes = static_cast<const juce::uint8*> (data.getData()) + offset;
        return juce::ByteOrder::bigEndianInt (bytes);
    }

    /** A 24-bit TrueColor ZPixmap, which is what xwd writes for an X server of depth
        24; anything else is refused with the reason. */
    juce::Image readXwd (const juce::File& file, juce::String& error)
    {
        juce::MemoryBlock data;

        if (! file.loadFileAsData (data) || data.getSize() < 100)
        {
            error = file.getFullPathName() + ": not an xwd file";
            return {};
        }

        const auto headerSize = readCard32 (data, 0), format = readCard32 (data, 8);
        const auto width = (int) readCard32 (data, 16), height = (int) readCard32 (data, 20);
        const auto byteOrder = readCard32 (data, 28), bitsPerPixel = readCard32 (data, 44);
        const auto bytesPerLine = readCard32 (data, 48), numColours = readCard32 (data, 76);
        const auto redMask = readCard32 (data, 56), greenMask = readCard32 (data, 60), blueMask = readCard32 (data, 64);
        const size_t pixelsAt = headerSize + 12u * numColours;
        const auto stride = bitsPerPixel / 8;

        if (format != 2 || (bitsPerPixel != 24 && bitsPerPixel != 32) || width <= 0 || bytesPerLine < stride * (juce::uint32) width || redMask != 0xff0000 || greenMask != 0xff00 || blueMask != 0xff
            || height <= 0
            || pixelsAt + (size_t) bytesPerLine * (size_t) height > data.getSize())
        {
            error = file.getFullPathName() + ": not a 24-bit true-colour xwd picture";
            return {};
        }

        juce::Image image (juce::Image::RGB, width, height, false);
        const auto* pixels = static_cast<const juce::uint8*> (data.getData()) + pixelsAt;

        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                const auto* p = pixels + (size_t) y * bytesPerLine + stride * (size_t) x;
                const auto value = byteOrder == 0 ? juce::ByteOrder::littleEndian24Bit (p) : juce::ByteOrder::bigEndian24Bit (p + stride - 3);
                image.setPixelAt (x, y, juce::Colour ((juce::uint8) (value >> 16), (juce::uint8) (value >> 8), (juce::uint8) value));
            }
        }

        return image;
    }

    /** The plug-in's area: the bottom rows of the host window. */
    juce::Image pluginArea (const juce::Image& window)
    {
        return window.getClippedImage ({ 0, window.getHeight() - panelHeight, window.getWidth(), panelHeight });
    }

    void write (const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat().writeImageToStream (image, stream);
        std::cout << "[ snapshot ] " << file.getFullPathName() << std::endl;
    }

    int channelDifference (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue());
    }
}

int main (int argc, char* argv[])
{
    if (argc != 4)
    {
        std::cerr << "usage: VeloraScreenshotCheck NATURAL.xwd WIDE.xwd OUTPUT_DIR\n";
        return 2;
    }

    juce::String error;
    const auto natural = readXwd (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]), error);
    const auto wide = natural.isValid() ? readXwd (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]), error) : juce::Image();

    if (! wide.isValid())
    {
        std::cerr << error << "\n";
        return 2;
    }

    if (natural.getWidth() != panelWidth || natural.getHeight() < panelHeight || wide.getHeight() < panelHeight
        || wide.getWidth() <= panelWidth || (wide.getWidth() - panelWidth) % 2 != 0)
    {
        std::cerr << "unexpected window sizes: " << natural.getWidth() << " x " << natural.getHeight() << " and "
                  << wide.getWidth() << " x " << wide.getHeight() << "\n";
        return 1;
    }

    const auto outputDir = juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]);
    outputDir.createDirectory();
    const auto naturalArea = pluginArea (natural), wideArea = pluginArea (wide);
    write (naturalArea, outputDir.getChildFile ("jalv-358x692.png"));
    write (wideArea, outputDir.getChildFile ("jalv-forced-" + juce::String (wide.getWidth()) + "x692.png"));

    const int band = (wide.getWidth() - panelWidth) / 2;
    int panelDiffering = 0, bandDiffering = 0;

    for (int y = 0; y < panelHeight; ++y)
    {
        for (int x = 0; x < wide.getWidth(); ++x)
        {
            const auto inPanel = x >= band && x < band + panelWidth;
            const auto expected = inPanel ? naturalArea.getPixelAt (x - band, y) : surround;

            if (channelDifference (wideArea.getPixelAt (x, y), expected) > 3)
                ++(inPanel ? panelDiffering : bandDiffering);
        }
    }

    const double panelShare = (double) panelDiffering / (panelWidth * panelHeight);
    std::cout << "panel pixels that differ from the natural size: " << panelDiffering << " (" << 100.0 * panelShare
              << " %); band pixels not the surround colour: " << bandDiffering << "\n";

    // The meters are at rest on the dummy backend's silence, so the panel is one still
    // picture; a few pixels of slack for a needle caught between two refreshes.
    return panelShare <= 0.001 && bandDiffering == 0 ? 0 : 1;
}
