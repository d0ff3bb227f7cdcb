// tasknote itself on a terminal: the splash, the way out with Esc, refusing
// to run without a terminal, a terminal too small, and themes on terminals
// of 256 and 8 colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario_steps.h"
#include "tmux_session.h"

namespace {

const std::string block = "▇";  // one column on the terminal, so painted twice per block

// The splash's two rows at (9, 49) and (10, 49): the bar of `step` blocks
// with nothing after it, and "Loading" with step mod 4 dots.
std::string bar_row(int step)
{
    std::string row(49, ' ');
    for (int column = 0; column < 2 * step; column++)
        row += block;
    return row;
}

std::string dots_row(int step)
{
    return std::string(49, ' ') + "Loading" + std::string(step % 4, '.');
}

TEST(TasknoteTerminal, TheSplashGrowsItsBarWhileTheDotsRun)
{
    tmux_session tmux;
    ASSERT_NE(tmux.start_recorded({TASKNOTE_BINARY}), 0);
    // Every look at the splash, until the list follows it, sees one step
    // whole, and the steps come in order. A step shows for 200 ms only: how
    // many of them the looks catch is the machine's business.
    std::vector<int> steps_seen;
    ASSERT_TRUE(tmux.wait_until(
        [&] {
            std::vector<std::string> screen = tmux.screen();  // one look at both rows
            for (const std::string& row : screen)
                if (row.find(scenario::bye_label) != std::string::npos)
                    return true;
            if (screen[10].size() < 56 || screen[10].compare(49, 7, "Loading") != 0)
                return false;
            std::size_t columns = 0;
            while (screen[9].compare(49 + 3 * columns, 3, block) == 0)
                columns++;
            int step = static_cast<int>(columns / 2);
            EXPECT_GE(step, 1);
            EXPECT_EQ(screen[9], bar_row(step));
            // A look may fall between the two rows of one paint (the
            // terminal takes the bytes in whatever pieces it reads them):
            // the bar already at its step, the dots still at the last one.
            // What the program sent shows every step whole below.
            if (screen[10] != dots_row(step)) {
                EXPECT_EQ(screen[10], dots_row(step - 1));
            }
            if (steps_seen.empty() || steps_seen.back() != step)
                steps_seen.push_back(step);
            return false;
        },
        "the list after the splash"));
    for (std::size_t i = 1; i < steps_seen.size(); i++)
        EXPECT_GT(steps_seen[i], steps_seen[i - 1]);

    // Every step, caught or not: what the program sent up to the next step's
    // bar (the last step: up to its own last block), shown in a terminal of
    // its own, is that step.
    std::string sent;
    auto block_at = [&](int number) {
        std::size_t at = sent.find(block);
        for (int i = 1; i < number && at != std::string::npos; i++)
            at = sent.find(block, at + block.size());
        return at;
    };
    ASSERT_TRUE(tmux.wait_until(
        [&] {
            sent = tmux.recorded_output();
            return block_at(20) != std::string::npos;
        },
        "the twentieth column of the bar in what the program sent"));
    for (int step = 1; step <= 10; step++) {
        SCOPED_TRACE("step " + std::to_string(step));
        std::size_t end = step < 10 ? block_at(2 * step + 1) : block_at(20) + block.size();
        ASSERT_NE(end, std::string::npos);
        tmux_session replay;
        replay.write_file("sent", sent.substr(0, end));
        // Written as the program's own output modes have it: a line feed
        // goes straight down, not to the start of the next row too.
        ASSERT_TRUE(replay.start(
            {"/bin/sh", "-c", "stty -onlcr && exec cat \"$0\" -", replay.path("sent")}));
        EXPECT_TRUE(replay.wait_for_row(9, bar_row(step)));
        if (step < 10) {
            EXPECT_TRUE(replay.wait_for_row(10, dots_row(step)));
        }
    }
}

TEST(TasknoteTerminal, EscEndsWithStatusZeroAndTheTerminalAsItWas)
{
    tmux_session tmux;
    ASSERT_NE(tmux.start_recorded({TASKNOTE_BINARY}), 0);
    ASSERT_TRUE(tmux.wait_for_text(scenario::bye_label));
    tmux.press("Escape");
    EXPECT_EQ(tmux.recorded_exit_status(), 0);
    EXPECT_TRUE(tmux.terminal_settings_restored());
    EXPECT_TRUE(tmux.wait_until_gone(scenario::bye_label));  // the shell's own screen is back
    std::string sent = tmux.recorded_output();
    std::size_t asked = sent.find("\033[>4;1m");
    EXPECT_NE(asked, std::string::npos) << "modifyOtherKeys is asked for";
    EXPECT_NE(sent.find("\033[>4m", asked), std::string::npos) << "and undone";
}

TEST(TasknoteTerminal, WithoutATerminalItRefusesToRun)
{
    // Standard input not a terminal.
    int status = 0;
    std::string errors;
    std::string output = run_command({TASKNOTE_BINARY}, &status, &errors);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(errors, "tasknote: needs an interactive terminal\n");
    EXPECT_EQ(output, "");

    // Standard output not a terminal.
    tmux_session tmux;
    ASSERT_TRUE(tmux.start(
        {"/bin/sh", "-c", "\"$0\" > out.txt 2> errors.txt; echo $? > status", TASKNOTE_BINARY}));
    ASSERT_TRUE(tmux.wait_for_file("status"));
    EXPECT_EQ(tmux.read_file("status"), "1\n");
    EXPECT_EQ(tmux.read_file("errors.txt"), "tasknote: needs an interactive terminal\n");
    EXPECT_EQ(tmux.read_file("out.txt"), "");
    EXPECT_FALSE(tmux.file_exists("list.txt"));
}

TEST(TasknoteTerminal, ATerminalTooSmallShowsANoticeAndTheScreenComesBackUnchanged)
{
    tmux_session tmux;
    tmux.write_file("list.txt", "1\r\ndoc\r\n");
    tmux.write_file("doc", "1\r\n0\r\n" + to_gbk("买") + "\r\nmilk\r\nshop\r\n");
    ASSERT_TRUE(scenario::start_at_list(tmux));
    ASSERT_TRUE(scenario::open_entry(tmux, "1"));
    ASSERT_TRUE(tmux.wait_for_text("买"));
    std::vector<std::string> editor = tmux.screen();
    cursor_position cursor = tmux.cursor();

    tmux.resize(119, 30);
    ASSERT_TRUE(tmux.wait_for_text("(now 119 x 30)"));
    EXPECT_TRUE(tmux.wait_for_text("at least 120 x 30"));
    EXPECT_TRUE(tmux.wait_until_gone("买"));
    tmux.resize(120, 29);
    ASSERT_TRUE(tmux.wait_for_text("(now 120 x 29)"));

    tmux.resize(120, 30);
    ASSERT_TRUE(tmux.wait_for_text("买"));
    EXPECT_EQ(tmux.screen(), editor);
    EXPECT_EQ(tmux.cursor().row, cursor.row);
    EXPECT_EQ(tmux.cursor().column, cursor.column);
    EXPECT_TRUE(scenario::quit_with_esc(tmux));
}

TEST(TasknoteTerminal, AStartOnASmallTerminalWaitsForItToGrow)
{
    tmux_session tmux;
    ASSERT_TRUE(tmux.start_tasknote({}, 80, 24));
    ASSERT_TRUE(tmux.wait_for_text("(now 80 x 24)"));
    tmux.resize(120, 30);
    EXPECT_TRUE(tmux.wait_for_text(scenario::bye_label));
}

struct theme_case {
    const char* terminal;
    int theme;
    cell_colours expected;
};

TEST(TasknoteTerminal, ADocumentsThemeColoursTheWholeScreen)
{
    const theme_case cases[] = {
        {"tmux-256color", 1, {0, 15, false, false}},
        {"tmux-256color", 2, {7, 0, false, false}},
        {"tmux-256color", 3, {9, 15, false, false}},
        {"screen", 1, {0, 7, false, false}},  // 8 colours
        {"screen", 2, {7, 0, false, false}},
        {"screen", 3, {1, 7, true, false}},
    };
    for (const theme_case& each : cases) {
        SCOPED_TRACE(
            std::string("TERM=") + each.terminal + ", theme " + std::to_string(each.theme));
        tmux_session tmux;
        tmux.write_file("list.txt", "1\r\ndoc\r\n");
        tmux.write_file(
            "doc", "1\r\n" + std::to_string(each.theme) + "\r\n" + "row\r\nof\r\ntext\r\n");
        ASSERT_TRUE(scenario::start_at_list(tmux, {std::string("TERM=") + each.terminal}));
        EXPECT_EQ(tmux.colours(0, 0), cell_colours()) << "the list in the terminal's colours";
        ASSERT_TRUE(scenario::open_entry(tmux, "1"));
        ASSERT_TRUE(tmux.wait_for_text("text"));
        EXPECT_TRUE(
            tmux.wait_until([&] { return tmux.colours(3, 1) == each.expected; }, "the theme"));
        EXPECT_EQ(tmux.colours(1, 1), each.expected);     // the frame's text
        EXPECT_EQ(tmux.colours(0, 10), each.expected);    // the border
        EXPECT_EQ(tmux.colours(28, 110), each.expected);  // blanks
        EXPECT_TRUE(scenario::quit_with_esc(tmux));
    }
}

}  // namespace
