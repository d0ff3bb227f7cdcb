// A small pseudo-terminal driver: starts a program on a pty of a given size
// in a fresh temporary directory, writes keys to it, reads and counts what it
// writes back with arrival times, and reads its CPU time and memory from
// /proc while it runs.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <vector>

struct pty_child {
    pid_t pid = -1;
    int master = -1;          // our end of the pseudo-terminal
    std::string directory;    // the child's working directory, removed at the end
    std::string output;       // every byte the child wrote, in order
    double started = 0;       // monotonic seconds just before the fork
    double last_arrival = 0;  // when the latest bytes were read
    bool closed = false;      // the child's side is gone (it exited)
    int exit_status = -1;     // as wait4 gives it, once reaped
    struct rusage usage = {};
};

// Monotonic clock in seconds.
double now_seconds();

// Starts `argv` (argv[0] looked up as given, not in PATH) on a rows x columns
// terminal with TERM=xterm-256color and LANG=C.UTF-8, in a new temporary
// directory (under TMPDIR, else /tmp), where `prepare` (if given) first
// puts the files the program is to find. Returns false and fills `error`
// when it cannot.
bool pty_start(pty_child& child, const std::vector<std::string>& argv, int rows, int columns,
    std::string& error, const std::function<bool(const std::string& directory)>& prepare = {});

void pty_send(pty_child& child, const std::string& bytes);

// Changes the terminal's size; the child gets SIGWINCH.
void pty_resize(pty_child& child, int rows, int columns);

// Waits up to timeout_ms for output and appends what is there to
// child.output. Returns the number of bytes read, 0 on a timeout, -1 once the
// child's side is closed.
long pty_read(pty_child& child, int timeout_ms);

// Reads until `done()` holds (checked after every read, and once before the
// first) or timeout_ms passes. Returns whether it held.
bool pty_wait_until(pty_child& child, const std::function<bool()>& done, int timeout_ms);

// Reads until `text` appears in the output at or after offset `from`.
bool pty_wait_for_text(pty_child& child, const std::string& text, std::size_t from, int timeout_ms);

// Reads until no output has come for quiet_ms. Returns false when output
// kept coming until timeout_ms or the child closed its side.
bool pty_wait_quiet(pty_child& child, int quiet_ms, int timeout_ms);

// Reads and keeps whatever comes for the given time.
void pty_drain_for(pty_child& child, double seconds);

struct process_sample {
    double cpu_seconds = 0;  // user + system, from /proc/PID/stat (clock ticks)
    double run_seconds = 0;  // time on a CPU in nanoseconds resolution, /proc/PID/schedstat
    long wakeups = 0;        // voluntary context switches: every time it went to sleep
    long peak_rss_kb = 0;    // VmHWM
    long rss_kb = 0;         // VmRSS
};

// Reads the child's figures from /proc; false when it is gone.
bool pty_sample(const pty_child& child, process_sample& sample);

// Waits up to timeout_ms for the child to exit, then kills its process
// group (the child itself after the wait, and anything it left), saying so
// on standard error; reaps it with its resource usage, closes the pty and removes the working
// directory. Returns whether it exited by itself.
bool pty_finish(pty_child& child, int timeout_ms);
