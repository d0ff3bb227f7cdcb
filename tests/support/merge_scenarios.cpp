/*
 * Runs --merge in scratch folders and compares status, messages and resulting bytes with expected
 * ones, then drives the list screen in a terminal for the box about conflict copies. Inputs and
 * expected results both come from document() and list_of(), so the two sides of a comparison share
 * one encoding and one kind of line end. The three-way cases get a new folder each; the fold of
 * the sync copies runs as one sequence in a single folder.
 */
#include "merge_scenarios.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "option_runs.h"
#include "scratch_folder.h"
#include "tmux_session.h"

namespace merges {

// Cuts each row at its spaces into three lines, under a count and a theme line. A row needs
// exactly two spaces: with "a b" the second search finds none, start wraps round to 0, and the
// third cell would be "a" again.
std::string document(const rows& table, int theme)
{
    std::vector<std::string> lines = {std::to_string(table.size()), std::to_string(theme)};
    for (const std::string& row : table) {
        std::size_t start = 0;
        for (int k = 0; k < 3; k++) {
            std::size_t space = row.find(' ', start);
            lines.push_back(to_gbk(row.substr(start, space - start)));
            start = space + 1;
        }
    }
    return crlf_lines(lines);
}

// The count line is taken from the names, so a list built here cannot disagree with its own count.
std::string list_of(const std::vector<std::string>& names)
{
    std::vector<std::string> lines = {std::to_string(names.size())};
    for (const std::string& entry : names)
        lines.push_back(to_gbk(entry));
    return crlf_lines(lines);
}

namespace {

const rows three = {"买 milk shop", "call mum evening", "read book 明天"};

// One run of --merge with four operands. The path is passed as a name alone, with no such file in
// the folder; messages use it, and "list.txt" goes with the list case.
struct three_way_case {
    std::string base, ours, theirs, path;
    std::string result;  // what ours holds afterwards
    int status;
    std::string err;
};

}  // namespace

void merges_give_the_same_bytes(const options::program& tasknote)
{
    const std::string held = document(three) + "<<<<<<< HEAD\r\n";
    // In the second case both sides change the description of row 2, so the result has both rows,
    // ours as row 2 and theirs as row 3, with status 1. In the third, ours must keep its bytes,
    // marker line included.
    const three_way_case cases[] = {
        {document(three),
            document({"买 milk shop", "call mum evening", "read book 明天", "新 a b"}),
            document({"买 milk 超市", "call mum evening", "read book 明天"}), "家务",
            document({"买 milk 超市", "call mum evening", "read book 明天", "新 a b"}), 0, ""},
        {document(three), document({"买 milk shop", "call dad evening", "read book 明天"}),
            document({"买 milk shop", "call 爸爸 evening", "read book 明天"}), "家务",
            document({"买 milk shop", "call dad evening", "call 爸爸 evening", "read book 明天"}),
            1,
            "tasknote: 家务: 第 2–3 行：两边把同一格改成了不同的字：两行都保留了（先是本方的），"
            "删掉不要的一行\n"},
        {document(three), held, document(three), "家务", held, 1,
            "tasknote: ours:12: （本方）行数之后还有别的内容，没有合并\n"},
        {list_of({"work", "家务"}), list_of({"work", "家务", "notes"}), list_of({"work", "新的"}),
            "list.txt", list_of({"work", "新的", "notes"}), 0, ""},
    };
    for (const three_way_case& c : cases) {
        scratch_folder folder;
        folder.write_file("base", c.base);
        folder.write_file("ours", c.ours);
        folder.write_file("theirs", c.theirs);
        option_run merged = run_with_options(
            tasknote, {"--merge", "base", "ours", "theirs", c.path}, folder.directory());
        EXPECT_EQ(merged.status, c.status) << c.path << ": " << merged.err;
        EXPECT_EQ(merged.err, c.err);
        EXPECT_EQ(folder.read_file("ours"), c.result) << c.path;
    }

    // The document has two rows and each copy adds a different third one, so a clean fold ends
    // with four rows and removes both copies.
    scratch_folder notebook;
    notebook.write_file("list.txt", list_of({"家务"}));
    notebook.write_file("家务", document({"买 milk shop", "read book 明天"}));
    const std::string syncthing = "家务.sync-conflict-20270102-101010-ABCDEFG";
    const std::string dropbox = "家务 (X's conflicted copy 2027-01-02)";
    notebook.write_file(
        syncthing, document({"买 milk shop", "call mum evening", "read book 明天"}));
    notebook.write_file(dropbox, document({"买 milk shop", "read book 明天", "洗碗 now 今天"}));
    option_run folded = run_with_options(tasknote, {"--merge", "家务"}, notebook.directory());
    EXPECT_EQ(folded.status, 0) << folded.err;
    EXPECT_EQ(notebook.read_file("家务"),
        document({"买 milk shop", "call mum evening", "read book 明天", "洗碗 now 今天"}));
    EXPECT_FALSE(notebook.file_exists(syncthing));
    EXPECT_FALSE(notebook.file_exists(dropbox));
    option_run history = run_with_options(tasknote, {"--history", "家务"}, notebook.directory());
    // The document before each fold, and each copy.
    EXPECT_EQ(std::count(history.out.begin(), history.out.end(), '\n'), 4) << history.out;
    EXPECT_EQ(run_with_options(tasknote, {"--check"}, notebook.directory()).status, 0);
}

void the_list_screen_names_conflict_copies(const scenario::program_run& run)
{
    tmux_session tmux;
    tmux.write_file("list.txt", list_of({"work", "家务"}));
    tmux.write_file("work", document(three));
    tmux.write_file("家务", document(three));
    tmux.write_file("家务 (conflicted copy 2027-01-02 101010)", document(three));
    ASSERT_TRUE(run.start_at_list(tmux)) << tmux.screen_text();
    ASSERT_TRUE(tmux.wait_for_text("冲突副本")) << tmux.screen_text();
    EXPECT_TRUE(tmux.wait_for_text("家务: 家务 (conflicted copy 2027-01-02 101010)"))
        << tmux.screen_text();
    EXPECT_TRUE(tmux.wait_for_text("tasknote --merge"));
    // Only 家务 has a copy, so the box must not name work.
    EXPECT_EQ(tmux.screen_text().find("work: "), std::string::npos) << tmux.screen_text();
    tmux.press("Enter");
    ASSERT_TRUE(tmux.wait_until_gone("冲突副本"));
    tmux.press("1");
    ASSERT_TRUE(tmux.wait_for_text("[Ctrl + S] -> save it"));
    tmux.press("C-l");
    // Waiting for the list's row first makes sure that the search below reads the list screen and
    // not the document's.
    ASSERT_TRUE(tmux.wait_for_text("1    | work"));
    EXPECT_EQ(tmux.screen_text().find("冲突副本"), std::string::npos) << tmux.screen_text();
}

}  // namespace merges
