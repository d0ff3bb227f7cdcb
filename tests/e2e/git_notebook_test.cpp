// A notebook shared through git between two clones of one repository, as
// --git-setup sets each up: merges that keep every row, the conflicts git
// shows, held sides left alone, diffs and logs that never stop, and line
// ends that stay CR LF. Then a sync folder's conflict copies folded in,
// and the box that names them at start.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "merge_scenarios.h"
#include "option_runs.h"
#include "scratch_folder.h"
#include "terminal_run.h"
#include "tmux_session.h"

namespace {

using merges::document;
using merges::list_of;
using merges::rows;

// A bare repository and two clones of it, each set up by --git-setup.
class shared_notebook {
public:
    // Both clones start empty, since the bare repository has no commit until begin() pushes one
    // from a.
    shared_notebook()
    {
        git("", {"init", "-q", "--bare", "shared.git"});
        for (const char* clone : {"a", "b"})
            git("", {"clone", "-q", "shared.git", clone}, true);
    }

    std::string path(const std::string& clone) const { return top.path(clone); }

    // git in one of the clones ("a", "b"), or at the top.
    option_run git(const std::string& clone, const std::vector<std::string>& arguments,
        bool quiet = false) const
    {
        // An empty clone name means the top folder, where the bare repository and both clones lie
        // side by side.
        return run_git(clone.empty() ? top.directory() : top.path(clone), arguments, quiet);
    }

    option_run tasknote(const std::string& clone, const std::vector<std::string>& arguments) const
    {
        return run_with_options({TASKNOTE_BINARY}, arguments, top.path(clone), environment());
    }

    void write(const std::string& clone, const std::string& name, const std::string& bytes)
    {
        top.write_file(clone + "/" + name, bytes);
    }

    std::string read(const std::string& clone, const std::string& name)
    {
        return top.read_file(clone + "/" + name);
    }

    // a set up, with its first commit of the files given, then b pulls it and
    // is set up.
    void begin(const std::vector<std::pair<std::string, std::string>>& files)
    {
        // Setup runs before the first commit, so that add -A takes the .gitattributes and
        // .gitignore it writes and b gets them with the pull. The merge driver's command is in
        // git's configuration, which no pull carries, so b still needs a setup of its own.
        EXPECT_EQ(tasknote("a", {"--git-setup"}).status, 0);
        for (const auto& [name, bytes] : files)
            write("a", name, bytes);
        commit("a", "first");
        // HEAD pushes the current branch under its own name, so nothing here depends on what git
        // calls the first branch.
        git("a", {"push", "-q", "origin", "HEAD"});
        git("b", {"pull", "-q"});
        // The second clone's setup finds the files' lines there.
        EXPECT_EQ(tasknote("b", {"--git-setup"}).status, 0);
    }

    void commit(const std::string& clone, const std::string& message)
    {
        git(clone, {"add", "-A"});
        git(clone, {"commit", "-qm", message});
    }

    // a's change pushed, b's committed, then b pulls: git's status of it.
    int exchange(const std::vector<std::pair<std::string, std::string>>& in_a,
        const std::vector<std::pair<std::string, std::string>>& in_b)
    {
        for (const auto& [name, bytes] : in_a)
            write("a", name, bytes);
        // a pushes before b commits, and b has not fetched, so both commits have the same parent.
        // The pull below then has to do a real three-way merge, never a fast-forward.
        commit("a", "from a");
        git("a", {"push", "-q", "origin", "HEAD"});
        for (const auto& [name, bytes] : in_b)
            write("b", name, bytes);
        commit("b", "from b");
        // With --no-rebase the two histories are merged whatever git's default is, and b's side is
        // "ours"; a rebase would swap the sides. The call is quiet because a conflict ends the
        // pull with a status other than 0, which is for the caller to judge.
        return git("b", {"pull", "-q", "--no-rebase"}, true).status;
    }

    std::vector<std::string> environment() const
    {
        // HOME in the scratch folder and no system configuration keep the machine's own git
        // settings out of the tests. Commits need a name and an address, which no configuration
        // gives here, and the merge commit of a pull must not open an editor.
        return {"HOME=" + top.directory(), "GIT_CONFIG_NOSYSTEM=1", "GIT_AUTHOR_NAME=t",
            "GIT_AUTHOR_EMAIL=t@example.com", "GIT_COMMITTER_NAME=t",
            "GIT_COMMITTER_EMAIL=t@example.com", "GIT_MERGE_AUTOEDIT=no"};
    }

private:
    option_run run_git(
        const std::string& directory, const std::vector<std::string>& arguments, bool quiet) const
    {
        // No pager may wait for a key, and with quotepath off git prints a name such as 家务 as it
        // is instead of as octal escapes; the search for "UU 家务" relies on that.
        std::vector<std::string> command
            = {"/usr/bin/env", "git", "-c", "core.pager=cat", "-c", "core.quotepath=off"};
        option_run result = run_with_options(command, arguments, directory, environment());
        // Quiet drops only the check of the status; the result is returned either way.
        if (!quiet) {
            EXPECT_EQ(result.status, 0) << "git " << arguments[0] << ": " << result.err;
        }
        return result;
    }

    scratch_folder top;
};

class GitNotebook : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!program_installed("git"))
            GTEST_SKIP() << "git is not installed (Debian package git)";
    }
};

const rows three = {"a 1 x", "b 2 x", "c 3 x"};

// One three-way merge: a's version is pushed first and b pulls it, so in_b is "ours" and in_a
// "theirs". The result is what b's file holds afterwards, also after a conflict, when both
// versions of a row stand in it as ordinary rows.
struct merge_case {
    const char* what;
    rows base, in_a, in_b, result;
    bool conflict;
};

TEST_F(GitNotebook, MergesRowByRowInARealRepository)
{
    // Cells merge one by one: from "b 2 x", a's "b 2a x" and b's "b 2 xb" give "b 2a xb" without a
    // conflict. When both change the same cell, the row is kept twice, b's version first; when one
    // side deletes a row the other changed, the changed row stays. Both of these are conflicts.
    const merge_case cases[] = {
        {"both add rows", three, {"a 1 x", "b 2 x", "c 3 x", "d 4 x"},
            {"a 1 x", "b 2 x", "c 3 x", "e 5 x"}, {"a 1 x", "b 2 x", "c 3 x", "e 5 x", "d 4 x"},
            false},
        {"both delete different rows", three, {"a 1 x", "c 3 x"}, {"a 1 x", "b 2 x"}, {"a 1 x"},
            false},
        {"both change different cells of one row", three, {"a 1 x", "b 2a x", "c 3 x"},
            {"a 1 x", "b 2 xb", "c 3 x"}, {"a 1 x", "b 2a xb", "c 3 x"}, false},
        {"both change one cell", three, {"a 1 x", "b 2a x", "c 3 x"}, {"a 1 x", "b 2b x", "c 3 x"},
            {"a 1 x", "b 2b x", "b 2a x", "c 3 x"}, true},
        {"delete against change", three, {"a 1 x", "c 3 x"}, {"a 1 x", "b 2b x", "c 3 x"},
            {"a 1 x", "b 2b x", "c 3 x"}, true},
        {"GBK cells", {"买牛奶 两升 明天"}, {"买牛奶 两升 后天"}, {"买牛奶 三升 明天"},
            {"买牛奶 三升 后天"}, false},
    };
    for (const merge_case& c : cases) {
        // A new repository for each case, so that no case merges on top of the history of the one
        // before.
        shared_notebook notebook;
        notebook.begin({{"list.txt", list_of({"家务"})}, {"家务", document(c.base)}});
        int pulled = notebook.exchange({{"家务", document(c.in_a)}}, {{"家务", document(c.in_b)}});
        // b pulls: its own side is ours, ours first.
        EXPECT_EQ(notebook.read("b", "家务"), document(c.result)) << c.what;
        // This holds for the conflict cases too: the file git leaves behind is still a well-formed
        // document, with no marker lines in it.
        EXPECT_EQ(notebook.tasknote("b", {"--check"}).status, 0) << c.what;
        if (!c.conflict) {
            EXPECT_EQ(pulled, 0) << c.what;
            continue;
        }
        EXPECT_NE(pulled, 0) << c.what;
        // A pull can fail for other reasons; UU, changed on both sides and unmerged, shows that
        // git recorded a conflict in this very file.
        std::string status = notebook.git("b", {"status", "--porcelain"}).out;
        EXPECT_NE(status.find("UU 家务"), std::string::npos) << c.what << ": " << status;
    }
}

TEST_F(GitNotebook, TheConflictLinesNameTheRowsAndTheResultOpensWhole)
{
    shared_notebook notebook;
    notebook.begin({{"list.txt", list_of({"work"})}, {"work", document(three)}});
    notebook.exchange({{"work", document({"a 1 x", "b 2a x", "c 3 x"})}},
        {{"work", document({"a 1 x", "b 2b x", "c 3 x"})}});
    // git ran the driver; the same merge by hand tells the rows.
    notebook.write("b", "base", document(three));
    notebook.write("b", "ours", document({"a 1 x", "b 2b x", "c 3 x"}));
    notebook.write("b", "theirs", document({"a 1 x", "b 2a x", "c 3 x"}));
    // The arguments are in the order of the driver's %O %A %B %P: base, ours, theirs, and the name
    // to use in messages.
    option_run merged = notebook.tasknote("b", {"--merge", "base", "ours", "theirs", "work"});
    EXPECT_EQ(merged.status, 1);
    // The merged rows are a, b 2b, b 2a, c, so the two versions of b are rows 2 and 3.
    EXPECT_NE(merged.err.find("work: 第 2–3 行"), std::string::npos) << merged.err;
    tmux_session tmux;
    tmux.write_file("list.txt", list_of({"work"}));
    tmux.write_file("work", notebook.read("b", "work"));
    ASSERT_TRUE(tmux.start_tasknote());
    ASSERT_TRUE(tmux.wait_for_text("1    | work"));
    tmux.press("1");
    ASSERT_TRUE(tmux.wait_for_text("2b")) << tmux.screen_text();
    EXPECT_TRUE(tmux.wait_for_text("2a"));
    // Looked for only after both versions of the row are on the screen, since a screen not yet
    // drawn would lack the read-only mark as well.
    EXPECT_EQ(tmux.screen_text().find("只读"), std::string::npos) << tmux.screen_text();
    tmux.press("Escape");
    EXPECT_TRUE(tmux.wait_for_exit());
}

TEST_F(GitNotebook, BothCreateDocumentsAndTheListKeepsBoth)
{
    shared_notebook notebook;
    notebook.begin({{"list.txt", list_of({"work"})}, {"work", document(three)}});
    int pulled = notebook.exchange(
        {{"list.txt", list_of({"work", "家务"})}, {"家务", document({"扫地 客厅 今天"})}},
        {{"list.txt", list_of({"work", "notes"})}, {"notes", document({"n 1 x"})}});
    EXPECT_EQ(pulled, 0);
    // Each side added one name after "work"; b's own comes first, as rows do in a document.
    EXPECT_EQ(notebook.read("b", "list.txt"), list_of({"work", "notes", "家务"}));
    EXPECT_EQ(notebook.tasknote("b", {"--list"}).out, "1\twork\n2\tnotes\n3\t家务\n");
}

TEST_F(GitNotebook, RowsPast99)
{
    rows base;
    for (int i = 1; i <= 150; i++)
        base.push_back("n" + std::to_string(i) + " t p");
    rows in_a = base, in_b = base, result = base;
    // Index 119 is row 120. b deletes index 4, row 5, so the changed row ends up as row 119 of the
    // result: rows have to be matched by what they hold, not by their number.
    in_a[119] = result[119] = "n120 changed p";
    in_b.push_back("added t p");
    result.push_back("added t p");
    in_b.erase(in_b.begin() + 4);
    result.erase(result.begin() + 4);
    shared_notebook notebook;
    notebook.begin({{"list.txt", list_of({"big"})}, {"big", document(base)}});
    EXPECT_EQ(notebook.exchange({{"big", document(in_a)}}, {{"big", document(in_b)}}), 0);
    EXPECT_EQ(notebook.read("b", "big"), document(result));
}

TEST_F(GitNotebook, AHeldSideIsNeverWritten)
{
    shared_notebook notebook;
    notebook.begin({{"list.txt", list_of({"work"})}, {"work", document(three)}});
    // The count says two rows, and a marker line follows them. The pull must fail and leave b's
    // file byte for byte as it was committed.
    std::string held = document({"a 1 x", "b 2 x"}) + "<<<<<<< HEAD\r\n";
    int pulled
        = notebook.exchange({{"work", document({"a 1 x", "b 2a x", "c 3 x"})}}, {{"work", held}});
    EXPECT_NE(pulled, 0);
    EXPECT_EQ(notebook.read("b", "work"), held);
}

TEST_F(GitNotebook, LogAndShowGoThroughNotesIgnoresAndHeldCommits)
{
    shared_notebook notebook;
    notebook.begin(
        {{"list.txt", list_of({"work"})}, {"work", document(three)}, {"notes.md", "some notes\n"}});
    notebook.write("a", "work", document(three) + "=======\r\n");
    notebook.commit("a", "held");
    notebook.write("a", "work", document({"a 1 x", "b 2 x"}));
    notebook.write("a", "notes.md", "more notes\n");
    notebook.commit("a", "mended");
    option_run log = notebook.git("a", {"log", "-p", "--no-color"});
    EXPECT_EQ(log.status, 0) << log.err;
    // In the file each cell has a line of its own; a row on one line with tabs shows that git ran
    // the text conversion for the diff.
    EXPECT_NE(log.out.find("+c\t3\tx"), std::string::npos) << log.out;
    EXPECT_NE(log.out.find("\n+work\n"), std::string::npos) << log.out;  // list.txt's entry
    EXPECT_NE(log.out.find("+======="), std::string::npos) << log.out;
    EXPECT_NE(log.out.find("+more notes"), std::string::npos) << log.out;
    EXPECT_NE(log.out.find("+.tasknote-*"), std::string::npos) << log.out;
    // The commit before the last is "held", the one that put the marker line into the document.
    option_run show = notebook.git("a", {"show", "--no-color", "HEAD~1"});
    EXPECT_EQ(show.status, 0) << show.err;
    EXPECT_NE(show.out.find("+~~~ tasknote：读到第 "), std::string::npos) << show.out;
}

TEST_F(GitNotebook, AutocrlfLeavesTheBytesAndSetupRunsTwice)
{
    shared_notebook notebook;
    // a is set as Git for Windows sets it, b as git on Linux.
    notebook.git("a", {"config", "core.autocrlf", "true"});
    // The setting is made before begin(), so it is in force when a's files are first added.
    // Without the attributes from the setup, git would then store them with LF alone.
    notebook.begin({{"list.txt", list_of({"work"})}, {"work", document(three)}});
    // cat-file prints the stored blob with no conversion, so this compares what the repository
    // holds, not what a checkout makes of it.
    EXPECT_EQ(notebook.git("a", {"cat-file", "-p", "HEAD:work"}).out, document(three));
    EXPECT_EQ(notebook.read("b", "work"), document(three));
    EXPECT_EQ(notebook.read("b", "list.txt"), list_of({"work"}));
    std::string attributes = notebook.read("a", ".gitattributes");
    option_run again = notebook.tasknote("a", {"--git-setup"});
    EXPECT_EQ(again.status, 0) << again.err;
    // A second setup must not add its lines again.
    EXPECT_EQ(notebook.read("a", ".gitattributes"), attributes);
    EXPECT_EQ(notebook.read("a", ".gitignore"), ".tasknote-*\n");
    std::string driver = notebook.git("a", {"config", "merge.tasknote.driver"}).out;
    // git hands the driver to a shell, so the quotes keep a program path with spaces in one piece.
    EXPECT_NE(driver.find(std::string("'") + TASKNOTE_BINARY + "' --merge %O %A %B %P"),
        std::string::npos)
        << driver;
    // Outside a repository the setup fails and leaves no file behind.
    scratch_folder outside;
    EXPECT_EQ(run_with_options({TASKNOTE_BINARY}, {"--git-setup"}, outside.directory()).status, 1);
    EXPECT_FALSE(outside.file_exists(".gitattributes"));
}

// A .gitattributes whose reading fails (strace fails the first read of it)
// is left as it was, the failure said, never written back with the lines
// alone.
TEST_F(GitNotebook, ASetupThatCannotReadAFileLeavesIt)
{
    if (!program_installed("strace"))
        GTEST_SKIP() << "strace fails the read of the file";
    scratch_folder clone;
    ASSERT_EQ(
        run_with_options({"/usr/bin/env", "git"}, {"init", "-q", "."}, clone.directory()).status,
        0);
    clone.write_file(".gitattributes", "*.md diff\n");
    // -P limits the fault to this one file and when=1 to its first read. The trace goes to
    // /dev/null because standard error is compared below, and leak detection is off because it
    // cannot work under a tracer.
    option_run setup = run_with_options(
        {"/usr/bin/strace", "-qq", "-o", "/dev/null", "-P", ".gitattributes", "-e", "trace=read",
            "-e", "inject=read:error=EIO:when=1", TASKNOTE_BINARY},
        {"--git-setup"}, clone.directory(), {"ASAN_OPTIONS=detect_leaks=0"});
    EXPECT_EQ(setup.status, 1) << setup.out << setup.err;
    EXPECT_NE(setup.err.find("tasknote: .gitattributes: "), std::string::npos) << setup.err;
    EXPECT_EQ(clone.read_file(".gitattributes"), "*.md diff\n");
}

// What git's text conversion shows of each kind of file it may hand over:
// always status 0, nothing on standard error, and the text in UTF-8.
TEST(Textconv, EveryFileAsText)
{
    scratch_folder folder;
    // A stored 空 is shown as an empty cell. git hands over temporary copies whose names have a
    // random prefix, so the list has to be known by the end of its name. An empty name stands for
    // a file that is not written at all.
    const struct {
        const char* what;
        std::string name, bytes, shown;
    } cases[] = {
        {"a document", "work", document({"a 1 x", "扫地 客厅 空"}, 3),
            "(theme 3)\na\t1\tx\n扫地\t客厅\t\n"},
        {"the list", "list.txt", list_of({"work", "家务"}), "work\n家务\n"},
        {"git's copy of the list", "XXXXXX_list.txt", list_of({"work"}), "work\n"},
        {"GBK notes", "notes", to_gbk("买牛奶\r\n") + "plain\n", "买牛奶\nplain\n"},
        {"UTF-8 notes", "readme", "买牛奶\n", "买牛奶\n"},
        {"a missing file", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string name = c.name.empty() ? "missing" : c.name;
        if (!c.name.empty())
            folder.write_file(name, c.bytes);
        // The locale asks for GBK, yet the text expected is UTF-8: the output must not follow the
        // locale.
        option_run shown = run_with_options(
            {TASKNOTE_BINARY}, {"--textconv", name}, folder.directory(), {"LC_ALL=zh_CN.GBK"});
        EXPECT_EQ(shown.status, 0);
        EXPECT_EQ(shown.err, "");
        EXPECT_EQ(shown.out, c.shown);
    }
}

// --- sync folders -------------------------------------------------------------------

TEST(SyncFolder, EachToolsConflictCopyIsFoldedInAndKeptAsAVersion)
{
    const char* const copies[] = {
        "work.sync-conflict-20270102-101010-ABCDEFG",
        "work (X's conflicted copy 2027-01-02)",
        "work (conflicted copy 2027-01-02 101010)",
    };
    for (const char* copy : copies) {
        scratch_folder notebook;
        notebook.write_file("list.txt", list_of({"work"}));
        notebook.write_file("work", document({"a 1 x", "b 2 x", "d 4 x"}));
        // There is no base here, so a row that only one side has counts as added, not as deleted
        // by the other. Rows a and d are in both and stand once; b comes from the document, c and
        // e from the copy, each in its place between them.
        notebook.write_file(copy, document({"a 1 x", "c 3 x", "d 4 x", "e 5 x"}));
        option_run check = run_with_options({TASKNOTE_BINARY}, {"--check"}, notebook.directory());
        EXPECT_EQ(check.status, 1);
        EXPECT_EQ(check.out, std::string("work: conflict copy ") + copy + "\n");
        option_run merged
            = run_with_options({TASKNOTE_BINARY}, {"--merge", "work"}, notebook.directory());
        EXPECT_EQ(merged.status, 0) << merged.err;
        EXPECT_EQ(
            notebook.read_file("work"), document({"a 1 x", "b 2 x", "c 3 x", "d 4 x", "e 5 x"}));
        // The copy may go because its bytes are kept as version-2, checked below.
        EXPECT_FALSE(notebook.file_exists(copy));
        option_run history
            = run_with_options({TASKNOTE_BINARY}, {"--history", "work"}, notebook.directory());
        // The document before the merge, and the copy.
        EXPECT_EQ(std::count(history.out.begin(), history.out.end(), '\n'), 2) << history.out;
        EXPECT_EQ(notebook.read_file(".tasknote-history/work/version-2"),
            document({"a 1 x", "c 3 x", "d 4 x", "e 5 x"}));
    }
}

TEST(SyncFolder, ListCopiesAreFoldedInByName)
{
    const char* const copies[] = {
        "list.sync-conflict-20270102-101010-ABCDEFG.txt",
        "list (X's conflicted copy 2027-01-02).txt",
        "list (conflicted copy 2027-01-02 101010).txt",
    };
    for (const char* copy : copies) {
        scratch_folder notebook;
        notebook.write_file("list.txt", list_of({"work", "家务"}));
        notebook.write_file(copy, list_of({"work", "notes"}));
        option_run merged
            = run_with_options({TASKNOTE_BINARY}, {"--merge", "list.txt"}, notebook.directory());
        EXPECT_EQ(merged.status, 0) << merged.err;
        // "work" is in both lists and stands once; the name only the copy has goes to the end.
        EXPECT_EQ(notebook.read_file("list.txt"), list_of({"work", "家务", "notes"}));
        EXPECT_FALSE(notebook.file_exists(copy));
    }
}

TEST(SyncFolder, TheListScreenNamesTheCopiesOnceAtStart)
{
    merges::the_list_screen_names_conflict_copies(scenario::terminal_run);
}

TEST(SyncFolder, MergesGiveTheBytesTasknoteExeGives)
{
    // The program is passed in, so the same cases can be run against another build.
    merges::merges_give_the_same_bytes({TASKNOTE_BINARY});
}

}  // namespace
