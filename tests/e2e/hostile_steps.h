// Steps the hostile-input and terminal tests share: sanitizer reports sent
// to files rather than the screen, the program started in a subdirectory of
// the session's directory, and the files under a directory.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tmux_session.h"

namespace hostile {

// Environment entries that make an AddressSanitizer or UBSan build of the
// program write any report to DIRECTORY/asan.PID or DIRECTORY/ubsan.PID,
// where sanitizer_reports() finds it, instead of onto the screen where no
// one reads it. The options the caller runs with (CI's abort_on_error and
// detect_leaks) are kept. A build without sanitizers ignores them.
inline std::vector<std::string> sanitizer_environment(const std::string& directory)
{
    std::vector<std::string> environment;
    for (const char* tool : {"ASAN", "UBSAN"}) {
        std::string variable = std::string(tool) + "_OPTIONS";
        const char* inherited = std::getenv(variable.c_str());
        std::string options = inherited && *inherited ? std::string(inherited) + ":" : "";
        std::string file = tool == std::string("ASAN") ? "asan" : "ubsan";
        environment.push_back(variable + "=" + options + "log_path=" + directory + "/" + file);
    }
    return environment;
}

// What the sanitizers wrote into the directory, each report after its file
// name; empty when there is none.
inline std::string sanitizer_reports(const std::string& directory)
{
    std::string reports;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        std::ifstream file(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        reports += "== " + entry.path().string() + "\n" + text.str() + "\n";
    }
    return reports;
}

// Every path under `root`, relative to it, directories included, except
// what lies under the top-level names in `left_out`.
inline std::set<std::string> files_under(
    const std::string& root, const std::set<std::string>& left_out = {})
{
    std::set<std::string> paths;
    std::error_code error;
    std::filesystem::recursive_directory_iterator walk(root, error), end;
    for (; walk != end; walk.increment(error)) {
        std::string relative = std::filesystem::relative(walk->path(), root).string();
        std::string top = relative.substr(0, relative.find('/'));
        if (left_out.count(top)) {
            if (walk->is_directory())
                walk.disable_recursion_pending();
            continue;
        }
        paths.insert(relative);
    }
    return paths;
}

// Paths under `root` whose last part is `name`.
inline std::vector<std::string> find_named(const std::string& root, const std::string& name)
{
    std::vector<std::string> found;
    for (const std::string& path : files_under(root)) {
        if (std::filesystem::path(path).filename() == name)
            found.push_back(path);
    }
    return found;
}

// Starts tasknote with SUBDIRECTORY of the session's directory as its
// working directory, through a shell that execs it, so that the pane's
// process is tasknote itself.
inline bool start_tasknote_in(tmux_session& tmux, const std::string& subdirectory,
    const std::vector<std::string>& environment)
{
    return tmux.start(
        {"/bin/sh", "-c", "cd \"$1\" && exec \"$0\"", TASKNOTE_BINARY, subdirectory}, environment);
}

// The process is there and not a zombie.
inline bool process_running(int pid)
{
    char state = process_state(pid);
    return state != 0 && state != 'Z' && state != 'X';
}

}  // namespace hostile
