// Steps that the user's scenarios share: starting tasknote at its list,
// opening a document, moving the editor's cursor, and the texts of the
// screens as tmux shows them (UTF-8). File contents are GBK and are written
// out as bytes in the tests themselves.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tmux_session.h"

namespace scenario {

const std::string border(91, '-');
const std::string header_row
    = "|名称            |说明                                              |备注                 |";
const std::string empty_row
    = "|                |                                                  |                     |";

// Terminal columns of UTF-8 text: a Chinese character takes two.
inline int columns_of(const std::string& text)
{
    int columns = 0;
    for (unsigned char byte : text) {
        if (byte < 0x80)
            columns += 1;
        else if (byte >= 0xC0)
            columns += 2;  // the first byte of a (Chinese) character
    }
    return columns;
}

inline std::string padded(const std::string& text, int width)
{
    return text + std::string(width - columns_of(text), ' ');
}

// A table row as the editor draws it: the three texts written from columns 1,
// 18 and 69 over the empty row (texts short enough for their cells).
inline std::string table_row(
    const std::string& name_text, const std::string& thing_text, const std::string& ps_text)
{
    return "|" + padded(name_text, 16) + "|" + padded(thing_text, 50) + "|" + padded(ps_text, 21)
        + "|";
}

// The status line written before each key is handled, after the border.
inline std::string status_row(int row, int column)
{
    return border + "光标位置：" + std::to_string(row) + "," + std::to_string(column);
}

// The list screen's labels, as the rows 0, 2, 4 and 6 end.
const std::string new_label = "[Ctrl + N] -> New";
const std::string delete_label = "[Ctrl + D] -> delete";
const std::string about_label = "[Ctrl + Enter] -> about";
const std::string bye_label = "[Esc] -> Bye";

// One list entry padded up to the label column 70, then the label.
inline std::string entry_with_label(const std::string& entry, const std::string& label)
{
    return padded(entry, 70) + label;
}

// Starts tasknote and waits through the splash for the list screen. It runs
// recorded, because tmux 3.3a at times never learns the exit status of a
// pane's program.
inline bool start_at_list(tmux_session& tmux, const std::vector<std::string>& environment = {})
{
    return tmux.start_recorded({TASKNOTE_BINARY}, environment) != 0
        && tmux.wait_for_text(bye_label);
}

// A key on the list screen that opens a document: the editor's frame and
// its last label appear.
inline bool open_entry(tmux_session& tmux, const std::string& digit)
{
    tmux.press(digit);
    return tmux.wait_for_text_at(12, 91, "[Ctrl + l] -> list") && tmux.wait_for_row(1, header_row);
}

// Ctrl+N on the list screen with a name typed and Enter.
inline void new_document(tmux_session& tmux, const std::string& typed_name)
{
    tmux.press("C-n");
    tmux.type(typed_name);
    tmux.press("Enter");
}

inline bool cursor_is_at(tmux_session& tmux, int row, int column)
{
    return tmux.wait_until(
        [&] {
            cursor_position at = tmux.cursor();
            return at.row == row && at.column == column;
        },
        "cursor at " + std::to_string(row) + "," + std::to_string(column));
}

// Presses "." (down) and "/" (right) as often as needed from where the
// cursor is, and waits for the terminal's cursor to get there.
inline bool move_cursor(tmux_session& tmux, int from_row, int from_column, int row, int column)
{
    std::vector<std::string> keys;
    for (int i = from_row; i < row; i++)
        keys.push_back(".");
    for (int i = from_column; i < column; i++)
        keys.push_back("/");
    if (!keys.empty())
        tmux.send_keys(keys);
    return cursor_is_at(tmux, row, column);
}

// Waits until a file of the working directory holds exactly `bytes`.
inline bool file_holds(tmux_session& tmux, const std::string& name, const std::string& bytes)
{
    bool holds = tmux.wait_until(
        [&] { return tmux.read_file(name) == bytes; }, name + " holding the expected bytes");
    EXPECT_EQ(tmux.read_file(name), bytes) << name;
    return holds;
}

// Esc, then the end of the program with status 0.
inline bool quit_with_esc(tmux_session& tmux)
{
    tmux.press("Escape");
    int status = tmux.recorded_exit_status();
    EXPECT_EQ(status, 0);
    return status == 0;
}

}  // namespace scenario
