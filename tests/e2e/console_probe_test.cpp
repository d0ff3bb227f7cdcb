// The console layer on a real terminal, through the console probe: key
// codes, typed words, painting, the size notice, colours, and giving the
// terminal back on every way out.
#include <gtest/gtest.h>

#include <csignal>
#include <signal.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "tmux_session.h"

namespace {

const std::string probe = CONSOLE_PROBE;

struct key_case {
    std::vector<std::string> keys;  // tmux key names
    std::string codes;              // what read_key gives, in order (signed: 224 is -32)
};

TEST(ConsoleKeys, KeysArriveWithTheWindowsConsoleCodes)
{
    const key_case cases[] = {
        {{"Up"}, "-32 72"}, {{"Down"}, "-32 80"}, {{"Left"}, "-32 75"}, {{"Right"}, "-32 77"},
        {{"Home"}, "-32 71"}, {{"End"}, "-32 79"}, {{"PPage"}, "-32 73"}, {{"NPage"}, "-32 81"},
        {{"IC"}, "-32 82"}, {{"DC"}, "-32 83"}, {{"F1"}, "0 59"}, {{"F10"}, "0 68"},
        {{"Enter"}, "13"}, {{"C-j"}, "10"},
        {{"C-Enter"}, "10"},  // through tmux's extended keys (modifyOtherKeys)
        {{"C-s", "C-q", "C-c", "C-z"}, "19 17 3 26"},  // raw mode: no flow control, no signals
        {{"C-n", "C-d", "C-l", "C-t"}, "14 4 12 20"}, {{"BSpace"}, "8"},
        {{",", ".", "/", ";", "h", "5"}, "44 46 47 59 104 53"},
        {{"Escape"}, "27"},  // a lone Esc, sent alone
    };
    for (const key_case& each : cases) {
        SCOPED_TRACE(each.keys[0] + " should give " + each.codes);
        tmux_session tmux;
        ASSERT_TRUE(tmux.start({probe, "keys"}));
        ASSERT_TRUE(tmux.wait_for_row(0, "keys (q ends):"));
        tmux.send_keys(each.keys);
        ASSERT_TRUE(tmux.wait_for_row(1, each.codes));
        // The next key shows that nothing more came of it.
        tmux.press("x");
        ASSERT_TRUE(tmux.wait_for_row(1, each.codes + " 120"));
        tmux.press("q");
        EXPECT_TRUE(tmux.wait_for_exit());
        EXPECT_EQ(tmux.exit_status(), 0);
    }
}

TEST(ConsoleKeys, UnknownSequencesAreSwallowedAndChineseArrivesAsGbkBytes)
{
    tmux_session tmux;
    ASSERT_TRUE(tmux.start({probe, "keys"}));
    ASSERT_TRUE(tmux.wait_for_row(0, "keys (q ends):"));
    tmux.send_bytes("\033[99~");  // no such key
    tmux.type("a");
    ASSERT_TRUE(tmux.wait_for_row(1, "97"));
    tmux.type("中");  // GBK D6 D0, as signed bytes
    ASSERT_TRUE(tmux.wait_for_row(1, "97 -42 -48"));
    tmux.type("b");
    EXPECT_TRUE(tmux.wait_for_row(1, "97 -42 -48 98"));
}

TEST(ConsoleKeys, KeysTypedDuringASleepAreReadAfterIt)
{
    tmux_session tmux;
    ASSERT_TRUE(tmux.start({probe, "sleep"}));
    ASSERT_TRUE(tmux.wait_for_text("sleeping"));
    tmux.type("ab");
    ASSERT_TRUE(tmux.wait_for_text("awake"));
    EXPECT_TRUE(tmux.wait_for_row(1, "97 98"));
}

TEST(ConsoleKeys, WaitingForAKeyCostsNoProcessorTime)
{
    tmux_session tmux;
    ASSERT_TRUE(tmux.start({probe, "keys"}));
    ASSERT_TRUE(tmux.wait_for_row(0, "keys (q ends):"));
    int pid = tmux.process_id();
    // A busy loop would be caught running in some of these looks.
    for (int look = 0; look < 40; look++) {
        ASSERT_EQ(process_state(pid), 'S') << "look " << look;
        usleep(5000);
    }
}

TEST(ConsoleWords, TypedWordsBecomeGbkAndTheRestOfTheLineWaits)
{
    tmux_session tmux;
    ASSERT_TRUE(tmux.start({probe, "words"}));
    ASSERT_TRUE(tmux.wait_for_row(0, "word?"));
    EXPECT_EQ(tmux.cursor().column, 6);
    tmux.type("中文 abc");
    ASSERT_TRUE(tmux.wait_for_row(0, "word? 中文 abc"));  // echoed as typed
    tmux.press("Enter");
    ASSERT_TRUE(tmux.wait_for_row(1, "[中文] D6 D0 CE C4"));
    // The second word of the line answers the next read without typing.
    ASSERT_TRUE(tmux.wait_for_row(2, "word? [abc] 61 62 63"));
    ASSERT_TRUE(tmux.wait_for_row(3, "word?"));
    EXPECT_EQ(tmux.cursor().row, 3);
    EXPECT_EQ(tmux.cursor().column, 6);

    // Backspace takes back a whole Chinese character.
    tmux.type("中文");
    ASSERT_TRUE(tmux.wait_for_row(3, "word? 中文"));
    tmux.press("BSpace");
    ASSERT_TRUE(tmux.wait_for_row(3, "word? 中"));
    tmux.type("x");
    tmux.press("Enter");
    ASSERT_TRUE(tmux.wait_for_row(4, "[中x] D6 D0 78"));

    // A character GBK cannot hold becomes "?".
    tmux.type("😀");
    tmux.press("Enter");
    ASSERT_TRUE(tmux.wait_for_row(6, "[?] 3F"));
    tmux.type("quit");
    tmux.press("Enter");
    ASSERT_TRUE(tmux.wait_for_exit());
    EXPECT_EQ(tmux.exit_status(), 0);
}

TEST(ConsolePainting, EveryCharacterStaysInItsGbkColumns)
{
    tmux_session tmux;
    ASSERT_TRUE(tmux.start({probe, "paint"}));
    ASSERT_TRUE(tmux.wait_for_text("last row"));
    // Narrow on the terminal, two columns in GBK: the second column is
    // filled, blocks and lines with more of themselves, the rest with a space.
    EXPECT_EQ(tmux.text(0, 0, 7), "▇▇▇▇▇▇|");
    EXPECT_EQ(tmux.text(1, 0, 7), "“ 中” |");
    EXPECT_EQ(tmux.text(2, 0, 9), "┌─────┐ |");
    EXPECT_EQ(tmux.text(3, 0, 8), "a中b——c|");
    // The right-hand margin: a character ending at column 119, and one that
    // does not fit and goes to the next row.
    EXPECT_EQ(tmux.text(4, 114, 120), "  ab中");
    EXPECT_EQ(tmux.text(5, 115, 120), "  xy ");
    EXPECT_EQ(tmux.row(6), "中z");
    EXPECT_EQ(tmux.text(29, 100, 103), "end");
    EXPECT_EQ(tmux.cursor().row, 10);
    EXPECT_EQ(tmux.cursor().column, 10);
}

TEST(ConsolePainting, ACursorMoveSendsOnlyTheMove)
{
    tmux_session tmux;
    ASSERT_TRUE(tmux.start({probe, "paint"}));
    ASSERT_TRUE(tmux.wait_for_text("last row"));
    tmux.record_output("after-move");
    tmux.press("m");
    ASSERT_TRUE(tmux.wait_until(
        [&] { return tmux.cursor().row == 12 && tmux.cursor().column == 40; }, "the cursor move"));
    tmux.stop_recording();
    std::string sent = tmux.read_file("after-move");
    EXPECT_LE(sent.size(), 12u) << "sent: " << sent;
    EXPECT_EQ(sent.find("row"), std::string::npos) << "the screen was repainted";

    tmux.press("w");
    EXPECT_TRUE(tmux.wait_for_text_at(12, 40, "W"));
}

TEST(ConsolePainting, FillingTheLastCellScrollsTheScreen)
{
    tmux_session tmux;
    ASSERT_TRUE(tmux.start({probe, "paint"}));
    ASSERT_TRUE(tmux.wait_for_text("last row"));
    tmux.press("l");
    ASSERT_TRUE(tmux.wait_for_row(27, "row 28"));
    EXPECT_EQ(tmux.text(28, 100, 120), "end       0123456789");
    EXPECT_EQ(tmux.row(29), "");
    EXPECT_EQ(tmux.text(0, 0, 7), "“ 中” |");
}

TEST(ConsoleSize, ASmallTerminalShowsANoticeAndTheScreenComesBack)
{
    tmux_session tmux;
    ASSERT_TRUE(tmux.start({probe, "paint"}));
    ASSERT_TRUE(tmux.wait_for_text("last row"));
    std::vector<std::string> painted = tmux.screen();

    tmux.resize(100, 25);
    ASSERT_TRUE(tmux.wait_for_text("(now 100 x 25)"));
    EXPECT_TRUE(tmux.wait_for_text("120 x 30"));
    EXPECT_TRUE(tmux.wait_until_gone("last row"));
    tmux.resize(120, 20);
    ASSERT_TRUE(tmux.wait_for_text("(now 120 x 20)"));

    tmux.resize(120, 30);
    ASSERT_TRUE(tmux.wait_for_text("last row"));
    EXPECT_EQ(tmux.screen(), painted);
    EXPECT_EQ(tmux.cursor().row, 10);
    EXPECT_EQ(tmux.cursor().column, 10);
    // Keys still work, and the screen is whole on a larger terminal too.
    tmux.resize(130, 35);
    tmux.press("w");
    ASSERT_TRUE(tmux.wait_for_text_at(10, 10, "W"));
    EXPECT_EQ(tmux.text(0, 0, 7), "▇▇▇▇▇▇|");
}

TEST(ConsoleSize, StartingOnASmallTerminalShowsTheScreenOnceItIsLargeEnough)
{
    tmux_session tmux;
    ASSERT_TRUE(tmux.start({probe, "paint"}, {}, 80, 24));
    ASSERT_TRUE(tmux.wait_for_text("(now 80 x 24)"));
    tmux.resize(120, 30);
    ASSERT_TRUE(tmux.wait_for_text("last row"));
    EXPECT_EQ(tmux.text(0, 0, 7), "▇▇▇▇▇▇|");
}

struct theme_case {
    const char* terminal;  // TERM in the pane
    char key;              // theme number typed
    cell_colours expected;
};

TEST(ConsoleColours, ThemesRecolourTheWholeScreen)
{
    const theme_case cases[] = {
        {"tmux-256color", '1', {0, 15, false, false}},  // color f0
        {"tmux-256color", '2', {7, 0, false, false}},   // color 07
        {"tmux-256color", '3', {9, 15, false, false}},  // color fc: light red is 9
        {"screen", '1', {0, 7, false, false}},          // 8 colours: bright as base
        {"screen", '2', {7, 0, false, false}},
        {"screen", '3', {1, 7, true, false}},   // bright foreground as bold
        {"vt100", '1', {-1, -1, false, true}},  // no colours: light as reverse
        {"vt100", '2', {-1, -1, false, false}},
    };
    for (const theme_case& each : cases) {
        SCOPED_TRACE(std::string("TERM=") + each.terminal + ", theme " + each.key);
        tmux_session tmux;
        ASSERT_TRUE(tmux.start({probe, "theme"}, {std::string("TERM=") + each.terminal}));
        ASSERT_TRUE(tmux.wait_for_text("theme text"));
        EXPECT_EQ(tmux.colours(0, 0), cell_colours()) << "before any theme: the terminal's own";
        tmux.type(std::string(1, each.key));
        ASSERT_TRUE(tmux.wait_for_text("after"));
        // Text shown before, wide text, blanks, and text written after.
        EXPECT_EQ(tmux.colours(0, 0), each.expected);
        EXPECT_EQ(tmux.colours(0, 11), each.expected);
        EXPECT_EQ(tmux.colours(15, 60), each.expected);
        EXPECT_EQ(tmux.colours(2, 0), each.expected);
        EXPECT_EQ(tmux.colours(29, 119), each.expected);
    }
}

TEST(ConsoleColours, ThemeZeroKeepsTheColoursAndAnotherThemeReplacesThem)
{
    tmux_session tmux;
    ASSERT_TRUE(tmux.start({probe, "theme"}));
    ASSERT_TRUE(tmux.wait_for_text("theme text"));
    tmux.type("3");
    ASSERT_TRUE(tmux.wait_for_text("after"));
    tmux.type("0");
    ASSERT_TRUE(tmux.wait_for_text("after after"));
    EXPECT_EQ(tmux.colours(0, 0), (cell_colours{9, 15, false, false}));
    tmux.type("2");
    ASSERT_TRUE(tmux.wait_for_text("after after after"));
    EXPECT_EQ(tmux.colours(0, 0), (cell_colours{7, 0, false, false}));
    EXPECT_EQ(tmux.colours(20, 100), (cell_colours{7, 0, false, false}));
}

struct ending_case {
    const char* name;
    std::vector<std::string> command;
    const char* key;    // pressed to end it, or nullptr
    int signal_number;  // sent to end it, or 0
    int status;
};

TEST(ConsoleEnding, TheTerminalIsGivenBackOnEveryWayOut)
{
    const ending_case cases[] = {
        {"exit", {probe, "keys"}, "q", 0, 0},
        {"SIGTERM", {probe, "keys"}, nullptr, SIGTERM, 143},
        {"SIGHUP", {probe, "keys"}, nullptr, SIGHUP, 129},
        {"SIGINT", {probe, "keys"}, nullptr, SIGINT, 130},
        {"abort", {probe, "crash"}, "a", 0, 134},
        {"segmentation fault", {probe, "crash"}, "s", 0, 139},
    };
    for (const ending_case& each : cases) {
        SCOPED_TRACE(each.name);
        tmux_session tmux;
        int pid = tmux.start_recorded(each.command);
        ASSERT_NE(pid, 0);
        ASSERT_TRUE(tmux.wait_for_text(each.command[1] == "keys" ? "keys (q ends)" : "crash:"));

        int status = 0;
        std::string running = run_command({"stty", "-a", "-F", tmux.pane_tty()}, &status);
        EXPECT_NE(running.find("-icanon"), std::string::npos) << running;
        EXPECT_NE(running.find("-echo "), std::string::npos) << running;
        EXPECT_NE(running.find("-ixon"), std::string::npos) << running;

        if (each.key)
            tmux.press(each.key);
        else
            kill(pid, each.signal_number);
        EXPECT_EQ(tmux.recorded_exit_status(), each.status);
        EXPECT_TRUE(tmux.terminal_settings_restored());
        // Back on the shell's screen, with modifyOtherKeys asked for and undone.
        EXPECT_TRUE(tmux.wait_until_gone(each.command[1] == "keys" ? "keys (q ends)" : "crash:"));
        std::string sent = tmux.recorded_output();
        std::size_t on = sent.find("\033[>4;1m");
        EXPECT_NE(on, std::string::npos);
        EXPECT_NE(sent.find("\033[>4m", on), std::string::npos);
    }
}

TEST(ConsoleEnding, ALostTerminalEndsTheProgram)
{
    // Started directly, so that the program is the pane's process; once with
    // its hangup handler, once with SIGHUP blocked, where only the failing
    // reads of a terminal that is gone can end it.
    for (const char* mode : {"keys", "keys-no-hup"}) {
        SCOPED_TRACE(mode);
        tmux_session tmux;
        ASSERT_TRUE(tmux.start({probe, mode}));
        ASSERT_TRUE(tmux.wait_for_row(0, "keys (q ends):"));
        int pid = tmux.process_id();
        int status = 0;
        tmux.tmux({"kill-pane", "-t", "e2e"}, &status);
        EXPECT_TRUE(tmux.wait_until(
            [&] {
                char state = process_state(pid);
                return state == 0 || state == 'Z';
            },
            "the program to end"));
    }
}

TEST(ConsoleWebPage, TheOpenerGetsTheAddressAsOneArgumentAndNoTerminal)
{
    tmux_session tmux;
    tmux.write_executable("xdg-open",
        "#!/bin/sh\n"
        "input=$(readlink /proc/$$/fd/0); output=$(readlink /proc/$$/fd/1)\n"
        "{ echo \"$#\"; echo \"$1\"; echo \"$input\"; echo \"$output\";\n"
        "  if ( : < /dev/tty ) 2>/dev/null; then echo terminal; else echo no-terminal; fi;\n"
        "  cut -d ' ' -f 6 /proc/$$/stat; echo $$; } > opened.tmp\n"
        "mv opened.tmp opened.txt\n");
    const std::string address = "https://example.org/a b;c&d'e";
    std::string path_variable = "PATH=" + tmux.directory() + ":/usr/bin:/bin";
    ASSERT_TRUE(tmux.start({probe, "web", address}, {"DISPLAY=:99", path_variable}));
    ASSERT_TRUE(tmux.wait_for_text("opened"));
    ASSERT_TRUE(tmux.wait_for_file("opened.txt"));
    std::string report = tmux.read_file("opened.txt");
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < report.size();) {
        std::size_t end = report.find('\n', at);
        lines.push_back(report.substr(at, end - at));
        at = end == std::string::npos ? report.size() : end + 1;
    }
    ASSERT_EQ(lines.size(), 7u) << report;
    EXPECT_EQ(lines[0], "1");
    EXPECT_EQ(lines[1], address);
    EXPECT_EQ(lines[2], "/dev/null");
    EXPECT_EQ(lines[3], "/dev/null");
    EXPECT_EQ(lines[4], "no-terminal");
    EXPECT_EQ(lines[5], lines[6]);  // a session leader: its session is its own
}

}  // namespace
