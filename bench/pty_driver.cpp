// The pseudo-terminal driver. One child at a time per pty_child; everything
// is read from the master side with poll, so nothing blocks for longer than
// the caller asked for.
#include "pty_driver.h"

#include "process_ending.h"
#include "process_info.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// Only differences between two calls mean anything; setting the wall clock does not disturb them.
double now_seconds()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// ------------------------------------------------------------- starting

// The child's environment: ours, without anything that would change the
// terminal type, the locale or the size curses believes in.
static std::vector<std::string> child_environment()
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; entry++) {
        std::string variable = *entry;
        // An entry without '=' becomes its own key, since substr then takes the whole string.
        std::string key = variable.substr(0, variable.find('='));
        // LC_ variables go because they would override the LANG set below, and COLUMNS and LINES
        // because curses may prefer them to the size of the pty.
        if (key == "TERM" || key == "LANG" || key.rfind("LC_", 0) == 0 || key == "COLUMNS"
            || key == "LINES" || key == "TMUX" || key == "ESCDELAY")
            continue;
        environment.push_back(variable);
    }
    // The inherited values were dropped above, so each of these names appears once.
    environment.push_back("TERM=xterm-256color");
    environment.push_back("LANG=C.UTF-8");
    return environment;
}

// The pointers lead into `strings`, which must outlive them and stay unchanged. The closing null
// is what execve needs to find the end.
static std::vector<char*> pointers_to(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& text : strings)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Runs in the forked child: never returns. Reports a failed exec through
// `report` (close-on-exec, so a successful exec sends nothing).
[[noreturn]] static void become_program(const std::string& directory, std::vector<std::string> argv,
    std::vector<std::string> environment, int report)
{
    // Ignored signals stay ignored across an exec, so they are put back to their defaults for the
    // program.
    for (int signal_number : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP})
        signal(signal_number, SIG_DFL);
    int error = 0;
    // A failed chdir skips the exec and is reported through the same pipe as a failed exec.
    if (chdir(directory.c_str()) != 0)
        error = errno;
    if (error == 0) {
        std::vector<char*> args = pointers_to(argv);
        std::vector<char*> env = pointers_to(environment);
        execve(args[0], args.data(), env.data());
        error = errno;
    }
    ssize_t ignored = write(report, &error, sizeof error);
    (void)ignored;
    // Unlike exit, _exit does not flush the stdio buffers copied from the parent or run its exit
    // handlers.
    _exit(127);
}

bool pty_start(pty_child& child, const std::vector<std::string>& argv, int rows, int columns,
    std::string& error, const std::function<bool(const std::string& directory)>& prepare)
{
    const char* temporary = std::getenv("TMPDIR");
    std::string pattern
        = std::string(temporary && *temporary ? temporary : "/tmp") + "/tasknote-bench-XXXXXX";
    // Replaces the X characters inside `pattern`, which afterwards holds the real directory name.
    if (!mkdtemp(pattern.data())) {
        error = "cannot make a temporary directory in " + pattern + ": " + std::strerror(errno);
        return false;
    }
    child.directory = pattern;
    if (prepare && !prepare(child.directory)) {
        error = "cannot prepare the files in " + child.directory;
        // No child exists yet, so this only removes the directory. The later failures of pipe2 and
        // forkpty leave child.directory set, and a pty_finish by the caller removes it.
        pty_finish(child, 0);
        return false;
    }
    std::vector<std::string> environment = child_environment();

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    // The size is given to forkpty so that it is already in place when the program first asks for
    // it.
    struct winsize size = {};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    child.started = now_seconds();
    child.pid = forkpty(&child.master, nullptr, nullptr, &size);
    if (child.pid < 0) {
        error = std::string("forkpty: ") + std::strerror(errno);
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (child.pid == 0) {
        close(report[0]);
        become_program(child.directory, argv, environment, report[1]);
    }
    // The parent must drop its write end, or the read below would never see the end of the pipe.
    close(report[1]);
    int exec_error = 0;
    // Blocks until the exec is decided: success closes the child's write end and gives 0 bytes,
    // failure delivers a whole int holding errno.
    ssize_t got = read(report[0], &exec_error, sizeof exec_error);
    close(report[0]);
    // pty_read empties the terminal until EAGAIN, which only a non-blocking descriptor returns.
    fcntl(child.master, F_SETFL, fcntl(child.master, F_GETFL) | O_NONBLOCK);
    // Keeps programs started later from inheriting this master.
    fcntl(child.master, F_SETFD, FD_CLOEXEC);
    if (got == static_cast<ssize_t>(sizeof exec_error)) {
        error = "cannot run " + argv[0] + ": " + std::strerror(exec_error);
        pty_finish(child, 1000);
        return false;
    }
    return true;
}

// ------------------------------------------------------------- talking

void pty_send(pty_child& child, const std::string& bytes)
{
    // A write may take only part of the bytes, so `done` marks where the next one resumes.
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = write(child.master, bytes.data() + done, bytes.size() - done);
        if (written > 0) {
            done += static_cast<std::size_t>(written);
        } else if (written < 0 && (errno == EAGAIN || errno == EINTR)) {
            // The terminal's input buffer is full or a signal came: wait up to 100 ms for room,
            // then try again.
            struct pollfd wait_for = {child.master, POLLOUT, 0};
            poll(&wait_for, 1, 100);
        } else {
            return;  // the child is gone
        }
    }
}

void pty_resize(pty_child& child, int rows, int columns)
{
    struct winsize size = {};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(child.master, TIOCSWINSZ, &size);
}

long pty_read(pty_child& child, int timeout_ms)
{
    // Once closed, every later call returns -1 at once without touching the descriptor.
    if (child.closed)
        return -1;
    struct pollfd wait_for = {child.master, POLLIN, 0};
    // 1500 ms becomes 1 s and 500000000 ns. A negative timeout passes no limit at all and waits
    // until something happens.
    struct timespec timeout = {timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
    int ready = ppoll(&wait_for, 1, timeout_ms < 0 ? nullptr : &timeout, nullptr);
    // A wait cut short by a signal also lands here and looks like a timeout to the caller.
    if (ready <= 0)
        return 0;
    // Taken before the bytes are copied, so that draining a long burst does not add to the
    // measured answer time.
    double arrival = now_seconds();
    long total = 0;
    char buffer[65536];
    for (;;) {
        ssize_t got = read(child.master, buffer, sizeof buffer);
        if (got > 0) {
            child.output.append(buffer, static_cast<std::size_t>(got));
            total += got;
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && errno == EAGAIN)
            break;
        child.closed = true;  // EIO: the slave side has no more writers
        break;
    }
    if (total > 0)
        child.last_arrival = arrival;
    // Bytes that came together with the close are reported first; the -1 follows on the next call.
    if (total == 0 && child.closed)
        return -1;
    return total;
}

// Never returns a negative number, which pty_read would take as no limit. The added 1 rounds up:
// with 0.4 ms left it gives 1, where 0 would make the callers spin until the deadline.
static int milliseconds_until(double deadline)
{
    double left = deadline - now_seconds();
    if (left <= 0)
        return 0;
    return static_cast<int>(left * 1000) + 1;
}

bool pty_wait_until(pty_child& child, const std::function<bool()>& done, int timeout_ms)
{
    double deadline = now_seconds() + timeout_ms / 1000.0;
    for (;;) {
        // Tested before the deadline and the close, so output brought in by the last read still
        // counts.
        if (done())
            return true;
        if (now_seconds() >= deadline || child.closed)
            return false;
        pty_read(child, milliseconds_until(deadline));
    }
}

bool pty_wait_for_text(pty_child& child, const std::string& text, std::size_t from, int timeout_ms)
{
    return pty_wait_until(
        child,
        [&] {
            // Searches the accumulated output again from `from` each time, so a text split between
            // two reads is still found.
            return child.output.size() > from && child.output.find(text, from) != std::string::npos;
        },
        timeout_ms);
}

bool pty_wait_quiet(pty_child& child, int quiet_ms, int timeout_ms)
{
    double deadline = now_seconds() + timeout_ms / 1000.0;
    for (;;) {
        long got = pty_read(child, quiet_ms);
        // Quiet wins over the deadline, which is checked only after bytes came; the call may thus
        // overrun timeout_ms by up to about quiet_ms.
        if (got == 0)
            return true;
        if (got < 0 || now_seconds() >= deadline)
            return false;
    }
}

void pty_drain_for(pty_child& child, double seconds)
{
    double deadline = now_seconds() + seconds;
    while (now_seconds() < deadline) {
        // A closed child makes pty_read return at once, so going on with the loop would burn CPU
        // until the deadline.
        if (pty_read(child, milliseconds_until(deadline)) < 0) {
            // Nothing more can come; sleep out the rest so durations stay honest.
            int left = milliseconds_until(deadline);
            if (left > 0)
                poll(nullptr, 0, left);
            return;
        }
    }
}

// ------------------------------------------------------------- figures

bool pty_sample(const pty_child& child, process_sample& sample)
{
    // These two figures decide whether the process is still there; when either is negative,
    // `sample` is left untouched.
    long ticks = process_cpu_ticks(child.pid);
    long peak = process_status_number(child.pid, "VmHWM:");
    if (ticks < 0 || peak < 0)
        return false;
    sample.cpu_seconds = process_cpu_seconds(ticks);
    sample.run_seconds = process_run_seconds(child.pid);
    sample.wakeups = process_status_number(child.pid, "voluntary_ctxt_switches:");
    sample.peak_rss_kb = peak;
    sample.rss_kb = process_status_number(child.pid, "VmRSS:");
    return true;
}

// ------------------------------------------------------------- ending

bool pty_finish(pty_child& child, int timeout_ms)
{
    // Stays false when the child had to be killed or was never started. Each part below resets its
    // field, so a second call does nothing.
    bool by_itself = false;
    if (child.pid > 0) {
        double deadline = now_seconds() + timeout_ms / 1000.0;
        // WNOWAIT sees the end but leaves the child a zombie, whose process
        // group id then cannot be taken by another process while the group
        // is ended below. Keep reading so that a child writing its last
        // screen never blocks.
        for (;;) {
            // With WNOHANG, waitid also succeeds when nothing has ended, leaving si_pid at 0;
            // hence the cleared struct and the comparison.
            siginfo_t info = {};
            if (waitid(P_PID, static_cast<id_t>(child.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0
                && info.si_pid == child.pid) {
                by_itself = true;
                break;
            }
            // Comes after the look at the child, so even a timeout of 0 notices one that has
            // already exited.
            if (now_seconds() >= deadline)
                break;
            // A closed terminal returns immediately, and the 5 ms sleep then keeps the loop from
            // spinning until the process ends.
            if (pty_read(child, 10) < 0)
                poll(nullptr, 0, 5);
        }
        // forkpty made the child the leader of a session and a process group
        // of its own: whatever is left in the group goes with it.
        ended_processes ending;
        kill_process_groups({child.pid}, ending);
        std::string report = ending_report("pty of " + child.directory, ending);
        if (!report.empty())
            std::fprintf(stderr, "%s\n", report.c_str());
        int status = 0;
        // Reaps the zombie, after the group has been dealt with, and collects its resource usage.
        wait4(child.pid, &status, 0, &child.usage);
        child.exit_status = status;
        // Collects output still buffered in the terminal before the master is closed and it is
        // lost.
        while (pty_read(child, 0) > 0) { }
        // After reaping, the system may give the number to another process, so it must not be used
        // again.
        child.pid = -1;
    }
    if (child.master >= 0) {
        close(child.master);
        child.master = -1;
    }
    // Comes last, once the processes working in the directory have been dealt with.
    if (!child.directory.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(child.directory, ignored);
        child.directory.clear();
    }
    return by_itself;
}
