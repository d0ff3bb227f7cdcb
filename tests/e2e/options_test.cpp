// The command line's options on the terminal build: the scenarios tasknote.exe
// runs too, then what only a POSIX shell has: the locale's charset, a
// terminal the options must leave alone, and git diff through --print.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "edit_scenarios.h"
#include "option_runs.h"
#include "option_scenarios.h"
#include "polling.h"
#include "scenario_steps.h"
#include "scratch_folder.h"
#include "terminal_run.h"
#include "tmux_session.h"

namespace {

// Runs the program at TASKNOTE_BINARY with options and compares its exit status, output and error
// text with exact expectations. The first five tests only pass the program on to scenarios in the
// options namespace. The later ones each write CR LF files into the directory of a fresh
// tmux_session and run a command there. A command is a list of words that the options follow, so a
// shell or env can stand before the real program. Only the terminal test runs it inside the tmux
// terminal and reads the recording.
const options::program tasknote = {TASKNOTE_BINARY};

// --- the scenarios tasknote.exe runs too -------------------------------------

TEST(Options, PrintInEveryFormat)
{
    options::print_in_every_format(tasknote);
}

TEST(Options, PrintEveryRowAndStopWhereHeld)
{
    options::print_every_row_and_stop_where_held(tasknote);
}

TEST(Options, ListEveryEntry)
{
    options::list_every_entry(tasknote);
}

TEST(Options, CheckNamesEachHeldFileAndItsLine)
{
    options::check_names_each_held_file_and_its_line(tasknote);
}

TEST(Options, InAnyOrderAndUsageErrors)
{
    options::options_in_any_order_and_usage_errors(tasknote);
}

TEST(Options, SayWhatTheyMeet)
{
    options::options_say_what_they_meet(tasknote);
}

// --- a save killed in the middle of a rewrite in place -------------------------

// A document with a second name, so that a save rewrites it in place, and
// a version of it for --restore to put back.
const std::string linked_document = "2\r\n0\r\nold\r\nrow\r\nhere\r\nsecond\r\nrow\r\nhere\r\n";

void plant_linked_document(scratch_folder& notebook)
{
    notebook.write_file("doc", linked_document);
    std::filesystem::create_hard_link(notebook.path("doc"), notebook.path("second-name"));
    std::filesystem::create_directories(notebook.path(".tasknote-history/doc"));
    notebook.write_file(".tasknote-history/doc/version-1", "1\r\n0\r\nv\r\n1\r\n1\r\n");
}

// `--restore doc 1` with strace doing `injection` to its system calls.
option_run restore_under_strace(const scratch_folder& notebook, const std::string& injection)
{
    return run_with_options(
        {"/usr/bin/strace", "-f", "-qq", "-o", "/dev/null", "-e", injection, TASKNOTE_BINARY},
        {"--restore", "doc", "1"}, notebook.directory(),
        {"ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"});
}

// A --restore of a document with a second name (so rewritten in place) is
// killed by strace at its cut of the file: the document is torn and its
// rollback copy holds the old content. Until the program rolls it back,
// --check, --print, --history and --restore say the document is held by an
// unfinished save, --print prints none of it, and none of them touches it.
TEST(Options, SeeTheUnfinishedSaveOfAKilledRewrite)
{
    if (!program_installed("strace"))
        GTEST_SKIP() << "strace kills the save in the middle of its rewrite";
    scratch_folder notebook;
    plant_linked_document(notebook);
    option_run killed = restore_under_strace(notebook, "inject=ftruncate:signal=KILL:when=1");
    ASSERT_NE(killed.status, 0) << killed.out << killed.err;
    const std::string torn = notebook.read_file("doc");
    ASSERT_NE(torn, linked_document) << "the kill came before the rewrite: " << killed.err;
    std::string copy;
    for (const auto& entry : std::filesystem::directory_iterator(notebook.directory()))
        if (entry.path().filename().string().rfind(".tasknote-copy-", 0) == 0)
            copy = entry.path().filename().string();
    ASSERT_FALSE(copy.empty()) << "no rollback copy stayed";

    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--check", "doc"},
             {"--check"}, {"--print", "doc"}, {"--history", "doc"}, {"--restore", "doc", "1"}}) {
        SCOPED_TRACE(arguments[0]);
        notebook.write_file("list.txt", "1\r\ndoc\r\n");
        option_run run = run_with_options({TASKNOTE_BINARY}, arguments, notebook.directory());
        EXPECT_EQ(run.status, 1);
        std::string said = run.out + run.err;
        EXPECT_NE(said.find(copy), std::string::npos) << said;
        if (arguments[0] == "--print") {
            EXPECT_EQ(run.out, "") << "a torn document printed";
        }
        EXPECT_EQ(notebook.read_file("doc"), torn);
        EXPECT_TRUE(std::filesystem::exists(notebook.path(copy)));
    }
}

// FAT through FUSE refuses ftruncate() with EPERM where a file grows:
// strace makes every cut of a rewrite in place fail so. The restore fails,
// and says what the system said, not that the user lacks permission.
TEST(Options, AnEpermFromTheCutIsNoWantOfPermission)
{
    if (!program_installed("strace"))
        GTEST_SKIP() << "strace makes the cut of the file fail";
    scratch_folder notebook;
    plant_linked_document(notebook);
    option_run refused = restore_under_strace(notebook, "inject=ftruncate:error=EPERM");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err.find("没有写入权限"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("Operation not permitted"), std::string::npos) << refused.err;
    EXPECT_EQ(notebook.read_file("doc").substr(0, 11), linked_document.substr(0, 11));
}

// --- another program in the instant of a save ----------------------------------

// strace holds a --restore at its replace for 2 s, and another program
// puts its own file in the document's place meanwhile (as editors that
// write a new file and rename it do): the restore goes through, and what
// the other program wrote is kept as a version that the restore names.
TEST(Options, ARestoreKeepsWhatAnotherProgramPutInPlaceMeanwhile)
{
    if (!program_installed("strace"))
        GTEST_SKIP() << "strace holds the save at its replace";
    scratch_folder notebook;
    const std::string document = "1\r\n0\r\nnow\r\nrow\r\nhere\r\n";
    const std::string version = "1\r\n0\r\nv\r\n1\r\n1\r\n";
    const std::string theirs = "1\r\n0\r\ntheirs\r\nwritten\r\nmeanwhile\r\n";
    notebook.write_file("doc", document);
    std::filesystem::create_directories(notebook.path(".tasknote-history/doc"));
    notebook.write_file(".tasknote-history/doc/version-1", version);
    option_run restored;
    std::thread restore([&] {
        restored = run_with_options(
            {"/usr/bin/strace", "-f", "-qq", "-o", "/dev/null", "-e",
                "inject=rename,renameat,renameat2:delay_enter=2000000", TASKNOTE_BINARY},
            {"--restore", "doc", "1"}, notebook.directory(),
            {"ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"});
    });
    // The version of the document is made right before the replace.
    bool held = poll_until(
        [&] { return notebook.file_exists(".tasknote-history/doc/version-2"); }, 10000);
    if (held) {
        notebook.write_file("theirs.tmp", theirs);
        std::filesystem::rename(notebook.path("theirs.tmp"), notebook.path("doc"));
    }
    restore.join();
    ASSERT_TRUE(held) << "the restore kept no version of the document: " << restored.err;
    EXPECT_EQ(restored.status, 0) << restored.err;
    EXPECT_EQ(notebook.read_file("doc"), version);
    EXPECT_EQ(notebook.read_file(".tasknote-history/doc/version-2"), document);
    EXPECT_EQ(notebook.read_file(".tasknote-history/doc/version-3"), theirs)
        << "what the other program put in place is gone";
    EXPECT_NE(restored.err.find("3"), std::string::npos) << restored.err;
}

// --- the locale's charset ------------------------------------------------------

const std::string locale_directory = TEST_LOCALE_DIR;

// Looks for the compiled character table alone, so a locale that was not built skips a test
// instead of failing it.
bool have_locale(const std::string& name)
{
    return std::filesystem::exists(locale_directory + "/" + name + "/LC_CTYPE");
}

// The search resumes one character after each match begins, so overlaps count: "aa" is found twice
// in "aaa".
std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        count++;
    return count;
}

TEST(Options, PrintInTheLocalesCharsetAndSayOnceWhatItLacks)
{
    scratch_folder notebook;
    notebook.write_file("doc",
        crlf_lines(
            {"2", "0", to_gbk("扫地"), "a", to_gbk("客厅"), "b", to_gbk("空"), to_gbk("明天")}));
    auto print = [&](const std::string& format, const std::vector<std::string>& environment) {
        return run_with_options(
            tasknote, {"--print", "doc", "--format=" + format}, notebook.directory(), environment);
    };
    // The C locale prints UTF-8, as terminals mostly are.
    option_run c_locale = print("tsv", {"LC_ALL=C"});
    EXPECT_EQ(c_locale.out, "name\tdescription\tremark\n扫地\ta\t客厅\nb\t\t明天\n");
    EXPECT_EQ(c_locale.err, "");
    if (!have_locale("zh_CN.GBK") || !have_locale("ru_RU.KOI8-R"))
        GTEST_SKIP() << "no GBK or KOI8-R locale in " << locale_directory << " (localedef failed?)";
    const std::string locpath = "LOCPATH=" + locale_directory;
    option_run gbk = print("tsv", {locpath, "LC_ALL=zh_CN.GBK"});
    EXPECT_EQ(gbk.out, to_gbk(c_locale.out));
    EXPECT_EQ(gbk.err, "");
    // KOI8-R has no Chinese: "?" with one warning; json keeps them as \u.
    option_run koi8 = print("tsv", {locpath, "LC_ALL=ru_RU.KOI8-R"});
    EXPECT_EQ(koi8.status, 0);
    EXPECT_EQ(koi8.out, "name\tdescription\tremark\n??\ta\t??\nb\t\t??\n");
    EXPECT_EQ(occurrences(koi8.err, "warning"), 1u) << koi8.err;
    EXPECT_NE(koi8.err.find("KOI8-R"), std::string::npos) << koi8.err;
    option_run json = print("json", {locpath, "LC_ALL=ru_RU.KOI8-R"});
    EXPECT_NE(json.out.find("\"name\": \"\\u626b\\u5730\""), std::string::npos) << json.out;
    EXPECT_EQ(json.err, "");
    option_run forced
        = run_with_options(tasknote, {"--print", "doc", "--encoding=utf-8", "--format=tsv"},
            notebook.directory(), {locpath, "LC_ALL=ru_RU.KOI8-R"});
    EXPECT_EQ(forced.out, c_locale.out);
}

// Output that does not reach its file is no success.
TEST(Options, StandardOutputThatCannotBeWrittenIsAFileProblem)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    scratch_folder notebook;
    notebook.write_file("doc", crlf_lines({"1", "0", "a", "b", "c"}));
    const options::program to_full_disk
        = {"/bin/sh", "-c", "exec \"$0\" \"$@\" > /dev/full", TASKNOTE_BINARY};
    for (const std::vector<std::string>& arguments :
        {std::vector<std::string>{"--print", "doc"}, {"--help"}}) {
        option_run full = run_with_options(to_full_disk, arguments, notebook.directory());
        EXPECT_EQ(full.status, 1) << arguments[0];
        EXPECT_EQ(full.err, "tasknote: standard output could not be written whole\n");
    }
}

// --- the terminal left alone -------------------------------------------------------

// On a terminal the options print and end: no screen, no escape sequence
// (no alternate screen, colours or size request), the terminal's settings
// as they were.
TEST(Options, OnATerminalTheyNeverStartTheScreens)
{
    for (const std::vector<std::string>& arguments :
        {std::vector<std::string>{"--list"}, {"--print", "家务"}, {"--check"}, {"--bogus"}}) {
        SCOPED_TRACE(arguments[0]);
        // A new session for each option, so a recording holds the output of one run only.
        tmux_session tmux;
        tmux.write_file("list.txt", crlf_lines({"1", to_gbk("家务")}));
        tmux.write_file("家务", crlf_lines({"1", "0", to_gbk("扫地"), to_gbk("客厅"), "b"}));
        std::vector<std::string> command = {TASKNOTE_BINARY};
        command.insert(command.end(), arguments.begin(), arguments.end());
        tmux.start_recorded(command);  // the process id is gone when it ends at once
        EXPECT_EQ(tmux.recorded_exit_status(), arguments[0] == "--bogus" ? 2 : 0);
        std::string sent = tmux.recorded_output();
        // Every escape sequence starts with this byte, so one search rules them all out.
        EXPECT_EQ(sent.find('\x1b'), std::string::npos) << sent;
        EXPECT_TRUE(tmux.terminal_settings_restored());
        if (arguments[0] == "--list") {
            // The terminal turns "\n" into "\r\n" on output.
            EXPECT_EQ(sent, "1\t家务\r\n");
        } else if (arguments[0] == "--print") {
            EXPECT_NE(sent.find("\r\n扫地  客厅         b\r\n"), std::string::npos) << sent;
        }
    }
}

// --- git ---------------------------------------------------------------------------

TEST(Options, GitDiffShowsRowsThroughTheTextconvOfTheReadme)
{
    if (!program_installed("git"))
        GTEST_SKIP() << "git is not installed (Debian package git)";
    scratch_folder notebook;
    std::string bin = std::filesystem::path(TASKNOTE_BINARY).parent_path().string();
    std::vector<std::string> environment
        = {"PATH=" + bin + ":/usr/bin:/bin", "HOME=" + notebook.directory(),
            "GIT_CONFIG_NOSYSTEM=1", "GIT_AUTHOR_NAME=t", "GIT_AUTHOR_EMAIL=t@example.com",
            "GIT_COMMITTER_NAME=t", "GIT_COMMITTER_EMAIL=t@example.com"};
    auto git = [&](const std::vector<std::string>& arguments) {
        std::vector<std::string> command = {"/usr/bin/env", "git", "-c", "core.pager=cat"};
        option_run result = run_with_options(command, arguments, notebook.directory(), environment);
        EXPECT_EQ(result.status, 0) << arguments[0] << ": " << result.err;
        return result.out;
    };
    notebook.write_file(
        ".gitattributes", "* diff=tasknote\nlist.txt diff=gbk\n.gitattributes diff\n");
    notebook.write_file("list.txt", crlf_lines({"1", to_gbk("家务")}));
    notebook.write_file("家务",
        crlf_lines({"2", "0", to_gbk("扫地"), to_gbk("客厅"), to_gbk("空"), "wash", "dishes",
            to_gbk("明天")}));
    git({"init", "-q"});
    git({"config", "diff.tasknote.textconv", "tasknote --print --format=tsv"});
    git({"config", "diff.gbk.textconv", "iconv -f GBK -t UTF-8"});
    git({"config", "core.quotepath", "off"});
    git({"add", "."});
    git({"commit", "-qm", "first"});
    // The second row's description changes, as a save writes it.
    notebook.write_file("家务",
        crlf_lines({"2", "0", to_gbk("扫地"), to_gbk("客厅"), to_gbk("空"), "wash", "cups",
            to_gbk("明天")}));
    std::string diff = git({"diff", "--no-color"});
    EXPECT_NE(diff.find("a/家务 b/家务"), std::string::npos) << diff;
    EXPECT_NE(diff.find("\n-wash\tdishes\t明天\n+wash\tcups\t明天\n"), std::string::npos) << diff;
    EXPECT_NE(diff.find("\n 扫地\t客厅\t\n"), std::string::npos) << diff;
}

}  // namespace

// --- the options that write, and --find and -C beside them ---------------------

TEST(Options, WriteFromTheShellAndRefusalsWriteNothing)
{
    edits::writes_from_the_shell_and_refusals_write_nothing(tasknote);
}

TEST(Options, ImportTakesBackWhatPrintWrote)
{
    edits::import_takes_back_what_print_wrote(
        tasknote, [](const std::string& path) { return path; });
}

TEST(Options, AddWhileTheProgramHasTheDocumentOpen)
{
    edits::add_while_the_program_has_the_document_open(scenario::terminal_run, tasknote);
}

TEST(Options, FindAcrossDocuments)
{
    edits::find_across_documents(tasknote);
}

TEST(Options, WorkInTheFolderOfC)
{
    edits::options_work_in_the_folder_of_c(tasknote, [](const std::string& path) { return path; });
}

// -C DIR alone starts the screens in that folder.
TEST(Options, CAloneStartsTheScreensThere)
{
    tmux_session tmux;
    std::filesystem::create_directories(tmux.path("tasks"));
    tmux.write_file("tasks/list.txt", "1\r\nwork\r\n");
    tmux.write_file("tasks/work", scenario::three_rows);
    ASSERT_NE(tmux.start_recorded({TASKNOTE_BINARY, "-C", "tasks"}), 0);
    ASSERT_TRUE(tmux.wait_for_text(scenario::bye_label));
    EXPECT_TRUE(tmux.wait_for_text("work"));
    ASSERT_TRUE(scenario::open_entry(tmux, "1"));
    EXPECT_TRUE(tmux.wait_for_text("milk"));
    EXPECT_TRUE(scenario::quit_with_esc(tmux));
    EXPECT_FALSE(std::filesystem::exists(tmux.path("list.txt")));
}
