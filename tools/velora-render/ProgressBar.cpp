/*
 * Draws a one-line progress bar on a stream by rewriting the line after a carriage return. update
 * throttles redraws by the time since construction and the time since the last draw. format builds
 * the bar text, and finish blanks the line with spaces as wide as a full bar. The width is chosen
 * once, at construction, from the columns of the terminal on stderr, so a later resize is not
 * followed.
 */
#include "ProgressBar.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace
{
    constexpr double delayMs = 500.0;
    constexpr double redrawIntervalMs = 100.0;
    constexpr int widestBar = 40;
    constexpr int percentWidth = 5; // "  45%"

    int terminalColumns()
    {
        struct winsize size
        {};
        // Falls back to 80 columns when stderr is not a terminal or reports a width of zero.
        return ioctl (STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? (int) size.ws_col : 80;
    }
}

ProgressBar::ProgressBar (std::ostream& s, bool e)
    : stream (s), enabled (e), startTime (juce::Time::getMillisecondCounterHiRes()), barWidth (e ? barWidthFor (terminalColumns()) : widestBar)
{
}

int ProgressBar::barWidthFor (int columns) noexcept
{
    // "[" + bar + "]" + "  45%", and the last column left free.
    return juce::jlimit (0, widestBar, columns - 1 - 2 - percentWidth);
}

ProgressBar::~ProgressBar()
{
    finish();
}

void ProgressBar::update (juce::int64 done, juce::int64 total)
{
    if (! enabled || total <= 0)
        return;

    const double now = juce::Time::getMillisecondCounterHiRes();

    // Nothing is drawn in the first half second, and after that at most once every 100 ms.
    if (now - startTime < delayMs || now - lastDrawTime < redrawIntervalMs)
        return;

    lastDrawTime = now;
    drawn = true;
    stream << "\r" << format ((double) done / (double) total, barWidth) << std::flush;
}

void ProgressBar::finish()
{
    if (! drawn)
        return;

    stream << "\r" << juce::String::repeatedString (" ", format (1.0, barWidth).length()) << "\r" << std::flush;
    drawn = false;
}

juce::String ProgressBar::format (double fraction, int width)
{
    fraction = juce::jlimit (0.0, 1.0, fraction);
    const int percent = (int) (fraction * 100.0);
    const auto percentText = " " + juce::String (percent).paddedLeft (' ', 3) + "%";

    if (width < 1)
        return percentText.trimStart();

    // Truncates toward zero: at 0.45 and width 40 the bar has 18 '#' and 22 spaces.
    const int filled = (int) (fraction * width);
    return "[" + juce::String::repeatedString ("#", filled) + juce::String::repeatedString (" ", width - filled) + "]"
        + percentText;
}
