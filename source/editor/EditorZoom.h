#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

#include <array>

/** The editor's zoom: the sizes a user can choose from the panel's menu, and the choice
    remembered per user in a properties file of the editor's own.

    The choice is a preference of the person, not of the project, so it stays out of the
    plug-in's stored state. The file is not the standalone application's settings file: that
    one is written back whole when the application quits, which would undo a zoom chosen in
    the meantime. Every call reads or writes the file afresh, so instances open in several
    hosts at once agree on the last choice. */
namespace EditorZoom
{
    inline constexpr std::array<int, 4> percentSteps { 100, 125, 150, 200 };
    inline constexpr int defaultPercent = 100;

    /** True for one of the steps the menu offers. */
    bool isStep (int percent) noexcept;

    /** The editor's size at a zoom step: the panel's size times the zoom, rounded. */
    juce::Rectangle<int> editorBounds (int percent) noexcept;

    /** The remembered zoom, or 100 % when nothing (or nothing valid) is remembered. */
    int loadPercent();

    /** Remembers a zoom step for the next editor; false if it is not a step or the file
        cannot be written. */
    bool savePercent (int percent);

    /** ~/.config/Velora/editor.settings: where the choice is kept. */
    juce::File settingsFile();
} // namespace EditorZoom
