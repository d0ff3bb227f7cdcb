/*
 * Drives a terminal program from a test by running short-lived tmux clients against a server that
 * belongs to one session object. start() writes the config and brings the server up with the
 * program in its pane; it has to come before keys are sent or the screen is read, since those
 * calls name that pane's session. Requests pass through tmux() to run_program(), which spawns the
 * client and collects its output. The screen readers build on capture(), which turns one dump into
 * a grid with a cell for each column, and the waits repeat such reads through wait_until(). A
 * recorded command also trades marker files with a small shell script.
 */
#include "tmux_session.h"

#include "gbk_text.h"
#include "polling.h"
#include "process_ending.h"
#include "process_info.h"
#include "utf8_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves it to the program to declare this variable; no header is sure to do so.
extern char** environ;

namespace {

// One fixed name is enough, because each tmux_session talks to a server on a socket in its own
// directory.
const char session_name[] = "e2e";

// Without remain-on-exit the pane would close with the program, and neither its last screen nor
// its exit status could be read. The status line is off because it would take a row of the
// terminal. With escape-time 0 a lone Escape reaches the program without tmux waiting for more of
// a sequence.
const char tmux_config[] = "set -s escape-time 0\n"
                           "set -g remain-on-exit on\n"
                           "set -s extended-keys on\n"
                           "set -g status off\n";

bool starts_with(const std::string& text, const char* prefix)
{
    // compare() clamps the length to the text's size, so a text shorter than the prefix is simply
    // unequal: "TMUX" does not start with "TMUX=".
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The environment tmux runs in: a UTF-8 character type, so that the server
// measures Chinese characters as two columns, no outer tmux, and no display,
// so that nothing under test opens windows on the developer's desktop.
std::vector<std::string> tmux_environment(const std::vector<std::string>& overrides)
{
    std::vector<std::string> result = overrides;
    for (char** entry = environ; *entry; entry++) {
        std::string variable = *entry;
        // The name keeps its "=", so that an override of "PATH=" does not also drop a variable
        // whose name merely begins with PATH.
        std::string name = variable.substr(0, variable.find('=') + 1);
        bool overridden = false;
        for (const std::string& each : overrides)
            overridden = overridden || starts_with(each, name.c_str());
        if (overridden)
            continue;
        // LC_ALL has to go because it would outrank the LC_CTYPE added below, and an inherited
        // LC_CTYPE would be a second entry of the same name. An override of one of these names is
        // already in the result and is not affected.
        if (starts_with(variable, "TMUX=") || starts_with(variable, "TMUX_PANE=")
            || starts_with(variable, "LC_ALL=") || starts_with(variable, "LC_CTYPE=")
            || starts_with(variable, "DISPLAY=") || starts_with(variable, "WAYLAND_DISPLAY="))
            continue;
        result.push_back(variable);
    }
    result.push_back("LC_CTYPE=C.UTF-8");
    return result;
}

// Runs a program with an argument vector (no shell) and returns its
// standard output; standard error is added to `errors`.
std::string run_program(const std::vector<std::string>& argv, int* status, std::string* errors,
    const std::vector<std::string>& environment_overrides = {})
{
    int out_pipe[2];
    int error_pipe[2];
    if (pipe(out_pipe) != 0 || pipe(error_pipe) != 0) {
        *status = -1;
        return "";
    }
    // The child reads end of file at once on its standard input, so a client can never wait for
    // the terminal the tests run in.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, error_pipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, out_pipe[0]);
    posix_spawn_file_actions_addclose(&actions, error_pipe[0]);

    std::vector<std::string> environment = tmux_environment(environment_overrides);
    std::vector<char*> env_pointers;
    for (std::string& variable : environment)
        env_pointers.push_back(variable.data());
    env_pointers.push_back(nullptr);
    // posix_spawnp() takes pointers to writable characters, hence the copy of argv. The pointers
    // lead into the strings of the two local vectors, which must not change until the spawn is
    // done.
    std::vector<std::string> arguments = argv;
    std::vector<char*> arg_pointers;
    for (std::string& argument : arguments)
        arg_pointers.push_back(argument.data());
    arg_pointers.push_back(nullptr);

    pid_t pid;
    int error = posix_spawnp(
        &pid, arg_pointers[0], &actions, nullptr, arg_pointers.data(), env_pointers.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up its write ends; while it held them, read() could never report the end of
    // a stream.
    close(out_pipe[1]);
    close(error_pipe[1]);
    // posix_spawnp() returns the error number itself instead of setting errno, so strerror() gets
    // that value.
    if (error != 0) {
        close(out_pipe[0]);
        close(error_pipe[0]);
        *status = -1;
        *errors += "cannot start " + argv[0] + ": " + std::strerror(error);
        return "";
    }

    // tmux's server keeps the streams it was started with open, so the end
    // of the output is the end of the client process, not of the streams.
    std::string output;
    std::string* targets[2] = {&output, errors};
    struct pollfd streams[2] = {{out_pipe[0], POLLIN, 0}, {error_pipe[0], POLLIN, 0}};
    int wait_status = 0;
    bool ended = false;
    for (;;) {
        // Once the client has ended, what it wrote may still be in the pipes while a server holds
        // their write ends open. Non-blocking reads fetch the rest without waiting for that
        // server. For a stream already closed, with descriptor -1, fcntl() fails and changes
        // nothing.
        if (!ended && waitpid(pid, &wait_status, WNOHANG) == pid) {
            ended = true;
            for (struct pollfd& stream : streams)
                fcntl(stream.fd, F_SETFL, fcntl(stream.fd, F_GETFL) | O_NONBLOCK);
        }
        // The 20 ms limit bounds how late the client's end is noticed when no output arrives. With
        // both streams at their end, the call is just a pause between two waitpid() looks.
        if (!ended)
            poll(streams, 2, 20);
        bool read_any = false;
        for (int i = 0; i < 2; i++) {
            // Before the client's end, a stream without an event is skipped, because reading it
            // would block. Afterwards revents is out of date, and both open streams are tried.
            if (streams[i].fd < 0 || (!ended && streams[i].revents == 0))
                continue;
            char buffer[4096];
            ssize_t got = read(streams[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                targets[i]->append(buffer, static_cast<std::size_t>(got));
                read_any = true;
            } else if (got == 0) {
                close(streams[i].fd);
                streams[i].fd = -1;  // at its end: poll() skips it
            }
        }
        // Leaves after the first round that finds nothing more. If 5000 bytes are waiting in a
        // pipe when the end is seen, the rounds read 4096, then 904, then nothing.
        if (ended && !read_any)
            break;
    }
    for (struct pollfd& stream : streams) {
        if (stream.fd >= 0)
            close(stream.fd);
    }
    *status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    return output;
}

// tmux takes an argument that ends in ";" for the end of a command.
std::string escape_separator(const std::string& argument)
{
    // Just a final ";" matters: "a;b" passes unchanged, while "a;" becomes "a\;" and a lone ";"
    // becomes "\;", which tmux turns back into the plain character.
    if (argument.empty() || argument.back() != ';')
        return argument;
    return argument.substr(0, argument.size() - 1) + "\\;";
}

std::string trim_right(std::string text)
{
    // Takes off spaces and nothing else; a tab or newline at the end stays.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

}  // namespace

tmux_session::tmux_session()
{
    // The file has to exist before the first tmux call, since tmux() passes it with -f.
    write_file("tmux.conf", tmux_config);
}

tmux_session::~tmux_session()
{
    // This body runs before the base class is destroyed, so the directory with the server's socket
    // is still there for the last tmux calls.
    if (server_started_)
        end_terminal();
}

// The programs are let end before their terminal closes (see
// process_ending.h), and nothing of theirs outlives it.
void tmux_session::end_terminal()
{
    int status = 0;
    // Passing a status keeps a failed query from failing the test. The server may already be gone;
    // atoi() then gives 0 and the search below it is skipped.
    int server = std::atoi(tmux({"display", "-p", "#{pid}"}, &status).c_str());
    std::vector<int> processes;
    if (status == 0 && server > 0)
        processes = descendant_processes(server);
    // Members of the panes' own sessions are added as well, each once, so that a process the
    // search below the server did not give is still asked to end.
    for (int pane : pane_processes_) {
        for (int pid : living_members_of_session(pane)) {
            if (std::find(processes.begin(), processes.end(), pid) == processes.end())
                processes.push_back(pid);
        }
    }
    // The groups are noted while the processes are alive; after a process has ended, its group can
    // no longer be looked up by its number. kill_process_groups() then goes last, for what
    // outlives both the request and the server.
    std::vector<int> groups;
    for (int pid : processes)
        groups.push_back(process_group(pid));
    ended_processes ending;
    ask_to_end(processes, default_wait_ms, ending);
    tmux({"kill-server"}, &status);
    kill_process_groups(groups, ending);
    std::string report = ending_report("tmux session " + directory(), ending);
    if (!report.empty())
        std::cout << report << std::endl;
}

std::string tmux_session::tmux(const std::vector<std::string>& arguments, int* status)
{
    // The socket under -S ties the client to this session's server. The config under -f is read
    // when a server starts, so later changes to the file do not reach a running one.
    std::vector<std::string> argv
        = {"tmux", "-u", "-S", path("tmux.sock"), "-f", path("tmux.conf")};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    int own_status = 0;
    std::string errors;
    // client_environment_ holds entries just while start() makes its call; for other calls it is
    // empty.
    std::string output = run_program(argv, &own_status, &errors, client_environment_);
    // A caller that passes `status` deals with failure itself; for the others a failing client
    // fails the test here, with tmux's own message.
    if (status)
        *status = own_status;
    else if (own_status != 0)
        ADD_FAILURE() << "tmux " << arguments[0] << " failed: " << errors;
    return output;
}

bool tmux_session::start(const std::vector<std::string>& command,
    const std::vector<std::string>& environment, int width, int height)
{
    std::vector<std::string> arguments
        = {"new-session", "-d", "-s", session_name, "-x", std::to_string(width), "-y",
            std::to_string(height), "-c", directory(), "-e", "LANG=C.UTF-8"};
    for (const std::string& variable : environment) {
        arguments.push_back("-e");
        arguments.push_back(variable);
    }
    // Ends tmux's options, so that the command's own arguments are not read as some.
    arguments.push_back("--");
    arguments.insert(arguments.end(), command.begin(), command.end());
    // tmux gives the program the PATH of the client that starts it, and
    // TERM from its option default-terminal.
    std::string config = tmux_config;
    // Both settings must be in place before the call that starts the server. PATH goes to the
    // client's environment, where it replaces the inherited one. For TERM the five characters
    // "TERM=" are cut off: "TERM=screen" adds the line set -g default-terminal 'screen'.
    for (const std::string& variable : environment) {
        if (starts_with(variable, "PATH="))
            client_environment_.push_back(variable);
        if (starts_with(variable, "TERM="))
            config += "set -g default-terminal '" + variable.substr(5) + "'\n";
    }
    write_file("tmux.conf", config);
    int status = 0;
    tmux(arguments, &status);
    client_environment_.clear();
    // Set even if the client failed, because a server may have come up all the same and the
    // destructor then has to end it.
    server_started_ = true;
    if (status != 0) {
        ADD_FAILURE() << "tmux could not start " << command[0];
        return false;
    }
    // Noted now for end_terminal(), which looks up the members of the session this process leads.
    pane_processes_.push_back(process_id());
    return true;
}

bool tmux_session::start_tasknote(
    const std::vector<std::string>& environment, int width, int height)
{
    return start({TASKNOTE_BINARY}, environment, width, height);
}

// Waits for ".go" so that the recording of the output can start first.
const char terminal_recorder[] = "#!/bin/sh\n"
                                 "stty -g > .stty-before\n"
                                 "while [ ! -e .go ]; do sleep 0.02; done\n"
                                 "\"$@\"\n"
                                 "echo $? > .status.tmp\n"
                                 "stty -g > .stty-after\n"
                                 "mv .status.tmp .status\n";

int tmux_session::start_recorded(
    const std::vector<std::string>& command, const std::vector<std::string>& environment)
{
    // The script renames .status.tmp to .status as its last step. Whoever sees .status therefore
    // finds a complete number in it, and .stty-after already written.
    write_executable(".record.sh", terminal_recorder);
    std::vector<std::string> argv = {"/bin/sh", path(".record.sh")};
    argv.insert(argv.end(), command.begin(), command.end());
    // .stty-before shows that the script is running; it then loops until .go exists, so the
    // command cannot print anything yet.
    if (!start(argv, environment) || !wait_for_file(".stty-before"))
        return 0;
    // The recording must be running before .go releases the command, or its first bytes would be
    // lost.
    record_output(".terminal-output");
    write_file(".go", "");
    // The command is the recorder's child that runs command[0] (not one of
    // the recorder's sleeps).
    int recorder = process_id();
    int child = 0;
    wait_until(
        [&] {
            // The first NUL-ended string of /proc/<pid>/cmdline is the program's argv[0]. A child
            // the shell has forked but not yet replaced still shows the shell's own name there, so
            // it does not match until the command really runs.
            for (int pid : child_processes(recorder)) {
                std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline");
                std::string program;
                std::getline(file, program, '\0');
                if (program == command[0])
                    child = pid;
            }
            // A very short command may end before a look catches it. Its .status file then ends
            // the wait, and 0 is returned although the command did run.
            return child != 0 || file_exists(".status");
        },
        "the recorded command to start");
    return child;
}

int tmux_session::recorded_exit_status(int timeout_ms)
{
    if (!wait_for_file(".status", timeout_ms))
        return -1;
    return std::atoi(read_file(".status").c_str());
}

bool tmux_session::terminal_settings_restored()
{
    // Call this after recorded_exit_status() has seen the end, as .stty-after is complete by then.
    // An empty "before" counts as not restored, because two empty texts would compare equal
    // without proving anything.
    std::string before = read_file(".stty-before");
    std::string after = read_file(".stty-after");
    EXPECT_EQ(after, before) << "terminal settings after the program differ from before";
    return !before.empty() && after == before;
}

std::string tmux_session::recorded_output()
{
    return read_file(".terminal-output");
}

void tmux_session::send_keys(const std::vector<std::string>& keys)
{
    // Looks at each key but the last, where Escape is allowed. Writing i + 1 < size() also copes
    // with an empty list, for which size() - 1 would wrap round to a huge number.
    for (std::size_t i = 0; i + 1 < keys.size(); i++) {
        if (keys[i] == "Escape")
            ADD_FAILURE() << "send Escape last and wait for its effect before more keys";
    }
    std::vector<std::string> arguments = {"send-keys", "-t", session_name};
    for (const std::string& key : keys)
        arguments.push_back(escape_separator(key));
    tmux(arguments);
}

void tmux_session::type(const std::string& text)
{
    // "--": text that begins with "-" is not an option.
    tmux({"send-keys", "-t", session_name, "-l", "--", escape_separator(text)});
}

void tmux_session::send_bytes(const std::string& bytes)
{
    std::vector<std::string> arguments = {"send-keys", "-t", session_name, "-H"};
    // The bytes are taken as unsigned: a negative char such as 0xE4 would be widened to ffffffe4
    // and cut short in the buffer. An up-arrow sequence, ESC [ A, is sent as 1b 5b 41.
    for (unsigned char byte : bytes) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02x", byte);
        arguments.push_back(hex);
    }
    tmux(arguments);
}

std::vector<std::vector<tmux_session::cell>> tmux_session::capture()
{
    // -e keeps the colour sequences that the loop below reads, and -N keeps the blanks at the ends
    // of rows, whose colours count too.
    std::string captured = tmux({"capture-pane", "-p", "-e", "-N", "-t", session_name});
    int columns = width();
    std::vector<std::vector<cell>> result;
    std::istringstream lines(captured);
    std::string line;
    cell_colours colours;  // tmux carries the colours on from line to line
    while (std::getline(lines, line)) {
        std::vector<cell> row;
        for (std::size_t at = 0; at < line.size();) {
            if (line[at] == '\033' && at + 1 < line.size() && line[at + 1] == '[') {
                // A sequence runs to its first letter. In ESC[31m at position 0 the letter is at
                // 4, so apply_sgr() gets the two characters "31" and reading goes on at 5.
                // Sequences that end in another letter are skipped, and an unfinished one drops
                // the rest of the line.
                std::size_t end = line.find_first_of(
                    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", at + 2);
                if (end == std::string::npos)
                    break;
                if (line[end] == 'm')
                    apply_sgr(line.substr(at + 2, end - at - 2), colours);
                at = end + 1;
                continue;
            }
            char32_t character;
            std::size_t length = utf8_decode(line, at, character);
            int character_width = character_columns(character);
            if (character == 0x200B) {
                // tasknote.exe's second column of a double-byte character
                // on a console that keeps one in a single cell: nothing shows.
                at += length;
                continue;
            }
            // A character without width joins the cell before it, so that it does not shift the
            // columns. At the start of a row there is no such cell, and it gets one of its own.
            if (character_width <= 0 && !row.empty()) {
                row.back().text += line.substr(at, length);  // a combining mark
            } else {
                // A wide character takes a second, empty cell, which makes the index in the row
                // equal to the terminal column: "a买b" gives "a", "买", "", "b", with b at column 3.
                row.push_back({line.substr(at, length), colours});
                if (character_width == 2)
                    row.push_back({"", colours});
            }
            at += length;
        }
        // Short lines are filled up to the pane's width with blanks in the colours in force at the
        // line's end, so that a column past the text can still be read.
        while (static_cast<int>(row.size()) < columns)
            row.push_back({" ", colours});
        result.push_back(row);
    }
    return result;
}

std::vector<std::string> tmux_session::screen()
{
    std::vector<std::string> result;
    for (const std::vector<cell>& row : capture()) {
        std::string text;
        // The empty second cells add nothing, so wide characters appear once and the text can be
        // compared with a plain UTF-8 string.
        for (const cell& each : row)
            text += each.text;
        result.push_back(trim_right(text));
    }
    return result;
}

std::string tmux_session::screen_text()
{
    std::string text;
    int number = 0;
    for (const std::string& row : screen()) {
        char label[16];
        // The labels count from 0, as row() and the waits do, so a number in a failure message can
        // be used in a test directly.
        std::snprintf(label, sizeof label, "%2d|", number++);
        text += label + row + "\n";
    }
    return text;
}

std::string tmux_session::row(int row)
{
    // Each call captures the screen anew. Rows that must belong to the same moment should come
    // from one call of rows() or screen(), since the program may draw between two calls.
    std::vector<std::string> rows = screen();
    return row >= 0 && row < static_cast<int>(rows.size()) ? rows[row] : "";
}

std::vector<std::string> tmux_session::rows(int first_row, int end_row)
{
    std::vector<std::string> all = screen();
    std::vector<std::string> result;
    for (int row = first_row; row < end_row && row < static_cast<int>(all.size()); row++)
        result.push_back(all[row]);
    return result;
}

std::string tmux_session::text(int row, int first_column, int end_column)
{
    std::vector<std::vector<cell>> cells = capture();
    if (row < 0 || row >= static_cast<int>(cells.size()))
        return "";
    std::string result;
    // Columns outside the row add nothing. With 买 at column 4, columns 4 to 6 give "买", but 5 to 6
    // give "", because the character belongs to its first cell.
    for (int column = first_column; column < end_column; column++) {
        if (column >= 0 && column < static_cast<int>(cells[row].size()))
            result += cells[row][column].text;
    }
    return result;
}

cell_colours tmux_session::colours(int row, int column)
{
    // A place outside the screen gives default colours, not a failure, so a test that expects the
    // defaults would also pass there.
    std::vector<std::vector<cell>> cells = capture();
    if (row < 0 || row >= static_cast<int>(cells.size()) || column < 0
        || column >= static_cast<int>(cells[row].size()))
        return cell_colours();
    return cells[row][column].colours;
}

cursor_position tmux_session::cursor()
{
    std::string position = tmux({"display", "-p", "-t", session_name, "#{cursor_y},#{cursor_x}"});
    // Stays at -1, -1 when tmux's answer cannot be read. The query asks for y before x to match
    // row and column.
    cursor_position result = {-1, -1};
    std::sscanf(position.c_str(), "%d,%d", &result.row, &result.column);
    return result;
}

int tmux_session::width()
{
    return std::atoi(tmux({"display", "-p", "-t", session_name, "#{pane_width}"}).c_str());
}

int tmux_session::height()
{
    return std::atoi(tmux({"display", "-p", "-t", session_name, "#{pane_height}"}).c_str());
}

bool tmux_session::wait_until(
    const std::function<bool()>& condition, const std::string& what, int timeout_ms)
{
    // The condition may run many times, so it should look and not act. The screen in the message
    // is captured after the deadline and can be newer than what the last look saw.
    if (poll_until(condition, timeout_ms))
        return true;
    ADD_FAILURE() << "timed out after " << timeout_ms << " ms waiting for " << what << "\nscreen:\n"
                  << screen_text();
    return false;
}

bool tmux_session::wait_for_text(const std::string& text, int timeout_ms)
{
    return wait_until(
        [&] {
            // Rows are searched one at a time, so a text that wraps onto the next row is not
            // found.
            for (const std::string& row : screen()) {
                if (row.find(text) != std::string::npos)
                    return true;
            }
            return false;
        },
        "\"" + text + "\"", timeout_ms);
}

bool tmux_session::wait_until_gone(const std::string& text, int timeout_ms)
{
    return wait_until(
        [&] {
            // This is also true when the text has not appeared yet; wait for it to show first if
            // its going is what matters.
            for (const std::string& row : screen()) {
                if (row.find(text) != std::string::npos)
                    return false;
            }
            return true;
        },
        "\"" + text + "\" to go", timeout_ms);
}

bool tmux_session::wait_for_text_at(int row, int column, const std::string& text, int timeout_ms)
{
    // The range is measured in columns, not bytes: "买 milk" is 2 + 1 + 4 = 7 columns wide,
    // although its UTF-8 form has 8 bytes.
    int columns = text_columns(text);
    return wait_until([&] { return this->text(row, column, column + columns) == text; },
        "\"" + text + "\" at (" + std::to_string(row) + ", " + std::to_string(column) + ")",
        timeout_ms);
}

bool tmux_session::wait_for_row(int row, const std::string& text, int timeout_ms)
{
    // row() drops trailing blanks, so a `text` that ends in a blank can never match.
    return wait_until([&] { return this->row(row) == text; },
        "row " + std::to_string(row) + " to be \"" + text + "\"", timeout_ms);
}

bool tmux_session::exited()
{
    // The pane may be marked dead a moment before its exit status is known.
    return exit_status() != -1;
}

int tmux_session::exit_status()
{
    for (int look = 0; look < 2; look++) {
        // The empty fields tell the cases apart: "dead,0,,1234" returns 0, "dead,,15,1234" returns
        // 128 + 15 = 143, and "dead,,,1234" is a pane whose end has no status yet. "alive,,,1234"
        // matches none of the three patterns and gives -1.
        std::string status = tmux({"display", "-p", "-t", session_name,
            "#{?pane_dead,dead,alive},#{pane_dead_status},#{pane_dead_signal},#{pid}"});
        int code = -1;
        int signal_number = -1;
        int server = 0;
        char state[8] = "";
        if (std::sscanf(status.c_str(), "%7[a-z],%d,,%d", state, &code, &server) == 3)
            return code;
        if (std::sscanf(status.c_str(), "%7[a-z],,%d,%d", state, &signal_number, &server) == 3)
            return 128 + signal_number;
        if (std::sscanf(status.c_str(), "dead,,,%d", &server) != 1)
            return -1;  // still running
        // tmux 3.3 sometimes misses the child's exit and leaves it a zombie,
        // its pane dead without a status: a SIGCHLD makes the server look.
        kill(server, SIGCHLD);
        // Gives the server a moment to collect the child before the second and last look. If there
        // is still no status, the result is -1, the same as for a running program, and exited()
        // stays false until a later call.
        std::this_thread::sleep_for(std::chrono::milliseconds(poll_interval_ms));
    }
    return -1;
}

bool tmux_session::wait_for_exit(int timeout_ms)
{
    return wait_until([&] { return exited(); }, "the program to end", timeout_ms);
}

bool tmux_session::wait_for_file(const std::string& name, int timeout_ms)
{
    return wait_until([&] { return file_exists(name); }, "the file " + name, timeout_ms);
}

int tmux_session::process_id()
{
    return std::atoi(tmux({"display", "-p", "-t", session_name, "#{pane_pid}"}).c_str());
}

std::string tmux_session::pane_tty()
{
    std::string tty = tmux({"display", "-p", "-t", session_name, "#{pane_tty}"});
    // tmux ends its answer with a newline, which must go before the text can serve as a device
    // path.
    return trim_right(tty.substr(0, tty.find('\n')));
}

void tmux_session::resize(int width, int height)
{
    tmux({"resize-window", "-t", session_name, "-x", std::to_string(width), "-y",
        std::to_string(height)});
}

void tmux_session::record_output(const std::string& name)
{
    // The file name goes to tmux's shell: keep it to a safe word.
    for (char c : name) {
        // The check reports a bad name but does not stop the recording from being started.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_')
            ADD_FAILURE() << "record_output wants a plain file name, not " << name;
    }
    // With -o, tmux opens a pipe if the pane has none; a call while one is running closes that one
    // instead. Call stop_recording() before recording to another file. The ">>" keeps what an
    // earlier recording left in the same file.
    tmux({"pipe-pane", "-o", "-t", session_name, "cat >> '" + path(name) + "'"});
}

void tmux_session::stop_recording()
{
    // pipe-pane without a command closes the pane's current pipe.
    tmux({"pipe-pane", "-t", session_name});
}

std::string run_command(const std::vector<std::string>& argv, int* status, std::string* errors)
{
    // Stands in when the caller does not want the error output, as run_program() needs a string to
    // add to.
    std::string ignored;
    return run_program(argv, status, errors ? errors : &ignored);
}

bool program_installed(const std::string& program)
{
    int status = 0;
    // "command" is built into the shell, hence the sh. The name becomes part of the shell's text,
    // so it must be a plain word without blanks or quotes.
    run_command({"sh", "-c", "command -v " + program}, &status);
    return status == 0;
}

std::string to_gbk(const std::string& utf8)
{
    std::string gbk;
    // The failure does not stop the test: the caller goes on with whatever the conversion left in
    // `gbk`.
    if (!gbk_from_utf8(utf8, gbk))
        ADD_FAILURE() << "text not convertible to GBK: " << utf8;
    return gbk;
}

std::string crlf_lines(const std::vector<std::string>& lines)
{
    std::string text;
    // {"a", "b"} gives "a\r\nb\r\n", and an empty list gives an empty text without a line end.
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

std::string gbk_lines(const std::vector<std::string>& utf8_lines)
{
    std::string bytes;
    // Each line is converted by itself, so a failure message names the line that does not convert.
    for (const std::string& line : utf8_lines)
        bytes += to_gbk(line) + "\r\n";
    return bytes;
}
