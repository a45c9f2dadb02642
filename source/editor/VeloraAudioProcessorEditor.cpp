/*
 * The plug-in's editor. One content component holds every control at the panel's reference
 * coordinates, and resized scales and centres that component as a whole to the editor's size,
 * while paint draws the panel picture with the same fit. The constructor builds the knobs, fader,
 * meters, switches and overload LEDs from EditorLayout and attaches the knobs, fader and switches
 * to parameters. A timer then pulls the processor's readings into the meter sliders and LEDs, and
 * a right click on the background opens the zoom menu, whose choice is saved through EditorZoom
 * and resizes the editor.
 */
#include "VeloraAudioProcessorEditor.h"

#include "EditorArtwork.h"
#include "EditorZoom.h"
#include "MeterValues.h"
#include "processor/ParameterUnits.h"
#include "compressor/CompressorFilter.h"
#include "processor/VeloraAudioProcessor.h"

#include <cmath>

namespace
{
    // Layout bounds stay in panel coordinates because contentComponent's transform does all the
    // scaling.
    void setDesignBounds (juce::Component& c, EditorLayout::Bounds b)
    {
        c.setBounds (b.x, b.y, b.width, b.height);
    }

    // "oversampling" sits below "compBeforeEq" on the panel but is created first.
    constexpr std::array<int, 13> switchCreationOrder { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 11 };
    static_assert (switchCreationOrder.size() == EditorLayout::switches.size());
} // namespace

VeloraAudioProcessorEditor::VeloraAudioProcessorEditor (VeloraAudioProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit),
      panelImage (EditorArtwork::panel (1)),
      audioProcessor (processorToEdit),
      zoomPercent (EditorZoom::loadPercent())
{
    setLookAndFeel (&lookAndFeel);

    addAndMakeVisible (contentComponent);
    contentComponent.setBounds (0, 0, panelImage.getWidth(), panelImage.getHeight());

    // The panel's background is contentComponent wherever no control sits: a right click
    // there opens the zoom menu.
    contentComponent.addMouseListener (this, false);

    auto& tree = audioProcessor.getParameterTree();

    // controls, valueLabels and EditorLayout::continuousControls share the one index i.
    for (size_t i = 0; i < controls.size(); ++i)
    {
        const auto& layout = EditorLayout::continuousControls[i];
        auto& slider = controls[i];

        slider = std::make_unique<juce::Slider>();
        contentComponent.addAndMakeVisible (*slider);
        // A null colour marks the fader, which becomes a linear slider; every other entry becomes
        // a rotary knob that FrameStrip draws by its colour.
        slider->setSliderStyle (layout.colour != nullptr ? juce::Slider::RotaryVerticalDrag : juce::Slider::LinearVertical);
        slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);

        if (layout.colour != nullptr)
            slider->getProperties().set ("colour", layout.colour);

        slider->setRange (0.0, 1.0, 0.0);

        // Attached before the editor listens, so the initial value leaves the label empty.
        sliderAttachments.add (new juce::AudioProcessorValueTreeState::SliderAttachment (tree, layout.parameterId, *slider));
        // A double-click returns to the layout's value: 0.5 for every knob, 0.75 for the fader.
        slider->setDoubleClickReturnValue (true, layout.doubleClickValue);
        // Listening lets the editor fill and show the value label under this control; the meters
        // never get this listener.
        slider->addListener (this);

        // Added after its own control, so the label lies above it.
        contentComponent.addAndMakeVisible (valueLabels[i]);
    }

    vuMeter = std::make_unique<juce::Slider>();
    gateMeter = std::make_unique<juce::Slider>();
    outputMeterLeft = std::make_unique<juce::Slider>();
    outputMeterRight = std::make_unique<juce::Slider>();

    // The meters are display sliders whose type property tells FrameStrip which strip to draw.
    for (int i = 0; i < numMeters; ++i)
    {
        auto& meter = getMeter (i);
        contentComponent.addAndMakeVisible (meter);
        meter.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        meter.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        meter.setRange (0.0, 1.0, 0.0);
        meter.getProperties().set ("type", EditorLayout::meters[(size_t) i].type);

        // The needle rests at its 0 dB mark until the first tick moves it.
        if (&meter == vuMeter.get())
            meter.setValue (0.66, juce::sendNotificationAsync);

        // A disabled slider ignores the mouse, so the gate meter moves only when timerCallback
        // sets it.
        if (&meter == gateMeter.get())
            meter.setEnabled (false);
    }

    // Creation follows switchCreationOrder, but each button is stored under its layout index, so
    // switches[i] still matches EditorLayout::switches[i] in resized.
    for (const auto index : switchCreationOrder)
    {
        const auto& layout = EditorLayout::switches[(size_t) index];
        auto& button = switches[(size_t) index];

        // The layout name becomes the component's name; the text is then cleared so no caption is
        // drawn over the panel.
        button = std::make_unique<juce::TextButton> (layout.name);
        contentComponent.addAndMakeVisible (*button);
        button->setClickingTogglesState (true);
        button->setButtonText ({});
        // The attachment keeps the toggle state and the switch's parameter in step in both
        // directions.
        buttonAttachments.add (new juce::AudioProcessorValueTreeState::ButtonAttachment (tree, layout.parameterId, *button));
    }

    inputOverload = std::make_unique<juce::TextButton> (EditorLayout::overloadLeds[0].name);
    outputOverload = std::make_unique<juce::TextButton> (EditorLayout::overloadLeds[1].name);

    // The LEDs have no parameter: disabled so clicks do nothing, their toggle state is set by
    // timerCallback, and the overload type is there for the look-and-feel.
    for (auto* led : { inputOverload.get(), outputOverload.get() })
    {
        contentComponent.addAndMakeVisible (*led);
        led->setButtonText ({});
        led->getProperties().set ("type", "overload");
        led->setEnabled (false);
    }

    versionLabel.setColour (juce::Label::textColourId, juce::Colours::grey);
    versionLabel.setFont (juce::Font (11.0f, juce::Font::plain));
    versionLabel.setJustificationType (juce::Justification::centred);
    contentComponent.addAndMakeVisible (versionLabel);
    versionLabel.setText ("v" + juce::String (VELORA_VERSION_STRING), juce::dontSendNotification);

    // Without its picture the editor has nothing to show, and no size.
    const auto size = panelImage.isValid() ? EditorZoom::editorBounds (zoomPercent) : juce::Rectangle<int>();
    setSize (size.getWidth(), size.getHeight());
    // The timer starts last, once every meter and LED it writes to exists.
    startTimer (timerPeriodMs);
}

// The colour filled around the panel where the editor's proportions differ from it.
const juce::Colour VeloraAudioProcessorEditor::surroundColour (0xff2a2b2e);

VeloraAudioProcessorEditor::~VeloraAudioProcessorEditor()
{
    // The listener added in the constructor is removed, and the look-and-feel detached, before the
    // members they refer to are destroyed.
    contentComponent.removeMouseListener (this);
    setLookAndFeel (nullptr);
    // Stops the meter updates here, before the members timerCallback writes to are destroyed.
    stopTimer();
}

juce::Slider& VeloraAudioProcessorEditor::getMeter (int index) const
{
    switch (index)
    {
        // The order matches EditorLayout::meters; 3 and any other index give the right output
        // meter.
        case 0: return *vuMeter;
        case 1: return *gateMeter;
        case 2: return *outputMeterLeft;
        default: return *outputMeterRight;
    }
}

//==============================================================================
void VeloraAudioProcessorEditor::paint (juce::Graphics& g)
{
    // Worked: a 400 x 692 editor gives scale min(400 / 358, 692 / 692) = 1, x = floor(21 + 0.5) =
    // 21 and y = 0.
    const auto fit = EditorLayout::fitPanel (getWidth(), getHeight());

    if (! panelImage.isValid() || fit.scale <= 0.0f)
        return;

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    // The surround only where the panel leaves space: at a zoom step it covers everything,
    // and filling under it would cost a whole extra pass per repaint.
    const auto panelArea = juce::Rectangle<float> ((float) fit.x, (float) fit.y, (float) EditorLayout::referenceWidth * fit.scale,
                                                   (float) EditorLayout::referenceHeight * fit.scale);
    // The integer rectangle lying wholly inside the panel: its edges are rounded inward, so a
    // pixel the panel only partly covers still gets the surround under it.
    const auto fullyCovered = juce::Rectangle<int>::leftTopRightBottom ((int) std::ceil (panelArea.getX()), (int) std::ceil (panelArea.getY()),
                                                                        (int) std::floor (panelArea.getRight()), (int) std::floor (panelArea.getBottom()));

    // In the example above, columns 0..20 and 379..399 are filled; at a zoom step the panel covers
    // the whole editor and the fill is skipped.
    if (! fullyCovered.contains (getLocalBounds()))
    {
        juce::Graphics::ScopedSaveState state (g);
        g.excludeClipRegion (fullyCovered);
        g.fillAll (surroundColour);
    }

    // The 2x picture is fetched from the image cache only where it is drawn, so an editor
    // that never needs it never decodes it.
    const auto dense = EditorArtwork::densityFor (g.getInternalContext().getPhysicalPixelScaleFactor() * fit.scale) == 2;
    // Worked: a physical scale of 1 and a fit of 1.25 give 1.25, above 1.01, so the 2x picture is
    // drawn, scaled by 0.625 because it has twice the pixels per side.
    const auto panel2x = dense ? EditorArtwork::panel (2) : juce::Image();

    // At the panel's own scale on an ordinary screen the picture is copied pixel for pixel.
    if (panel2x.isValid())
        g.drawImageTransformed (panel2x, juce::AffineTransform::scale (fit.scale * 0.5f).translated ((float) fit.x, (float) fit.y));
    else if (fit.scale == 1.0f)
        g.drawImageAt (panelImage, fit.x, fit.y);
    else
        g.drawImageTransformed (panelImage, juce::AffineTransform::scale (fit.scale).translated ((float) fit.x, (float) fit.y));
}

void VeloraAudioProcessorEditor::resized()
{
    // The controls keep their panel coordinates; the whole panel is scaled as one, so it
    // cannot come apart at a size that is not the panel's own.
    for (size_t i = 0; i < controls.size(); ++i)
    {
        setDesignBounds (*controls[i], EditorLayout::continuousControls[i].control);
        setDesignBounds (valueLabels[i], EditorLayout::continuousControls[i].label);
    }

    for (int i = 0; i < numMeters; ++i)
        setDesignBounds (getMeter (i), EditorLayout::meters[(size_t) i].bounds);

    for (size_t i = 0; i < switches.size(); ++i)
        setDesignBounds (*switches[i], EditorLayout::switches[i].getBounds());

    setDesignBounds (*inputOverload, EditorLayout::overloadLeds[0].getBounds());
    setDesignBounds (*outputOverload, EditorLayout::overloadLeds[1].getBounds());
    setDesignBounds (versionLabel, EditorLayout::versionCaption);

    // A zero-sized editor has no scale that maps the panel anywhere; the last one stays.
    const auto fit = EditorLayout::fitPanel (getWidth(), getHeight());

    if (fit.scale > 0.0f)
        contentComponent.setTransform (juce::AffineTransform::scale (fit.scale).translated ((float) fit.x, (float) fit.y));
}

//==============================================================================
juce::PopupMenu VeloraAudioProcessorEditor::createZoomMenu() const
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("Zoom");

    // Each item's id is its percent, so the menu's result is the zoom itself; the current step is
    // ticked.
    for (const auto percent : EditorZoom::percentSteps)
        menu.addItem (percent, juce::String (percent) + " %", true, percent == zoomPercent);

    return menu;
}

void VeloraAudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    // Only a click on the panel itself or the space around it, not one on a control.
    if (! e.mods.isPopupMenu() || (e.eventComponent != this && e.eventComponent != &contentComponent))
        return;

    // The menu is asynchronous, so the callback holds a SafePointer and does nothing if the editor
    // is gone; a dismissed menu reports 0, which setZoomPercent rejects as not a step.
    createZoomMenu().showMenuAsync (juce::PopupMenu::Options().withMousePosition(),
                                    [safeThis = juce::Component::SafePointer<VeloraAudioProcessorEditor> (this)] (int result)
                                    {
                                        if (safeThis != nullptr)
                                            safeThis->setZoomPercent (result);
                                    });
}

void VeloraAudioProcessorEditor::setZoomPercent (int percent)
{
    if (! EditorZoom::isStep (percent))
        return;

    // The step is kept for this editor whatever the save returns; setSize then calls resized when
    // the size changes, which refits contentComponent's transform.
    zoomPercent = percent;
    EditorZoom::savePercent (percent);

    const auto size = EditorZoom::editorBounds (percent);
    setSize (size.getWidth(), size.getHeight());
}

//==============================================================================
int VeloraAudioProcessorEditor::indexOfControl (const juce::Slider* slider) const noexcept
{
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i].get() == slider)
            return (int) i;

    // -1 for any slider that is not one of the continuous controls, such as a meter.
    return -1;
}

void VeloraAudioProcessorEditor::sliderValueChanged (juce::Slider* slider)
{
    const auto index = indexOfControl (slider);

    if (index < 0)
        return;

    // ParameterUnits builds the text from the parameter id, the value and the processor's sample
    // rate; when it gives no text, the label keeps what it had.
    const auto text = ParameterUnits::valueLabelText (EditorLayout::continuousControls[(size_t) index].parameterId,
                                                      slider->getValue(), audioProcessor.getSampleRate());

    if (text.has_value())
        valueLabels[(size_t) index].setText (*text, juce::dontSendNotification);
}

void VeloraAudioProcessorEditor::sliderDragStarted (juce::Slider* slider)
{
    const auto index = indexOfControl (slider);

    if (index < 0)
        return;

    // A fade-out from an earlier drag leaves the label hidden, so it is made visible and opaque
    // again.
    auto& label = valueLabels[(size_t) index];
    label.setVisible (true);
    label.setAlpha (1.0f);

    // Above its knob and above a snapshot of itself that may still be fading out.
    label.toFront (false);
}

void VeloraAudioProcessorEditor::sliderDragEnded (juce::Slider* slider)
{
    const auto index = indexOfControl (slider);

    // The label fades over 500 ms after a drag and stays hidden until the next drag shows it
    // again.
    if (index >= 0)
        juce::Desktop::getInstance().getAnimator().fadeOut (&valueLabels[(size_t) index], 500);
}

//==============================================================================
void VeloraAudioProcessorEditor::timerCallback()
{
    const auto now = juce::Time::getApproximateMillisecondCounter();
    // One snapshot of readings per tick, so every meter and LED shows the same moment.
    const auto readings = audioProcessor.getReadings();

    outputMeterLeft->setValue (MeterValues::outputColumn (readings.outputPeakLeft, now), juce::sendNotificationAsync);
    outputMeterRight->setValue (MeterValues::outputColumn (readings.outputPeakRight, now), juce::sendNotificationAsync);

    gateMeter->setValue (MeterValues::gateColumn (readings.gateEnabled, readings.gateGain), juce::sendNotificationAsync);

    const auto target = MeterValues::needleTarget (readings.compEnabled, readings.compressorGain, readings.compressorWetGain);
    // The needle moves from its current value toward the target by needleStep on each tick instead
    // of jumping there.
    vuMeter->setValue (MeterValues::needleStep (vuMeter->getValue(), target), juce::sendNotificationAsync);

    // The LED toggles only select their picture, so no notification is sent.
    inputOverload->setToggleState (readings.inputOverloaded, juce::dontSendNotification);
    outputOverload->setToggleState (readings.outputOverloaded, juce::dontSendNotification);

    // One repaint of the whole editor per tick, after every value has been set.
    repaint();
}
