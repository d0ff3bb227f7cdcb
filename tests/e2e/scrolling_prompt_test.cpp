// Text typed at a prompt on the bottom row scrolls the screen as the Windows
// console scrolls its buffer. The terminal is scrolled rather than repainted,
// so what it shows after many scrolls must still be the screen byte for byte.
#include <gtest/gtest.h>

#include "terminal_run.h"

using namespace scenario;

TEST(ScrollingPrompt, AfterManyScrollsTheTerminalShowsTheScreenExactly)
{
    prompt_scrolled_many_times(terminal_run, 30, false, 3600 + 5 * 120 + 37);
}

TEST(ScrollingPrompt, ATallerTerminalScrollsOnlyTheScreensRowsInTheTheme)
{
    prompt_scrolled_many_times(terminal_run, 40, true, 3600 + 9 * 120 + 5);
}
