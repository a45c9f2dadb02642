// The progress line fits the terminal: a line that reaches the last column wraps, and
// every redraw then scrolls the screen.

#include "ProgressBar.h"

#include <gtest/gtest.h>

TEST (ProgressBar, LineFitsTheTerminal)
{
    for (int columns : { 200, 80, 48, 47, 30, 12, 8, 5 })
    {
        const auto line = ProgressBar::format (0.45, ProgressBar::barWidthFor (columns));
        EXPECT_LT (line.length(), columns) << columns << " columns: '" << line << "'";
        EXPECT_TRUE (line.endsWith ("45%")) << line;
    }

    // A wide terminal keeps the full bar, a narrow one a shorter bar before none at all.
    EXPECT_EQ (ProgressBar::barWidthFor (200), 40);
    EXPECT_EQ (ProgressBar::format (0.5, 10), "[#####     ]  50%");
    EXPECT_EQ (ProgressBar::format (1.0, 0), "100%");
}
