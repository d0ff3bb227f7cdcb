/*
 * Answers each question from /proc at the moment of the call and keeps nothing between calls, so
 * two answers may describe different moments. Most of them go through process_stat_fields, which
 * splits one stat line: questions about one process pick a field by index, while the lists scan
 * all of /proc and test the fields of each process. Time on a CPU comes from the threads'
 * schedstat files, and named figures are looked up by number_in.
 */
#include "process_info.h"

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

bool read_whole_file(const std::string& path, std::string& text)
{
    std::ifstream file(path);
    if (!file)
        return false;
    std::ostringstream all;
    all << file.rdbuf();
    text = all.str();
    return true;
}

std::string proc_path(int pid, const char* name)
{
    return "/proc/" + std::to_string(pid) + "/" + name;
}

// The fields of /proc/PID/stat after the command name (which may hold
// spaces): [0] is the state, field 3 of the file; [11] and [12] are utime and
// stime, fields 14 and 15. Empty when the process is gone.
std::vector<std::string> process_stat_fields(int pid)
{
    std::vector<std::string> fields;
    std::string line;
    if (!read_whole_file(proc_path(pid, "stat"), line))
        return fields;
    // The last ')' ends the name, because a name may hold one itself: in "7 (a) b) S 1 7" the rest
    // is "S 1 7", so [0] is "S" and [1] the parent, 1.
    std::size_t name_end = line.rfind(')');
    if (name_end == std::string::npos)
        return fields;
    std::istringstream rest(line.substr(name_end + 1));
    for (std::string field; rest >> field;)
        fields.push_back(field);
    return fields;
}

}  // namespace

char process_state(int pid)
{
    std::vector<std::string> fields = process_stat_fields(pid);
    return fields.empty() ? 0 : fields[0][0];
}

namespace {

// Every process whose stat fields pass `chosen`.
template <typename Choice> std::vector<int> processes_where(Choice chosen)
{
    std::vector<int> found;
    DIR* proc = opendir("/proc");
    if (!proc)
        return found;
    while (struct dirent* entry = readdir(proc)) {
        const char* name = entry->d_name;
        // Only entries made up of digits are processes; /proc also holds names such as "meminfo".
        if (name[0] == 0 || std::strspn(name, "0123456789") != std::strlen(name))
            continue;
        int pid = std::atoi(name);
        std::vector<std::string> fields = process_stat_fields(pid);
        // A process that ended since readdir gave its name has no fields and is passed over. More
        // than 3 fields are required because the choices index up to [3] without checking.
        if (fields.size() > 3 && chosen(fields))
            found.push_back(pid);
    }
    closedir(proc);
    return found;
}

// Field [1] is the parent, [2] the process group, [3] the session.
int stat_number(int pid, std::size_t field)
{
    std::vector<std::string> fields = process_stat_fields(pid);
    return fields.size() > field ? std::atoi(fields[field].c_str()) : 0;
}

}  // namespace

std::vector<int> child_processes(int parent)
{
    return processes_where([&](const std::vector<std::string>& fields) {
        return std::atoi(fields[1].c_str()) == parent;
    });
}

std::vector<int> descendant_processes(int ancestor)
{
    std::vector<int> found = child_processes(ancestor);
    // The list grows while it is walked, so grandchildren get their turn after the children. An
    // index is used because push_back may move the elements and would leave an iterator dangling.
    // Each step scans /proc again, so a process started meanwhile may or may not be found.
    for (std::size_t next = 0; next < found.size(); next++) {
        for (int child : child_processes(found[next]))
            found.push_back(child);
    }
    return found;
}

int process_group(int pid)
{
    return stat_number(pid, 2);
}

int terminal_foreground_group(int pid)
{
    // Field [5] is field 8 of the file, the terminal's foreground group; it is -1 for a process
    // without a controlling terminal.
    return stat_number(pid, 5);
}

int process_session(int pid)
{
    return stat_number(pid, 3);
}

std::vector<int> living_members_of_group(int group)
{
    return processes_where([&](const std::vector<std::string>& fields) {
        return fields[0] != "Z" && std::atoi(fields[2].c_str()) == group;
    });
}

std::vector<int> living_members_of_session(int session)
{
    return processes_where([&](const std::vector<std::string>& fields) {
        return fields[0] != "Z" && std::atoi(fields[3].c_str()) == session;
    });
}

long process_cpu_ticks(int pid)
{
    std::vector<std::string> fields = process_stat_fields(pid);
    // [12] is read below, so 13 fields are needed.
    if (fields.size() < 13)
        return -1;
    return std::atol(fields[11].c_str()) + std::atol(fields[12].c_str());
}

double process_cpu_seconds(long ticks)
{
    // At 100 ticks a second, 250 ticks give 2.5.
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double process_run_seconds(int pid)
{
    std::string tasks = proc_path(pid, "task");
    double total = 0;
    DIR* directory = opendir(tasks.c_str());
    if (!directory)
        return 0;
    while (struct dirent* entry = readdir(directory)) {
        // Skips "." and ".."; the other entries are thread ids. A thread that ends before its file
        // is read adds nothing to the sum.
        if (entry->d_name[0] == '.')
            continue;
        std::string text;
        // The first field is nanoseconds on a CPU.
        if (read_whole_file(tasks + "/" + entry->d_name + "/schedstat", text))
            total += std::strtod(text.c_str(), nullptr) * 1e-9;
    }
    closedir(directory);
    return total;
}

namespace {

// The number after `key` at the start of a line of /proc/PID/`file`.
long long number_in(int pid, const char* file, const std::string& key)
{
    std::string text;
    if (!read_whole_file(proc_path(pid, file), text))
        return -1;
    // With a newline in front, the first line can match like the others, and a key matches only at
    // the start of a line: "write_bytes:" is not found inside "cancelled_write_bytes:".
    text.insert(0, "\n");
    std::size_t at = text.find("\n" + key);
    if (at == std::string::npos)
        return -1;
    // The 1 steps over the newline. strtoll skips the blanks before the number and stops after its
    // digits, so "VmHWM:    5120 kB" gives 5120.
    return std::strtoll(text.c_str() + at + 1 + key.size(), nullptr, 10);
}

}  // namespace

long process_status_number(int pid, const std::string& key)
{
    return static_cast<long>(number_in(pid, "status", key));
}

long long process_io_number(int pid, const std::string& key)
{
    return number_in(pid, "io", key);
}
