// What /proc tells about a process: its state, its children, the CPU time
// it has used and the figures of its status file. Every reader gives a
// "gone" value once the process is no longer there.
#pragma once

#include <string>
#include <vector>

// The state letter ('S' sleeping, 'R' running, 'Z' a zombie), 0 once gone.
char process_state(int pid);

// The processes whose parent is `parent`.
std::vector<int> child_processes(int parent);
// Its children, their children and so on.
std::vector<int> descendant_processes(int ancestor);

// Its process group and its session; 0 once gone.
int process_group(int pid);
int process_session(int pid);
// The foreground process group of the terminal the process runs in (what
// a terminal that goes away hangs up), 0 once gone.
int terminal_foreground_group(int pid);
// The processes of a process group or a session that are not zombies.
std::vector<int> living_members_of_group(int group);
std::vector<int> living_members_of_session(int session);

// User and system time in clock ticks; -1 once gone.
long process_cpu_ticks(int pid);
double process_cpu_seconds(long ticks);  // ticks in seconds

// Time on a CPU of all its threads in seconds, to the nanosecond
// (/proc/PID/task/*/schedstat); 0 once gone.
double process_run_seconds(int pid);

// A number from /proc/PID/status, such as "VmHWM:" in kB or
// "voluntary_ctxt_switches:"; -1 when it is not there.
long process_status_number(int pid, const std::string& key);

// A number from /proc/PID/io, such as "rchar:" (bytes the process asked
// read() and its kin for, from files and terminals alike) or "wchar:"; -1
// when it is not there.
long long process_io_number(int pid, const std::string& key);
