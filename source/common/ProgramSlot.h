#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstddef>

/** A program: a name and one value per parameter, in the owner's index order.

    The processor, the equaliser and the compressor each keep a bank of these. Values are
    doubles because the equaliser's defaults are not all single-precision numbers (its
    "LowFreq" default 0.1852 must come back exactly); a float stored here comes back
    unchanged. A parameter change may edit the current program from any thread while
    another thread loads it, so each value is an atomic of its own.
*/
template <size_t numValues>
struct ProgramSlot
{
    juce::String name;
    std::array<std::atomic<double>, numValues> values {};
};
