// One program running in a tmux server of its own, for end-to-end tests.
//
// Every session has a fresh temporary directory (a scratch_folder) that is
// the program's working directory and holds tmux's socket and config (escape-time 0,
// remain-on-exit on, extended-keys on, no status line); the pane is 120 x 30
// with LANG=C.UTF-8. The destructor ends the programs, waiting for their
// end before it kills the server (process_ending.h), and removes the
// directory. Waits poll the pane every 25 ms up to a deadline, and a wait that
// times out fails the test with the screen in the message, so a test reads:
//
//     tmux_session tmux;
//     ASSERT_TRUE(tmux.start_tasknote());
//     ASSERT_TRUE(tmux.wait_for_text("[Esc] -> Bye"));
//     tmux.press("C-n");
//     tmux.type("work");
//     tmux.press("Enter");
//     EXPECT_EQ(tmux.row(0), "1    | work");
//
// Columns are the terminal's columns: a Chinese character takes two, and
// text() and colours() count them that way.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "process_info.h"
#include "scratch_folder.h"
#include "sgr_colours.h"

struct cursor_position {
    int row;
    int column;
};

constexpr int default_wait_ms = 10000;

class tmux_session : public scratch_folder {
public:
    tmux_session();
    ~tmux_session();
    tmux_session(const tmux_session&) = delete;
    tmux_session& operator=(const tmux_session&) = delete;

    // --- starting -----------------------------------------------------------
    // Starts the command (program and arguments, run directly, no shell) in
    // the working directory. `environment` holds extra "NAME=value" entries
    // for the program, such as "TERM=screen" or "DISPLAY=:0". DISPLAY and
    // WAYLAND_DISPLAY are not passed on unless given here.
    bool start(const std::vector<std::string>& command,
        const std::vector<std::string>& environment = {}, int width = 120, int height = 30);
    // The tasknote binary under test, with no arguments.
    bool start_tasknote(
        const std::vector<std::string>& environment = {}, int width = 120, int height = 30);
    // Starts the command under a small shell that notes the terminal's
    // settings (stty -g) before and after it and its exit status, and records
    // everything it sends to the terminal from its first byte. Returns the
    // command's own process id, or 0 when it did not start.
    int start_recorded(
        const std::vector<std::string>& command, const std::vector<std::string>& environment = {});
    // For a recorded command: waits for its end and gives its exit status as
    // the shell saw it (128 + n after signal n), or -1 on a timeout.
    int recorded_exit_status(int timeout_ms = default_wait_ms);
    bool terminal_settings_restored();  // stty -g after equals before
    std::string recorded_output();      // the bytes it sent to the terminal

    // --- keys ---------------------------------------------------------------
    // Keys by tmux's names: "Enter", "Escape", "BSpace", "C-n", "C-j", "F1",
    // "Up", "C-Enter", or one character. Escape must be the last key of a
    // call: wait for its effect before sending more, or the next keys may
    // merge with it into an escape sequence.
    void send_keys(const std::vector<std::string>& keys);
    void press(const std::string& key) { send_keys({key}); }
    // UTF-8 text typed as it is (tmux's send-keys -l).
    void type(const std::string& text);
    // Bytes the terminal sends, as they are and in one piece (send-keys -H):
    // escape sequences a key name cannot give.
    void send_bytes(const std::string& bytes);

    // --- waiting (each fails the test on timeout and returns false) ----------
    bool wait_for_text(const std::string& text, int timeout_ms = default_wait_ms);
    bool wait_until_gone(const std::string& text, int timeout_ms = default_wait_ms);
    // The screen shows `text` starting at (row, column).
    bool wait_for_text_at(
        int row, int column, const std::string& text, int timeout_ms = default_wait_ms);
    bool wait_for_row(int row, const std::string& text, int timeout_ms = default_wait_ms);
    // Any condition, polled; `what` names it in the failure message.
    bool wait_until(const std::function<bool()>& condition, const std::string& what,
        int timeout_ms = default_wait_ms);
    bool wait_for_exit(int timeout_ms = default_wait_ms);
    bool wait_for_file(const std::string& name, int timeout_ms = default_wait_ms);

    // --- reading the screen ------------------------------------------------------
    std::vector<std::string> screen();  // every row, trailing blanks dropped
    std::string screen_text();          // the rows joined by newlines, for messages
    std::string row(int row);           // trailing blanks dropped
    // Columns first_column up to (not including) end_column of one row, blanks
    // kept. A wide character counts where it starts.
    std::string text(int row, int first_column, int end_column);
    std::vector<std::string> rows(int first_row, int end_row);  // trailing blanks dropped
    cell_colours colours(int row, int column);
    cursor_position cursor();
    int width();
    int height();

    // --- the process ------------------------------------------------------------
    bool exited();
    int exit_status();  // of an exited process; a signal's number shows as 128 + it
    int process_id();   // of the pane's process
    std::string pane_tty();
    // Resizes the pane's window, as a user resizing the terminal would.
    void resize(int width, int height);
    // Appends everything the program sends to the terminal to a file of the
    // working directory; stop_recording() ends it.
    void record_output(const std::string& name);
    void stop_recording();

    // The files of the working directory: scratch_folder's.

    // Runs tmux on this session's server and returns its standard output.
    std::string tmux(const std::vector<std::string>& arguments, int* status = nullptr);

private:
    struct cell {
        std::string text;  // UTF-8; "" for the second column of a wide character
        cell_colours colours;
    };
    std::vector<std::vector<cell>> capture();
    void end_terminal();

    bool server_started_ = false;
    std::vector<std::string> client_environment_;  // for the tmux client itself
    std::vector<int> pane_processes_;              // each a session leader
};

// Runs a program directly (no shell), standard input on /dev/null, in the
// environment tmux gets; returns its standard output. The exit status is -1
// when it could not start or was killed by a signal.
std::string run_command(
    const std::vector<std::string>& argv, int* status, std::string* errors = nullptr);
// Whether a program of this name is on the PATH.
bool program_installed(const std::string& program);

// Text in the document files and list.txt is GBK; tests are written in UTF-8.
// Text that does not convert fails the test.
std::string to_gbk(const std::string& utf8);
// Lines joined with CR LF, the last one ended too, as the program writes files.
std::string crlf_lines(const std::vector<std::string>& lines);
// UTF-8 lines as GBK, joined with CR LF in the same way.
std::string gbk_lines(const std::vector<std::string>& utf8_lines);
