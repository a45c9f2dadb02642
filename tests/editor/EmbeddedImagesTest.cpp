#include "EditorImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <utility>

namespace
{
    class EmbeddedImages : public ::testing::TestWithParam<EditorImage>
    {
    };

    std::string imageName (const ::testing::TestParamInfo<EditorImage>& info) { return info.param.name; }
} // namespace

TEST_P (EmbeddedImages, DecodesAtItsExactSize)
{
    const auto& e = GetParam();
    const auto image = e.load();

    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), e.width);
    EXPECT_EQ (image.getHeight(), e.height);
}

INSTANTIATE_TEST_SUITE_P (Editor, EmbeddedImages,
                          ::testing::Values (panelImage, vuNeedleFrames, knobBlackFrames, knobTealFrames, knobRedFrames,
                                             knobGreyFrames, ledOffImage, ledRedImage, ledGreenImage, meterColumnFrames,
                                             displayGridImage, faderCapImage),
                          imageName);

TEST (EmbeddedImages, PanelIsOpaqueAndTheControlImagesHaveAlpha)
{
    // The panel is painted first and must cover the window; knobs, LEDs and the fader cap
    // are drawn over it and must let it show round their edges.
    const auto panel = panelImage.load();
    EXPECT_EQ (panel.getPixelAt (0, 0).getAlpha(), 255);
    EXPECT_EQ (panel.getPixelAt (357, 691).getAlpha(), 255);

    for (const auto& e : { knobBlackFrames, knobTealFrames, knobRedFrames, knobGreyFrames, ledOffImage, ledRedImage, ledGreenImage, faderCapImage })
        EXPECT_TRUE (e.load().hasAlphaChannel()) << e.name;
}

namespace
{
    class DenseImages : public ::testing::TestWithParam<DenseImage>
    {
    };

    std::string denseImageName (const ::testing::TestParamInfo<DenseImage>& info) { return info.param.base.name; }

    /** The worst mean difference per colour channel, over bands of 2 rows of the 1x image
        (one frame row in every strip), between the 1x image and the 2x image with each
        2 x 2 block averaged. Same drawing at both densities keeps it small everywhere; a
        frame drawn shifted or a part left out at one density shows in its band. */
    double worstBandDifference (const juce::Image& base, const juce::Image& dense)
    {
        const juce::Image::BitmapData b (base, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData d (dense, juce::Image::BitmapData::readOnly);
        double worst = 0.0;
        constexpr int bandRows = 2;

        for (int band = 0; band < base.getHeight(); band += bandRows)
        {
            double sum = 0.0;
            int count = 0;

            for (int y = band; y < std::min (band + bandRows, base.getHeight()); ++y)
            {
                for (int x = 0; x < base.getWidth(); ++x)
                {
                    const auto one = b.getPixelColour (x, y);
                    float averaged[4] = {};

                    for (const auto& [dx, dy] : { std::pair { 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 } })
                    {
                        const auto c = d.getPixelColour (2 * x + dx, 2 * y + dy);
                        averaged[0] += c.getFloatRed() * c.getFloatAlpha() * 0.25f;
                        averaged[1] += c.getFloatGreen() * c.getFloatAlpha() * 0.25f;
                        averaged[2] += c.getFloatBlue() * c.getFloatAlpha() * 0.25f;
                        averaged[3] += c.getFloatAlpha() * 0.25f;
                    }

                    sum += std::abs (one.getFloatRed() * one.getFloatAlpha() - averaged[0])
                        + std::abs (one.getFloatGreen() * one.getFloatAlpha() - averaged[1])
                        + std::abs (one.getFloatBlue() * one.getFloatAlpha() - averaged[2])
                        + std::abs (one.getFloatAlpha() - averaged[3]);
                    count += 4;
                }
            }

            worst = std::max (worst, 255.0 * sum / count);
        }

        return worst;
    }
} // namespace

TEST_P (DenseImages, IsTheSamePictureWithEverySideDoubled)
{
    const auto& e = GetParam();
    const auto base = e.base.load();
    const auto dense = e.load();

    ASSERT_TRUE (dense.isValid());
    ASSERT_EQ (dense.getWidth(), 2 * e.base.width);
    ASSERT_EQ (dense.getHeight(), 2 * e.base.height);
    EXPECT_EQ (dense.hasAlphaChannel(), base.hasAlphaChannel());

    const auto worst = worstBandDifference (base, dense);
    EXPECT_LT (worst, 8.0) << e.base.name;
    std::cout << "[ 2x vs 1x ] " << e.base.name << ": worst band " << worst << std::endl;
}

INSTANTIATE_TEST_SUITE_P (Editor, DenseImages, ::testing::ValuesIn (denseImages), denseImageName);
