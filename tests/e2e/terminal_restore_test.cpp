// The terminal comes back whichever way tasknote ends: Esc, SIGTERM, SIGHUP,
// SIGINT, a fatal signal, any other signal that ends a process, or the
// terminal itself closed under it; and a save past the file size limit does
// not end it at all. A small
// shell runs tasknote in the pane and records `stty -g` before and after;
// tmux tells the pane's modes (alternate screen, cursor, keypad), and the
// recorded output tells that modifyOtherKeys was switched off again.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "scenario_steps.h"
#include "tmux_session.h"

using namespace scenario;

namespace {

// Runs tasknote from the work directory once Enter is pressed, with the
// terminal set a little unlike the defaults (so that a restore to "sane"
// settings would show), and records the settings around it. The inner
// shell writes tasknote's process id and becomes tasknote, its standard
// error going to errors_file. The outer one stays until Enter, so that tmux
// reports the modes of a live pane.
const char recording_shell[] = R"(#!/bin/sh
ulimit -c 0
stty intr ^X erase ^H -ixon
stty -g > stty-before
echo shell ready
read go
cd work
sh -c 'echo $$ > ../tasknote.pid; exec "$0" 2>../tasknote-errors' "$1"
echo $? > ../status
cd ..
stty -g > stty-after
echo shell done
read finished
)";

// The pane's terminal modes that a program may change and must give back.
std::string pane_modes(tmux_session& tmux)
{
    return tmux.tmux({"display", "-p", "-t", "e2e",
        "alternate #{alternate_on}, cursor #{cursor_flag}, insert #{insert_flag}, "
        "keypad #{keypad_flag}, cursor keys #{keypad_cursor_flag}, origin #{origin_flag}, "
        "wrap #{wrap_flag}, mouse #{mouse_any_flag}"});
}

// How tasknote is ended, and where it is when that happens.
enum class place { splash, list, editor, cell_prompt, about_box, help_page };

struct ending {
    const char* name;
    place where;
    int signal_number;  // 0: Esc
    int shell_status;   // what the shell's $? shows
};

std::ostream& operator<<(std::ostream& stream, const ending& each)
{
    return stream << each.name;
}

class TerminalRestore : public ::testing::TestWithParam<ending> {
protected:
    tmux_session tmux;

    void SetUp() override
    {
        std::filesystem::create_directory(tmux.path("work"));
        tmux.write_file("work/list.txt", "1\r\nkeep\r\n");
        tmux.write_file("work/keep", "1\r\n0\r\nalpha\r\none\r\nx\r\n");
    }

    void TearDown() override { expect_no_errors(tmux, ""); }

    int tasknote_pid()
    {
        if (!tmux.wait_for_file("tasknote.pid"))
            return 0;
        int pid = 0;
        tmux.wait_until(
            [&] { return (pid = std::atoi(tmux.read_file("tasknote.pid").c_str())) > 0; },
            "tasknote's process id");
        return pid;
    }

    // Brings tasknote to the place where it is ended.
    bool go_to(place where)
    {
        if (where == place::splash)
            return tmux.wait_for_text("Loading");
        if (!tmux.wait_for_text(bye_label))
            return false;
        if (where == place::list)
            return true;
        if (where == place::about_box) {
            tmux.press("C-j");
            return tmux.wait_for_text("澜启活动作品");
        }
        tmux.press("1");
        if (!tmux.wait_for_text_at(12, 91, list_label) || !tmux.wait_for_text_at(3, 0, "|alpha"))
            return false;
        if (where == place::editor)
            return true;
        if (where == place::help_page) {
            tmux.press("h");
            return tmux.wait_for_text("请按任意键继续");
        }
        tmux.send_keys({".", ".", ".", "C-n"});
        if (!tmux.wait_for_text(cell_prompt(1)))
            return false;
        tmux.type("half");  // typed, Enter not yet pressed
        return tmux.wait_for_text(cell_prompt(1) + " half");
    }
};

}  // namespace

TEST_P(TerminalRestore, SttyAndModesAreAsBeforeAndTheProcessIsGone)
{
    const ending& each = GetParam();
    tmux.write_executable("run", recording_shell);
    ASSERT_TRUE(tmux.start({tmux.path("run"), TASKNOTE_BINARY}));
    ASSERT_TRUE(tmux.wait_for_text("shell ready"));
    std::string modes_before = pane_modes(tmux);
    tmux.record_output("output");
    tmux.press("Enter");

    int pid = tasknote_pid();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(go_to(each.where));
    if (each.signal_number == 0)
        tmux.press("Escape");
    else
        ASSERT_EQ(kill(pid, each.signal_number), 0);

    ASSERT_TRUE(tmux.wait_for_text("shell done"));
    EXPECT_EQ(tmux.read_file("status"), std::to_string(each.shell_status) + "\n");
    EXPECT_EQ(process_state(pid), 0) << "tasknote is still there";
    EXPECT_FALSE(tmux.read_file("stty-before").empty());
    EXPECT_EQ(tmux.read_file("stty-after"), tmux.read_file("stty-before"));
    EXPECT_EQ(pane_modes(tmux), modes_before);
    // Whatever switched modifyOtherKeys on, it was switched off after. The
    // recording is complete up to tasknote's end once the shell's words
    // after it are in.
    ASSERT_TRUE(tmux.wait_until(
        [&] { return tmux.read_file("output").find("shell done") != std::string::npos; },
        "the recording up to the shell's last words"));
    tmux.stop_recording();
    std::string output = tmux.read_file("output");
    std::size_t switched_on = output.rfind("\033[>4;1m");
    if (switched_on != std::string::npos) {
        EXPECT_NE(output.find("\033[>4m", switched_on), std::string::npos)
            << "modifyOtherKeys left on";
    }
}

INSTANTIATE_TEST_SUITE_P(WaysOut, TerminalRestore,
    ::testing::Values(ending{"EscOnTheList", place::list, 0, 0},
        ending{"EscInTheEditor", place::editor, 0, 0},
        ending{"SigtermDuringTheSplash", place::splash, SIGTERM, 128 + SIGTERM},
        ending{"SigtermAtACellPrompt", place::cell_prompt, SIGTERM, 128 + SIGTERM},
        ending{"SighupInTheEditor", place::editor, SIGHUP, 128 + SIGHUP},
        ending{"SigintInTheAboutBox", place::about_box, SIGINT, 128 + SIGINT},
        ending{"SigsegvInTheEditor", place::editor, SIGSEGV, 128 + SIGSEGV},
        ending{"SigabrtOnTheList", place::list, SIGABRT, 128 + SIGABRT},
        ending{"SigbusAtTheHelpPage", place::help_page, SIGBUS, 128 + SIGBUS},
        ending{"SigfpeAtACellPrompt", place::cell_prompt, SIGFPE, 128 + SIGFPE},
        ending{"SigillDuringTheSplash", place::splash, SIGILL, 128 + SIGILL},
        ending{"SigquitInTheEditor", place::editor, SIGQUIT, 128 + SIGQUIT},
        ending{"SigtrapOnTheList", place::list, SIGTRAP, 128 + SIGTRAP},
        ending{"SigsysAtACellPrompt", place::cell_prompt, SIGSYS, 128 + SIGSYS},
        ending{"SigxcpuInTheEditor", place::editor, SIGXCPU, 128 + SIGXCPU},
        ending{"Sigusr1OnTheList", place::list, SIGUSR1, 128 + SIGUSR1},
        ending{"Sigusr2InTheAboutBox", place::about_box, SIGUSR2, 128 + SIGUSR2},
        ending{"SigalrmAtTheHelpPage", place::help_page, SIGALRM, 128 + SIGALRM}),
    [](const ::testing::TestParamInfo<ending>& info) { return std::string(info.param.name); });

namespace {

struct closing {
    const char* name;
    const char* tmux_command;  // kill-pane or kill-window
    bool own_session;          // tasknote in a session of its own: no SIGHUP, only failing reads
};

std::ostream& operator<<(std::ostream& stream, const closing& each)
{
    return stream << each.name;
}

class PaneClosed : public ::testing::TestWithParam<closing> {
protected:
    tmux_session tmux;

    void TearDown() override { expect_no_errors(tmux, ""); }
};

}  // namespace

// The pane goes away under tasknote. It has the terminal as its controlling
// terminal and gets SIGHUP, or it runs in a session of its own (as under
// setsid) and sees only reads that fail for ever. Either way it ends
// within a few seconds without spinning.
TEST_P(PaneClosed, TheProcessEndsWithoutSpinning)
{
    const closing& each = GetParam();
    if (each.own_session && !program_installed("setsid"))
        GTEST_SKIP() << "no setsid here to give tasknote a session of its own";
    std::filesystem::create_directory(tmux.path("work"));
    tmux.write_file("work/list.txt", "1\r\nkeep\r\n");
    tmux.write_executable("run",
        std::string("#!/bin/sh\ncd work\nexec ") + (each.own_session ? "setsid -w " : "")
            + "sh -c 'echo $$ > ../tasknote.pid; exec \"$0\" 2>../tasknote-errors' \"$1\"\n");
    ASSERT_TRUE(tmux.start({tmux.path("run"), TASKNOTE_BINARY}));
    ASSERT_TRUE(tmux.wait_for_file("tasknote.pid"));
    ASSERT_TRUE(tmux.wait_for_text(bye_label));
    int pid = std::atoi(tmux.read_file("tasknote.pid").c_str());
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(process_running(pid));

    long ticks_before = process_cpu_ticks(pid);
    auto closed_at = std::chrono::steady_clock::now();
    tmux.tmux({each.tmux_command, "-t", "e2e"});
    // No more tmux commands: with its only pane gone the server ends.
    constexpr int deadline_ms = 5000;
    long ticks_last = ticks_before;
    long long elapsed_ms = 0;
    while (process_running(pid) && elapsed_ms < deadline_ms) {
        long ticks = process_cpu_ticks(pid);
        if (ticks >= 0)
            ticks_last = ticks;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        elapsed_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - closed_at)
                         .count();
    }
    EXPECT_FALSE(process_running(pid))
        << "tasknote still runs " << deadline_ms << " ms after the pane closed";
    // Ending (a sanitizer's leak check included) takes a moment of CPU,
    // whatever share of a CPU it gets; spinning takes more the longer it
    // goes on.
    long ticks_per_second = sysconf(_SC_CLK_TCK);
    long used_ms = (ticks_last - ticks_before) * 1000 / ticks_per_second;
    EXPECT_LE(used_ms, 1000) << "tasknote used " << used_ms << " ms of CPU in the " << elapsed_ms
                             << " ms after the pane closed";
    if (process_running(pid))
        kill(pid, SIGKILL);  // leave nothing behind for the next test
}

INSTANTIATE_TEST_SUITE_P(WaysOut, PaneClosed,
    ::testing::Values(closing{"KillPaneWithSighup", "kill-pane", false},
        closing{"KillPaneWithoutSighup", "kill-pane", true},
        closing{"KillWindowWithSighup", "kill-window", false},
        closing{"KillWindowWithoutSighup", "kill-window", true}),
    [](const ::testing::TestParamInfo<closing>& info) { return std::string(info.param.name); });

// A save past the file size limit (ulimit -f) fails as on a full disk: the
// document keeps its old content, no temporary file stays, the failed-save
// box says so, and tasknote goes on instead of being ended by SIGXFSZ with
// the terminal left raw.
TEST(FileSizeLimit, ASavePastItFailsAndTasknoteGoesOn)
{
    tmux_session tmux;
    std::filesystem::create_directory(tmux.path("work"));
    tmux.write_file("work/list.txt", "1\r\nkeep\r\n");
    const std::string keep = "1\r\n0\r\nalpha\r\none\r\nx\r\n";
    tmux.write_file("work/keep", keep);
    // One block (512 bytes, or 1024 in some shells): the list file fits,
    // a document with two full 499-byte cells does not.
    tmux.write_executable(
        "run", "#!/bin/sh\ncd work\nulimit -f 1\nexec \"$1\" 2>../tasknote-errors\n");
    ASSERT_TRUE(tmux.start({tmux.path("run"), TASKNOTE_BINARY}));
    ASSERT_TRUE(tmux.wait_for_text(bye_label));
    tmux.press("1");
    ASSERT_TRUE(tmux.wait_for_text_at(3, 0, "|alpha"));

    struct cell {
        std::vector<std::string> moves;
        std::string prompt;
        std::string text;
    };
    const cell cells[] = {
        {{".", ".", ".", "."}, "任务名称 2:", "big"},
        {std::vector<std::string>(18, "/"), "说明 2:", std::string(499, 'd')},
        {std::vector<std::string>(51, "/"), "备注 2:", std::string(499, 'r')},
    };
    for (const cell& each : cells) {
        tmux.send_keys(each.moves);
        tmux.press("C-n");
        ASSERT_TRUE(tmux.wait_for_text(each.prompt));
        tmux.type(each.text);
        tmux.press("Enter");
        ASSERT_TRUE(tmux.wait_for_text_at(12, 91, list_label));
    }
    // The failed save says so in its box; once it is closed the keys go on.
    tmux.press("C-s");
    ASSERT_TRUE(tmux.wait_for_text("保存失败"));
    tmux.press("Enter");
    ASSERT_TRUE(tmux.wait_until_gone("保存失败"));
    tmux.send_keys({".", "."});
    // The status line shows the position from before each key: 5,69 comes
    // with the second ".".
    ASSERT_TRUE(tmux.wait_for_text_at(0, 91, "光标位置：5,69"));
    EXPECT_FALSE(tmux.exited());
    EXPECT_EQ(tmux.read_file("work/keep"), keep);
    EXPECT_EQ(files_under(tmux.path("work")), (std::set<std::string>{"keep", "list.txt"}));

    tmux.press("Escape");
    ASSERT_TRUE(tmux.wait_for_exit());
    ASSERT_TRUE(tmux.wait_until([&] { return tmux.exit_status() >= 0; }, "the exit status"));
    EXPECT_EQ(tmux.exit_status(), 0);
    EXPECT_EQ(tmux.read_file("work/list.txt"), "1\r\nkeep\r\n");
    expect_no_errors(tmux, "");
}
