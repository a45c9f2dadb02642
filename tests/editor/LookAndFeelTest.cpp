/*
 * Checks that VeloraLookAndFeel draws sliders and buttons by copying pixels from the embedded
 * images. A component gets "type" and "colour" properties, is painted on its own onto a
 * transparent image, and is compared exactly with a strip frame, an LED image or the fader cap.
 * FrameStrip::kindFor and frameIndex are checked to pick the same frame that was painted. A last
 * group paints through a 2x scale transform and expects the pixels of the denser images. Each test
 * sets the look-and-feel on its component and sets it back to nullptr when done.
 */
#include "EditorImages.h"
#include "editor/FrameStrip.h"
#include "editor/VeloraLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
    /** Paints a component on its own, through the look-and-feel, onto a transparent image. */
    juce::Image paint (juce::Component& c)
    {
        // Cleared to transparent, so any pixel the look-and-feel leaves alone reads alpha 0;
        // samePixels and isTransparent depend on this.
        juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g (image);
        // false leaves the component's own alpha level applied to the painting.
        c.paintEntireComponent (g, false);
        return image;
    }

    bool samePixels (const juce::Image& a, const juce::Image& b)
    {
        // Images of different sizes count as different, so the pixel loop never reads outside one
        // of them.
        if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
            return false;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    }

    bool isTransparent (const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    return false;

        return true;
    }

    /** Frame k of a strip, as a separate image. */
    juce::Image frameOf (const juce::Image& strip, int k, int frameWidth, int frameHeight, bool sideBySide)
    {
        // Side-by-side strips run left to right, others top to bottom. Grid frame 6, with frames
        // 15 wide, starts at x = 90.
        const auto area = sideBySide ? juce::Rectangle<int> (k * frameWidth, 0, frameWidth, frameHeight)
                                     : juce::Rectangle<int> (0, k * frameHeight, frameWidth, frameHeight);
        // Copied so the frame is a standalone image of exactly frameWidth x frameHeight for
        // samePixels.
        return strip.getClippedImage (area).createCopy();
    }

    struct StripCase
    {
        const char* name;
        const char* type;   // nullptr: no "type" property
        const char* colour; // nullptr: no "colour" property
        EditorImage image;
        int frameWidth, frameHeight;
        bool sideBySide;
        // The slider value, from 0 to 1.
        float proportion;
        int expectedFrame;
    };

    // Lets gtest print the case by its name.
    void PrintTo (const StripCase& c, std::ostream* os) { *os << c.name; }

    class RotaryFrames : public ::testing::TestWithParam<StripCase>
    {
    };

    std::string stripCaseName (const ::testing::TestParamInfo<StripCase>& info) { return info.param.name; }
} // namespace

TEST_P (RotaryFrames, PaintTheExpectedFrameOfItsImage)
{
    const auto& c = GetParam();
    VeloraLookAndFeel lf;

    juce::Slider slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    slider.setLookAndFeel (&lf);
    // An interval of 0 keeps the value exactly as set, so the proportion reaches the painter
    // unsnapped.
    slider.setRange (0.0, 1.0, 0.0);
    // One frame's size, so the painting can match a frame without scaling.
    slider.setSize (c.frameWidth, c.frameHeight);

    if (c.type != nullptr)
        slider.getProperties().set ("type", c.type);

    if (c.colour != nullptr)
        slider.getProperties().set ("colour", c.colour);

    slider.setValue (c.proportion, juce::dontSendNotification);
    const auto painted = paint (slider);
    slider.setLookAndFeel (nullptr);

    const auto strip = c.image.load();
    // A knob strip 6060 rows tall with 60-row frames gives 101 frames.
    const auto frames = c.sideBySide ? strip.getWidth() / c.frameWidth : strip.getHeight() / c.frameHeight;

    int matched = -1;

    // Stops at the first identical frame; matched stays -1 if none is identical.
    for (int k = 0; k < frames && matched < 0; ++k)
        if (samePixels (painted, frameOf (strip, k, c.frameWidth, c.frameHeight, c.sideBySide)))
            matched = k;

    EXPECT_EQ (matched, c.expectedFrame);
    // Checks the index computed only from the properties, the strip size and the proportion.
    EXPECT_EQ (FrameStrip::frameIndex (FrameStrip::kindFor (slider.getProperties()), strip.getWidth(), strip.getHeight(),
                                       c.proportion),
               c.expectedFrame);
}

// Among the expectations, "blue" uses the black strip, "gray" the teal one, and "white" or no
// colour the grey one. The vumeter gives frame 99 at 1.0, and the grid gives 6 of 0 to 12 at 0.5.
// The gate column runs backwards: frame 6 at 0 and frame 0 at 1.
INSTANTIATE_TEST_SUITE_P (
    Editor, RotaryFrames,
    ::testing::Values (
        StripCase { "PlainKnobAt0", nullptr, nullptr, knobGreyFrames, 60, 60, false, 0.0f, 0 },
        StripCase { "PlainKnobAtHalf", nullptr, nullptr, knobGreyFrames, 60, 60, false, 0.5f, 50 },
        StripCase { "PlainKnobAt1", nullptr, nullptr, knobGreyFrames, 60, 60, false, 1.0f, 100 },
        StripCase { "WhiteKnobAtHalf", nullptr, "white", knobGreyFrames, 60, 60, false, 0.5f, 50 },
        StripCase { "RedKnobAt0", nullptr, "red", knobRedFrames, 60, 60, false, 0.0f, 0 },
        StripCase { "RedKnobAt1", nullptr, "red", knobRedFrames, 60, 60, false, 1.0f, 100 },
        StripCase { "BlueKnobIsBlackAtHalf", nullptr, "blue", knobBlackFrames, 60, 60, false, 0.5f, 50 },
        StripCase { "GrayKnobIsTealAt1", nullptr, "gray", knobTealFrames, 60, 60, false, 1.0f, 100 },
        StripCase { "UnknownTypeWhiteIsGrey", "knob", "white", knobGreyFrames, 60, 60, false, 0.25f, 25 },
        StripCase { "UnknownTypeRedIsRed", "knob", "red", knobRedFrames, 60, 60, false, 0.75f, 75 },
        StripCase { "VuNeedleAt0", "vumeter", nullptr, vuNeedleFrames, 162, 85, false, 0.0f, 0 },
        StripCase { "VuNeedleAtHalf", "vumeter", nullptr, vuNeedleFrames, 162, 85, false, 0.5f, 50 },
        StripCase { "VuNeedleAt1", "vumeter", nullptr, vuNeedleFrames, 162, 85, false, 1.0f, 99 },
        StripCase { "VuNeedleIgnoresColour", "vumeter", "red", vuNeedleFrames, 162, 85, false, 0.66f, 66 },
        StripCase { "GridAt0", "vumeterout", nullptr, displayGridImage, 15, 120, true, 0.0f, 0 },
        StripCase { "GridAtHalf", "vumeterout", nullptr, displayGridImage, 15, 120, true, 0.5f, 6 },
        StripCase { "GridAt1", "vumeterout", nullptr, displayGridImage, 15, 120, true, 1.0f, 12 },
        StripCase { "GateColumnAt0", "gatevumeter", nullptr, meterColumnFrames, 14, 104, false, 0.0f, 6 },
        StripCase { "GateColumnAtFifth", "gatevumeter", nullptr, meterColumnFrames, 14, 104, false, 0.2f, 5 },
        StripCase { "GateColumnAtHalf", "gatevumeter", nullptr, meterColumnFrames, 14, 104, false, 0.5f, 3 },
        StripCase { "GateColumnAt1", "gatevumeter", nullptr, meterColumnFrames, 14, 104, false, 1.0f, 0 }),
    stripCaseName);

// The column is 125 rows tall while a grid frame is 120, so the frame is painted stretched and an
// exact match is impossible.
TEST (RotaryFrames, GridFrameIsStretchedOverTheEditorsTallerColumn)
{
    VeloraLookAndFeel lf;
    juce::Slider slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    slider.setLookAndFeel (&lf);
    slider.setRange (0.0, 1.0, 0.0);
    slider.getProperties().set ("type", "vumeterout");
    slider.setSize (15, 125);
    slider.setValue (0.5, juce::dontSendNotification);
    const auto painted = paint (slider);
    slider.setLookAndFeel (nullptr);

    // Which frame it resembles most, sampling each row at its place in the 120-row frame.
    const auto grid = displayGridImage.load();
    int best = -1;
    auto bestError = 1.0e30;

    // Frames 0 to 12, as in the grid cases above.
    for (int k = 0; k < 13; ++k)
    {
        auto error = 0.0;

        for (int y = 0; y < 125; ++y)
            for (int x = 0; x < 15; ++x)
            {
                const auto a = painted.getPixelAt (x, y);
                // Each painted row is sampled at its centre in the source frame: row 124 maps to
                // 119.52, so row 119; row 0 maps to 0.48, so row 0. Summed brightness differences
                // tolerate the blur from stretching.
                const auto b = grid.getPixelAt (k * 15 + x, (int) ((y + 0.5) * 120.0 / 125.0));
                error += std::abs (a.getPerceivedBrightness() - b.getPerceivedBrightness());
            }

        if (error < bestError)
        {
            bestError = error;
            best = k;
        }
    }

    // Value 0.5 still picks frame 6, as in the unstretched GridAtHalf case.
    EXPECT_EQ (best, 6);

    // Drawn over the whole height: the bottom row and the top row both carry the frame.
    EXPECT_GT (painted.getPixelAt (7, 124).getAlpha(), 0);
    EXPECT_GT (painted.getPixelAt (7, 0).getAlpha(), 0);
}

// With type "dial", neither a missing colour nor "purple" selects a strip, so the painting stays
// fully transparent.
TEST (RotaryFrames, NothingIsDrawnWhenThePropertiesNameNoImage)
{
    VeloraLookAndFeel lf;

    for (const auto* colour : { "", "purple" })
    {
        juce::Slider slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
        slider.setLookAndFeel (&lf);
        slider.setRange (0.0, 1.0, 0.0);
        slider.getProperties().set ("type", "dial");

        // The empty string stands for no colour property at all.
        if (*colour != 0)
            slider.getProperties().set ("colour", colour);

        slider.setSize (60, 60);
        slider.setValue (0.5, juce::dontSendNotification);
        EXPECT_TRUE (isTransparent (paint (slider))) << colour;
        slider.setLookAndFeel (nullptr);
    }

    // Without a type, an unknown colour still gets the grey knob.
    juce::NamedValueSet properties;
    properties.set ("colour", "purple");
    // kindFor falls back to the grey knob here, unlike the "dial" case above.
    EXPECT_EQ (FrameStrip::kindFor (properties), FrameStrip::Kind::knobGrey);
}

//==============================================================================
namespace
{
    struct LedCase
    {
        const char* name;
        const char* type;
        bool on;
        juce::Button::ButtonState mouse;
        // The image the whole button must match.
        EditorImage expected;
    };

    void PrintTo (const LedCase& c, std::ostream* os) { *os << c.name; }

    class ButtonLeds : public ::testing::TestWithParam<LedCase>
    {
    };
} // namespace

TEST_P (ButtonLeds, ShowTheirStateWhateverTheMouseDoes)
{
    const auto& c = GetParam();
    VeloraLookAndFeel lf;
    juce::TextButton button ("switch");
    button.setLookAndFeel (&lf);
    // No text and the LED image's 18 x 18 size, so the painting can equal the LED image.
    button.setButtonText ({});
    button.setSize (18, 18);

    if (c.type != nullptr)
        button.getProperties().set ("type", c.type);

    button.setToggleState (c.on, juce::dontSendNotification);
    // Forces the hover or pressed state without a mouse, to show that the look ignores it.
    button.setState (c.mouse);

    EXPECT_TRUE (samePixels (paint (button), c.expected.load()));
    button.setLookAndFeel (nullptr);
}

// The expectations: off is always the dark LED; on is red only for "overload" and green for any
// other type or none.
INSTANTIATE_TEST_SUITE_P (Editor, ButtonLeds,
                          ::testing::Values (LedCase { "OffIsDark", nullptr, false, juce::Button::buttonNormal, ledOffImage },
                                             LedCase { "OffAndPressedIsDark", nullptr, false, juce::Button::buttonDown, ledOffImage },
                                             LedCase { "OverloadOffIsDark", "overload", false, juce::Button::buttonOver, ledOffImage },
                                             LedCase { "OnIsGreen", nullptr, true, juce::Button::buttonNormal, ledGreenImage },
                                             LedCase { "OnAndHoveredIsGreen", nullptr, true, juce::Button::buttonOver, ledGreenImage },
                                             LedCase { "OtherTypeOnIsGreen", "vumeter", true, juce::Button::buttonNormal, ledGreenImage },
                                             LedCase { "OverloadOnIsRed", "overload", true, juce::Button::buttonNormal, ledRedImage },
                                             LedCase { "OverloadOnAndPressedIsRed", "overload", true, juce::Button::buttonDown, ledRedImage }),
                          [] (const auto& testCase)
                          { return std::string (testCase.param.name); });

//==============================================================================
TEST (FaderLook, ThumbRadiusIsHalfTheCapForTheVerticalFaderOnly)
{
    VeloraLookAndFeel lf;
    juce::Slider vertical (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    juce::Slider horizontal (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    juce::Slider rotary (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);

    // 17 only for the vertical fader; the other slider styles get 10.
    EXPECT_EQ (lf.getSliderThumbRadius (vertical), 17);
    EXPECT_EQ (lf.getSliderThumbRadius (horizontal), 10);
    EXPECT_EQ (lf.getSliderThumbRadius (rotary), 10);
}

TEST (FaderLook, CapIsCentredOnTheThumbPositionAndTheTrackIsInvisible)
{
    VeloraLookAndFeel lf;
    juce::Slider fader (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    fader.setSize (18, 200);

    juce::Image image (juce::Image::ARGB, 18, 200, true);
    {
        juce::Graphics g (image);
        // Track from y 17, 166 tall, with the thumb at 100 between 17 and 183; the background
        // draws nothing.
        lf.drawLinearSliderBackground (g, 0, 17, 18, 166, 100.0f, 17.0f, 183.0f, juce::Slider::LinearVertical, fader);
    }
    EXPECT_TRUE (isTransparent (image));

    {
        juce::Graphics g (image);
        lf.drawLinearSliderThumb (g, 0, 17, 18, 166, 100.0f, 17.0f, 183.0f, juce::Slider::LinearVertical, fader);
    }

    // trunc (100 - 35 / 2) = 82: the cap occupies rows 82 to 116, pixel for pixel.
    const auto cap = faderCapImage.load();
    // The cap is 35 rows: 100 - 17.5 = 82.5, truncated to 82, so rows 82 to 116.
    EXPECT_TRUE (samePixels (image.getClippedImage ({ 0, 82, 18, 35 }).createCopy(), cap));
    EXPECT_TRUE (isTransparent (image.getClippedImage ({ 0, 0, 18, 82 }).createCopy()));
    // Rows 117 to 199, the 83 rows below the cap.
    EXPECT_TRUE (isTransparent (image.getClippedImage ({ 0, 117, 18, 83 }).createCopy()));
}

//==============================================================================
namespace
{
    /** Paints a component as a display with twice the pixels shows it. */
    juce::Image paintAtTwice (juce::Component& c)
    {
        juce::Image image (juce::Image::ARGB, c.getWidth() * 2, c.getHeight() * 2, true);
        juce::Graphics g (image);
        // The 2x transform stands for a display with twice the pixels.
        g.addTransform (juce::AffineTransform::scale (2.0f));
        c.paintEntireComponent (g, false);
        return image;
    }
} // namespace

TEST (LookAndFeelAtTwiceThePixels, KnobsLedsAndTheFaderCapAreCopiedFromThe2xImages)
{
    VeloraLookAndFeel lf;

    // A knob at its centre position: frame 50 of the 2x strip, pixel for pixel.
    juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    knob.setLookAndFeel (&lf);
    knob.setRange (0.0, 1.0, 0.0);
    knob.setValue (0.5);
    knob.setSize (60, 60);
    knob.getProperties().set ("colour", "red");
    const auto redStrip = denseImages[4].load();
    // Guards that index 4 of denseImages is still the red knob.
    ASSERT_STREQ (denseImages[4].base.name, "knobRed");
    // At 2x a frame is 120 x 120, and value 0.5 still picks frame 50.
    EXPECT_TRUE (samePixels (paintAtTwice (knob), frameOf (redStrip, 50, 120, 120, false)));
    knob.setLookAndFeel (nullptr);

    // A lit overload LED.
    juce::TextButton led ("led");
    led.setLookAndFeel (&lf);
    led.setButtonText ({});
    led.setSize (18, 18);
    led.getProperties().set ("type", "overload");
    led.setToggleState (true, juce::dontSendNotification);
    ASSERT_STREQ (denseImages[7].base.name, "ledRed");
    EXPECT_TRUE (samePixels (paintAtTwice (led), denseImages[7].load()));
    led.setLookAndFeel (nullptr);

    // The fader cap lands where it does at 1x (top row 82), at twice the detail; the thumb
    // radius, a layout value, stays the 1x one.
    juce::Slider fader (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    fader.setSize (18, 200);
    juce::Image image (juce::Image::ARGB, 36, 400, true);
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        lf.drawLinearSliderThumb (g, 0, 17, 18, 166, 100.0f, 17.0f, 183.0f, juce::Slider::LinearVertical, fader);
    }
    // Row 164 is 2 x 82, and 70 rows is 2 x 35: the same place at 1x, with twice the detail.
    EXPECT_TRUE (samePixels (image.getClippedImage ({ 0, 164, 36, 70 }).createCopy(), denseImages[11].load()));
    EXPECT_EQ (lf.getSliderThumbRadius (fader), 17);
}
