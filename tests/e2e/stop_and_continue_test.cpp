// Stopped from outside and continued with the shell's fg, tasknote takes the
// terminal back: raw keys without echo, its keyboard mode and the whole
// screen, whatever the shell did with the terminal meanwhile.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "scenario_steps.h"
#include "tmux_session.h"

using namespace scenario;

namespace {

const std::string document = "1\r\n0\r\nmilk\r\nshop\r\ntoday\r\n";

// The pane's terminal settings as stty prints them.
std::string terminal_settings(tmux_session& tmux)
{
    int status = 0;
    return run_command({"stty", "-F", tmux.pane_tty(), "-a"}, &status);
}

bool has_setting(const std::string& settings, const std::string& setting)
{
    return (" " + settings + " ").find(" " + setting + " ") != std::string::npos
        || settings.find(" " + setting + "\n") != std::string::npos;
}

struct stop_case {
    const char* name;
    int signal_number;
    bool terminal_given_back;  // while stopped: only SIGTSTP can be caught
};

void PrintTo(const stop_case& c, std::ostream* out)
{
    *out << c.name;
}

class StopAndContinue : public ::testing::TestWithParam<stop_case> { };

TEST_P(StopAndContinue, FgBringsRawKeysTheKeyboardModeAndTheScreenBack)
{
    const stop_case& each = GetParam();
    tmux_session tmux;
    tmux.write_file("list.txt", "1\r\ndoc\r\n");
    tmux.write_file("doc", document);
    // An interactive shell with job control, as a user has.
    ASSERT_TRUE(tmux.start({"/bin/bash", "--norc", "--noprofile", "-i"}, {"PS1=$ "}));
    ASSERT_TRUE(tmux.wait_for_text("$"));
    tmux.type(std::string(TASKNOTE_BINARY));
    tmux.press("Enter");
    ASSERT_TRUE(tmux.wait_for_text(bye_label));
    int tasknote = 0;
    for (int pid : child_processes(tmux.process_id()))
        tasknote = pid;
    ASSERT_NE(tasknote, 0);
    ASSERT_TRUE(open_entry(tmux, "1"));
    ASSERT_TRUE(move_cursor(tmux, 0, 0, 3, 0));

    kill(tasknote, each.signal_number);
    ASSERT_TRUE(tmux.wait_for_text("Stopped"));
    ASSERT_TRUE(tmux.wait_until([&] { return process_state(tasknote) == 'T'; }, "the stop"));
    if (each.terminal_given_back) {
        EXPECT_EQ(tmux.tmux({"display", "-p", "-t", "e2e", "#{alternate_on}"}), "0\n")
            << "the shell's own screen while stopped";
    }

    tmux.record_output("after-fg");
    tmux.type("fg");
    tmux.press("Enter");
    ASSERT_TRUE(tmux.wait_until_gone("Stopped"));
    // fg left the terminal cooked and the shell's lines on the screen; all of
    // it is tasknote's again.
    ASSERT_TRUE(tmux.wait_for_row(3, table_row("milk", "shop", "today")));
    EXPECT_TRUE(tmux.wait_for_text_at(12, 91, list_label));
    EXPECT_EQ(tmux.screen_text().find("$ "), std::string::npos) << "nothing of the shell's";
    std::string settings = terminal_settings(tmux);
    EXPECT_TRUE(has_setting(settings, "-icanon")) << settings;
    EXPECT_TRUE(has_setting(settings, "-echo")) << settings;
    EXPECT_TRUE(has_setting(settings, "-icrnl")) << settings;

    // Keys are raw again: Ctrl+N's prompt ends with Enter (CR), no echo.
    EXPECT_TRUE(cursor_is_at(tmux, 3, 0));
    ASSERT_TRUE(change_cell(tmux, cell_prompt(1), "bread", 3, table_row("bread", "shop", "today")));
    tmux.stop_recording();
    EXPECT_NE(tmux.read_file("after-fg").find("\033[>4;1m"), std::string::npos)
        << "modifyOtherKeys asked for again";

    tmux.press("Escape");
    EXPECT_TRUE(tmux.wait_until_gone(bye_label));
    EXPECT_TRUE(tmux.wait_for_text("$"));
}

INSTANTIATE_TEST_SUITE_P(Signals, StopAndContinue,
    ::testing::Values(stop_case{"Sigstop", SIGSTOP, false}, stop_case{"Sigtstp", SIGTSTP, true}),
    [](const ::testing::TestParamInfo<stop_case>& info) { return std::string(info.param.name); });

}  // namespace
