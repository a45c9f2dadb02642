#pragma once

#include <juce_core/juce_core.h>

#include <ostream>

/** One velora-render run from its arguments to its exit status: every target is checked
    before any work, then each file is streamed through its own processor (several at
    once for several inputs) into a temporary file renamed into place when it is whole. */
namespace RenderJob
{
    enum ExitStatus
    {
        success = 0,
        fileError = 1, ///< an input that cannot be read, an output that cannot be written
        usageError = 2 ///< a bad option, identifier or value
    };

    int run (const juce::StringArray& arguments, std::ostream& out, std::ostream& err, bool showProgress);
}
