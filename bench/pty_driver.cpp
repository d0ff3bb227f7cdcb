// The pseudo-terminal driver. One child at a time per pty_child; everything
// is read from the master side with poll, so nothing blocks for longer than
// the caller asked for.
#include "pty_driver.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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
        std::string key = variable.substr(0, variable.find('='));
        if (key == "TERM" || key == "LANG" || key.rfind("LC_", 0) == 0 || key == "COLUMNS"
            || key == "LINES" || key == "TMUX" || key == "ESCDELAY")
            continue;
        environment.push_back(variable);
    }
    environment.push_back("TERM=xterm-256color");
    environment.push_back("LANG=C.UTF-8");
    return environment;
}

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
    for (int signal_number : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP})
        signal(signal_number, SIG_DFL);
    int error = 0;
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
    _exit(127);
}

bool pty_start(pty_child& child, const std::vector<std::string>& argv, int rows, int columns,
    std::string& error)
{
    const char* temporary = std::getenv("TMPDIR");
    std::string pattern
        = std::string(temporary && *temporary ? temporary : "/tmp") + "/tasknote-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        error = "cannot make a temporary directory in " + pattern + ": " + std::strerror(errno);
        return false;
    }
    child.directory = pattern;
    std::vector<std::string> environment = child_environment();

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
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
    close(report[1]);
    int exec_error = 0;
    ssize_t got = read(report[0], &exec_error, sizeof exec_error);
    close(report[0]);
    fcntl(child.master, F_SETFL, fcntl(child.master, F_GETFL) | O_NONBLOCK);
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
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = write(child.master, bytes.data() + done, bytes.size() - done);
        if (written > 0) {
            done += static_cast<std::size_t>(written);
        } else if (written < 0 && (errno == EAGAIN || errno == EINTR)) {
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
    if (child.closed)
        return -1;
    struct pollfd wait_for = {child.master, POLLIN, 0};
    struct timespec timeout = {timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
    int ready = ppoll(&wait_for, 1, timeout_ms < 0 ? nullptr : &timeout, nullptr);
    if (ready <= 0)
        return 0;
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
    if (total == 0 && child.closed)
        return -1;
    return total;
}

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
            return child.output.size() > from && child.output.find(text, from) != std::string::npos;
        },
        timeout_ms);
}

bool pty_wait_quiet(pty_child& child, int quiet_ms, int timeout_ms)
{
    double deadline = now_seconds() + timeout_ms / 1000.0;
    for (;;) {
        long got = pty_read(child, quiet_ms);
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

static bool read_file(const std::string& path, std::string& text)
{
    std::ifstream file(path);
    if (!file)
        return false;
    std::ostringstream all;
    all << file.rdbuf();
    text = all.str();
    return true;
}

static long status_field_kb(const std::string& status, const char* key)
{
    std::size_t at = status.find(key);
    if (at == std::string::npos)
        return -1;
    return std::strtol(status.c_str() + at + std::strlen(key), nullptr, 10);
}

// Time on a CPU of every thread, in seconds (the first field of schedstat is
// nanoseconds).
static double run_seconds_of(pid_t pid)
{
    std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    double total = 0;
    DIR* directory = opendir(tasks.c_str());
    if (!directory)
        return 0;
    while (struct dirent* entry = readdir(directory)) {
        if (entry->d_name[0] == '.')
            continue;
        std::string text;
        if (read_file(tasks + "/" + entry->d_name + "/schedstat", text))
            total += std::strtod(text.c_str(), nullptr) * 1e-9;
    }
    closedir(directory);
    return total;
}

bool pty_sample(const pty_child& child, process_sample& sample)
{
    std::string proc = "/proc/" + std::to_string(child.pid);
    std::string stat, status;
    if (!read_file(proc + "/stat", stat) || !read_file(proc + "/status", status))
        return false;
    // Fields after the command name, which is in parentheses and may hold
    // spaces: state is field 3, utime 14, stime 15.
    std::size_t close_paren = stat.rfind(')');
    if (close_paren == std::string::npos)
        return false;
    std::istringstream fields(stat.substr(close_paren + 2));
    std::vector<std::string> values;
    for (std::string value; fields >> value;)
        values.push_back(value);
    if (values.size() < 13)
        return false;
    double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    sample.cpu_seconds = (std::stod(values[11]) + std::stod(values[12])) / ticks;
    sample.run_seconds = run_seconds_of(child.pid);
    sample.wakeups = status_field_kb(status, "voluntary_ctxt_switches:");
    sample.peak_rss_kb = status_field_kb(status, "VmHWM:");
    sample.rss_kb = status_field_kb(status, "VmRSS:");
    return true;
}

// ------------------------------------------------------------- ending

bool pty_finish(pty_child& child, int timeout_ms)
{
    bool by_itself = false;
    if (child.pid > 0) {
        double deadline = now_seconds() + timeout_ms / 1000.0;
        int status = 0;
        pid_t reaped = 0;
        // Keep reading so that a child writing its last screen never blocks.
        while ((reaped = wait4(child.pid, &status, WNOHANG, &child.usage)) == 0
            && now_seconds() < deadline) {
            if (pty_read(child, 10) < 0)
                poll(nullptr, 0, 5);
        }
        if (reaped == child.pid) {
            by_itself = true;
        } else {
            kill(child.pid, SIGKILL);
            wait4(child.pid, &status, 0, &child.usage);
        }
        child.exit_status = status;
        while (pty_read(child, 0) > 0) { }
        child.pid = -1;
    }
    if (child.master >= 0) {
        close(child.master);
        child.master = -1;
    }
    if (!child.directory.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(child.directory, ignored);
        child.directory.clear();
    }
    return by_itself;
}
