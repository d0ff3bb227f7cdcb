// Steps the hostile-input and terminal tests share: tasknote's standard
// error (where sanitizer reports go) kept in a file, the program started in a
// subdirectory of the session's directory, and the files under a directory.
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

// tasknote's standard error goes to this file of the session's directory.
// An interactive run writes nothing there; what does appear is most likely
// an AddressSanitizer or UBSan report of a sanitized build (CI's second
// run), which would otherwise be lost on the screen.
const std::string errors_file = "tasknote-errors";

// Fails the test with what tasknote wrote to standard error, if anything.
inline void expect_no_errors(tmux_session& tmux, const std::string& when)
{
    std::string errors = tmux.read_file(errors_file);
    if (!errors.empty())
        ADD_FAILURE() << "tasknote wrote to standard error " << when << ":\n" << errors;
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
// working directory and its standard error in errors_file, through a shell
// that execs it, so that the pane's process is tasknote itself.
inline bool start_tasknote_in(tmux_session& tmux, const std::string& subdirectory)
{
    return tmux.start({"/bin/sh", "-c", "cd \"$1\" && exec \"$0\" 2>\"$2\"", TASKNOTE_BINARY,
        subdirectory, tmux.path(errors_file)});
}

// The process is there and not a zombie.
inline bool process_running(int pid)
{
    char state = process_state(pid);
    return state != 0 && state != 'Z' && state != 'X';
}

}  // namespace hostile
