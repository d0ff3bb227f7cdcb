#include "history_scenarios.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "option_runs.h"
#include "scenario_steps.h"
#include "scratch_folder.h"
#include "tmux_session.h"

namespace history {

namespace {

using namespace scenario;

const std::string document = "家务";  // jia wu, "chores"
const std::string versions = history_folder_name + "/" + document + "/";

// three_rows with its first row named "sell", and without its second row.
const std::string sold = "3\r\n0\r\n"
                         "sell\r\nmilk\r\nshop\r\n"
                         "call\r\nmum\r\nevening\r\n"
                         "read\r\nbook\r\n\xC3\xF7\xCC\xEC\r\n";
const std::string two_rows = "2\r\n0\r\n"
                             "sell\r\nmilk\r\nshop\r\n"
                             "read\r\nbook\r\n\xC3\xF7\xCC\xEC\r\n";

const std::vector<std::string> in_utc = {"TZ=UTC"};

// A line of --history: the number, the file's time in UTC, the rows.
std::string history_line(tmux_session& notebook, int number, int rows,
    const std::string& kind = "version-", const std::string& mark = "")
{
    struct stat status;
    std::string file = notebook.path(versions + kind + std::to_string(number) + mark);
    if (stat(file.c_str(), &status) != 0)
        return "no version " + std::to_string(number);
    std::tm utc{};
    gmtime_r(&status.st_mtime, &utc);
    char time[32];
    std::strftime(time, sizeof time, "%Y-%m-%d %H:%M:%S", &utc);
    return std::to_string(number) + "\t" + time + "\t" + std::to_string(rows) + "\n";
}

// What a folder holds for the program, without the harness's own files
// (tmux's, the recorders' dot files, standard error's file).
std::map<std::string, std::string> snapshot(const std::string& root)
{
    return folder_snapshot(root, [](const std::string& relative) {
        bool ours = relative.rfind(".tasknote-", 0) == 0;
        return (relative[0] == '.' && !ours) || relative.rfind("tmux.", 0) == 0
            || relative == errors_file;
    });
}

// The notebook's files, the versions with them, into another session's
// directory for the next run.
void carry_notebook(tmux_session& from, tmux_session& to)
{
    namespace fs = std::filesystem;
    for (const std::string& name : {std::string("list.txt"), document, history_folder_name})
        if (fs::exists(from.path(name)))
            fs::copy(from.path(name), to.path(name), fs::copy_options::recursive);
}

bool dismiss_box(tmux_session& tmux, const std::string& caption, const std::string& reason)
{
    bool shown = tmux.wait_for_text(caption) && tmux.wait_for_text(reason);
    tmux.press("Enter");
    return shown && tmux.wait_until_gone(caption);
}

}  // namespace

void saves_keep_versions_that_restore_puts_back(
    const program_run& run, const options::program& tasknote)
{
    tmux_session tmux;
    tmux.write_file("list.txt", "1\r\n" + to_gbk(document) + "\r\n");
    tmux.write_file(document, three_rows);
    ASSERT_TRUE(run.start_at_list(tmux) && open_entry(tmux, "1"));

    // Ctrl+S keeps the file as it was read, Ctrl+D the one Ctrl+S wrote.
    ASSERT_TRUE(move_cursor(tmux, 0, 0, 3, 0));
    ASSERT_TRUE(change_cell(tmux, cell_prompt(1), "sell", 3, table_row("sell", "milk", "shop")));
    tmux.press("C-s");
    ASSERT_TRUE(file_holds(tmux, document, sold));
    EXPECT_TRUE(file_holds(tmux, versions + "version-1", three_rows));
    ASSERT_TRUE(move_cursor(tmux, 3, 0, 4, 0));
    tmux.press("C-d");
    ASSERT_TRUE(file_holds(tmux, document, two_rows));
    EXPECT_TRUE(file_holds(tmux, versions + "version-2", sold));

    // While the program has the document open: the versions listed, and
    // version 1 put back, which its next save then refuses to overwrite
    // as another writer's change. What the restore replaced is version 3.
    const std::string notebook = tmux.directory();
    option_run listed = run_with_options(tasknote, {"--history", document}, notebook, in_utc);
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, history_line(tmux, 1, 3) + history_line(tmux, 2, 3));
    EXPECT_EQ(listed.err, "");
    option_run restored = run_with_options(tasknote, {"--restore", document, "1"}, notebook);
    EXPECT_EQ(restored.status, 0) << restored.err;
    EXPECT_EQ(restored.out, document + ": 已恢复第 1 个版本\n");
    EXPECT_EQ(tmux.read_file(document), three_rows);
    EXPECT_EQ(tmux.read_file(versions + "version-3"), two_rows);
    tmux.press("C-s");
    EXPECT_TRUE(dismiss_box(tmux, "保存失败", "文件已被其他程序修改"));
    EXPECT_EQ(tmux.read_file(document), three_rows);
    ASSERT_TRUE(quit_with_esc(tmux));

    // Without a number, the newest; options in any order.
    restored = run_with_options(tasknote, {document, "--restore"}, notebook);
    EXPECT_EQ(restored.status, 0) << restored.err;
    EXPECT_EQ(restored.out, document + ": 已恢复第 3 个版本\n");
    EXPECT_EQ(tmux.read_file(document), two_rows);
    listed = run_with_options(tasknote, {document, "--history"}, notebook, in_utc);
    EXPECT_EQ(listed.out,
        history_line(tmux, 1, 3) + history_line(tmux, 2, 3) + history_line(tmux, 3, 2)
            + history_line(tmux, 4, 3));

    // Refused, each with its reason and status, every file left as it is.
    struct refused_case {
        std::vector<std::string> arguments;
        int status;
        std::string err_begins;
    };
    const std::string held = "2\r\n0\r\nonly\r\n";
    tmux.write_file("held", held);
    const std::vector<refused_case> refused = {
        {{"--restore", document, "9"}, 1,
            "tasknote: " + document + ": 没有第 9 个版本（tasknote --history 列出各个版本）\n"},
        {{"--restore", document, "x"}, 2, "tasknote: 'x' is not a version number"},
        {{"--restore", document, "三"}, 2, "tasknote: '三' is not a version number"},
        {{"--restore", document, "1", "2"}, 2,
            "tasknote: --restore takes a document and a version"},
        {{"--restore", "held"}, 1, "tasknote: held: 没有保存过的旧版本\n"},
        {{"--history", "missing"}, 1, "tasknote: missing: 没有这个文件\n"},
        {{"--history", "list.txt"}, 1, "tasknote: list.txt: list.txt 是文档列表文件\n"},
        {{"--restore"}, 2, "tasknote: --restore needs a document"},
    };
    for (const refused_case& refusal : refused) {
        SCOPED_TRACE(refusal.arguments[0] + " "
            + (refusal.arguments.size() > 1 ? refusal.arguments[1] : ""));
        option_run result = run_with_options(tasknote, refusal.arguments, notebook);
        EXPECT_EQ(result.status, refusal.status);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err.substr(0, refusal.err_begins.size()), refusal.err_begins)
            << result.err;
    }
    // A held document is not replaced: its line and reason are said.
    tmux.write_file(document, held);
    option_run into_held = run_with_options(tasknote, {"--restore", document, "1"}, notebook);
    EXPECT_EQ(into_held.status, 1);
    EXPECT_EQ(into_held.err,
        "tasknote: " + document + ":3: 最后一行不完整，不像本程序的文档，不能恢复\n");
    EXPECT_EQ(tmux.read_file(document), held);
    // Nor is a held version put back; --history says why it is held.
    tmux.write_file(versions + "version-1", held);
    option_run from_held = run_with_options(tasknote, {"--restore", document, "1"}, notebook);
    EXPECT_EQ(from_held.status, 1);
    EXPECT_EQ(from_held.err,
        "tasknote: " + versions + "version-1:3: 最后一行不完整，不像本程序的文档，不能恢复\n");
    EXPECT_EQ(tmux.read_file(document), held);
    EXPECT_EQ(tmux.read_file(versions + "version-5"), "");
    listed = run_with_options(tasknote, {"--history", document}, notebook, in_utc);
    std::string first_line = history_line(tmux, 1, 1);
    first_line.insert(first_line.size() - 1, "\t最后一行不完整，不像本程序的文档");
    EXPECT_EQ(listed.out.substr(0, first_line.size()), first_line);
    EXPECT_EQ(listed.status, 0);
}

void unsaved_edits_are_kept_as_a_version(const program_run& run, const options::program& tasknote)
{
    // Looked at, not changed: Ctrl+L and Esc keep nothing.
    tmux_session looked;
    looked.write_file("list.txt", "1\r\n" + to_gbk(document) + "\r\n");
    looked.write_file(document, three_rows);
    ASSERT_TRUE(run.start_at_list(looked) && open_entry(looked, "1"));
    looked.press("C-l");
    ASSERT_TRUE(looked.wait_for_text(bye_label) && open_entry(looked, "1"));
    ASSERT_TRUE(quit_with_esc(looked));
    EXPECT_FALSE(looked.file_exists(history_folder_name));

    // A cell and the theme changed, then Esc: the document stays, the
    // screen's content is the unsaved version, marked so by --history.
    tmux_session changed;
    carry_notebook(looked, changed);
    ASSERT_TRUE(run.start_at_list(changed) && open_entry(changed, "1"));
    ASSERT_TRUE(move_cursor(changed, 0, 0, 3, 0));
    ASSERT_TRUE(change_cell(changed, cell_prompt(1), "sell", 3, table_row("sell", "milk", "shop")));
    changed.press("C-t");
    ASSERT_TRUE(changed.wait_for_row(1, first_theme));
    changed.press("1");
    ASSERT_TRUE(changed.wait_for_row(1, header_row));
    ASSERT_TRUE(quit_with_esc(changed));
    std::string sold_in_github = sold;
    sold_in_github.replace(3, 1, "1");  // the theme number after the count
    EXPECT_EQ(changed.read_file(document), three_rows);
    EXPECT_EQ(changed.read_file(versions + "unsaved-1-untold"), sold_in_github);
    option_run listed
        = run_with_options(tasknote, {"--history", document}, changed.directory(), in_utc);
    EXPECT_EQ(listed.status, 0) << listed.err;
    std::string line = history_line(changed, 1, 3, "unsaved-", "-untold");
    EXPECT_EQ(listed.out, line.insert(line.size() - 1, "\t未保存"));

    // The next open says so once, naming the command that restores it; the
    // table is the document's own.
    tmux_session next;
    carry_notebook(changed, next);
    ASSERT_TRUE(run.start_at_list(next));
    next.press("1");
    EXPECT_TRUE(dismiss_kept_edits_box(next, document, 1));
    ASSERT_TRUE(next.wait_for_text_at(12, 91, list_label));
    EXPECT_TRUE(next.wait_for_row(3, table_row("买", "milk", "shop")));
    next.press("C-l");
    ASSERT_TRUE(next.wait_for_text(bye_label) && open_entry(next, "1"));
    ASSERT_TRUE(quit_with_esc(next));
    EXPECT_EQ(next.read_file(versions + "unsaved-1"), sold_in_github);
    EXPECT_FALSE(next.file_exists(versions + "unsaved-1-untold"));
    EXPECT_FALSE(next.file_exists(versions + "unsaved-2-untold"));

    // Put back, it is a save like any other: what it replaced is version 2.
    option_run restored
        = run_with_options(tasknote, {"--restore", document, "1"}, next.directory());
    EXPECT_EQ(restored.status, 0) << restored.err;
    EXPECT_EQ(restored.out, document + ": 已恢复第 1 个版本\n");
    EXPECT_EQ(next.read_file(document), sold_in_github);
    EXPECT_EQ(next.read_file(versions + "version-2"), three_rows);
}

void a_visit_that_changes_nothing_writes_nothing(const program_run& run)
{
    for (bool writable : {true, false}) {
        SCOPED_TRACE(writable ? "a folder that may be written" : "a folder nobody may write");
        if (!writable && geteuid() != 0)
            GTEST_SKIP()
                << "only root can put the harness's own files into a folder nobody may write";
        // An empty folder: no list.txt made for the empty list.
        tmux_session empty;
        if (!writable) {
            ASSERT_EQ(chmod(empty.directory().c_str(), 0555), 0);
        }
        std::map<std::string, std::string> before = snapshot(empty.directory());
        ASSERT_TRUE(run.start_at_list(empty));
        ASSERT_TRUE(quit_with_esc(empty));
        EXPECT_EQ(snapshot(empty.directory()), before);

        // A notebook: a document opened, its cursor moved, the list again, Esc.
        tmux_session tmux;
        tmux.write_file("list.txt", "2\r\nwork\r\nhome\r\n");
        tmux.write_file("work", three_rows);
        if (!writable) {
            for (const char* name : {"list.txt", "work"})
                chmod(tmux.path(name).c_str(), 0444);
            chmod(tmux.directory().c_str(), 0555);
        }
        before = snapshot(tmux.directory());
        ASSERT_TRUE(run.start_at_list(tmux) && open_entry(tmux, "1"));
        ASSERT_TRUE(move_cursor(tmux, 0, 0, 4, 3));
        tmux.press("C-l");
        ASSERT_TRUE(tmux.wait_for_text(bye_label) && open_entry(tmux, "1"));
        tmux.press(";");
        ASSERT_TRUE(cursor_is_at(tmux, 3, 3));
        ASSERT_TRUE(quit_with_esc(tmux));
        EXPECT_EQ(tmux.screen_text().find("保存失败"), std::string::npos);
        EXPECT_EQ(snapshot(tmux.directory()), before);
        chmod(empty.directory().c_str(), 0755);
        chmod(tmux.directory().c_str(), 0755);
    }
}

void a_save_that_keeps_no_version_says_so_once(const program_run& run)
{
    tmux_session tmux;
    tmux.write_file(history_folder_name, "a file where the folder would be");
    tmux.write_file("list.txt", "1\r\nwork\r\n");
    tmux.write_file("work", three_rows);
    ASSERT_TRUE(run.start_at_list(tmux) && open_entry(tmux, "1"));
    ASSERT_TRUE(move_cursor(tmux, 0, 0, 3, 0));
    ASSERT_TRUE(change_cell(tmux, cell_prompt(1), "sell", 3, table_row("sell", "milk", "shop")));
    tmux.press("C-s");
    EXPECT_TRUE(dismiss_box(tmux, "旧版本未保留", "文件已保存，但保存前的内容没能留作旧版本"));
    EXPECT_TRUE(file_holds(tmux, "work", sold));
    // The next save says nothing: the box would keep the cursor key from
    // reaching the table.
    tmux.press("C-s");
    ASSERT_TRUE(move_cursor(tmux, 3, 0, 4, 0));
    EXPECT_EQ(tmux.screen_text().find("旧版本未保留"), std::string::npos);
    EXPECT_EQ(tmux.read_file(history_folder_name), "a file where the folder would be");
    ASSERT_TRUE(quit_with_esc(tmux));
}

}  // namespace history
