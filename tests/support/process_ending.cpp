/*
 * Ends processes in two steps that share one record: ask_to_end signals single processes and
 * waits, then kill_process_groups kills whole groups, and ending_report turns the record into
 * text. Whether a process still runs is read from its state, both before a signal and while
 * waiting. The record only grows, so one object can be passed through both steps.
 */
#include "process_ending.h"

#include "polling.h"
#include "process_info.h"

#include <csignal>
#include <fstream>
#include <unistd.h>

namespace {

bool running(int pid)
{
    // Reads the state because kill(pid, 0) would also succeed for a zombie that its parent has not
    // reaped.
    char state = process_state(pid);
    return state != 0 && state != 'Z';
}

// "1234 (tasknote), 1240 (sh)": as the names were when the list was made.
std::string joined(const std::vector<ended_process>& processes)
{
    std::string text;
    for (const ended_process& each : processes)
        text += (text.empty() ? "" : ", ") + std::to_string(each.pid) + " (" + each.name + ")";
    return text;
}

ended_process named(int pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(file, name);
    return {pid, name};
}

}  // namespace

void ask_to_end(const std::vector<int>& processes, int timeout_ms, ended_processes& ending)
{
    for (int pid : processes) {
        if (!running(pid))
            continue;
        // Named before the signal: once the process is gone its comm cannot be read, and the name
        // would be empty.
        ending.asked.push_back(named(pid));
        kill(pid, SIGTERM);
        // Only a stopped process gets SIGCONT: one that is ending may be
        // under its leak check's ptrace attach, whose SIGSTOP it would undo.
        if (process_state(pid) == 'T')
            kill(pid, SIGCONT);
    }
    // The result is dropped: a process that outlasts timeout_ms goes on running and is listed in
    // `asked` like the others.
    poll_until(
        [&] {
            for (int pid : processes) {
                if (running(pid))
                    return false;
            }
            return true;
        },
        timeout_ms);
}

void kill_process_groups(const std::vector<int>& groups, ended_processes& ending)
{
    std::vector<int> killed_groups;
    for (int group : groups) {
        // Never the test's own group, nor one already dealt with.
        if (group <= 1 || group == getpgrp())
            continue;
        bool seen = false;
        for (int each : killed_groups)
            seen = seen || each == group;
        std::vector<int> members = living_members_of_group(group);
        if (seen || members.empty())
            continue;
        killed_groups.push_back(group);
        for (int pid : members)
            ending.killed.push_back(named(pid));
        // A negative pid signals the whole group. The test on group <= 1 matters here: -1 would
        // reach every process the test may signal, and 0 its own group.
        kill(-group, SIGKILL);
    }
    poll_until(
        [&] {
            for (int group : killed_groups) {
                if (!living_members_of_group(group).empty())
                    return false;
            }
            return true;
        },
        5000);
}

std::string ending_report(const std::string& what, const ended_processes& ending)
{
    if (ending.asked.empty() && ending.killed.empty())
        return "";
    std::string report = what + ": ";
    if (!ending.asked.empty())
        report += "process " + joined(ending.asked)
            + " still ran at the end, asked to end (SIGTERM) and waited for";
    if (!ending.killed.empty())
        report += std::string(ending.asked.empty() ? "" : "; ")
            + "killed what was left in their process groups: " + joined(ending.killed);
    return report;
}
