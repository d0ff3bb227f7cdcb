// One run of a program on the benchmark's 120 x 30 pseudo-terminal, read
// through the screen model: waiting for the screen a step expects, the
// bytes of every step written readably (--record), and the failures of the
// run collected for the report.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "pty_driver.h"
#include "screen_model.h"

constexpr int terminal_rows = 30;
constexpr int terminal_columns = 120;

// Table rows 1 to 20 are screen rows 3 to 22; the moves stay inside them so
// that the cursor is always visible.
constexpr int first_table_row = 3;
constexpr int last_table_row = 22;
constexpr int name_column = 1;

struct session {
    pty_child child;
    terminal_model terminal{terminal_rows, terminal_columns};
    std::size_t fed = 0;  // bytes of child.output already in the terminal model
    std::vector<std::string>* failures = nullptr;
    FILE* record = nullptr;  // --record: every step's bytes, readable
};

using screen_test = std::function<bool(const screen_model&)>;

// Feeds the terminal model what has come since.
void catch_up(session& run);
bool wait_for_screen(session& run, const screen_test& test, int timeout_ms);
void failed(session& run, const std::string& what);

// Writes the bytes since `from` with escapes and control bytes made visible,
// one line per escape sequence start, for reading what the program sent.
void record_step(session& run, const std::string& name, std::size_t from);

screen_test shows(const std::string& text);
bool editor_frame_shown(const screen_model& screen);

// The editor after a key that moved the cursor from (row, column) to
// (new_row, new_column): the status line shows the position from before the
// key, and the terminal's cursor is at the new one.
screen_test editor_moved(int row, int column, int new_row, int new_column);
