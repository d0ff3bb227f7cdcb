// The whole screen against a picture of it, written out in the test as a
// raw string literal of one line per screen row:
//
//     EXPECT_TRUE(wait_for_screen(tmux, R"(
//     1    | work                                  [Ctrl + N] -> New
//     ...                                          (every row, 30 in all)
//     )"));
//
// The newline right after R"( and the one before )" are not rows; blanks
// at the end of a row do not count, so an empty line is a blank row.
#pragma once

#include <string>
#include <vector>

#include "tmux_session.h"

// The picture's rows, trailing blanks dropped.
std::vector<std::string> picture_rows(const std::string& picture);

// The rows that differ, each shown as the picture has it and as the screen
// does; "" when they agree.
std::string screen_difference(
    const std::vector<std::string>& expected, const std::vector<std::string>& shown);

// Waits until the screen is the picture; on a timeout fails the test with
// the rows that differ.
bool wait_for_screen(
    tmux_session& tmux, const std::string& picture, int timeout_ms = default_wait_ms);
