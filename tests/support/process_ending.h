// Ending what a terminal ran, so that no run leaves a process behind.
//
// A harness that ends a terminal first lets the program end: it asks the
// processes that still run to end (SIGTERM, and SIGCONT for a stopped one)
// and waits for them, and only then closes the terminal. Closing it while a
// program is ending is not harmless: the hangup sends SIGCONT, and a
// SIGCONT throws away a pending SIGSTOP. LeakSanitizer's check at the
// program's exit stops the program with ptrace (whose attach is a SIGSTOP)
// and waits for the stop; with the SIGSTOP thrown away its tracer waits for
// ever while the program spins in sched_yield waiting for the tracer.
// After the terminal is closed, whatever is left in the process groups of
// those processes (such a tracer among them) is killed.
#pragma once

#include <string>
#include <vector>

struct ended_process {
    int pid;
    std::string name;
};

struct ended_processes {
    std::vector<ended_process> asked;   // still ran when asked to end
    std::vector<ended_process> killed;  // still there after the terminal closed
};

// Asks each process of `processes` that still runs to end and waits up to
// timeout_ms for all of them to end (a zombie has ended).
void ask_to_end(const std::vector<int>& processes, int timeout_ms, ended_processes& ending);

// Kills (SIGKILL) every process group of `groups` that still has a living
// member, and waits for them to go.
void kill_process_groups(const std::vector<int>& groups, ended_processes& ending);

// One line for the test's output saying what was ended, "" when nothing
// still ran; `what` names the terminal.
std::string ending_report(const std::string& what, const ended_processes& ending);
