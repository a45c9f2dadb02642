/*
 * Opens the editor through EditorFixture and checks how it is built. Each of the 71 components in
 * the placement table must sit at its design bounds inside the content component, and must land at
 * one scale and offset when the editor is resized. The component count and child order are checked
 * next, then the styles and properties of knobs, fader, meters, switches, LEDs and the version
 * caption. The last tests cover two-way sync of switches and controls with their parameters,
 * reopening without changing any parameter, and double-click return values. Placements are written
 * out here rather than read from the layout header, so a change to either side shows up as a
 * failure.
 */
#include "EditorTestSupport.h"

using namespace testing_support;

namespace
{
    // Picks which editor accessor find calls for a placement's index.
    enum class Part
    {
        control,
        label,
        meter,
        switchButton,
        led,
        version
    };

    // Name used for the test name and printing, the component kind and index, then the design
    // bounds in panel pixels.
    struct Placement
    {
        const char* name;
        Part part;
        int index;
        int x, y, w, h;
    };

    // The panel's design bounds, written out independently of the layout header.
    const Placement placements[] = {
        { "HighpassFreq", Part::control, 0, 12, 64, 60, 60 },
        { "HighpassFreqLabel", Part::label, 0, 12, 124, 60, 20 },
        { "LowpassFreq", Part::control, 1, 108, 64, 60, 60 },
        { "LowpassFreqLabel", Part::label, 1, 108, 124, 60, 20 },
        { "HighGain", Part::control, 2, 12, 138, 60, 60 },
        { "HighGainLabel", Part::label, 2, 12, 198, 60, 20 },
        { "HighFreq", Part::control, 3, 108, 138, 60, 60 },
        { "HighFreqLabel", Part::label, 3, 108, 198, 60, 20 },
        { "HighMidGain", Part::control, 4, 12, 216, 60, 60 },
        { "HighMidGainLabel", Part::label, 4, 12, 276, 60, 20 },
        { "HighMidFreq", Part::control, 5, 108, 216, 60, 60 },
        { "HighMidFreqLabel", Part::label, 5, 108, 276, 60, 20 },
        { "HighMidQ", Part::control, 6, 61, 265, 60, 60 },
        { "HighMidQLabel", Part::label, 6, 61, 325, 60, 20 },
        { "MidGain", Part::control, 7, 12, 340, 60, 60 },
        { "MidGainLabel", Part::label, 7, 12, 400, 60, 20 },
        { "MidFreq", Part::control, 8, 108, 340, 60, 60 },
        { "MidFreqLabel", Part::label, 8, 108, 400, 60, 20 },
        { "MidQ", Part::control, 9, 61, 388, 60, 60 },
        { "MidQLabel", Part::label, 9, 61, 448, 60, 20 },
        { "LowMidGain", Part::control, 10, 12, 466, 60, 60 },
        { "LowMidGainLabel", Part::label, 10, 12, 526, 60, 20 },
        { "LowMidFreq", Part::control, 11, 108, 466, 60, 60 },
        { "LowMidFreqLabel", Part::label, 11, 108, 526, 60, 20 },
        { "LowMidQ", Part::control, 12, 61, 515, 60, 60 },
        { "LowMidQLabel", Part::label, 12, 61, 575, 60, 20 },
        { "LowGain", Part::control, 13, 12, 589, 60, 60 },
        { "LowGainLabel", Part::label, 13, 12, 649, 60, 20 },
        { "LowFreq", Part::control, 14, 108, 589, 60, 60 },
        { "LowFreqLabel", Part::label, 14, 108, 649, 60, 20 },
        { "gateThreshold", Part::control, 15, 192, 64, 60, 60 },
        { "gateThresholdLabel", Part::label, 15, 192, 124, 60, 20 },
        { "gateRange", Part::control, 16, 285, 64, 60, 60 },
        { "gateRangeLabel", Part::label, 16, 285, 124, 60, 20 },
        { "gateAttack", Part::control, 17, 192, 139, 60, 60 },
        { "gateAttackLabel", Part::label, 17, 192, 199, 60, 20 },
        { "gateRelease", Part::control, 18, 285, 139, 60, 60 },
        { "gateReleaseLabel", Part::label, 18, 285, 199, 60, 20 },
        { "compThreshold", Part::control, 19, 192, 341, 60, 60 },
        { "compThresholdLabel", Part::label, 19, 192, 401, 60, 20 },
        { "compRatio", Part::control, 20, 285, 341, 60, 60 },
        { "compRatioLabel", Part::label, 20, 285, 401, 60, 20 },
        { "compAttack", Part::control, 21, 192, 417, 60, 60 },
        { "compAttackLabel", Part::label, 21, 192, 477, 60, 20 },
        { "compRelease", Part::control, 22, 285, 417, 60, 60 },
        { "compReleaseLabel", Part::label, 22, 285, 477, 60, 20 },
        { "inputGain", Part::control, 23, 192, 516, 60, 60 },
        { "inputGainLabel", Part::label, 23, 192, 576, 60, 20 },
        { "outputGain", Part::control, 24, 332, 520, 19, 138 },
        { "outputGainLabel", Part::label, 24, 310, 650, 60, 20 },
        { "vuMeter", Part::meter, 0, 188, 246, 162, 85 },
        { "gateMeter", Part::meter, 1, 267, 79, 14, 104 },
        { "outputMeterLeft", Part::meter, 2, 279, 524, 15, 125 },
        { "outputMeterRight", Part::meter, 3, 307, 524, 15, 125 },
        { "eqOn", Part::switchButton, 0, 103, 39, 18, 18 },
        { "hpOn", Part::switchButton, 1, 5, 112, 18, 18 },
        { "lpOn", Part::switchButton, 2, 159, 112, 18, 18 },
        { "hfOn", Part::switchButton, 3, 82, 162, 18, 18 },
        { "hmfOn", Part::switchButton, 4, 82, 240, 18, 18 },
        { "mfOn", Part::switchButton, 5, 81, 365, 18, 18 },
        { "lmfOn", Part::switchButton, 6, 82, 491, 18, 18 },
        { "lfOn", Part::switchButton, 7, 82, 615, 18, 18 },
        { "gateOn", Part::switchButton, 8, 307, 38, 18, 18 },
        { "compOn", Part::switchButton, 9, 321, 211, 18, 18 },
        { "phaseInvert", Part::switchButton, 10, 183, 591, 18, 18 },
        { "compBeforeEq", Part::switchButton, 11, 183, 612, 18, 18 },
        { "oversampling", Part::switchButton, 12, 183, 634, 18, 18 },
        { "inputOverload", Part::led, 0, 197, 494, 18, 18 },
        { "outputOverload", Part::led, 1, 322, 494, 18, 18 },
        { "versionLabel", Part::version, 0, 45, 5, 50, 10 },
    };

    // Maps a placement to the component the editor owns. The version kind breaks out of the switch
    // so it falls through to the version label, and that caption is the only one of its kind.
    juce::Component& find (VeloraAudioProcessorEditor& editor, const Placement& p)
    {
        switch (p.part)
        {
            case Part::control: return editor.getControl (p.index);
            case Part::label: return editor.getValueLabel (p.index);
            case Part::meter: return editor.getMeter (p.index);
            case Part::switchButton: return editor.getSwitch (p.index);
            case Part::led: return editor.getOverloadLed (p.index);
            case Part::version: break;
        }

        return editor.getVersionLabel();
    }

    // Prints only the name so a failing parameter is reported readably rather than as raw bytes.
    void PrintTo (const Placement& p, std::ostream* os) { *os << p.name; }

    // Combines the fixture's editor setup with a Placement parameter for each test instance.
    struct EditorPlacement : public EditorFixture, public ::testing::WithParamInterface<Placement>
    {
    };

    // Gives each instantiated test the placement's name as its suffix; the names must be unique
    // and usable as identifiers.
    std::string placementName (const ::testing::TestParamInfo<Placement>& info) { return info.param.name; }
} // namespace

TEST_P (EditorPlacement, SitsAtItsDesignBoundsInsideTheContentComponent)
{
    const auto& p = GetParam();
    auto& c = find (*editor, p);

    // Every component must be a direct child of the content component, not of the editor.
    EXPECT_EQ (c.getParentComponent(), &editor->getContentComponent());
    EXPECT_TRUE (c.isVisible());
    EXPECT_EQ (c.getBounds(), juce::Rectangle<int> (p.x, p.y, p.w, p.h));
}

TEST_P (EditorPlacement, AtAnyEditorSizeFollowsThePanelAtOneScale)
{
    const auto& p = GetParam();

    // Sizes hosts give: a wider plug-in window, a shorter one, half the panel, a zoom step.
    // Where the panel lands on the editor, written out: scale, then offset of its corner.
    struct Size
    {
        // scale and the x, y offset give where the 358 by 692 panel lands on an editor of this
        // width and height.
        int width, height;
        float scale, x, y;
    };

    // 392 is 34 wider than the panel at full height, so it stays at scale 1 and sits 17 in from
    // the left. 179 by 500 halves the panel to 179 by 346, leaving 154 of height, which is split
    // as 77 above and 77 below. 716 by 1384 is exactly double.
    const Size sizes[] = { { 392, 692, 1.0f, 17.0f, 0.0f },
                           { 358, 660, 660.0f / 692.0f, 8.0f, 0.0f },
                           { 179, 500, 0.5f, 0.0f, 77.0f },
                           { 716, 1384, 2.0f, 0.0f, 0.0f } };

    for (const auto& size : sizes)
    {
        editor->setSize (size.width, size.height);
        auto& c = find (*editor, p);

        // The control keeps its panel coordinates; on the editor it is where the panel
        // picture's own pixels for those coordinates are drawn.
        EXPECT_EQ (c.getBounds(), juce::Rectangle<int> (p.x, p.y, p.w, p.h));

        // The component's own area mapped into editor coordinates, which takes in the content
        // component's transform.
        const auto onEditor = editor->getLocalArea (&c, c.getLocalBounds().toFloat());
        const juce::Rectangle<float> expected ((float) p.x * size.scale + size.x, (float) p.y * size.scale + size.y,
                                               (float) p.w * size.scale, (float) p.h * size.scale);
        EXPECT_NEAR (onEditor.getX(), expected.getX(), 1.0e-3) << size.width << " x " << size.height;
        EXPECT_NEAR (onEditor.getY(), expected.getY(), 1.0e-3) << size.width << " x " << size.height;
        EXPECT_NEAR (onEditor.getWidth(), expected.getWidth(), 1.0e-3) << size.width << " x " << size.height;
        EXPECT_NEAR (onEditor.getHeight(), expected.getHeight(), 1.0e-3) << size.width << " x " << size.height;
    }
}

// One instance per placement, named by the placement.
INSTANTIATE_TEST_SUITE_P (Editor, EditorPlacement, ::testing::ValuesIn (placements), placementName);

using EditorConstruction = EditorFixture;

TEST_F (EditorConstruction, OpensAtThePanelSizeWithTheContentAsItsOnlyChild)
{
    // 358 by 692 is the panel size the placements are measured in; the editor opens there and
    // cannot be resized by dragging.
    EXPECT_EQ (editor->getWidth(), 358);
    EXPECT_EQ (editor->getHeight(), 692);
    EXPECT_FALSE (editor->isResizable());

    // The editor has one child; every control hangs off the content component, which is what gets
    // scaled.
    ASSERT_EQ (editor->getNumChildComponents(), 1);
    EXPECT_EQ (editor->getChildComponent (0), &editor->getContentComponent());
    EXPECT_EQ (editor->getContentComponent().getBounds(), juce::Rectangle<int> (0, 0, 358, 692));

    // 25 controls with their labels, 4 meters, 13 switches, 2 LEDs and the version caption.
    EXPECT_EQ (editor->getContentComponent().getNumChildComponents(), 25 * 2 + 4 + 13 + 2 + 1);

    // Another size scales the content component as a whole; its own bounds stay the panel's.
    editor->setSize (179, 346);
    // A resize leaves the content component's bounds alone and applies a transform instead; 179 by
    // 346 is exactly half the panel, so the transform is scale 0.5.
    EXPECT_EQ (editor->getContentComponent().getBounds(), juce::Rectangle<int> (0, 0, 358, 692));
    EXPECT_EQ (editor->getContentComponent().getTransform(), juce::AffineTransform::scale (0.5f));

    // A host may give no space at all for a moment: nothing breaks, and the next real size
    // lays the panel out again.
    editor->setSize (0, 0);
    // Returning to the panel size after a zero size must give back the identity transform.
    editor->setSize (358, 692);
    EXPECT_TRUE (editor->getContentComponent().getTransform().isIdentity());
}

// Later children are drawn on top, so each label's child index must exceed its control's so the
// label paints over the knob.
TEST_F (EditorConstruction, EachValueLabelLiesAboveItsOwnControl)
{
    auto& content = editor->getContentComponent();

    for (int i = 0; i < VeloraAudioProcessorEditor::numControls; ++i)
        EXPECT_GT (content.getIndexOfChildComponent (&editor->getValueLabel (i)),
                   content.getIndexOfChildComponent (&editor->getControl (i)))
            << i;
}

TEST_F (EditorConstruction, KnobsCarryTheirColoursAndTheFaderNone)
{
    // Colours for the 24 rotary knobs, in control index order.
    const char* colours[] = { "white", "white", "red", "gray", "red", "gray", "blue", "red", "gray", "blue", "red", "gray",
                              "blue", "red", "gray", "blue", "blue", "blue", "blue", "blue", "blue", "blue", "blue", "red" };

    for (int i = 0; i < 24; ++i)
    {
        auto& knob = editor->getControl (i);
        EXPECT_EQ (knob.getProperties()["colour"].toString(), juce::String (colours[i])) << i;
        EXPECT_FALSE (knob.getProperties().contains ("type")) << i;
        EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag) << i;
        EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox) << i;
    }

    // Control 24 is the output fader: a linear vertical slider with no colour property.
    auto& fader = editor->getControl (24);
    EXPECT_FALSE (fader.getProperties().contains ("colour"));
    EXPECT_EQ (fader.getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_EQ (fader.getTextBoxPosition(), juce::Slider::NoTextBox);
}

TEST_F (EditorConstruction, MetersCarryTheirTypesAndStartAtRest)
{
    // Meter types by meter index: the main meter, the gate meter and the two output meters.
    const char* types[] = { "vumeter", "gatevumeter", "vumeterout", "vumeterout" };

    for (int i = 0; i < 4; ++i)
    {
        auto& meter = editor->getMeter (i);
        EXPECT_EQ (meter.getProperties()["type"].toString(), juce::String (types[i])) << i;
        EXPECT_EQ (meter.getSliderStyle(), juce::Slider::RotaryVerticalDrag) << i;
        EXPECT_EQ (meter.getMinimum(), 0.0) << i;
        EXPECT_EQ (meter.getMaximum(), 1.0) << i;
        EXPECT_EQ (meter.getTextBoxPosition(), juce::Slider::NoTextBox) << i;
    }

    // The main meter starts at 0.66, and only the gate meter starts disabled.
    EXPECT_DOUBLE_EQ (editor->getMeter (0).getValue(), 0.66);
    EXPECT_FALSE (editor->getMeter (1).isEnabled());
    EXPECT_TRUE (editor->getMeter (0).isEnabled());
    EXPECT_TRUE (editor->getMeter (2).isEnabled());
}

TEST_F (EditorConstruction, SwitchesKeepTheirNamesShowNoTextAndToggleTheirParameterOnClick)
{
    // Parameter IDs in switch index order; this order must match EditorLayout::switches.
    const char* parameters[] = { "eqOn", "Lowcut_In", "Highcut_In", "HF_In", "HMF_In", "MF_In", "LMF_In",
                                 "LF_In", "gateOn", "compOn", "phaseInvert", "compBeforeEq", "oversampling" };

    for (int i = 0; i < VeloraAudioProcessorEditor::numSwitches; ++i)
    {
        auto& button = editor->getSwitch (i);
        EXPECT_EQ (button.getName(), juce::String (EditorLayout::switches[(size_t) i].name));
        EXPECT_TRUE (button.getButtonText().isEmpty()) << button.getName();
        EXPECT_TRUE (button.getClickingTogglesState()) << button.getName();

        // The switch shows the parameter, and a click flips the parameter.
        const auto before = hostValue (*processor, parameters[i]);
        // A parameter value of 0.5 or more shows as on.
        EXPECT_EQ (button.getToggleState(), before >= 0.5f) << button.getName();

        button.triggerClick();
        // Lets queued updates run before the parameter and toggle state are read back.
        runMessageLoop (20);
        // Each click flips the parameter between 0 and 1 and the toggle state with it.
        EXPECT_EQ (hostValue (*processor, parameters[i]), before >= 0.5f ? 0.0f : 1.0f) << button.getName();
        EXPECT_EQ (button.getToggleState(), before < 0.5f) << button.getName();
    }
}

// LEDs only show overload, so they are disabled and a click must not change their state.
TEST_F (EditorConstruction, OverloadLedsAreDisabledAndNeverToggleOnClick)
{
    for (int i = 0; i < 2; ++i)
    {
        auto& led = editor->getOverloadLed (i);
        EXPECT_EQ (led.getName(), juce::String (i == 0 ? "inputOverload" : "outputOverload"));
        EXPECT_TRUE (led.getButtonText().isEmpty());
        EXPECT_EQ (led.getProperties()["type"].toString(), "overload");
        EXPECT_FALSE (led.isEnabled());
        EXPECT_FALSE (led.getClickingTogglesState());
        EXPECT_FALSE (led.getToggleState());
    }
}

TEST_F (EditorConstruction, VersionCaptionIsSmallGreyAndCentred)
{
    auto& caption = editor->getVersionLabel();
    EXPECT_EQ (caption.getText(), "v1.1.1");
    // Grey text, 11 pixels high, neither bold nor italic, centred.
    EXPECT_EQ (caption.findColour (juce::Label::textColourId), juce::Colours::grey);
    EXPECT_EQ (caption.getFont().getHeight(), 11.0f);
    EXPECT_FALSE (caption.getFont().isBold());
    EXPECT_FALSE (caption.getFont().isItalic());
    EXPECT_EQ (caption.getJustificationType(), juce::Justification::centred);
}

// Host values set while the editor is open must show on the controls, and must survive closing and
// reopening.
TEST_F (EditorConstruction, ControlsFollowTheirParametersAndReopeningChangesNone)
{
    setHostValue (*processor, "LowGain", 0.2f);
    setHostValue (*processor, "outputGain", 0.9f);
    EXPECT_DOUBLE_EQ (control ("LowGain").getValue(), (double) 0.2f);

    // The snapshot is taken with the editor closed, so any parameter write during openEditor would
    // show as a difference below.
    closeEditor();

    juce::Array<float> before;
    for (auto* p : processor->getParameters())
        before.add (p->getValue());

    openEditor();

    EXPECT_DOUBLE_EQ (control ("LowGain").getValue(), (double) 0.2f);
    EXPECT_DOUBLE_EQ (control ("outputGain").getValue(), (double) 0.9f);

    // Walks the parameters in the same order as the snapshot, so index i pairs each parameter with
    // its earlier value.
    int i = 0;
    for (auto* p : processor->getParameters())
        EXPECT_EQ (p->getValue(), before[i++]) << p->getName (64);
}

namespace
{
    /** A double-click as the mouse delivers it to a slider. */
    void doubleClick (juce::Slider& slider)
    {
        // The click lands at the slider's centre, in its own coordinates.
        const auto centre = slider.getLocalBounds().getCentre().toFloat();
        const auto now = juce::Time::getCurrentTime();
        // Event and mouse-down positions and times are the same, the click count is 2, and the
        // slider is both source and target.
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), centre, juce::ModifierKeys(),
                                  juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                  juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                  juce::MouseInputSource::defaultTiltY, &slider, &slider, now, centre, now, 2, false);
        // Calls the handler directly rather than synthesising native mouse events.
        slider.mouseDoubleClick (e);
    }

    // A parameter ID and the normalised value a double-click must set.
    struct DoubleClickCase
    {
        const char* parameterId;
        float returnValue;
    };

    // Prints only the parameter ID when a case fails.
    void PrintTo (const DoubleClickCase& c, std::ostream* os) { *os << c.parameterId; }

    struct DoubleClickReturn : public EditorFixture, public ::testing::WithParamInterface<DoubleClickCase>
    {
    };
} // namespace

TEST_P (DoubleClickReturn, SetsTheParameterAsADragOfOneStep)
{
    const auto& c = GetParam();
    auto& slider = control (c.parameterId);

    // The slider's configured return value must already match the case before any click.
    EXPECT_TRUE (slider.isDoubleClickReturnEnabled());
    EXPECT_EQ (slider.getDoubleClickReturnValue(), (double) c.returnValue);

    // Starts from 0.1 so the return value is a real change.
    setHostValue (*processor, c.parameterId, 0.1f);
    auto& l = label (c.parameterId);
    // Clearing the label lets the check below prove that the double-click wrote the new value.
    l.setText ({}, juce::dontSendNotification);

    // The return must act as a one-step drag: the parameter is set, the label is filled, and the
    // label is hidden again at once.
    doubleClick (slider);

    EXPECT_EQ (hostValue (*processor, c.parameterId), c.returnValue);
    EXPECT_FALSE (l.getText().isEmpty()); // the new value was written
    EXPECT_FALSE (l.isVisible());         // and the drag ended at once
}

// One case from each group of controls, plus the fader, whose return value is 0.75.
INSTANTIATE_TEST_SUITE_P (Editor, DoubleClickReturn,
                          ::testing::Values (DoubleClickCase { "HighpassFreq", 0.5f }, DoubleClickCase { "HighGain", 0.5f },
                                             DoubleClickCase { "MidQ", 0.5f }, DoubleClickCase { "gateRelease", 0.5f },
                                             DoubleClickCase { "compAttack", 0.5f }, DoubleClickCase { "inputGain", 0.5f },
                                             DoubleClickCase { "outputGain", 0.75f }),
                          [] (const auto& testCase)
                          { return std::string (testCase.param.parameterId); });

TEST_F (EditorConstruction, EveryControlReturnsToItsTableValueOnDoubleClick)
{
    for (int i = 0; i < VeloraAudioProcessorEditor::numControls; ++i)
    {
        auto& slider = editor->getControl (i);
        EXPECT_TRUE (slider.isDoubleClickReturnEnabled()) << i;
        // Every control returns to 0.5 except the fader at index 24, which returns to 0.75; all
        // run from 0 to 1.
        EXPECT_EQ (slider.getDoubleClickReturnValue(), i == 24 ? 0.75 : 0.5) << i;
        EXPECT_EQ (slider.getMinimum(), 0.0) << i;
        EXPECT_EQ (slider.getMaximum(), 1.0) << i;
    }
}
