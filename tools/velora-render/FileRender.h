#pragma once

#include "ParameterCatalogue.h"
#include "RenderOptions.h"
#include "RenderReport.h"

#include <functional>

/** One input (or the demo signal) through a processor of its own, streamed block by block
    from the reader to a temporary WAV file beside the target, which is renamed into place
    only when everything succeeded. Safe to run on several threads at once, one file each. */
namespace FileRender
{
    struct Job
    {
        juce::File input;                   ///< none: the generated demo signal
        juce::File output;                  ///< none: no audio is rendered
        juce::File stateIn, stateOut, plot; ///< none: not asked for
        std::uint64_t ditherSeed = 0;
    };

    /** The dither's seed: --seed, else the one a reproducible session sets, else random.
        Not thread-safe (the system's random generator): call it before the workers start. */
    std::uint64_t ditherSeed (const RenderOptions& options);

    struct Outcome
    {
        int status = 0;     ///< RenderJob's exit status for this file
        juce::String error; ///< one line, empty on success
        RenderReport report;
    };

    /** Called from the rendering thread with the samples done so far. */
    using Progress = std::function<void (juce::int64 done, juce::int64 total)>;

    Outcome run (const RenderOptions& options, const ParameterCatalogue& catalogue, const Job& job, const Progress& progress);
}
