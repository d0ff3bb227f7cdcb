/*
 * Runs the program's editing options as a shell would and checks the exit status, both output
 * streams and the exact contents left in the notebook folder. Each scenario makes its own folder,
 * so none depends on another, but the steps inside one build on the files the steps before them
 * left and must keep their order. What the program prints is compared as UTF-8 text, while the
 * documents on disk are compared with what gbk_lines() builds. One scenario also drives the
 * program's screens through tmux, to let an option change a document that is open there.
 */
#include "edit_scenarios.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "gbk_text.h"
#include "option_runs.h"
#include "scenario_steps.h"
#include "scratch_folder.h"
#include "tmux_session.h"

namespace edits {

namespace {

namespace fs = std::filesystem;

// The versions kept, not the records of rows beside them.
int versions_of(scratch_folder& notebook, const std::string& document)
{
    // A document with no history folder has no versions; without the check below, the directory
    // iterator would throw on the missing folder.
    fs::path folder = notebook.path(".tasknote-history/" + document);
    if (!fs::is_directory(folder))
        return 0;
    int versions = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().extension() != ".rows")
            versions++;
    return versions;
}

// The expected message is given by its beginning alone, which also labels the case when a check
// fails.
struct refusal {
    std::vector<std::string> arguments;
    int status;
    std::string err_begins;
};

// Runs each case against the same folder and compares the folder before and after. The snapshot is
// taken anew for each case, so one that wrote is reported by itself and does not make the later
// ones fail too.
void each_refused_writing_nothing(const options::program& tasknote, scratch_folder& notebook,
    const std::vector<refusal>& refusals)
{
    for (const refusal& c : refusals) {
        auto before = folder_snapshot(notebook.directory());
        option_run refused = run_with_options(tasknote, c.arguments, notebook.directory());
        EXPECT_EQ(refused.status, c.status) << c.err_begins << "\n" << refused.err;
        EXPECT_EQ(refused.out, "") << c.err_begins;
        // Searching backwards from position 0 can match only at the start, so this is a test of
        // the beginning.
        EXPECT_EQ(refused.err.rfind(c.err_begins, 0), 0u) << refused.err;
        // The first line break must be the last character. With empty output both sides are the
        // same huge number, so it is the check above that demands a message.
        EXPECT_EQ(refused.err.find('\n'), refused.err.size() - 1) << "one line: " << refused.err;
        EXPECT_EQ(folder_snapshot(notebook.directory()), before) << c.err_begins << " wrote";
    }
}

}  // namespace

void writes_from_the_shell_and_refusals_write_nothing(const options::program& tasknote)
{
    scratch_folder notebook;
    const std::string folder = notebook.directory();
    // For calls that must succeed without a word on standard error; it returns standard output,
    // which the caller compares. The expectations do not stop the scenario, so a failure here may
    // bring others after it.
    auto run = [&](const std::vector<std::string>& arguments) {
        option_run result = run_with_options(tasknote, arguments, folder);
        EXPECT_EQ(result.err, "") << arguments[0];
        EXPECT_EQ(result.status, 0) << arguments[0];
        return result.out;
    };
    // Ctrl+N's empty document, listed.
    EXPECT_EQ(run({"--new", "work"}), "");
    // An empty document is the single digit 0 with no line end: a count of rows and nothing more.
    EXPECT_EQ(notebook.read_file("work"), "0");
    EXPECT_EQ(notebook.read_file("list.txt"), gbk_lines({"1", "work"}));
    // Rows at the end, a missing description and remark saved as 空; any order.
    EXPECT_EQ(run({"--add", "work", "买牛奶", "两升", "明天"}), "1\n");
    // The number printed is that of the new row, here the second.
    EXPECT_EQ(run({"work", "write-report", "--add"}), "2\n");
    // A document is the count of rows, its theme, then three lines a row: name, description and
    // remark. Here 2 rows and theme 0 are followed by six lines.
    EXPECT_EQ(notebook.read_file("work"),
        gbk_lines({"2", "0", "买牛奶", "两升", "明天", "write-report", "空", "空"}));
    EXPECT_EQ(run({"--set", "work", "2", "remark", "Friday"}), "");
    EXPECT_EQ(run({"--set", "work", "1", "name", "卖牛奶"}), "");
    EXPECT_EQ(notebook.read_file("work"),
        gbk_lines({"2", "0", "卖牛奶", "两升", "明天", "write-report", "空", "Friday"}));
    // The rows after the deleted one move up, so write-report is row 1 from here on, and the only
    // one.
    EXPECT_EQ(run({"--delete", "work", "1"}), "");
    EXPECT_EQ(notebook.read_file("work"), gbk_lines({"1", "0", "write-report", "空", "Friday"}));
    // Each replaced content is a version: the empty document, two adds, two sets.
    EXPECT_EQ(versions_of(notebook, "work"), 5);
    EXPECT_EQ(notebook.read_file(".tasknote-history/work/version-1"), "0");

    notebook.write_file("held",
        "\xEF\xBB\xBF"
        "1\r\n0\r\na\r\nb\r\nc\r\n");
    notebook.write_file("notes", "hello\r\n");
    // held is listed so that its cases get as far as reading the file. notes is left out, so that
    // --new meets the file's content and not a name already in the list.
    notebook.write_file("list.txt", gbk_lines({"2", "work", "held"}));
    // Status 2 stands here for a request that cannot be met as given: a bad value, a wrong count
    // of arguments, or a row or document that is not there. Status 1 is for a file on disk that
    // stands in the way, as held and notes do. work has one row by now, so rows 2 and 9 are both
    // past its end.
    each_refused_writing_nothing(tasknote, notebook,
        {
            {{"--add", "work", "买 牛奶"}, 2, "tasknote: name '买 牛奶' holds a blank"},
            {{"--add", "work", "x", "两\t升"}, 2, "tasknote: description '两?升' holds a control"},
            {{"--add", "work", "😀"}, 2, "tasknote: name '😀' has a character GBK lacks (U+1F600)"},
            {{"--add", "work", std::string(100, 'n')}, 2,
                "tasknote: name '" + std::string(100, 'n') + "' is longer than a name holds"},
            {{"--add", "work", "x", "y",
                 std::string(250, 'r')
                     + "空空空空空空空空空空空空空空空空空空空空空空空空空空空空空空空空空空空空空"
                       "空空空空空空空空空空空空空空空空空空空空空空空空空空空空空空空空空空空空空"
                       "空空空空空空空空空空空空空空空空空空空空空空空空空空空空空空空空空空空空空"
                       "空空空空空空空空空空空空空空空空空空空空空空"},
                2, "tasknote: remark '"},
            {{"--add", "work", ""}, 2, "tasknote: name '' is empty"},
            {{"--set", "work", "9", "name", "x"}, 2, "tasknote: 'work' has no row 9, only 1 to 1"},
            {{"--set", "work", "0", "name", "x"}, 2, "tasknote: '0' is not a row number"},
            {{"--set", "work", "1", "colour", "x"}, 2, "tasknote: 'colour' is not a field"},
            {{"--delete", "work", "2"}, 2, "tasknote: 'work' has no row 2"},
            {{"--add", "nowhere", "x"}, 2,
                "tasknote: 'nowhere' is not in list.txt: tasknote --new nowhere lists it"},
            {{"--add", "work"}, 2, "tasknote: --add takes DOC NAME [DESCRIPTION [REMARK]]"},
            {{"--set", "work", "1", "name"}, 2, "tasknote: --set takes DOC ROW FIELD VALUE"},
            {{"--add", "held", "x"}, 1, "tasknote: held:1: "},
            {{"--delete", "held", "1"}, 1, "tasknote: held:1: "},
            {{"--new", "work"}, 2, "tasknote: work: 未添加：列表里已有这个名字"},
            {{"--new", "LIST.TXT"}, 2, "tasknote: LIST.TXT: 未添加：list.txt 是文档列表文件"},
            {{"--new", ".tasknote-x"}, 2, "tasknote: .tasknote-x: 未添加：这个名字不能用作文件名"},
            {{"--new", "notes"}, 1, "tasknote: notes: 未添加：同名文件不是文档"},
            {{"--new", "a b"}, 2, "tasknote: document 'a b' holds a blank"},
            {{"--unlist", "nowhere"}, 2, "tasknote: 'nowhere' is not in list.txt"},
        });

    // Ctrl+N's adoption: a file that is exactly a document joins as it is.
    const std::string chores = gbk_lines({"1", "2", "扫地", "客厅", "空"});
    notebook.write_file("家务", chores);
    EXPECT_EQ(run({"--new", "家务"}), "");
    EXPECT_EQ(notebook.read_file("家务"), chores);
    // The adopted document goes to the end of the list, and the count on the first line rises from
    // 2 to 3.
    EXPECT_EQ(notebook.read_file("list.txt"), gbk_lines({"3", "work", "held", "家务"}));
    // Ctrl+D on the list: the entry goes, the file stays.
    EXPECT_EQ(run({"--unlist", "work"}), "");
    EXPECT_EQ(notebook.read_file("list.txt"), gbk_lines({"2", "held", "家务"}));
    EXPECT_EQ(notebook.read_file("work"), gbk_lines({"1", "0", "write-report", "空", "Friday"}));
}

void import_takes_back_what_print_wrote(const options::program& tasknote, const path_form& path)
{
    scratch_folder notebook;
    const std::string folder = notebook.directory();
    // The values are picked to strain the formats: a comma and quotes in one field, a lone quote,
    // empty fields, and characters whose second GBK byte is an ASCII sign, | in 亅 and a backslash
    // in 乗. The nine fields here make three rows, so the loop below goes on from row 4 up to the
    // 120 promised on the first line.
    std::vector<std::string> lines = {"120", "2", "扫地", "客厅,\"厨房\"", "空", "write|亅乗", "空",
        "明天", "空", "tab-free", "quote\"d"};
    for (int i = 4; i <= 120; i++)
        lines.insert(
            lines.end(), {"row" + std::to_string(i), "第" + std::to_string(i) + "行", "空"});
    const std::string chores = gbk_lines(lines);
    notebook.write_file("list.txt", gbk_lines({"1", "家务"}));
    notebook.write_file("家务", chores);
    for (const char* format : {"tsv", "csv", "json"}) {
        const std::string option = std::string("--format=") + format;
        option_run printed = run_with_options(tasknote, {"--print", option, "家务"}, folder);
        // The printed text is the input of both imports below, so the scenario stops here if there
        // is none to use.
        ASSERT_EQ(printed.status, 0) << printed.err;
        // Standard input, then a file (outside the notebook).
        option_run imported
            = run_with_input(tasknote, {"--import", option, "家务"}, folder, printed.out);
        EXPECT_EQ(imported.status, 0) << format << imported.err;
        EXPECT_EQ(imported.out, "");
        // The import succeeds with status 0 and still speaks on standard error, since 120 rows are
        // more than the 99 the screen shows.
        EXPECT_EQ(
            imported.err, "tasknote: 家务: 导入了 120 行；屏幕上只显示前 99 行，其余的照样保存\n")
            << format;
        EXPECT_EQ(notebook.read_file("家务"), chores) << format << " from standard input";
        // The folder's path with a suffix names a file beside the notebook, not in it, which is
        // why it is removed by hand below.
        const std::string file = folder + ".import." + format;
        // The unnamed stream closes at the end of this statement, so the whole text is in the file
        // before the program starts. Binary mode keeps the line ends as printed.
        std::ofstream(file, std::ios::binary) << printed.out;
        imported = run_with_options(tasknote, {"--import", "家务", path(file), option}, folder);
        EXPECT_EQ(imported.status, 0) << format << imported.err;
        EXPECT_EQ(notebook.read_file("家务"), chores) << format << " from a file";
        fs::remove(file);
    }
    // Three formats, each imported twice, make 3 x 2 = 6: a version is kept even though each
    // import brought the same content.
    EXPECT_EQ(versions_of(notebook, "家务"), 6);

    // An empty field is the word for empty, a name too; json's theme is kept.
    option_run imported = run_with_input(tasknote, {"--import", "家务"}, folder,
        "name\tdescription\tremark\n\t\t\n\"a\"\"b\"\tc\td\n");
    EXPECT_EQ(imported.status, 0) << imported.err;
    // Without --format the input is read as tsv. The row of two tabs has three empty fields, and
    // the doubled quote within quotes becomes one. The first 2 is the count of rows; the second is
    // the theme the document had before, as tsv carries none.
    EXPECT_EQ(
        notebook.read_file("家务"), gbk_lines({"2", "2", "空", "空", "空", "a\"b", "c", "d"}));
    imported = run_with_input(tasknote, {"--import", "--format=json", "家务"}, folder,
        "{\"theme\": 1, \"rows\": [{\"name\": \"\\u4e70\", \"description\": \"x\", "
        "\"remark\": \"\\\"\"}]}");
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(notebook.read_file("家务"), gbk_lines({"1", "1", "买", "x", "\""}));

    // A value no cell can hold, anywhere in the input: nothing written.
    std::string bad = "name,description,remark\r\n";
    for (int i = 1; i <= 60; i++)
        bad += "row" + std::to_string(i) + ",x,y\r\n";
    bad += "买 牛奶,x,y\r\n";
    auto before = folder_snapshot(folder);
    struct bad_input {
        std::string format;
        std::string input;
        std::string err_begins;
    };
    // The line in a message counts lines of the input, the header included. The header with commas
    // is refused as tsv, since without tabs it is a single field.
    const bad_input inputs[] = {
        {"csv", bad, "tasknote: standard input:62: '买 牛奶' holds a blank"},
        {"tsv", "name,description,remark\n", "tasknote: standard input:1: is not the header"},
        {"tsv", "name\tdescription\tremark\nx\ty\n", "tasknote: standard input:2: has 2 fields"},
        {"json", "{\"rows\": [{\"name\": \"😀\", \"description\": \"\", \"remark\": \"\"}]}",
            "tasknote: standard input:1: '😀' has a character GBK lacks"},
        {"json", "{\"rows\": [{\"name\": \"x\"}", "tasknote: standard input:1: is not json"},
        {"text", "name\n", "tasknote: --import reads tsv, csv or json"},
    };
    for (const bad_input& c : inputs) {
        option_run refused = run_with_input(
            tasknote, {"--import", "--format=" + c.format, "家务"}, folder, c.input);
        EXPECT_EQ(refused.status, 2) << c.err_begins;
        EXPECT_EQ(refused.err.rfind(c.err_begins, 0), 0u) << refused.err;
        EXPECT_EQ(folder_snapshot(folder), before) << c.err_begins << " wrote";
    }
}

void add_while_the_program_has_the_document_open(
    const scenario::program_run& run, const options::program& tasknote)
{
    tmux_session tmux;
    tmux.write_file("list.txt", gbk_lines({"1", "work"}));
    tmux.write_file("work", scenario::three_rows);
    ASSERT_TRUE(run.start_at_list(tmux) && scenario::open_entry(tmux, "1"));
    // The document is open on the screen at this moment, and the option must neither wait for it
    // nor be refused.
    option_run added = run_with_options(tasknote, {"--add", "work", "买牛奶"}, tmux.directory());
    EXPECT_EQ(added.status, 0) << added.err;
    EXPECT_EQ(added.out, "4\n");
    // The text of the three rows begins with their count, a single digit. Dropping that character
    // and putting 4 in its place, with the new row at the end, gives the expected file.
    const std::string with_the_row
        = "4" + scenario::three_rows.substr(1) + gbk_lines({"买牛奶", "空", "空"});
    EXPECT_EQ(tmux.read_file("work"), with_the_row);
    // The program still holds the three rows it read. Saving them would drop the added row, so the
    // save must notice the change and refuse.
    tmux.press("C-s");
    EXPECT_TRUE(tmux.wait_for_text("保存失败") && tmux.wait_for_text("文件已被其他程序修改"));
    tmux.press("Enter");
    // Waiting for the message to go makes sure the key was handled before the file is read again.
    EXPECT_TRUE(tmux.wait_until_gone("保存失败"));
    EXPECT_EQ(tmux.read_file("work"), with_the_row);
    EXPECT_TRUE(scenario::quit_with_esc(tmux));
}

void find_across_documents(const options::program& tasknote)
{
    scratch_folder notebook;
    const std::string folder = notebook.directory();
    notebook.write_file("list.txt", gbk_lines({"4", "work", "家务", "held", "work"}));
    notebook.write_file(
        "work", gbk_lines({"2", "0", "buy-Milk", "两升", "明天", "report", "空", "Friday"}));
    notebook.write_file("家务", gbk_lines({"1", "0", "扫地", "milk-floor", "空"}));
    // Held after its first row: found as far as it reads.
    notebook.write_file(
        "held", gbk_lines({"2", "0", "milk", "a", "b", std::string(120, 'x'), "c", "d"}));
    // A version holds it too, and is never read.
    fs::create_directories(notebook.path(".tasknote-history/work"));
    // Were the history searched as well, this row would show up as another match for milk in the
    // output below.
    notebook.write_file(
        ".tasknote-history/work/version-1", gbk_lines({"1", "0", "milk", "a", "b"}));

    option_run found = run_with_options(tasknote, {"--find", "milk"}, folder);
    // Case counts unless told otherwise, so buy-Milk in work is no match. A match may be in any
    // field, as in the description of 家务, and an empty remark is printed as nothing after its tab.
    EXPECT_EQ(found.out, "家务\t1\t扫地\tmilk-floor\t\nheld\t1\tmilk\ta\tb\n");
    // Rows found are printed, yet the status is 2, because held could not be read to its end.
    EXPECT_EQ(found.status, 2);
    EXPECT_EQ(found.err.rfind("tasknote: held:6: ", 0), 0u) << found.err;
    // Naming the documents limits the search to them: held is not read, and the status is 0.
    found = run_with_options(tasknote, {"--find", "--ignore-case", "MILK", "work", "家务"}, folder);
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_EQ(found.out, "work\t1\tbuy-Milk\t两升\t明天\n家务\t1\t扫地\tmilk-floor\t\n");
    found = run_with_options(tasknote, {"--find", "升", "--format=csv", "work"}, folder);
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_EQ(found.out, "document,row,name,description,remark\r\nwork,1,buy-Milk,两升,明天\r\n");
    found = run_with_options(tasknote, {"--find", "--format=json", "Friday", "work"}, folder);
    // In json the row is a number, and the word for empty comes out as an empty string.
    EXPECT_EQ(found.out,
        "{\n  \"rows\": [\n    {\"document\": \"work\", \"row\": 2, \"name\": \"report\", "
        "\"description\": \"\", \"remark\": \"Friday\"}\n  ]\n}\n");
    // Nothing found; the word for empty is no text of a cell; a GBK
    // character's second byte begins no match ("|" in 亅).
    for (const std::string& text : {std::string("nothing"), std::string("空"), std::string("|")}) {
        found = run_with_options(tasknote, {"--find", text, "work", "家务"}, folder);
        // Status 1 means that the search ran well and found nothing, unlike the 2 of a document
        // that could not be read.
        EXPECT_EQ(found.status, 1) << text << found.out;
        EXPECT_EQ(found.out, "") << text;
    }
    found = run_with_options(tasknote, {"--find", "x", ".tasknote-history"}, folder);
    EXPECT_EQ(found.status, 2);
    EXPECT_EQ(found.out, "");
}

void options_work_in_the_folder_of_c(const options::program& tasknote, const path_form& path)
{
    scratch_folder notebook;
    const std::string parent = notebook.directory();
    fs::create_directories(notebook.path("a/tasks"));
    // Each -C starts from the folder the one before it led to, so the two together mean a/tasks.
    option_run run
        = run_with_options(tasknote, {"-C", "a", "-C", "tasks", "--new", "work"}, parent);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(notebook.read_file("a/tasks/list.txt"), gbk_lines({"1", "work"}));
    // --notebook= names the folder as -C does, and may stand between the other arguments.
    run = run_with_options(tasknote, {"--add", "work", "--notebook=a/tasks", "x"}, parent);
    EXPECT_EQ(run.out, "1\n") << run.err;
    // Started from the root folder, the program can find the notebook only through the option. The
    // value is joined to -C without a blank.
    run = run_with_options(
        tasknote, {"--print", "-C" + path(notebook.path("a/tasks")), "--format=tsv", "work"}, "/");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "name\tdescription\tremark\nx\t\t\n");
    run = run_with_options(tasknote, {"-C", "nowhere", "--list"}, parent);
    // A folder that cannot be entered gives status 1, while -C with no value after it, below, is a
    // mistake in the arguments and gives 2.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("tasknote: nowhere: ", 0), 0u) << run.err;
    run = run_with_options(tasknote, {"--list", "-C"}, parent);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind("tasknote: -C needs a folder", 0), 0u) << run.err;
}

}  // namespace edits
