#include "VeloraLookAndFeel.h"

#include "EditorArtwork.h"
#include "FrameStrip.h"

#include <cmath>

VeloraLookAndFeel::VeloraLookAndFeel()
{
    // The value labels keep the default label look, but its black text is lost on the dark
    // panel: the scheme's label text is the panel's legend colour instead.
    setColour (juce::Label::textColourId, juce::Colour (0xffe8e2d0));
}

void VeloraLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool)
{
    // The LED shows the switch state only; hover and press leave it alone.
    const auto overload = button.getProperties()["type"].toString() == "overload";
    const auto density = EditorArtwork::densityFor (g);
    const auto image = EditorArtwork::led (button.getToggleState(), overload, density);

    if (image.isValid())
        EditorArtwork::drawAt (g, image, density, 0, 0);
}

void VeloraLookAndFeel::drawLinearSliderBackground (juce::Graphics&, int, int, int, int, float, float, float,
                                                    juce::Slider::SliderStyle, juce::Slider&)
{
    // The fader's slot is part of the panel picture.
}

void VeloraLookAndFeel::drawLinearSliderThumb (juce::Graphics& g, int x, int, int, int, float sliderPos, float, float,
                                               juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto density = EditorArtwork::densityFor (g);
    const auto cap = EditorArtwork::faderCap (density);

    if (! cap.isValid())
        return;

    // A NaN parameter value gives a NaN position, which has no int: the cap rests at the
    // bottom of its travel instead.
    if (std::isnan (sliderPos))
        sliderPos = slider.getPositionOfValue (slider.getMinimum());

    const auto top = (int) ((double) sliderPos - (double) (cap.getHeight() / density) * 0.5);
    EditorArtwork::drawAt (g, cap, density, x, top);
}

void VeloraLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                                          float, float, juce::Slider& slider)
{
    const auto kind = FrameStrip::kindFor (slider.getProperties());

    if (kind == FrameStrip::Kind::none)
        return;

    const auto density = EditorArtwork::densityFor (g);
    const auto image = FrameStrip::load (kind, density);

    if (! image.isValid())
        return;

    // Frames are chosen on the strip's 1x geometry; a denser strip holds the same frames
    // with every side multiplied.
    const auto source = FrameStrip::sourceArea (kind, image.getWidth() / density, image.getHeight() / density,
                                                sliderPosProportional, { x, y, width, height })
        * density;

    g.drawImage (image, x, y, width, height, source.getX(), source.getY(), source.getWidth(), source.getHeight());
}

int VeloraLookAndFeel::getSliderThumbRadius (juce::Slider& slider)
{
    // The fader's travel ends where the cap's centre can go, half a cap from each end.
    if (slider.getSliderStyle() == juce::Slider::LinearVertical)
        return (int) ((double) EditorArtwork::faderCap (1).getHeight() * 0.5);

    return 10;
}
