#pragma once

#include <juce_core/juce_core.h>

#include <ostream>

/** A one-line progress bar for a terminal. It stays silent when disabled (the stream
    is not a terminal) and for renders that finish within half a second. */
class ProgressBar final
{
public:
    ProgressBar (std::ostream& stream, bool enabled);
    ~ProgressBar();

    void update (juce::int64 done, juce::int64 total);

    /** Clears the line if anything was drawn. */
    void finish();

    /** "[#########           ]  45%", or only " 45%" for a width below 1. */
    static juce::String format (double fraction, int barWidth);

    /** The bar width whose line fits a terminal this many columns wide without reaching
        its last column (a line that wraps would scroll at every redraw). */
    static int barWidthFor (int columns) noexcept;

private:
    std::ostream& stream;
    bool enabled;
    bool drawn = false;
    double startTime, lastDrawTime = 0.0;
    int barWidth;

    JUCE_DECLARE_NON_COPYABLE (ProgressBar)
};
