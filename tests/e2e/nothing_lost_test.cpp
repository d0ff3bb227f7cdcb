// Scenarios of saves that must lose nothing: rows and entries past 99, files
// that are not documents, write-protected files, links, unusable names in
// list.txt, a data file named at Ctrl+N, two instances and an outside
// editor, names like the program's temporaries, and saves that fail. Each
// refused or failed save shows the box captioned 保存失败.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "scenario_steps.h"
#include "shared_scenarios.h"
#include "tmux_session.h"

using namespace scenario;

namespace {

namespace fs = std::filesystem;

const std::string failed_caption = "保存失败";
const std::string kong = "\xBF\xD5";  // GBK 空

// Waits for the failed-save box holding `reason` and closes it with Enter.
bool dismiss_failure_box(tmux_session& tmux, const std::string& reason)
{
    bool shown = tmux.wait_for_text(failed_caption) && tmux.wait_for_text(reason);
    tmux.press("Enter");
    return shown && tmux.wait_until_gone(failed_caption);
}

// A document of `rows` rows, each value on a line of its own.
std::string document_of(int rows)
{
    std::vector<std::string> lines = {std::to_string(rows), "0"};
    for (int i = 1; i <= rows; i++) {
        lines.push_back("n" + std::to_string(i));
        lines.push_back("t" + std::to_string(i));
        lines.push_back("p" + std::to_string(i));
    }
    return crlf_lines(lines);
}

std::string list_of(const std::vector<std::string>& names)
{
    std::vector<std::string> lines = {std::to_string(names.size())};
    lines.insert(lines.end(), names.begin(), names.end());
    return crlf_lines(lines);
}

// Why the cases that give files to the user nobody cannot run here.
const char needs_root[] = "only root can give files to the user nobody";

// A document "doc" of one row and the list.txt naming it, both owned by
// nobody, the user start_as_nobody runs tasknote as.
bool write_nobodys_document_and_list(
    tmux_session& tmux, const std::string& document, const std::string& list)
{
    tmux.write_file("doc", document);
    tmux.write_file("list.txt", list);
    for (const char* name : {"doc", "list.txt"})
        if (chown(tmux.path(name).c_str(), 65534, 65534) != 0)
            return false;
    return true;
}

// Changes the name in table row 1: the cursor goes there (from the top left
// corner, where a run starts), Ctrl+N, a word.
bool change_first_name(tmux_session& tmux, const std::string& word, bool from_corner = true)
{
    if (from_corner && !move_cursor(tmux, 0, 0, 3, 0))
        return false;
    tmux.press("C-n");
    tmux.type(word);
    tmux.press("Enter");
    return tmux.wait_for_text_at(3, 1, word);
}

// A list whose bytes Esc would change (to CR LF line ends), so that Esc
// writes it.
const std::string lf_list_of_doc = "1\ndoc\n";

// --- running as an unprivileged user -------------------------------------------

// A copy of tasknote that is set-user-ID "nobody" (65534): run by the
// harness as it is (no exec in between, so the recorder finds it), it
// opens and writes files as that user.
class nobody_copy {
public:
    nobody_copy()
    {
        char pattern[] = "/tmp/tasknote-nobody-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return;
        directory_ = pattern;
        path_ = directory_ + "/tasknote";
        std::error_code error;
        fs::copy_file(TASKNOTE_BINARY, path_, error);
        ready_ = !error && chmod(directory_.c_str(), 0755) == 0
            && chown(path_.c_str(), 65534, 65534) == 0 && chmod(path_.c_str(), 04755) == 0;
    }
    ~nobody_copy()
    {
        std::error_code ignored;  // a destructor must not throw
        if (!directory_.empty())
            fs::remove_all(directory_, ignored);
    }
    bool ready() const { return ready_ && geteuid() == 0; }
    const std::string& path() const { return path_; }

private:
    std::string directory_;
    std::string path_;
    bool ready_ = false;
};

// The effective user of a running process, from /proc.
int effective_user(int pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string word;
    while (status >> word)
        if (word == "Uid:") {
            int real = -1;
            int effective = -1;
            status >> real >> effective;
            return effective;
        }
    return -1;
}

// Starts the copy at its list screen; false (and the reason in `why`) when
// it does not run as nobody here.
bool start_as_nobody(tmux_session& tmux, const nobody_copy& copy, std::string* why)
{
    if (!copy.ready()) {
        *why = "the tests need root to make a set-user-ID copy of tasknote for the user nobody";
        return false;
    }
    int pid = tmux.start_recorded({copy.path()});
    if (pid == 0 || !tmux.wait_for_text(bye_label)) {
        *why = "the copy of tasknote for the user nobody did not start";
        return false;
    }
    if (effective_user(pid) != 65534) {
        *why = "set-user-ID programs do not run as their owner here (nosuid?)";
        return false;
    }
    return true;
}

}  // namespace

// a. Rows past 99 and list entries past 99 are carried through.
TEST(NothingLost, ARowsAndEntriesPast99AreWrittenBack)
{
    tmux_session tmux;
    const std::string document = document_of(120);
    std::vector<std::string> names = {"long"};
    for (int i = 2; i <= 105; i++)
        names.push_back("doc" + std::to_string(i));
    const std::string list = list_of(names);
    tmux.write_file("long", document);
    tmux.write_file("list.txt", list);
    ASSERT_TRUE(start_at_list(tmux));
    ASSERT_TRUE(open_entry(tmux, "1"));
    ASSERT_TRUE(tmux.wait_for_text_at(3, 1, "n1"));
    // The save replaces the file (its identity changes) with the same rows.
    struct stat before;
    ASSERT_EQ(stat(tmux.path("long").c_str(), &before), 0);
    tmux.press("C-s");
    ASSERT_TRUE(tmux.wait_until(
        [&] {
            struct stat now;
            return stat(tmux.path("long").c_str(), &now) == 0 && now.st_ino != before.st_ino;
        },
        "the document to be saved"));
    EXPECT_EQ(tmux.read_file("long"), document);
    ASSERT_TRUE(quit_with_esc(tmux));
    EXPECT_EQ(tmux.read_file("list.txt"), list);
}

// b. A file that is not a document is held: shown, marked 只读, never saved.
TEST(NothingLost, BAFileThatIsNotADocumentIsHeld)
{
    tmux_session tmux;
    const std::string with_bom = "\xEF\xBB\xBF" + crlf_lines({"1", "0", "a", "b", "c"});
    tmux.write_file("bom", with_bom);
    tmux.write_file("list.txt", list_of({"bom"}));
    ASSERT_TRUE(start_at_list(tmux));
    ASSERT_TRUE(open_entry(tmux, "1"));
    ASSERT_TRUE(tmux.wait_for_text_at(24, 0, "只读"));
    tmux.press("C-s");
    ASSERT_TRUE(dismiss_failure_box(tmux, "只读"));
    ASSERT_TRUE(move_cursor(tmux, 0, 0, 3, 0));
    tmux.press("C-d");
    ASSERT_TRUE(dismiss_failure_box(tmux, "只读"));
    EXPECT_EQ(tmux.row(1), header_row);
    EXPECT_EQ(tmux.read_file("bom"), with_bom);
    ASSERT_TRUE(quit_with_esc(tmux));
    EXPECT_EQ(tmux.read_file("bom"), with_bom);

    // A list.txt with a byte order mark is held too: Esc leaves it.
    tmux_session second;
    const std::string list_with_bom = "\xEF\xBB\xBF" + list_of({"work"});
    second.write_file("list.txt", list_with_bom);
    ASSERT_TRUE(start_at_list(second));
    ASSERT_TRUE(second.wait_for_text_at(29, 0, "只读"));
    ASSERT_TRUE(quit_with_esc(second));
    EXPECT_EQ(second.read_file("list.txt"), list_with_bom);
}

// c. A write-protected document or list.txt is not rewritten.
TEST(NothingLost, CAWriteProtectedFileIsNotReplaced)
{
    if (geteuid() != 0)
        GTEST_SKIP() << needs_root;
    tmux_session tmux;
    const std::string document = crlf_lines({"1", "0", "old", "row", "here"});
    const std::string list = lf_list_of_doc;  // Esc would write it with CR LF
    ASSERT_TRUE(write_nobodys_document_and_list(tmux, document, list));
    for (const char* name : {"doc", "list.txt"})
        ASSERT_EQ(chmod(tmux.path(name).c_str(), 0444), 0);
    ASSERT_EQ(chmod(tmux.directory().c_str(), 0777), 0);
    nobody_copy copy;
    std::string why;
    if (!start_as_nobody(tmux, copy, &why))
        GTEST_SKIP() << why;
    ASSERT_TRUE(open_entry(tmux, "1"));
    ASSERT_TRUE(change_first_name(tmux, "new"));
    tmux.press("C-s");
    ASSERT_TRUE(dismiss_failure_box(tmux, "没有写入权限"));
    EXPECT_EQ(tmux.read_file("doc"), document);
    tmux.press("Escape");
    ASSERT_TRUE(dismiss_failure_box(tmux, "没有写入权限"));
    EXPECT_EQ(tmux.recorded_exit_status(), 1);
    EXPECT_EQ(tmux.read_file("list.txt"), list);
}

// d. Links stay links; a file of another owner stays its owner's.
TEST(NothingLost, DLinksOwnerAndModeAreKept)
{
    if (geteuid() != 0)
        GTEST_SKIP() << needs_root;
    tmux_session tmux;
    const std::string document = crlf_lines({"1", "0", "old", "row", "here"});
    fs::create_directory(tmux.path("real"));
    tmux.write_file("real/target", document);
    fs::create_symlink("real/target", tmux.path("linked"));
    tmux.write_file("hard", document);
    ASSERT_EQ(link(tmux.path("hard").c_str(), tmux.path("second-name").c_str()), 0);
    ASSERT_EQ(chown(tmux.path("hard").c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(tmux.path("hard").c_str(), 0640), 0);
    tmux.write_file("real/list", list_of({"linked", "hard"}));
    fs::create_symlink("real/list", tmux.path("list.txt"));
    ASSERT_TRUE(start_at_list(tmux));

    ASSERT_TRUE(open_entry(tmux, "1"));
    ASSERT_TRUE(change_first_name(tmux, "via-link"));
    tmux.press("C-s");
    ASSERT_TRUE(file_holds(tmux, "real/target", crlf_lines({"1", "0", "via-link", "row", "here"})));
    EXPECT_TRUE(fs::is_symlink(tmux.path("linked")));

    tmux.press("C-l");
    ASSERT_TRUE(tmux.wait_for_text(bye_label));
    ASSERT_TRUE(open_entry(tmux, "2"));
    ASSERT_TRUE(change_first_name(tmux, "both", false));
    tmux.press("C-s");
    const std::string saved = crlf_lines({"1", "0", "both", "row", "here"});
    ASSERT_TRUE(file_holds(tmux, "second-name", saved));
    struct stat status;
    ASSERT_EQ(stat(tmux.path("hard").c_str(), &status), 0);
    EXPECT_EQ(status.st_nlink, 2u);
    EXPECT_EQ(status.st_uid, 65534u);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    ASSERT_TRUE(quit_with_esc(tmux));
    EXPECT_TRUE(fs::is_symlink(tmux.path("list.txt")));
    EXPECT_EQ(tmux.read_file("real/list"), list_of({"linked", "hard"}));
}

// e. Names in list.txt that cannot be file names are listed, kept, and
// never used under another name.
TEST(NothingLost, EUnusableNamesInTheListAreKeptAndRefused)
{
    tmux_session tmux;
    const std::string list = list_of({"sub/doc", "../x"});
    tmux.write_file("list.txt", list);
    ASSERT_TRUE(start_at_list(tmux));
    ASSERT_TRUE(tmux.wait_for_row(0, entry_with_label("1    | sub/doc", new_label)));
    for (const char* digit : {"1", "2"}) {
        tmux.press(digit);
        ASSERT_TRUE(tmux.wait_for_text("不能打开这个文档")) << digit;
        tmux.press("Enter");
        ASSERT_TRUE(tmux.wait_until_gone("不能打开这个文档"));
        EXPECT_EQ(tmux.row(1), "2    | ../x");
    }
    ASSERT_TRUE(quit_with_esc(tmux));
    EXPECT_EQ(tmux.read_file("list.txt"), list);
    EXPECT_FALSE(fs::exists(tmux.path("sub")));

    // A name longer than 99 bytes holds the list: nothing is written for it.
    tmux_session second;
    const std::string long_list = list_of({std::string(120, 'a')});
    second.write_file("list.txt", long_list);
    ASSERT_TRUE(start_at_list(second));
    ASSERT_TRUE(second.wait_for_text_at(29, 0, "只读"));
    second.press("1");
    ASSERT_TRUE(second.wait_for_text("不能打开这个文档"));
    second.press("Enter");
    ASSERT_TRUE(second.wait_until_gone("不能打开这个文档"));
    second.press("C-n");
    ASSERT_TRUE(dismiss_failure_box(second, "只读"));
    ASSERT_TRUE(quit_with_esc(second));
    EXPECT_EQ(second.read_file("list.txt"), long_list);
    for (const auto& entry : fs::directory_iterator(second.directory()))
        EXPECT_NE(entry.path().filename().string().substr(0, 3), "aaa");
}

// f. Ctrl+N adopts an existing file only when it reads whole as a document.
TEST(NothingLost, FADataFileIsNotAdopted)
{
    tmux_session tmux;
    const std::string data = "10 20 30 40 50\n60 70\n";
    tmux.write_file("data", data);
    ASSERT_TRUE(start_at_list(tmux));
    new_document(tmux, "data");
    ASSERT_TRUE(tmux.wait_for_text_at(0, 0, "未添加：同名文件不是文档，或无法创建"));
    EXPECT_EQ(tmux.read_file("data"), data);
    ASSERT_TRUE(quit_with_esc(tmux));
    EXPECT_FALSE(fs::exists(tmux.path("list.txt"))) << "an empty list needs no file";
    EXPECT_EQ(tmux.read_file("data"), data);
}

// g. Two instances on one list keep each other's new documents; a document
// another program changed is not overwritten. The second instance reaches
// the first one's list.txt through a link (its saves go beside the target).
TEST(NothingLost, GOtherWritersAreNotOverwritten)
{
    tmux_session first;
    tmux_session second;
    first.write_file("list.txt", list_of({"shared"}));
    fs::create_symlink(first.path("list.txt"), second.path("list.txt"));
    ASSERT_TRUE(start_at_list(first));
    ASSERT_TRUE(start_at_list(second));
    new_document(first, "from-first");
    ASSERT_TRUE(first.wait_for_row(1, "2    | from-first"));
    new_document(second, "from-second");
    ASSERT_TRUE(second.wait_for_text("from-first"));  // merged: the list as it is now
    ASSERT_TRUE(quit_with_esc(second));
    ASSERT_TRUE(quit_with_esc(first));
    EXPECT_EQ(first.read_file("list.txt"), list_of({"shared", "from-first", "from-second"}));

    // An outside editor changes the document while it is open.
    tmux_session third;
    third.write_file("list.txt", list_of({"shared"}));
    third.write_file("shared", crlf_lines({"1", "0", "old", "row", "here"}));
    ASSERT_TRUE(start_at_list(third));
    ASSERT_TRUE(open_entry(third, "1"));
    ASSERT_TRUE(change_first_name(third, "mine"));
    const std::string theirs = crlf_lines({"1", "0", "theirs", "x", "y"});
    third.write_file("shared", theirs);
    third.press("C-s");
    ASSERT_TRUE(dismiss_failure_box(third, "文件已被其他程序修改"));
    EXPECT_EQ(third.text(3, 1, 5), "mine");
    third.press("C-d");  // deletes nothing either
    ASSERT_TRUE(dismiss_failure_box(third, "文件已被其他程序修改"));
    EXPECT_EQ(third.text(3, 1, 5), "mine");
    EXPECT_EQ(third.read_file("shared"), theirs);
    // The row that could not be saved is kept aside, and the box says where.
    third.press("C-l");
    ASSERT_TRUE(third.wait_for_text(bye_label));
    third.press("1");
    ASSERT_TRUE(dismiss_kept_edits_box(third, "shared", 1));
    ASSERT_TRUE(third.wait_for_text_at(3, 1, "theirs"));
    EXPECT_EQ(third.read_file(history_folder_name + "/shared/unsaved-1"),
        crlf_lines({"1", "0", "mine", "row", "here"}));
    ASSERT_TRUE(quit_with_esc(third));
}

// h. A file named like a save temporary is no document and is never
// deleted by a save; such names are refused at Ctrl+N.
TEST(NothingLost, HNamesLikeTemporariesAreNeverDocumentsAndNeverCleared)
{
    pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string lookalike = ".tasknote-save-" + std::to_string(gone) + "-0";
    const std::string document = crlf_lines({"1", "0", "kept", "row", "here"});
    tmux_session tmux;
    tmux.write_file(lookalike, document);
    tmux.write_file("work", crlf_lines({"0", "0"}));
    tmux.write_file("list.txt", list_of({lookalike, "work"}));
    ASSERT_TRUE(start_at_list(tmux));
    tmux.press("1");
    ASSERT_TRUE(tmux.wait_for_text("不能打开这个文档"));
    tmux.press("Enter");
    ASSERT_TRUE(tmux.wait_until_gone("不能打开这个文档"));
    new_document(tmux, ".tasknote-saving-1-2");
    ASSERT_TRUE(tmux.wait_for_text_at(2, 0, "未添加：这个名字不能用作文件名"));
    ASSERT_TRUE(open_entry(tmux, "2"));
    ASSERT_TRUE(change_first_name(tmux, "row"));
    tmux.press("C-s");
    ASSERT_TRUE(file_holds(tmux, "work", crlf_lines({"1", "0", "row", kong, kong})));
    ASSERT_TRUE(quit_with_esc(tmux));
    EXPECT_EQ(tmux.read_file(lookalike), document);
    EXPECT_EQ(tmux.read_file("list.txt"), list_of({lookalike, "work"}));
}

// i. A save that fails says so, and Esc after a failed list write ends with
// status 1 and the reason on standard error.
TEST(NothingLost, IAFailedSaveSaysSo)
{
    if (geteuid() != 0)
        GTEST_SKIP() << needs_root;
    tmux_session tmux;
    const std::string document = crlf_lines({"1", "0", "old", "row", "here"});
    const std::string list = lf_list_of_doc;  // Esc would write it with CR LF
    ASSERT_TRUE(write_nobodys_document_and_list(tmux, document, list));
    ASSERT_EQ(chmod(tmux.directory().c_str(), 0755), 0);  // nobody may not write here
    nobody_copy copy;
    std::string why;
    if (!start_as_nobody(tmux, copy, &why))
        GTEST_SKIP() << why;
    ASSERT_TRUE(open_entry(tmux, "1"));
    ASSERT_TRUE(change_first_name(tmux, "new"));
    std::vector<std::string> before = tmux.rows(1, 30);
    tmux.press("C-s");
    ASSERT_TRUE(dismiss_failure_box(tmux, "没有写入权限"));
    EXPECT_EQ(tmux.rows(1, 30), before);
    EXPECT_EQ(tmux.read_file("doc"), document);
    tmux.press("Escape");
    ASSERT_TRUE(dismiss_failure_box(tmux, "list.txt"));
    EXPECT_EQ(tmux.recorded_exit_status(), 1);
    EXPECT_NE(tmux.recorded_output().find("tasknote: list.txt was not saved: 没有写入权限"),
        std::string::npos);
    EXPECT_EQ(tmux.read_file("list.txt"), list);
}

// Esc at the size notice quits as Esc on the list screen does: a list that
// cannot be written gives its box once the terminal is large enough again,
// and status 1.
TEST(NothingLost, IAListNotWrittenAtTheSizeNoticeSaysSoToo)
{
    if (geteuid() != 0)
        GTEST_SKIP() << needs_root;
    tmux_session tmux;
    const std::string list = lf_list_of_doc;  // Esc would write it with CR LF
    ASSERT_TRUE(
        write_nobodys_document_and_list(tmux, crlf_lines({"1", "0", "old", "row", "here"}), list));
    ASSERT_EQ(chmod(tmux.directory().c_str(), 0755), 0);  // nobody may not write here
    nobody_copy copy;
    std::string why;
    if (!start_as_nobody(tmux, copy, &why))
        GTEST_SKIP() << why;
    tmux.resize(100, 24);
    ASSERT_TRUE(tmux.wait_for_text("Press Esc to quit"));
    tmux.press("Escape");
    tmux.resize(120, 30);
    ASSERT_TRUE(dismiss_failure_box(tmux, "list.txt"));
    EXPECT_EQ(tmux.recorded_exit_status(), 1);
    EXPECT_NE(tmux.recorded_output().find("tasknote: list.txt was not saved: 没有写入权限"),
        std::string::npos);
    EXPECT_EQ(tmux.read_file("list.txt"), list);
}

// --- two instances saving one document at once ---------------------------------

namespace {

// Two instances with `document` open as "doc": the first in its own
// directory, the second in another whose "doc" is a link to the first one's
// (its save goes beside the file the link leads to, as the first one's
// does). `wrapper` is put before tasknote's name (strace, for one).
bool open_in_two_instances(tmux_session& first, tmux_session& second, const std::string& document,
    const std::vector<std::string>& wrapper = {})
{
    first.write_file("doc", document);
    first.write_file("list.txt", list_of({"doc"}));
    second.write_file("list.txt", list_of({"doc"}));
    fs::create_symlink(first.path("doc"), second.path("doc"));
    for (tmux_session* tmux : {&first, &second}) {
        std::vector<std::string> command = wrapper;
        command.push_back(TASKNOTE_BINARY);
        if (tmux->start_recorded(command) == 0 || !tmux->wait_for_text(bye_label, 30000))
            return false;
        tmux->press("1");
        if (!tmux->wait_for_text_at(12, 91, list_label, 30000)
            || !tmux->wait_for_row(1, header_row))
            return false;
    }
    return true;
}

}  // namespace

// j. Of two close saves of a large document in two instances, the second
// is refused: the notebook's lock keeps the other from checking the file
// while the first one is replacing it.
TEST(NothingLost, JTwoCloseSavesOfALargeDocumentRefuseTheSecond)
{
    tmux_session first;
    tmux_session second;
    ASSERT_TRUE(open_in_two_instances(first, second, large_document(600000)));
    two_close_saves_refuse_the_second(first, second, first.directory(), 20000);
}

// j. The same with a small document, the window between the check and the
// rename widened by strace to 0.8 s in both instances.
TEST(NothingLost, JTwoCloseSavesWithTheWindowWidenedRefuseTheSecond)
{
    if (!program_installed("strace"))
        GTEST_SKIP() << "strace widens the window between the check and the rename";
    tmux_session first;
    tmux_session second;
    ASSERT_TRUE(open_in_two_instances(first, second, crlf_lines({"1", "0", "old", "row", "here"}),
        {"strace", "-f", "-qq", "-o", "/dev/null", "-e",
            "inject=rename,renameat,renameat2:delay_enter=800000"}));
    two_close_saves_refuse_the_second(first, second, first.directory(), 20000);
}

// An outside editor that writes the document in the instant between a
// save's check and its replace (strace holds the replace for 2 s): the
// save goes through, the editor's text is kept as a version, and a box
// names it.
TEST(NothingLost, JAWriteInTheInstantOfASaveIsKeptAsAVersionAndTold)
{
    if (!program_installed("strace"))
        GTEST_SKIP() << "strace holds the save at its replace";
    tmux_session tmux;
    tmux.write_file("doc", crlf_lines({"1", "0", "old", "row", "here"}));
    tmux.write_file("list.txt", list_of({"doc"}));
    // Written long ago, as a document usually is: a write now shows.
    fs::last_write_time(
        tmux.path("doc"), fs::last_write_time(tmux.path("doc")) - std::chrono::hours(1));
    ASSERT_NE(tmux.start_recorded(
                  {"strace", "-f", "-qq", "-o", "/dev/null", "-e",
                      "inject=rename,renameat,renameat2:delay_enter=2000000", TASKNOTE_BINARY},
                  {"ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"}),
        0);
    ASSERT_TRUE(tmux.wait_for_text(bye_label));
    ASSERT_TRUE(open_entry(tmux, "1"));
    ASSERT_TRUE(change_first_name(tmux, "mine"));
    tmux.press("C-s");
    const std::string version = history_folder_name + "/doc/version-1";
    ASSERT_TRUE(tmux.wait_for_file(version));  // kept right before the replace
    const std::string theirs = crlf_lines({"1", "0", "theirs", "x", "y"});
    tmux.write_file("doc", theirs);  // in place, as an editor that overwrites
    ASSERT_TRUE(tmux.wait_for_text("另一个程序的修改"));
    EXPECT_TRUE(tmux.wait_for_text("第 1 个旧版本"));
    tmux.press("Enter");
    ASSERT_TRUE(tmux.wait_until_gone("另一个程序的修改"));
    EXPECT_EQ(tmux.read_file("doc"), crlf_lines({"1", "0", "mine", "row", "here"}));
    EXPECT_EQ(tmux.read_file(version), theirs);
    ASSERT_TRUE(quit_with_esc(tmux));
}

// l. A file system without locks (strace fails every lock with ENOLCK, as
// some network file systems do; the terminal's own six fcntl calls at the
// start go through): the first try of the folder's lock, at the start, says
// so once; saves go on without it, and no temporary stays.
TEST(NothingLost, LWithoutLocksSavesGoThroughAndSaySoOnce)
{
    if (!program_installed("strace"))
        GTEST_SKIP() << "strace makes every lock fail";
    tmux_session tmux;
    tmux.write_file("doc", crlf_lines({"1", "0", "old", "row", "here"}));
    tmux.write_file("list.txt", list_of({"doc"}));
    // LeakSanitizer (of the sanitized build) cannot run under strace.
    ASSERT_NE(tmux.start_recorded({"strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=fcntl",
                                      "-e", "inject=fcntl:error=ENOLCK:when=7+", TASKNOTE_BINARY},
                  {"ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"}),
        0);
    ASSERT_TRUE(tmux.wait_for_text(bye_label));
    ASSERT_TRUE(open_entry(tmux, "1"));
    for (const char* word : {"one", "two"}) {
        bool first = std::string(word) == "one";
        ASSERT_TRUE(change_first_name(tmux, word, first));
        tmux.press("C-s");
        if (first) {  // the first save is the first to take the lock
            ASSERT_TRUE(tmux.wait_for_text("这个文件夹不能加锁"));
            tmux.press("Enter");
            ASSERT_TRUE(tmux.wait_until_gone("这个文件夹不能加锁"));
        }
        ASSERT_TRUE(file_holds(tmux, "doc", crlf_lines({"1", "0", word, "row", "here"})));
    }
    EXPECT_EQ(tmux.screen_text().find("不能加锁"), std::string::npos) << "said once only";
    EXPECT_EQ(tmux.screen_text().find(failed_caption), std::string::npos);
    ASSERT_TRUE(quit_with_esc(tmux));
    EXPECT_EQ(tmux.read_file("list.txt"), list_of({"doc"}));
    for (const std::string& name : files_under(tmux.directory()))
        EXPECT_NE(name.rfind(".tasknote-", 0), 0u) << name << " stayed";
}
