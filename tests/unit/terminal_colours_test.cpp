// Windows colour commands on curses terminals of 256, 8 and no colours.
#include <gtest/gtest.h>

#include "terminal_screen.h"

namespace {

TEST(TerminalColours, WindowsDigitsAreBgrAndCursesColoursRgb)
{
    // Windows: 1 blue, 2 green, 4 red; curses: 1 red, 2 green, 4 blue.
    const int curses_of[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int digit = 0; digit < 16; digit++)
        EXPECT_EQ(curses_colour_of_windows_digit(digit), curses_of[digit]) << "digit " << digit;
}

struct look_case {
    const char* command;
    int colours;  // the terminal's COLORS
    int foreground;
    int background;
    bool bold;
    bool reverse;
};

TEST(TerminalColours, ThemesComeOutAsTheTerminalCanShowThem)
{
    const look_case cases[] = {
        {"f0", 256, 0, 15, false, false},
        {"07", 256, 7, 0, false, false},
        {"fc", 256, 9, 15, false, false},
        {"fc", 16, 9, 15, false, false},
        // 8 colours: a bright foreground is its base colour in bold, a bright
        // background just its base colour.
        {"f0", 8, 0, 7, false, false},
        {"07", 8, 7, 0, false, false},
        {"fc", 8, 1, 7, true, false},
        // No colours: the light themes in reverse video.
        {"f0", 0, -1, -1, false, true},
        {"fc", 0, -1, -1, false, true},
        {"07", 0, -1, -1, false, false},
    };
    for (const look_case& each : cases) {
        int background
            = each.command[0] <= '9' ? each.command[0] - '0' : each.command[0] - 'a' + 10;
        int foreground
            = each.command[1] <= '9' ? each.command[1] - '0' : each.command[1] - 'a' + 10;
        curses_look look = curses_look_for(background, foreground, each.colours);
        SCOPED_TRACE(
            std::string("color ") + each.command + " with " + std::to_string(each.colours));
        EXPECT_FALSE(look.terminal_default);
        if (each.colours > 0) {
            EXPECT_EQ(look.foreground, each.foreground);
            EXPECT_EQ(look.background, each.background);
        }
        EXPECT_EQ(look.bold, each.bold);
        EXPECT_EQ(look.reverse, each.reverse);
    }
}

TEST(TerminalColours, NoThemeMeansTheTerminalsOwnColours)
{
    for (int colours : {256, 8, 0}) {
        curses_look look = curses_look_for(-1, 7, colours);
        EXPECT_TRUE(look.terminal_default);
        EXPECT_FALSE(look.bold);
        EXPECT_FALSE(look.reverse);
    }
}

}  // namespace
