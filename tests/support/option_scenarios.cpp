/*
 * Runs the options that read a notebook (--print, --list, --check, --history) and compares status,
 * standard output and standard error with literal text. Nearly all runs go through run(), which
 * also compares the folder before and after. Input files are mostly written as GBK, while the
 * expected output is UTF-8 unless --encoding=gbk is given. Status 0 stands for success, 1 for a
 * document or list that is held, missing or of the wrong kind, and 2 for a command line that
 * cannot be used. Scenarios rewrite files between runs, so their steps depend on order.
 */
#include "option_scenarios.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>

#include "option_runs.h"
#include "scratch_folder.h"
#include "tmux_session.h"

namespace options {

namespace {

namespace fs = std::filesystem;

// Every file under the directory with its bytes and time of change, so
// that a run that writes, touches or adds anything shows.
// Runs the options in the notebook and checks that they wrote nothing.
option_run run(
    const program& tasknote, scratch_folder& notebook, const std::vector<std::string>& arguments)
{
    std::map<std::string, std::string> before = folder_snapshot(notebook.directory());
    option_run result = run_with_options(tasknote, arguments, notebook.directory());
    // An EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value.
    // The result still goes back, so the caller's own checks run too.
    EXPECT_EQ(folder_snapshot(notebook.directory()), before) << "the options changed the notebook";
    return result;
}

// 家务, theme 3: a quote and a comma, 空 cells, a bar, and characters
// whose second byte is "|" (亅) and "\" (乗).
const std::vector<std::string> chores
    = {"2", "3", "扫地", "客厅,\"厨房\"", "空", "write|亅乗", "空", "明天"};

struct format_case {
    const char* format;
    std::string expected;
};

}  // namespace

// Prints one document in all five formats, so that the same awkward cells meet the quoting rules
// of each. The document is 家务 with the cells of chores.
void print_in_every_format(const program& tasknote)
{
    scratch_folder notebook;
    notebook.write_file("list.txt", gbk_lines({"1", "家务"}));
    notebook.write_file("家务", gbk_lines(chores));
    // The text format pads by display width: "write|亅乗" takes 6 + 2 * 2 = 10 columns, and two
    // spaces more start the next column at 12. The cell with quotes is wrapped in quotes and its
    // own are doubled in tsv and csv, while md escapes the bar instead. Cells of 空 come out empty.
    // Keep text first and tsv second, because the checks after the loop use cases[0] and cases[1].
    const format_case cases[] = {
        {"text",
            "name        description  remark\n"
            "扫地        客厅,\"厨房\"\n"
            "write|亅乗               明天\n"},
        {"tsv",
            "name\tdescription\tremark\n"
            "扫地\t\"客厅,\"\"厨房\"\"\"\t\n"
            "write|亅乗\t\t明天\n"},
        {"csv",
            "name,description,remark\r\n"
            "扫地,\"客厅,\"\"厨房\"\"\",\r\n"
            "write|亅乗,,明天\r\n"},
        {"md",
            "| name | description | remark |\n"
            "| --- | --- | --- |\n"
            "| 扫地 | 客厅,\"厨房\" |  |\n"
            "| write\\|亅乗 |  | 明天 |\n"},
        {"json",
            "{\n"
            "  \"theme\": 3,\n"
            "  \"rows\": [\n"
            "    {\"name\": \"扫地\", \"description\": \"客厅,\\\"厨房\\\"\", \"remark\": \"\"},\n"
            "    {\"name\": \"write|亅乗\", \"description\": \"\", \"remark\": \"明天\"}\n"
            "  ]\n"
            "}\n"},
    };
    for (const format_case& c : cases) {
        SCOPED_TRACE(c.format);
        option_run printed
            = run(tasknote, notebook, {"--print", "家务", std::string("--format=") + c.format});
        EXPECT_EQ(printed.status, 0) << printed.err;
        EXPECT_EQ(printed.out, c.expected);
        EXPECT_EQ(printed.err, "");
    }
    option_run text = run(tasknote, notebook, {"--print", "家务"});
    EXPECT_EQ(text.out, cases[0].expected) << "text is the default";
    option_run gbk = run(tasknote, notebook, {"--encoding=gbk", "--format=tsv", "--print", "家务"});
    EXPECT_EQ(gbk.status, 0) << gbk.err;
    // The expected bytes are the tsv case converted to GBK: the encoding changes and the layout
    // does not. Two characters here have a second byte equal to a bar or a backslash, so a
    // byte-wise search for those would show.
    EXPECT_EQ(gbk.out, to_gbk(cases[1].expected));
    // An empty document: the head alone, and json's theme 0.
    notebook.write_file("new", "0");
    EXPECT_EQ(run(tasknote, notebook, {"--print", "new", "--format=csv"}).out,
        "name,description,remark\r\n");
    EXPECT_EQ(run(tasknote, notebook, {"--print", "new", "--format=json"}).out,
        "{\n  \"theme\": 0,\n  \"rows\": []\n}\n");
}

// Checks a long document in full, then a held one, where the rows are still printed but the status
// is 1, then a missing one, where nothing is printed.
void print_every_row_and_stop_where_held(const program& tasknote)
{
    scratch_folder notebook;
    std::vector<std::string> big = {"120", "1"};
    std::string expected = "name\tdescription\tremark\n";
    // Builds the file and the expected output side by side. Even rows have 空 as remark and print
    // an empty last column: row 2 is written as 行2, d2, 空 and expected as 行2, d2 and nothing after
    // the second tab.
    for (int i = 1; i <= 120; i++) {
        std::string number = std::to_string(i);
        big.insert(big.end(), {"行" + number, "d" + number, i % 2 == 0 ? "空" : "r" + number});
        expected += "行" + number + "\td" + number + "\t" + (i % 2 == 0 ? "" : "r" + number) + "\n";
    }
    notebook.write_file("big", gbk_lines(big));
    option_run printed = run(tasknote, notebook, {"--print", "--format=tsv", "big"});
    EXPECT_EQ(printed.status, 0) << printed.err;
    EXPECT_EQ(printed.out, expected);

    // Held at line 6: the second row's name is longer than the 99 bytes a
    // name holds. Printed as the program shows it, the name cut.
    std::string long_name(120, 'n');
    notebook.write_file(
        "held", gbk_lines({"3", "0", "a", "b", "c", long_name, "e", "f", "g", "h", "i"}));
    option_run held = run(tasknote, notebook, {"--print", "held", "--format=tsv"});
    EXPECT_EQ(held.status, 1);
    // Cutting the name to 99 bytes must not shift the cells after it: e and f stay in the second
    // row, and the third row is whole.
    EXPECT_EQ(held.out,
        "name\tdescription\tremark\na\tb\tc\n" + std::string(99, 'n') + "\te\tf\ng\th\ti\n");
    // rfind with position 0 tests whether the text begins with the prefix; the checks below use
    // the same form.
    EXPECT_EQ(held.err.rfind("tasknote: held:6: ", 0), 0u) << held.err;
    // The first line end must also be the last character. An empty string would pass this as well,
    // since npos equals size() - 1 there, so it depends on the prefix check before it.
    EXPECT_EQ(held.err.find('\n'), held.err.size() - 1) << "one line: " << held.err;

    option_run missing = run(tasknote, notebook, {"--print", "nothing"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err.rfind("tasknote: nothing: ", 0), 0u) << missing.err;
}

// Lists 102 entries, so the numbers reach three digits, with one entry that cannot be a document
// among them; then a held list and a list that does not exist.
void list_every_entry(const program& tasknote)
{
    scratch_folder notebook;
    std::vector<std::string> names = {"102"};
    std::string expected;
    for (int i = 1; i <= 102; i++) {
        std::string name = i == 2 ? "家务" : "doc" + std::to_string(i);
        // Entry 3 is left out of the expected text here because the wording of its reason is not
        // fixed; its line is checked separately below.
        names.push_back(i == 3 ? "a/b" : name);
        if (i != 3)
            expected += std::to_string(i) + "\t" + name + "\n";
    }
    notebook.write_file("list.txt", gbk_lines(names));
    option_run listed = run(tasknote, notebook, {"--list"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    // Entry 3 cannot be a file of this folder: a third column says why.
    std::string third = "3\ta/b\t";
    std::size_t at = listed.out.find(third);
    // Stops the test here, since the positions worked out below mean nothing without this line.
    ASSERT_NE(at, std::string::npos) << listed.out;
    std::size_t end = listed.out.find('\n', at);
    EXPECT_GT(end, at + third.size()) << "no reason for a/b";
    // With the line of entry 3 cut out, the rest must match exactly. Entry 4 therefore keeps its
    // number 4: a bad entry still counts.
    EXPECT_EQ(listed.out.substr(0, at) + listed.out.substr(end + 1), expected);

    notebook.write_file("list.txt", gbk_lines({"1", "work", "home"}));
    option_run held = run(tasknote, notebook, {"--list"});
    EXPECT_EQ(held.status, 1);
    EXPECT_EQ(held.out, "1\twork\n");
    EXPECT_EQ(held.err.rfind("tasknote: list.txt:3: ", 0), 0u) << held.err;

    fs::remove(notebook.path("list.txt"));
    option_run none = run(tasknote, notebook, {"--list"});
    EXPECT_EQ(none.status, 0) << "no list.txt is an empty list: " << none.err;
    EXPECT_EQ(none.out, "");
}

// Puts one kind of damage into each file and checks that --check reports it with the right line,
// in the order of the list, and says nothing of whole documents.
void check_names_each_held_file_and_its_line(const program& tasknote)
{
    scratch_folder notebook;
    // A null place marks a file that must give no line at all.
    struct held_file {
        const char* name;
        std::string bytes;
        const char* place;  // how its line of --check begins
    };
    const held_file files[] = {
        {"whole", gbk_lines({"1", "0", "扫地", "空", "空"}), nullptr},
        {"extra", "1\r\n0\r\na\r\nb\r\nc\r\nd\r\n", "extra:6: "},
        {"nocount", "x\r\n", "nocount:1: "},
        {"bom",
            "\xEF\xBB\xBF"
            "0\r\n",
            "bom:1: "},
        {"theme", "1\nblue\na\nb\nc\n", "theme:2: "},
        {"longname", "1\r\n0\r\n" + std::string(100, 'n') + "\r\nb\r\nc\r\n", "longname:3: "},
        {"cut", "2\r\n0\r\na\r\nb\r\nc\r\nd\r\n", "cut:6: "},
        {"lone-cr", "1\r0\ra\rb\rc\rextra", "lone-cr:6: "},
        {"empty", "", "empty:1: "},
    };
    // The 3 stands for the entries added after the loop: folder, a/b and gone. With the nine files
    // the count is 12; if it did not match, the list itself would be held.
    std::vector<std::string> list = {std::to_string(std::size(files) + 3)};
    std::vector<std::string> expected;
    for (const held_file& file : files) {
        notebook.write_file(file.name, file.bytes);
        list.push_back(file.name);
        if (file.place != nullptr)
            expected.push_back(file.place);
    }
    fs::create_directory(notebook.path("folder"));
    list.insert(list.end(), {"folder", "a/b", "gone"});  // gone: no file, an empty document
    expected.insert(
        expected.end(), {"folder: ", "list.txt:" + std::to_string(list.size() - 1) + ": a/b: "});
    notebook.write_file("list.txt", gbk_lines(list));

    option_run checked = run(tasknote, notebook, {"--check"});
    EXPECT_EQ(checked.status, 1) << checked.err;
    std::vector<std::string> lines;
    // Splits at the line ends; text after the last one would not be collected.
    for (std::size_t at = 0, end; (end = checked.out.find('\n', at)) != std::string::npos;
         at = end + 1)
        lines.push_back(checked.out.substr(at, end - at));
    // Must stop the test on a difference, because the loop below uses one index for both vectors.
    ASSERT_EQ(lines.size(), expected.size()) << checked.out;
    for (std::size_t i = 0; i < lines.size(); i++) {
        EXPECT_EQ(lines[i].rfind(expected[i], 0), 0u) << lines[i];
        // The line must be longer than its prefix, so that a place without a reason fails.
        EXPECT_GT(lines[i].size(), expected[i].size()) << "no reason: " << lines[i];
    }

    // Named documents, paths too; list.txt is not read then.
    notebook.write_file("list.txt", "x");
    // The path comes back as it was typed, "./extra". As the output has to begin with it, "whole"
    // is shown to give no line. "nothing" is reported because it is neither a file nor an entry of
    // a list, unlike "gone" above.
    option_run named = run(tasknote, notebook, {"--check", "whole", "./extra", "nothing"});
    EXPECT_EQ(named.status, 1);
    EXPECT_EQ(named.out.rfind("./extra:6: ", 0), 0u) << named.out;
    EXPECT_NE(named.out.find("\nnothing: "), std::string::npos) << named.out;
    option_run whole = run(tasknote, notebook, {"--check", "whole"});
    EXPECT_EQ(whole.status, 0) << whole.out;
    EXPECT_EQ(whole.out, "");

    notebook.write_file("list.txt", gbk_lines({"2", "whole", "gone"}));
    option_run all_whole = run(tasknote, notebook, {"--check"});
    EXPECT_EQ(all_whole.status, 0) << all_whole.out;
    EXPECT_EQ(all_whole.out + all_whole.err, "");
    notebook.write_file("list.txt", gbk_lines({"1", "whole", "more"}));
    option_run held_list = run(tasknote, notebook, {"--check"});
    EXPECT_EQ(held_list.status, 1);
    EXPECT_EQ(held_list.out.rfind("list.txt:3: ", 0), 0u) << held_list.out;
}

// First come the command lines that must work, in several orders and spellings, then --help and
// --version, then the ones that must be refused with status 2.
void options_in_any_order_and_usage_errors(const program& tasknote)
{
    scratch_folder notebook;
    notebook.write_file("doc", gbk_lines({"1", "0", "扫地", "客厅", "空"}));
    // A document whose name looks like an option; it can be named after "--", as the check below
    // the loop does.
    notebook.write_file("--odd", gbk_lines({"1", "0", "odd", "空", "空"}));
    const std::string tsv = "name\tdescription\tremark\n扫地\t客厅\t\n";
    // Every order must give the same tsv. Besides the order, these show that a format's name may
    // be in capitals, that "--pri" is enough for --print, and that the last of two --format
    // options counts.
    const std::vector<std::vector<std::string>> orders = {
        {"--print", "--format=tsv", "doc"},  // as git's textconv appends the path
        {"doc", "--format", "tsv", "--print"},
        {"--format=TSV", "--pri", "doc"},
        {"--print", "--format=json", "--format=tsv", "doc"},
        {"--format=tsv", "--print", "--", "doc"},
    };
    for (const auto& arguments : orders) {
        option_run printed = run(tasknote, notebook, arguments);
        EXPECT_EQ(printed.status, 0) << arguments[0] << " " << arguments[1] << printed.err;
        EXPECT_EQ(printed.out, tsv) << arguments[0] << " " << arguments[1];
    }
    EXPECT_EQ(run(tasknote, notebook, {"--print", "--format=tsv", "--", "--odd"}).out,
        "name\tdescription\tremark\nodd\t\t\n");
    // getopt_long under POSIXLY_CORRECT stops at the first operand unless
    // told to hand out every argument in its place.
    option_run strict = run_with_options(tasknote, {"doc", "--format", "tsv", "--print"},
        notebook.directory(), {"POSIXLY_CORRECT=1"});
    // This run went round run(), which has no parameter for the environment, so the folder is not
    // compared here.
    EXPECT_EQ(strict.status, 0) << strict.err;
    EXPECT_EQ(strict.out, tsv);

    option_run help = run(tasknote, notebook, {"--help"});
    EXPECT_EQ(help.status, 0);
    // An option or format added to the program needs its word here too, or its absence from --help
    // would go unnoticed.
    for (const char* option : {"--print", "--format", "--list", "--check", "--history", "--restore",
             "--encoding", "--add", "--set", "--delete", "--new", "--unlist", "--import", "--find",
             "--ignore-case", "-C DIR", "--notebook=DIR", "--help", "--version", "text", "tsv",
             "csv", "md", "json", "utf-8", "gbk"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option << " is not in --help";
    option_run version = run(tasknote, notebook, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("tasknote ", 0), 0u) << version.out;

    struct usage_case {
        std::vector<std::string> arguments;
        const char* says;
    };
    // Each text is the start of the message after "tasknote: ". "--h" is ambiguous because --help
    // and --history both begin with it. Where --format lacks its value and --print its document,
    // the missing value is the one reported.
    const usage_case errors[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--h"}, "ambiguous option '--h'"},
        {{"--print=doc"}, "--print takes no value"},
        {{"-p", "doc"}, "unknown option '-p'"},
        {{"--print"}, "--print needs a document"},
        {{"--print", "--format"}, "--format needs a value"},
        {{"--print", "doc", "other"}, "--print takes one document"},
        {{"--list", "doc"}, "--list takes no document ('doc')"},
        {{"--print", "doc", "--list"}, "--print and --list cannot go together"},
        {{"--print", "doc", "--format=xml"}, "unknown format 'xml'"},
        {{"--list", "--encoding=latin1"}, "unknown encoding 'latin1'"},
        {{"--list=yes"}, "--list takes no value"},
        {{"--list", "--format=tsv"}, "--format goes with --print"},
        {{"doc"}, "'doc' is not an option"},
        {{"--"}, "no option given"},
        {{"--check", "doc", std::string(5000, 'a')}, "a document's name or path is too long"},
        // What the user typed comes back as typed, Chinese too.
        {{"--任务=1"}, "unknown option '--任务'"},
        {{"-任"}, "unknown option '-任'"},
        {{"家务"}, "'家务' is not an option"},
        {{"--list", "家务"}, "--list takes no document ('家务')"},
        {{"--print", "doc", "--format=表格"}, "unknown format '表格'"},
        {{"--list", "--encoding", "国标"}, "unknown encoding '国标'"},
    };
    for (const usage_case& c : errors) {
        option_run refused = run(tasknote, notebook, c.arguments);
        EXPECT_EQ(refused.status, 2) << c.says;
        EXPECT_EQ(refused.out, "") << c.says;
        // One line: what is wrong, perhaps said more closely, then the hint.
        const std::string begins = std::string("tasknote: ") + c.says;
        const std::string ends = " (try 'tasknote --help')\n";
        EXPECT_EQ(refused.err.compare(0, begins.size(), begins), 0) << refused.err;
        // The length must cover both parts, so the start and the hint cannot overlap; more is
        // allowed, for a closer explanation between them.
        EXPECT_GE(refused.err.size(), begins.size() + ends.size()) << refused.err;
        // The first place where the hint is found must be the very end, so it appears once and
        // nothing follows it.
        EXPECT_EQ(refused.err.find(ends), refused.err.size() - ends.size()) << refused.err;
        EXPECT_EQ(refused.err.find('\n'), refused.err.size() - 1) << refused.err;
    }
}

}  // namespace options

namespace options {

// Covers names that lie between right and wrong: listed without a file, a folder, an empty
// argument, and an option's name after "--".
void options_say_what_they_meet(const program& tasknote)
{
    scratch_folder notebook;
    notebook.write_file("doc", gbk_lines({"1", "0", "扫地", "客厅", "空"}));
    // The list names two documents but "listed" gets no file, which is the case tested first.
    notebook.write_file("list.txt", gbk_lines({"2", "listed", "doc"}));
    fs::create_directory(fs::path(notebook.directory()) / "work");

    // A listed document with no file is an empty document, as --check says.
    option_run listed = run(tasknote, notebook, {"--print", "--format=tsv", "listed"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, "name\tdescription\tremark\n");
    EXPECT_EQ(run(tasknote, notebook, {"--check"}).status, 0);
    // Without a file and without an entry in the list the name is an error; the entry is what made
    // "listed" an empty document.
    EXPECT_EQ(run(tasknote, notebook, {"--print", "unlisted"}).status, 1);

    // --history of a folder says what it is, as a missing name does.
    option_run folder = run(tasknote, notebook, {"--history", "work"});
    EXPECT_EQ(folder.status, 1);
    EXPECT_NE(folder.err.find("work: "), std::string::npos) << folder.err;
    EXPECT_EQ(run(tasknote, notebook, {"--history", "missing"}).status, 1);
    // A document with no versions yet is no error for --history, unlike the folder and the missing
    // name.
    EXPECT_EQ(run(tasknote, notebook, {"--history", "doc"}).status, 0);

    // An empty argument names no document; after "--" a name is no option.
    option_run empty = run(tasknote, notebook, {"--print", ""});
    EXPECT_EQ(empty.status, 2);
    // An empty name put into a message would leave two colons with only a space between them.
    EXPECT_EQ(empty.err.find(": : "), std::string::npos) << empty.err;
    option_run after = run(tasknote, notebook, {"--", "--print"});
    EXPECT_EQ(after.status, 2);
    // After "--" the word is an operand, so the command line has no option at all. The message
    // must say that, and not the text that a lone "doc" gets.
    EXPECT_EQ(after.err.find("is not an option"), std::string::npos) << after.err;
    EXPECT_NE(after.err.find("no option given"), std::string::npos) << after.err;
}

}  // namespace options
