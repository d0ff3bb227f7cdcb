// Text typed at a prompt on the bottom row scrolls the screen as the Windows
// console scrolls its buffer. The terminal is scrolled rather than repainted,
// so what it shows after many scrolls must still be the screen byte for byte:
// the last 30 rows of the prompt's text, in the theme's colours, the cursor
// after the text, and any rows of a taller terminal below the screen blank.
// Every row of the typed text is the same, so that the rows are alike and
// the row scrolled in is the row that scrolled up.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scenario_steps.h"
#include "sgr_colours.h"
#include "terminal_run.h"
#include "tmux_session.h"

using namespace scenario;

namespace {

struct scrolling_case {
    const char* name;
    int terminal_rows;  // more than 30: the screen's rows scroll within the terminal
    bool theme;         // Github, black on bright white
    int typed;          // letters typed at the prompt
};

std::string trimmed(const std::string& text)
{
    std::size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? "" : text.substr(0, end + 1);
}

TEST(ScrollingPrompt, AfterManyScrollsTheTerminalShowsTheScreenExactly)
{
    const scrolling_case cases[] = {
        {"120 x 30", 30, false, 3600 + 5 * 120 + 37},
        {"120 x 40, a theme", 40, true, 3600 + 9 * 120 + 5},
    };
    for (const scrolling_case& c : cases) {
        SCOPED_TRACE(c.name);
        tmux_session tmux;
        ASSERT_TRUE(open_only_document(tmux, terminal_run, "tasks", three_rows));
        if (c.terminal_rows != 30) {
            tmux.resize(120, c.terminal_rows);
            ASSERT_TRUE(
                tmux.wait_until([&] { return tmux.height() == c.terminal_rows; }, "the size"));
        }
        if (c.theme) {
            tmux.press("C-t");
            ASSERT_TRUE(tmux.wait_for_row(1, first_theme));
            tmux.press("1");
            ASSERT_TRUE(tmux.wait_for_row(1, header_row));
        }
        ASSERT_TRUE(move_cursor(tmux, 0, 0, 3, 0));
        const std::string prompt = cell_prompt(1) + " ";
        tmux.press("C-n");
        ASSERT_TRUE(tmux.wait_for_row(0, trimmed(prompt)));
        const int prompt_columns = 12;  // 任务名称 1: and a blank, in GBK columns

        std::string typed;
        for (int i = 0; i < c.typed; i++)
            typed += static_cast<char>('a' + (prompt_columns + i) % 120 % 26);
        for (std::size_t at = 0; at < typed.size(); at += 50)
            tmux.type(typed.substr(at, 50));

        // The prompt's text laid out 120 columns a row; the screen shows the
        // 30 rows that end with the cursor's.
        std::string laid_out = std::string(prompt_columns, '#') + typed;
        int cursor = static_cast<int>(laid_out.size());
        int top = std::max(0, cursor / 120 - 29);
        std::vector<std::string> expected;
        for (int row = 0; row < 30; row++) {
            std::size_t start = static_cast<std::size_t>(top + row) * 120;
            expected.push_back(start < laid_out.size() ? trimmed(laid_out.substr(start, 120)) : "");
        }
        ASSERT_GT(top, 0) << "the prompt has scrolled";
        ASSERT_TRUE(cursor_is_at(tmux, cursor / 120 - top, cursor % 120));
        EXPECT_EQ(tmux.rows(0, 30), expected);
        for (int row = 30; row < c.terminal_rows; row++)
            EXPECT_EQ(tmux.row(row), "") << "row " << row << " below the screen";
        cell_colours look = c.theme ? cell_colours{0, 15} : cell_colours{};
        for (int row : {0, 15, 29}) {
            EXPECT_EQ(tmux.colours(row, 3), look) << "row " << row;
            EXPECT_EQ(tmux.colours(row, 119), look) << "row " << row;
        }
        tmux.press("Enter");
        ASSERT_TRUE(tmux.wait_for_row(1, header_row));
        ASSERT_TRUE(quit_with_esc(tmux));
    }
}

}  // namespace
