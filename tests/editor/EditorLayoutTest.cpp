/*
 * Checks the fixed panel layout and the panel fit. Switches and overload LEDs must lie inside the
 * reference panel and never overlap, and each knob must be a knobSize square inside the panel with
 * its value label directly under it. fitPanel must choose a single scale and centre the panel in
 * whatever space is left.
 */
#include "editor/EditorLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    // Treats bounds as half-open, so rectangles that only touch do not overlap: a at x 0, width 10
    // and b at x 10 give 10 < 10, which is false.
    bool overlaps (EditorLayout::Bounds a, EditorLayout::Bounds b)
    {
        return a.x < b.getRight() && b.x < a.getRight() && a.y < b.getBottom() && b.y < a.getBottom();
    }

    bool insidePanel (EditorLayout::Bounds b)
    {
        return b.x >= 0 && b.y >= 0 && b.getRight() <= EditorLayout::referenceWidth && b.getBottom() <= EditorLayout::referenceHeight;
    }
} // namespace

TEST (EditorLayout, SwitchesAndLedsAreInsideThePanelAndNeverOverlap)
{
    std::vector<EditorLayout::Switch> all (EditorLayout::switches.begin(), EditorLayout::switches.end());
    // LEDs join the switches in one list, so every LED is also checked against every switch.
    all.insert (all.end(), EditorLayout::overloadLeds.begin(), EditorLayout::overloadLeds.end());

    for (size_t i = 0; i < all.size(); ++i)
    {
        EXPECT_TRUE (insidePanel (all[i].getBounds())) << all[i].name;

        // Starting at i + 1 tests each unordered pair once and never compares a control with
        // itself.
        for (size_t j = i + 1; j < all.size(); ++j)
            EXPECT_FALSE (overlaps (all[i].getBounds(), all[j].getBounds())) << all[i].name << " / " << all[j].name;
    }
}

TEST (EditorLayout, EveryKnobIsInsideThePanelWithItsValueLabelDirectlyUnderIt)
{
    // Only the first numKnobs continuous controls are knobs; the others are not checked here.
    for (std::size_t i = 0; i < EditorLayout::numKnobs; ++i)
    {
        const auto& k = EditorLayout::continuousControls[i];
        EXPECT_TRUE (insidePanel (k.control)) << k.parameterId;
        EXPECT_EQ (k.control.width, EditorLayout::knobSize) << k.parameterId;
        EXPECT_EQ (k.control.height, EditorLayout::knobSize) << k.parameterId;
        EXPECT_EQ (k.label.x, k.control.x) << k.parameterId;
        // The label starts on the knob's bottom edge, with no gap.
        EXPECT_EQ (k.label.y, k.control.getBottom()) << k.parameterId;
        EXPECT_NE (k.colour, nullptr) << k.parameterId;
    }

    EXPECT_EQ (EditorLayout::continuousControls[EditorLayout::outputFaderIndex].colour, nullptr);
}

TEST (EditorLayout, ThePanelFitsAnyEditorSizeAtOneScaleCentredInTheSpaceLeft)
{
    struct Case
    {
        int width, height;
        float scale;
        int x, y;
    };

    // The expected scale is the smaller of width / 358 and height / 692, and the space left over
    // is halved. For 392 x 692 the scale is 1 and x is (392 - 358) / 2 = 17. For 358 x 660 the
    // panel is 341 wide and x is 8. For 448 x 865 the scale is 1.25 and the width, 447.5, rounds
    // to 448, so x is 0.
    const Case cases[] = {
        { 358, 692, 1.0f, 0, 0 },            // its own size: exactly as drawn
        { 392, 692, 1.0f, 17, 0 },           // a host's wider window: bands left and right
        { 358, 660, 660.0f / 692.0f, 8, 0 }, // a shorter one: smaller, nothing cut off
        { 179, 346, 0.5f, 0, 0 },
        { 716, 1384, 2.0f, 0, 0 },
        { 448, 865, 1.25f, 0, 0 }, // 125 %: the width rounds up by half a pixel
        { 1000, 692, 1.0f, 321, 0 },
        { 358, 2000, 1.0f, 0, 654 },
        { 0, 692, 0.0f, 0, 0 }, // no space: no scale
        { 358, -1, 0.0f, 0, 0 },
    };

    for (const auto& c : cases)
    {
        const auto fit = EditorLayout::fitPanel (c.width, c.height);
        // EXPECT_FLOAT_EQ allows a few units in the last place, so 660.0f / 692.0f need not match
        // to the exact bit.
        EXPECT_FLOAT_EQ (fit.scale, c.scale) << c.width << " x " << c.height;
        EXPECT_EQ (fit.x, c.x) << c.width << " x " << c.height;
        EXPECT_EQ (fit.y, c.y) << c.width << " x " << c.height;
    }
}
