// Steps that the end-to-end scenarios share: starting tasknote at its list
// or in a directory of its own with its standard error kept, opening a
// document, moving the editor's cursor, waiting for files, and the files
// under a directory. The screens' texts are in screen_texts.h; file contents
// are GBK and are written out as bytes in the tests themselves.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "screen_texts.h"
#include "tmux_session.h"

namespace scenario {

// Starts tasknote and waits through the splash for the list screen. It runs
// recorded, because tmux 3.3a at times never learns the exit status of a
// pane's program.
inline bool start_at_list(tmux_session& tmux, const std::vector<std::string>& environment = {})
{
    return tmux.start_recorded({TASKNOTE_BINARY}, environment) != 0
        && tmux.wait_for_text(bye_label);
}

// A key on the list screen that opens a document: the editor's frame and
// its last label appear.
inline bool open_entry(tmux_session& tmux, const std::string& digit)
{
    tmux.press(digit);
    return tmux.wait_for_text_at(12, 91, list_label) && tmux.wait_for_row(1, header_row);
}

// Ctrl+N on the list screen with a name typed and Enter.
inline void new_document(tmux_session& tmux, const std::string& typed_name)
{
    tmux.press("C-n");
    tmux.type(typed_name);
    tmux.press("Enter");
}

inline bool cursor_is_at(tmux_session& tmux, int row, int column)
{
    return tmux.wait_until(
        [&] {
            cursor_position at = tmux.cursor();
            return at.row == row && at.column == column;
        },
        "cursor at " + std::to_string(row) + "," + std::to_string(column));
}

// Presses "." (down) and "/" (right) as often as needed from where the
// cursor is, and waits for the terminal's cursor to get there.
inline bool move_cursor(tmux_session& tmux, int from_row, int from_column, int row, int column)
{
    std::vector<std::string> keys;
    for (int i = from_row; i < row; i++)
        keys.push_back(".");
    for (int i = from_column; i < column; i++)
        keys.push_back("/");
    if (!keys.empty())
        tmux.send_keys(keys);
    return cursor_is_at(tmux, row, column);
}

// Ctrl+N in the editor: at the cell's prompt (on screen row 0) `text` is
// typed and Enter pressed, and the table row `row` comes to show `shown`.
inline bool change_cell(tmux_session& tmux, const std::string& prompt, const std::string& text,
    int row, const std::string& shown)
{
    tmux.press("C-n");
    if (!tmux.wait_for_row(0, prompt))
        return false;
    tmux.type(text);
    tmux.press("Enter");
    return tmux.wait_for_row(row, shown);
}

// Waits until a file of the working directory holds exactly `bytes`.
inline bool file_holds(tmux_session& tmux, const std::string& name, const std::string& bytes)
{
    bool holds = tmux.wait_until(
        [&] { return tmux.read_file(name) == bytes; }, name + " holding the expected bytes");
    EXPECT_EQ(tmux.read_file(name), bytes) << name;
    return holds;
}

// Esc, then the end of the program with status 0.
inline bool quit_with_esc(tmux_session& tmux)
{
    tmux.press("Escape");
    int status = tmux.recorded_exit_status();
    EXPECT_EQ(status, 0);
    return status == 0;
}

// The box at the open of a document whose edits were kept unsaved: it
// names the version and the command that restores it; Enter closes it.
inline bool dismiss_kept_edits_box(tmux_session& tmux, const std::string& document, int version)
{
    const std::string caption = "未保存的修改已保留";
    bool shown = tmux.wait_for_text(caption)
        && tmux.wait_for_text("tasknote --restore " + document + " " + std::to_string(version));
    tmux.press("Enter");
    return shown && tmux.wait_until_gone(caption);
}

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

// The lock file of a folder tasknote saved in: it stays there, empty.
const std::string notebook_lock_file = ".tasknote-lock";
// The folder of the versions a document's saves keep.
const std::string history_folder_name = ".tasknote-history";

// Every path under `root`, relative to it, directories included, except
// what lies under the top-level names in `left_out`, the folders' lock
// files and the versions saves keep.
inline std::set<std::string> files_under(
    const std::string& root, const std::set<std::string>& left_out = {})
{
    std::set<std::string> paths;
    std::error_code error;
    std::filesystem::recursive_directory_iterator walk(root, error), end;
    for (; walk != end; walk.increment(error)) {
        std::string relative = std::filesystem::relative(walk->path(), root).string();
        std::string top = relative.substr(0, relative.find('/'));
        if (left_out.count(top) || walk->path().filename() == history_folder_name) {
            if (walk->is_directory())
                walk.disable_recursion_pending();
            continue;
        }
        if (walk->path().filename() != notebook_lock_file)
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

}  // namespace scenario
