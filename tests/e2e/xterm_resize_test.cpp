// A terminal smaller than 120 x 30 is asked to grow with xterm's window size
// request, and asked for its old size at the end. A real xterm (under Xvfb,
// window operations allowed) does both; the pty's size shows it.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <iostream>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "polling.h"
#include "process_ending.h"
#include "process_info.h"
#include "scratch_folder.h"
#include "tmux_session.h"  // run_command, program_installed

extern char** environ;

namespace {

bool wait_until(const std::function<bool()>& condition)
{
    return poll_until(condition, 10000);
}

pid_t spawn(const std::vector<std::string>& argv, posix_spawn_file_actions_t* actions)
{
    std::vector<std::string> arguments = argv;
    std::vector<char*> pointers;
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, pointers[0], actions, nullptr, pointers.data(), environ) != 0)
        return 0;
    return pid;
}

// An X server of its own on a free display, gone with the object.
class virtual_display {
public:
    virtual_display()
    {
        int number_pipe[2];
        if (pipe(number_pipe) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, number_pipe[0]);
        pid_ = spawn({"Xvfb", "-displayfd", std::to_string(number_pipe[1]), "-nolisten", "tcp",
                         "-screen", "0", "1920x1200x24"},
            &actions);
        posix_spawn_file_actions_destroy(&actions);
        close(number_pipe[1]);
        std::string number;
        struct pollfd wait = {number_pipe[0], POLLIN, 0};
        while (pid_ != 0 && poll(&wait, 1, 10000) == 1) {
            char byte;
            if (read(number_pipe[0], &byte, 1) != 1 || byte == '\n')
                break;
            number += byte;
        }
        close(number_pipe[0]);
        if (!number.empty())
            name_ = ":" + number;
    }
    ~virtual_display() { end(pid_); }

    static void end(pid_t pid)
    {
        if (pid == 0)
            return;
        kill(pid, SIGTERM);
        int status;
        waitpid(pid, &status, 0);
    }

    const std::string& name() const { return name_; }

private:
    pid_t pid_ = 0;
    std::string name_;
};

// The size of a terminal as "rows columns".
std::string terminal_size(const std::string& tty)
{
    int status = 0;
    std::string size = run_command({"stty", "-F", tty, "size"}, &status);
    return status == 0 ? size : "";
}

// Runs tasknote in the xterm; after it the shell stays, so that the
// terminal, and its size, outlive it.
const char xterm_shell[] = "tty > tty.txt\n"
                           "sh -c 'echo $$ > tasknote.pid; exec \"$0\"' \"$1\"\n"
                           "echo $? > status\n"
                           "exec sleep 600\n";

TEST(XtermResize, ASmallXtermIsAskedToGrowAndGivenItsSizeBackAtTheEnd)
{
    if (!program_installed("xterm") || !program_installed("Xvfb"))
        GTEST_SKIP() << "xterm or Xvfb is not installed (Debian packages xterm, xvfb): "
                        "the window size request is not tried on a real xterm";
    virtual_display display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    scratch_folder files;
    files.write_file("run.sh", xterm_shell);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(
        &actions, 1, files.path("xterm.log").c_str(), O_WRONLY | O_CREAT, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t xterm = spawn(
        {"xterm", "-display", display.name(), "-geometry", "80x24", "-xrm", "*allowWindowOps: true",
            "-e", "sh", "-c", "cd \"$0\" && . ./run.sh", files.directory(), TASKNOTE_BINARY},
        &actions);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_NE(xterm, 0) << "xterm did not start";

    ASSERT_TRUE(wait_until([&] { return files.file_exists("tasknote.pid"); }))
        << files.read_file("xterm.log");
    std::string tty = files.read_file("tty.txt");
    tty = tty.substr(0, tty.find('\n'));
    int tasknote = std::atoi(files.read_file("tasknote.pid").c_str());
    EXPECT_TRUE(wait_until([&] { return terminal_size(tty) == "30 120\n"; }))
        << "grown to 30 x 120; now " << terminal_size(tty);

    kill(tasknote, SIGTERM);  // the way out gives the terminal back as Esc does
    EXPECT_TRUE(wait_until([&] { return files.file_exists("status"); }));
    EXPECT_TRUE(wait_until([&] { return terminal_size(tty) == "24 80\n"; }))
        << "back to 24 x 80; now " << terminal_size(tty);
    // The terminal goes once tasknote has ended, and with it what it ran.
    std::vector<int> groups;
    for (int pid : descendant_processes(xterm))
        groups.push_back(process_group(pid));
    virtual_display::end(xterm);
    ended_processes ending;
    kill_process_groups(groups, ending);
    std::string report = ending_report("xterm", ending);
    if (!report.empty())
        std::cout << report << std::endl;
}

}  // namespace
