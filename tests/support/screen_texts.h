// Texts of tasknote's screens as a UTF-8 terminal shows them, for the
// end-to-end tests and the benchmark to look for.
#pragma once

#include <string>

#include "utf8_text.h"

namespace scenario {

// The editor's frame.
const std::string border(91, '-');
const std::string header_row
    = "|名称            |说明                                              |备注                 |";
const std::string empty_row
    = "|                |                                                  |                     |";
const std::string list_label = "[Ctrl + l] -> list";  // the editor's last label, at (12, 91)

// The status line's words, after the border on row 0.
const std::string status_words = "光标位置：";

// The prompt for a new cell of table row `row`, and the help page's last words.
inline std::string cell_prompt(int row)
{
    return "任务名称 " + std::to_string(row) + ":";
}
const std::string help_prompt = "请按任意键继续";
const std::string first_theme = "1.Github";

// The list screen's labels, as the rows 0, 2, 4 and 6 end.
const std::string new_label = "[Ctrl + N] -> New";
const std::string delete_label = "[Ctrl + D] -> delete";
const std::string about_label = "[Ctrl + Enter] -> about";
const std::string bye_label = "[Esc] -> Bye";

inline std::string padded(const std::string& text, int width)
{
    return text + std::string(static_cast<std::size_t>(width - text_columns(text)), ' ');
}

// A table row as the editor draws it: the three texts written from columns 1,
// 18 and 69 over the empty row (texts short enough for their cells).
inline std::string table_row(
    const std::string& name_text, const std::string& thing_text, const std::string& ps_text)
{
    return "|" + padded(name_text, 16) + "|" + padded(thing_text, 50) + "|" + padded(ps_text, 21)
        + "|";
}

// The status line written before each key is handled: the cursor's row and
// column from before the key.
inline std::string status_text(int row, int column)
{
    return status_words + std::to_string(row) + "," + std::to_string(column);
}
inline std::string status_row(int row, int column)
{
    return border + status_text(row, column);
}

// One list entry padded up to the label column 70, then the label.
inline std::string entry_with_label(const std::string& entry, const std::string& label)
{
    return padded(entry, 70) + label;
}

}  // namespace scenario
