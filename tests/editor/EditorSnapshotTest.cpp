#include "EditorImages.h"
#include "editor/EditorZoom.h"
#include "EditorTestSupport.h"

#include <VeloraImages.h>

#include <iostream>
#include <vector>

using namespace testing_support;

namespace
{
    /** Writes the whole editor as a PNG under the build folder's test output and returns
        the picture. The scale is the display's: 2 draws it as on a 200 % desktop. */
    juce::Image writeSnapshot (VeloraAudioProcessorEditor& editor, const juce::String& fileName, float displayScale = 1.0f)
    {
        const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), false, displayScale);
        const auto folder = juce::File (VELORA_TEST_OUTPUT_DIR);
        folder.createDirectory();

        const auto file = folder.getChildFile (fileName);
        file.deleteFile();

        if (auto stream = file.createOutputStream())
        {
            juce::PNGImageFormat png;
            EXPECT_TRUE (png.writeImageToStream (image, *stream)) << file.getFullPathName();
            std::cout << "[ snapshot ] " << file.getFullPathName() << std::endl;
        }
        else
        {
            ADD_FAILURE() << "cannot write " << file.getFullPathName();
        }

        return image;
    }

    bool sameColour (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    }

    /** Fraction of pixels in the area whose colour differs between the two pictures. */
    double changed (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    ++count;

        return count / (double) (area.getWidth() * area.getHeight());
    }

    /** Mean difference per colour channel (0 to 255) between an area of a and the area of
        the same size at bOrigin in b. */
    double meanDifference (const juce::Image& a, juce::Rectangle<int> area, const juce::Image& b, juce::Point<int> bOrigin)
    {
        const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData pb (b, juce::Image::BitmapData::readOnly);
        double sum = 0.0;

        for (int y = 0; y < area.getHeight(); ++y)
        {
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto ca = pa.getPixelColour (area.getX() + x, area.getY() + y);
                const auto cb = pb.getPixelColour (bOrigin.x + x, bOrigin.y + y);
                sum += std::abs (ca.getRed() - cb.getRed()) + std::abs (ca.getGreen() - cb.getGreen())
                    + std::abs (ca.getBlue() - cb.getBlue());
            }
        }

        return sum / (3.0 * area.getWidth() * area.getHeight());
    }

    /** How sharp a picture is: the mean absolute brightness step between neighbouring
        pixels. Blur spreads every edge over more pixels and lowers it. */
    double edgeEnergy (const juce::Image& image)
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        double sum = 0.0;

        for (int y = 0; y + 1 < image.getHeight(); ++y)
        {
            for (int x = 0; x + 1 < image.getWidth(); ++x)
            {
                const auto here = pixels.getPixelColour (x, y).getBrightness();
                sum += std::abs (pixels.getPixelColour (x + 1, y).getBrightness() - here)
                    + std::abs (pixels.getPixelColour (x, y + 1).getBrightness() - here);
            }
        }

        return sum / ((image.getWidth() - 1) * (image.getHeight() - 1));
    }

    /** Every continuous control, meter, switch and LED's area on the panel. */
    std::vector<juce::Rectangle<int>> controlAreas()
    {
        std::vector<juce::Rectangle<int>> areas;
        const auto add = [&areas] (EditorLayout::Bounds b)
        { areas.emplace_back (b.x, b.y, b.width, b.height); };

        for (const auto& c : EditorLayout::continuousControls)
            add (c.control);

        for (const auto& m : EditorLayout::meters)
            add (m.bounds);

        for (const auto& s : EditorLayout::switches)
            add (s.getBounds());

        for (const auto& s : EditorLayout::overloadLeds)
            add (s.getBounds());

        return areas;
    }

    /** The largest mean difference, over the controls' areas, between a picture of the panel
        at some scale and the 1x picture resampled to the same scale. A control drawn away
        from its printed scale shows as a large difference in its area. */
    double worstControlMismatch (const juce::Image& scaled, float scale, juce::Point<int> panelOrigin, const juce::Image& reference)
    {
        const auto w = juce::roundToInt ((float) reference.getWidth() * scale);
        const auto h = juce::roundToInt ((float) reference.getHeight() * scale);
        const auto resampled = reference.rescaled (w, h, juce::Graphics::highResamplingQuality);
        double worst = 0.0;

        for (const auto& area : controlAreas())
        {
            const auto inResampled = (area.toFloat() * scale).getSmallestIntegerContainer().getIntersection ({ w, h });
            worst = std::max (worst, meanDifference (resampled, inResampled, scaled, panelOrigin + inResampled.getPosition()));
        }

        return worst;
    }

    bool containsColour (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y) == colour)
                    return true;

        return false;
    }

    bool isFilledWith (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y) != colour)
                    return false;

        return true;
    }
} // namespace

using EditorSnapshot = EditorFixture;

TEST_F (EditorSnapshot, AtDefaultsAndWithTheMetersDriven)
{
    const auto defaults = writeSnapshot (*editor, "editor-defaults.png");
    ASSERT_EQ (defaults.getWidth(), 358);
    ASSERT_EQ (defaults.getHeight(), 692);

    // The panel shows where no control sits, and the knobs are drawn over it.
    const auto panel = panelImage.load();
    EXPECT_TRUE (sameColour (defaults, panel, { 0, 0, 40, 4 }));
    EXPECT_GT (changed (defaults, panel, { 12, 138, 60, 60 }), 0.3);

    // Loud audio through the compressor, then a quiet passage that the gate pulls down,
    // ending on a single overloading sample: every meter has something to show.
    setHostValue (*processor, "eqOn", 0.0f);
    setHostValue (*processor, "gateOn", 1.0f);
    setHostValue (*processor, "gateThreshold", 0.8f);
    setHostValue (*processor, "compOn", 1.0f);
    setHostValue (*processor, "compThreshold", 0.0f);
    setHostValue (*processor, "inputGain", 0.5f + 3.0f / 48.0f);

    juce::AudioBuffer<float> buffer (2, 512);
    int block = 0;

    const auto play = [&] (int count, float level)
    {
        for (int i = 0; i < count; ++i, ++block)
        {
            fillSine (buffer, 220.0, 44100.0, level, block * 512);
            buffer.applyGain (1, 0, 512, 0.3f);
            process (*processor, buffer);
        }
    };

    play (40, 0.9f);
    play (100, 0.01f);

    fillSine (buffer, 220.0, 44100.0, 0.01f, block * 512);
    buffer.setSample (0, 511, 1.5f);
    process (*processor, buffer);

    for (int tick = 0; tick < 20; ++tick)
        editor->timerCallback();

    const auto meters = writeSnapshot (*editor, "editor-meters.png");

    // The output columns, the gate column and the input LED changed from the resting picture.
    EXPECT_TRUE (editor->getOverloadLed (0).getToggleState());
    EXPECT_GT (editor->getMeter (1).getValue(), 0.2);
    EXPECT_GT (changed (defaults, meters, { 267, 79, 14, 104 }), 0.05);
    EXPECT_GT (changed (defaults, meters, { 279, 524, 15, 125 }), 0.05);
    EXPECT_GT (changed (defaults, meters, { 307, 524, 15, 125 }), 0.02);
    EXPECT_GT (changed (defaults, meters, { 197, 494, 18, 18 }), 0.1);
}

TEST_F (EditorSnapshot, AtAWidthAHostForcesThePanelAndItsControlsStayOnePicture)
{
    const auto natural = writeSnapshot (*editor, "editor-358x692.png");

    // A plug-in window wider than the panel, as a host with a wide toolbar gives it: the
    // panel is the same picture, pixel for pixel, centred between two quiet bands.
    editor->setSize (392, 692);
    const auto wide = writeSnapshot (*editor, "editor-forced-392x692.png");
    ASSERT_EQ (wide.getWidth(), 392);

    EXPECT_EQ (meanDifference (natural, natural.getBounds(), wide, { 17, 0 }), 0.0);
    EXPECT_TRUE (isFilledWith (wide, { 0, 0, 17, 692 }, VeloraAudioProcessorEditor::surroundColour));
    EXPECT_TRUE (isFilledWith (wide, { 375, 0, 17, 692 }, VeloraAudioProcessorEditor::surroundColour));

    // A shorter one: the whole panel, title band included, smaller; every control still on
    // its printed place, compared with the 1x picture resampled to the same size.
    editor->setSize (358, 660);
    const auto shorter = writeSnapshot (*editor, "editor-forced-358x660.png");
    const auto title = juce::Rectangle<int> (100, 652, 150, 8);
    EXPECT_LT (meanDifference (natural.rescaled (341, 660, juce::Graphics::highResamplingQuality), title.translated (-8, 0), shorter, title.getPosition()), 12.0);
    EXPECT_LT (worstControlMismatch (shorter, 660.0f / 692.0f, { 8, 0 }, natural), 12.0);
}

TEST_F (EditorSnapshot, AtEachZoomStepThePanelAndTheControlsScaleTogether)
{
    const auto natural = editor->createComponentSnapshot (editor->getLocalBounds(), false, 1.0f);

    for (const auto percent : EditorZoom::percentSteps)
    {
        editor->setZoomPercent (percent);
        const auto zoomed = writeSnapshot (*editor, "editor-zoom-" + juce::String (percent) + ".png");
        const auto expected = EditorZoom::editorBounds (percent);
        ASSERT_EQ (zoomed.getBounds(), expected) << percent;

        // The zoom step fills the editor: no band of the surround shows along any edge.
        const auto w = expected.getWidth();
        const auto h = expected.getHeight();

        for (const auto edge : { juce::Rectangle<int> (0, 0, w, 1), { 0, h - 1, w, 1 }, { 0, 0, 1, h }, { w - 1, 0, 1, h } })
            EXPECT_FALSE (containsColour (zoomed, edge, VeloraAudioProcessorEditor::surroundColour)) << percent;

        EXPECT_LT (worstControlMismatch (zoomed, (float) percent / 100.0f, {}, natural), 12.0) << percent;
    }
}

TEST_F (EditorSnapshot, At200PercentItIsDrawnFromThe2xArtworkAndIsSharperThanThe1xEnlarged)
{
    const auto natural = writeSnapshot (*editor, "editor-358x692.png");
    const auto enlarged = natural.rescaled (716, 1384, juce::Graphics::highResamplingQuality);
    const auto panel2x = juce::ImageCache::getFromMemory (VeloraImages::panel_2x_png, VeloraImages::panel_2x_pngSize);
    const juce::Rectangle<int> titleBand (0, 1344, 716, 40);

    // The same picture twice: zoomed to 200 % in the editor, and at 100 % on a desktop or in
    // a host that scales by 2.
    const auto byDisplay = writeSnapshot (*editor, "editor-display-scale-200.png", 2.0f);
    editor->setZoomPercent (200);
    const auto byZoom = writeSnapshot (*editor, "editor-zoom-200.png");

    for (const auto* image : { &byZoom, &byDisplay })
    {
        ASSERT_EQ (image->getBounds(), juce::Rectangle<int> (716, 1384));

        // Where no control sits, the 2x panel's own pixels.
        EXPECT_EQ (meanDifference (*image, titleBand, panel2x, titleBand.getPosition()), 0.0);

        // Legends, scales and knob edges: markedly sharper than the 1x picture enlarged.
        EXPECT_GT (edgeEnergy (*image), 1.25 * edgeEnergy (enlarged));
        std::cout << "[ sharpness ] 2x " << edgeEnergy (*image) << ", 1x enlarged " << edgeEnergy (enlarged) << std::endl;
    }

    EXPECT_LT (meanDifference (byZoom, byZoom.getBounds(), byDisplay, {}), 1.0);
}
