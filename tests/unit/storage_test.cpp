// The document files and "list.txt": loading, drawing, saving, creating.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "console.h"
#include "document_names.h"
#include "faulty_file_platform.h"
#include "file_reader.h"
#include "file_replacement.h"
#include "file_situations.h"
#include "put_word.h"
#include "scratch_directory.h"
#include "screen_grid.h"
#include "state.h"
#include "storage.h"

namespace {

namespace fs = std::filesystem;

const std::string kong = "\xbf\xd5";  // 空, GBK: the word saved for an empty cell

// Each test runs in a directory of its own with fresh tables and screen.
class Storage : public ScratchProgram {
protected:
    void TearDown() override
    {
        std::setlocale(LC_ALL, "C");
        ScratchProgram::TearDown();
    }
};

std::string fixture(const std::string& file_name)
{
#ifdef _WIN32
    const std::string source = std::string("Z:") + __FILE__;  // the host's files under wine
#else
    const std::string source = __FILE__;
#endif
    return read_file((fs::path(source).parent_path() / "fixtures" / file_name).string());
}

void set_row(int slot, const std::string& row_name, const std::string& description,
    const std::string& remark)
{
    std::strcpy(name[slot], row_name.c_str());
    std::strcpy(thing[slot], description.c_str());
    std::strcpy(ps[slot], remark.c_str());
}

struct row {
    std::string name, thing, ps;
    bool operator==(const row& other) const
    {
        return name == other.name && thing == other.thing && ps == other.ps;
    }
};

std::ostream& operator<<(std::ostream& out, const row& r)
{
    return out << "{" << r.name << ", " << r.thing << ", " << r.ps << "}";
}

// The rows of slots 1 up to the last slot that holds anything; slot 0 must stay empty.
std::vector<row> table_rows()
{
    EXPECT_STREQ(name[0], "");
    int last = 0;
    for (int i = 1; i <= max_rows; i++)
        if (name[i][0] || thing[i][0] || ps[i][0])
            last = i;
    std::vector<row> rows;
    for (int i = 1; i <= last; i++)
        rows.push_back(row{name[i], thing[i], ps[i]});
    return rows;
}

std::string screen_row(int screen_line)
{
    char text[screen_columns + 1];
    grid_row_text(console_grid(), screen_line, text);
    return text;
}

void set_txtname(const char* file_name)
{
    put_word(txtname, sizeof txtname, file_name);
}

// ===== the document file's own example ======================================================

TEST_F(Storage, TheExampleDocumentLoadsAndSavesByteForByte)
{
    const std::string example = "1\r\n2\r\nbuy\r\nmilk\r\nnone\r\n";
    write_file("shopping", example);
    set_txtname("shopping");
    init_txt(1);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(themer, 2);
    EXPECT_EQ(table_rows(), (std::vector<row>{{"buy", "milk", "none"}}));

    EXPECT_TRUE(end());
    EXPECT_EQ(read_file("shopping"), example);
}

// ===== loading ================================================================

struct load_case {
    const char* what;
    const char* bytes;  // null: no file
    int n_before, themer_before;
    int n_after, themer_after;
    std::vector<row> rows;
};

void PrintTo(const load_case& c, std::ostream* out)
{
    *out << c.what;
}

class DocumentLoading : public Storage, public ::testing::WithParamInterface<load_case> { };

TEST_P(DocumentLoading, FillsTheTableFromTheFile)
{
    const load_case& c = GetParam();
    if (c.bytes != nullptr)
        write_file("doc", c.bytes);
    // what an earlier document left behind must go
    for (int i = 0; i <= max_rows; i++) {
        set_row(i, "stale", "stale", "stale");
        del[i] = 1;
    }
    n = c.n_before;
    themer = c.themer_before;
    set_txtname("doc");
    init_txt(1);
    EXPECT_EQ(n, c.n_after);
    EXPECT_EQ(themer, c.themer_after);
    EXPECT_EQ(table_rows(), c.rows);
    for (int i = 0; i <= max_rows; i++)
        ASSERT_EQ(del[i], 0) << "slot " << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, DocumentLoading,
    ::testing::Values(load_case{"CR LF", "2\r\n1\r\na\r\nb\r\nc\r\nd\r\ne\r\nf\r\n", 0, 0, 2, 1,
                          {{"a", "b", "c"}, {"d", "e", "f"}}},
        load_case{
            "bare LF", "2\n1\na\nb\nc\nd\ne\nf\n", 0, 0, 2, 1, {{"a", "b", "c"}, {"d", "e", "f"}}},
        load_case{
            "any whitespace, no final line break", " 1\t3  a\vb\fc", 0, 0, 1, 3, {{"a", "b", "c"}}},
        load_case{"shorter than its count", "3\r\n1\r\na\r\nb\r\n", 0, 0, 3, 1, {{"a", "b", ""}}},
        load_case{"more rows than its count", "1\r\n0\r\na\r\nb\r\nc\r\nd\r\ne\r\nf\r\n", 0, 0, 1,
            0, {{"a", "b", "c"}}},
        load_case{"a count that is not a number", "x\r\n1\r\na\r\nb\r\nc\r\n", 5, 3, 0, 3, {}},
        load_case{"a theme that is not a number", "1\r\nblue\r\na\r\nb\r\nc\r\n", 5, 3, 1, 0, {}},
        load_case{"the empty-document form", "0", 5, 2, 0, 2, {}},
        load_case{"an empty file", "", 5, 2, 5, 2, {}},
        load_case{"no file", nullptr, 5, 2, 5, 2, {}},
        load_case{"a theme outside 1 to 3 is kept", "0\r\n7\r\n", 0, 0, 0, 7, {}},
        load_case{"a negative count loads nothing", "-4\r\n1\r\na\r\nb\r\nc\r\n", 5, 0, 0, 1, {}},
        load_case{"a count beyond 32 bits fails the rest", "99999999999\r\n2\r\na b c\r\n", 5, 3,
            max_rows, 3, {}}));

// A file of 150 rows: the first 99 are loaded, the rest carried through.
TEST_F(Storage, ACountAbove99Loads99RowsAndCarriesTheRest)
{
    std::string bytes = "150\r\n1\r\n";
    for (int i = 1; i <= 150; i++)
        bytes += "n" + std::to_string(i) + "\r\nt" + std::to_string(i) + "\r\np" + std::to_string(i)
            + "\r\n";
    write_file("doc", bytes);
    set_txtname("doc");
    init_txt(1);
    EXPECT_EQ(n, 99);
    std::vector<row> expected;
    for (int i = 1; i <= 99; i++)
        expected.push_back(
            {"n" + std::to_string(i), "t" + std::to_string(i), "p" + std::to_string(i)});
    EXPECT_EQ(table_rows(), expected);

    // Rows 100 to 150 are carried through the save, and a deletion above
    // them moves them up.
    EXPECT_TRUE(end());
    EXPECT_EQ(read_file("doc"), bytes);
    del[1] = 1;
    EXPECT_TRUE(end());
    reset_program_state();
    set_txtname("doc");
    init_txt(1);
    EXPECT_EQ(n, 99);
    expected.erase(expected.begin());
    expected.push_back({"n100", "t100", "p100"});
    EXPECT_EQ(table_rows(), expected);
    EXPECT_EQ(read_file("doc").substr(0, 5), "149\r\n");
    EXPECT_NE(read_file("doc").find("n150\r\nt150\r\np150\r\n"), std::string::npos);
}

// Rows past 99 in the forms a file may hold them, carried through saves
// that follow one another without a reload: each save copies them from
// where the last one put them, which moves when rows above them are left
// out.
struct carried_case {
    const char* what;
    int count;         // the file's row count
    int present;       // rows in the file
    const char* line;  // what follows every value
    bool final_break;  // the last value is followed by `line` too
};

void PrintTo(const carried_case& c, std::ostream* out)
{
    *out << c.what;
}

class CarriedRows : public Storage, public ::testing::WithParamInterface<carried_case> { };

std::string numbered_row(int i, const std::string& line)
{
    std::string number = std::to_string(i);
    return "n" + number + line + "t" + number + line + "p" + number + line;
}

TEST_P(CarriedRows, StayThroughSavesWithoutAReload)
{
    const carried_case& c = GetParam();
    std::string bytes = std::to_string(c.count) + c.line + "1" + c.line;
    for (int i = 1; i <= c.present; i++)
        bytes += numbered_row(i, c.line);
    if (!c.final_break)
        bytes.resize(bytes.size() - std::strlen(c.line));
    write_file("doc", bytes);
    set_txtname("doc");
    init_txt(1);
    ASSERT_EQ(document_held_reason(), nullptr);

    // Each save leaves out one more of the first rows.
    for (int left_out = 1; left_out <= 3; left_out++) {
        name[left_out][0] = '\0';
        ASSERT_TRUE(end()) << "save " << left_out;
        std::string expected = std::to_string(99 - left_out + c.present - 99) + "\r\n1\r\n";
        for (int i = left_out + 1; i <= c.present; i++)
            expected += numbered_row(i, "\r\n");
        EXPECT_TRUE(file_holds("doc", expected)) << "save " << left_out;
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, CarriedRows,
    ::testing::Values(carried_case{"CR LF lines", 101, 101, "\r\n", true},
        carried_case{"no final line break", 101, 101, "\r\n", false},
        carried_case{"bare LF", 120, 120, "\n", true},
        carried_case{"spaces and tabs", 101, 101, " \t", false},
        carried_case{"fewer rows than counted", 150, 120, "\r\n", true},
        carried_case{"CR LF lines over many read buffers", 6000, 6000, "\r\n", true},
        carried_case{"bare LF over many read buffers", 6000, 6000, "\n", true}));

// Cells keep their first 99 or 499 bytes without splitting a character, and
// the cut-off rest of a word never shifts the values after it.
TEST_F(Storage, WordsBeyondACellKeepWholeCharacters)
{
    const std::string gong = "\xb9\xa4";  // 工
    std::string long_name = std::string(98, 'a') + gong + std::string(10, 'z');
    std::string long_thing = std::string(498, 'b') + gong + "b";
    std::string exact_ps = std::string(497, 'c') + gong;
    write_file("doc",
        "2\r\n1\r\n" + long_name + "\r\n" + long_thing + "\r\n" + exact_ps
            + "\r\nnext\r\nx\r\ny\r\n");
    set_txtname("doc");
    init_txt(1);
    EXPECT_EQ(table_rows(),
        (std::vector<row>{
            {std::string(98, 'a'), std::string(498, 'b'), exact_ps}, {"next", "x", "y"}}));
}

// ===== drawing ================================================================

TEST_F(Storage, LoadingDrawsRows1To20AndPutsTheCursorBack)
{
    std::string bytes = "21\r\n0\r\n";
    for (int i = 1; i <= 21; i++)
        bytes += "name" + std::to_string(i) + " desc" + std::to_string(i) + " rem"
            + std::to_string(i) + "\r\n";
    write_file("doc", bytes);
    set_txtname("doc");
    mx = 7;
    my = 40;
    init_txt(1);
    for (int j = 1; j <= 20; j++) {
        std::string line = screen_row(j + 2);
        SCOPED_TRACE(line);
        std::string number = std::to_string(j);
        EXPECT_EQ(line.substr(1, 4 + number.size()), "name" + number);
        EXPECT_EQ(line.substr(18, 4 + number.size()), "desc" + number);
        EXPECT_EQ(line.substr(69, 3 + number.size()), "rem" + number);
    }
    EXPECT_EQ(screen_row(23).find("21"), std::string::npos);  // row 21 is kept, not shown
    EXPECT_STREQ(name[21], "name21");
    EXPECT_EQ(console_grid().row, 7);
    EXPECT_EQ(console_grid().column, 40);
}

TEST_F(Storage, RedrawShowsTheTablesAndReadsNothing)
{
    write_file("doc", "1\r\n2\r\nfrom\r\nthe\r\nfile\r\n");
    set_txtname("doc");
    n = 4;
    themer = 1;
    // a long name runs on under the description, which overwrites part of it
    set_row(1, std::string(20, 'n'), "d", "r");
    set_row(20, "last", "shown", "row");
    init_txt(0);
    EXPECT_EQ(screen_row(3).substr(0, 22), " " + std::string(17, 'n') + "dnn ");
    EXPECT_EQ(screen_row(3).substr(69, 2), "r ");
    EXPECT_EQ(screen_row(22).substr(1, 4), "last");
    EXPECT_EQ(n, 4);
    EXPECT_EQ(themer, 1);
    EXPECT_STREQ(name[1], std::string(20, 'n').c_str());
}

TEST_F(Storage, HeaderModeReadsTheCountAndThemeOnly)
{
    write_file("doc", "1\r\n3\r\nfrom\r\nthe\r\nfile\r\n");
    set_txtname("doc");
    set_row(1, "kept", "as", "is");
    del[1] = 1;
    init_txt(3);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(themer, 3);
    EXPECT_EQ(table_rows(), (std::vector<row>{{"kept", "as", "is"}}));
    EXPECT_EQ(del[1], 1);
    for (int line = 0; line < screen_rows; line++)
        EXPECT_EQ(screen_row(line), std::string(screen_columns, ' ')) << "screen row " << line;
}

// ===== saving ================================================================

TEST_F(Storage, SavingCompactsRowsIntoSlotsFrom1)
{
    set_txtname("doc");
    themer = 1;
    set_row(2, "two", "t2", "p2");
    set_row(5, "five", "t5", "p5");
    set_row(3, "", "orphan", "text");  // no name: an empty slot
    end();
    EXPECT_EQ(n, 2);
    EXPECT_EQ(read_file("doc"), "2\r\n1\r\ntwo\r\nt2\r\np2\r\nfive\r\nt5\r\np5\r\n");

    reset_program_state();
    set_txtname("doc");
    init_txt(1);
    EXPECT_EQ(table_rows(), (std::vector<row>{{"two", "t2", "p2"}, {"five", "t5", "p5"}}));
}

TEST_F(Storage, ARowWithOnlyANameIsSavedWithTheEmptyWord)
{
    set_txtname("doc");
    set_row(1, "solo", "", "");
    set_row(2, "half", "", "remark");
    end();
    EXPECT_EQ(read_file("doc"),
        "2\r\n0\r\nsolo\r\n" + kong + "\r\n" + kong + "\r\nhalf\r\n" + kong + "\r\nremark\r\n");
    reset_program_state();
    set_txtname("doc");
    init_txt(1);
    EXPECT_EQ(table_rows(), (std::vector<row>{{"solo", kong, kong}, {"half", kong, "remark"}}));
}

TEST_F(Storage, RowsMarkedForDeletionAreLeftOut)
{
    set_txtname("doc");
    set_row(1, "gone", "x", "y");
    set_row(2, "stays", "x", "y");
    set_row(3, "also", "x", "y");
    del[1] = 1;
    del[2] = 2;  // only 1 marks a row
    end();
    EXPECT_EQ(n, 2);
    EXPECT_EQ(read_file("doc"), "2\r\n0\r\nstays\r\nx\r\ny\r\nalso\r\nx\r\ny\r\n");
}

TEST_F(Storage, ANewDocumentSavedAtOnceHoldsItsCountAndTheme)
{
    ASSERT_EQ(create_document("fresh"), new_document_created);
    set_txtname("fresh");
    themer = 2;
    init_txt(1);
    EXPECT_EQ(themer, 2);
    end();
    EXPECT_EQ(read_file("fresh"), "0\r\n2\r\n");
}

// Rows typed with Chinese text come back identical after a save and a load,
// and a file written this way is written again byte for byte.
TEST_F(Storage, ChineseRowsReadBackByteForByte)
{
    const std::string original = fixture("chinese_rows.txt");
    ASSERT_FALSE(original.empty());
    write_file("doc", original);
    set_txtname("doc");
    init_txt(1);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(themer, 3);
    EXPECT_EQ(table_rows(),
        (std::vector<row>{{"买菜", "牛奶和面包", "空"}, {"work", "写报告：第三章", "明天交"},
            {"乗丂", "数学,英语", "周末·全天"}}));
    end();
    EXPECT_EQ(read_file("doc"), original);

    set_row(4, "新任务", "", "备注");
    end();
    reset_program_state();
    set_txtname("doc");
    init_txt(1);
    EXPECT_EQ(table_rows().back(), (row{"新任务", kong, "备注"}));
    std::string saved = read_file("doc");
    end();
    EXPECT_EQ(read_file("doc"), saved);
}

// ===== names ================================================================

TEST_F(Storage, UnsafeNamesAreNeverReadOrWritten)
{
    const std::string list = "2\r\nwork\r\nhome\r\n";
    write_file("list.txt", list);
    std::string outside = "../" + directory.filename().string() + "-outside";
    // The program's own names in any letter case, as Windows and macOS see them.
    const char* unsafe[]
        = {"list.txt", "LIST.TXT", "List.txt", "..", ".", "a/b", outside.c_str(), "", "bell\x07",
            ".tasknote-saving-notes", ".Tasknote-Saving-notes", ".TASKNOTE-copy-doc", ".tasknote-"};
    for (const char* bad : unsafe) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(safe_document_name(bad));
        set_txtname(bad);
        n = 6;
        themer = 1;
        set_row(1, "row", "x", "y");
        init_txt(3);
        EXPECT_EQ(n, 6);
        EXPECT_EQ(themer, 1);
        end();
        EXPECT_EQ(n, 1);  // still counted, as when a file cannot be written
        init_txt(1);
        EXPECT_EQ(table_rows(), std::vector<row>{});
        EXPECT_EQ(create_document(bad), new_document_refused);
    }
    EXPECT_EQ(read_file("list.txt"), list);
    EXPECT_EQ(files_here(), std::set<std::string>{"list.txt"});
    EXPECT_FALSE(
        fs::exists(directory.parent_path() / (directory.filename().string() + "-outside")));
}

// On disk the document 工作 is named in the locale's charset; "list.txt"
// keeps the GBK bytes of the name.
TEST_F(Storage, AChineseNamedDocumentRoundTrips)
{
#ifndef _WIN32
    ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
#endif
    EXPECT_EQ(create_document("工作"), new_document_created);
    EXPECT_EQ(read_file(u8"工作"), "0");
    EXPECT_EQ(files_here(), std::set<std::string>{u8"工作"});

    lists = 1;
    put_word(list_name[1], sizeof list_name[1], "工作");
    end_list(0);
    EXPECT_EQ(read_file("list.txt"), "1\r\n\xb9\xa4\xd7\xf7\r\n");

    reset_program_state();
    read_list(nullptr);
    ASSERT_EQ(lists, 1);
    std::strcpy(txtname, list_name[1]);
    init_txt(1);
    set_row(1, "报告", "第一章", "空");
    end();
    EXPECT_EQ(read_file(u8"工作"), "1\r\n0\r\n报告\r\n第一章\r\n空\r\n");
    reset_program_state();
    std::strcpy(txtname, "工作");
    init_txt(1);
    EXPECT_EQ(table_rows(), (std::vector<row>{{"报告", "第一章", "空"}}));
}

TEST_F(Storage, AChineseNameIsRefusedWhereTheLocaleCannotNameIt)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows names files in UTF-16 whatever the locale: every GBK name has a form";
#endif
    ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
    EXPECT_FALSE(safe_document_name("工作"));
    EXPECT_EQ(create_document("工作"), new_document_refused);
    EXPECT_TRUE(safe_document_name("work"));
    EXPECT_TRUE(files_here().empty());
}

// ===== creating a document ================================================================

struct create_case {
    const char* what;
    const char* existing;  // bytes of the file already there, null: none
    new_document_result result;
    const char* after;  // the file's bytes afterwards
};

void PrintTo(const create_case& c, std::ostream* out)
{
    *out << c.what;
}

class DocumentCreation : public Storage, public ::testing::WithParamInterface<create_case> { };

TEST_P(DocumentCreation, NeverOverwritesAFile)
{
    const create_case& c = GetParam();
    if (c.existing != nullptr)
        write_file("doc", c.existing);
    EXPECT_EQ(create_document("doc"), c.result);
    EXPECT_EQ(read_file("doc"), c.after);
    EXPECT_EQ(files_here(), std::set<std::string>{"doc"});
}

const std::string hundred_rows = rows_file(100, 100);

INSTANTIATE_TEST_SUITE_P(Cases, DocumentCreation,
    ::testing::Values(create_case{"no file yet", nullptr, new_document_created, "0"},
        create_case{"a document", "1\r\n1\r\na\r\nb\r\nc\r\n", new_document_existing,
            "1\r\n1\r\na\r\nb\r\nc\r\n"},
        create_case{"the empty form", "0", new_document_existing, "0"},
        create_case{"a count and spaces", "0 \r\n", new_document_existing, "0 \r\n"},
        create_case{"a negative theme", "0\r\n-1\r\n", new_document_existing, "0\r\n-1\r\n"},
        create_case{
            "a hundred rows", hundred_rows.c_str(), new_document_existing, hundred_rows.c_str()},
        // Files that would load as an empty or shorter table, replaced by its
        // first save: a number, a count and a theme, fewer rows than counted.
        create_case{"a number", "42\n", new_document_refused, "42\n"},
        create_case{"a count and a theme", "3 1", new_document_refused, "3 1"},
        create_case{"fewer rows than counted", "2\r\n0\r\na\r\nb\r\nc\r\n", new_document_refused,
            "2\r\n0\r\na\r\nb\r\nc\r\n"},
        create_case{"a count of 1 without a theme", "1", new_document_refused, "1"},
        create_case{"text", "hello world", new_document_refused, "hello world"},
        create_case{"a number glued to a word", "12abc", new_document_refused, "12abc"},
        create_case{"a theme that is not a number", "5 abc", new_document_refused, "5 abc"},
        create_case{"a theme glued to a word", "1 2x", new_document_refused, "1 2x"},
        create_case{"a count beyond 32 bits", "99999999999", new_document_refused, "99999999999"},
        create_case{"an empty file", "", new_document_refused, ""}));

// None of them is a document; a pipe must not make the program wait either.
// Windows has no named pipe in a folder; where the system lets the test make
// no symbolic link, the dangling one is left out.
TEST_F(Storage, NamesTakenByOtherKindsOfFileAreRefusedAndLeft)
{
    fs::create_directory("folder");
    std::set<std::string> taken_names{"folder"};
#ifndef _WIN32
    ASSERT_EQ(mkfifo("pipe", 0644), 0);
    taken_names.insert("pipe");
#endif
    if (make_symbolic_link("nowhere", "dangling"))
        taken_names.insert("dangling");
    for (const std::string& taken_name : taken_names) {
        const char* taken = taken_name.c_str();
        SCOPED_TRACE(taken);
        EXPECT_EQ(create_document(taken), new_document_refused);
        set_txtname(taken);
        n = 4;
        init_txt(1);
        EXPECT_EQ(n, 4);
        EXPECT_EQ(table_rows(), std::vector<row>{});
    }
    EXPECT_TRUE(fs::is_directory("folder"));
#ifndef _WIN32
    EXPECT_TRUE(fs::is_fifo("pipe"));
#endif
    if (taken_names.count("dangling") > 0) {
        EXPECT_TRUE(is_symbolic_link("dangling"));
    }
    EXPECT_EQ(files_here(), taken_names);
}

TEST_F(Storage, ADocumentThatCannotBeCreatedLeavesNoFile)
{
    arm_file_faults(full_disk_after(0));
    EXPECT_EQ(create_document("doc"), new_document_failed);
    EXPECT_TRUE(files_here().empty());
}

// ===== failed saves ================================================================

// The system refuses the save (on POSIX the process may not write files
// beyond 60 bytes, a refusal that root meets too). The save must leave the
// old file whole: written in place, it would have been cut short.
TEST_F(Storage, ASaveTheSystemRefusesLeavesTheOldDocument)
{
    const std::string old_document = "1\r\n0\r\nold\r\nrow\r\nkept\r\n";
    write_file("doc", old_document);
    set_txtname("doc");
    for (int i = 1; i <= 10; i++)
        set_row(i, "row" + std::to_string(i), "description", "remark");

    ASSERT_TRUE(while_saves_are_refused(60, "doc", end));

    EXPECT_EQ(n, 10);
    EXPECT_EQ(read_file("doc"), old_document);
    EXPECT_EQ(files_here(), std::set<std::string>{"doc"});
}

TEST_F(Storage, AFailedSaveOfTheListLeavesTheOldList)
{
    const std::string old_list = "2\r\nwork\r\nhome\r\n";
    write_file("list.txt", old_list);
    read_list(nullptr);
    lists = 3;
    std::strcpy(list_name[3], "new");
    const file_faults faults[] = {full_disk_after(8), failing(&file_faults::fail_create),
        failing(&file_faults::fail_sync), failing(&file_faults::fail_replace)};
    for (const file_faults& fault : faults) {
        arm_file_faults(fault);
        end_list(0);
        EXPECT_EQ(read_file("list.txt"), old_list);
        EXPECT_EQ(files_here(), std::set<std::string>{"list.txt"});
    }
    disarm_file_faults();
    end_list(0);
    EXPECT_EQ(read_file("list.txt"), "3\r\nwork\r\nhome\r\nnew\r\n");
}

// ===== the document list ================================================================

std::vector<std::pair<int, std::string>> shown;
// The list screen writes entry i as soon as name i is read: the next name is
// not in yet.
void show_entry(int index)
{
    shown.emplace_back(index, list_name[index]);
    if (index + 1 < list_slots) {
        EXPECT_STREQ(list_name[index + 1], "") << "entry " << index + 1 << " read too early";
    }
}

TEST_F(Storage, TheExampleListReadsAndWritesByteForByte)
{
    const std::string example = "2\r\nwork\r\nhome\r\n";
    write_file("list.txt", example);
    shown.clear();
    read_list(show_entry);
    EXPECT_EQ(lists, 2);
    EXPECT_EQ(shown, (std::vector<std::pair<int, std::string>>{{1, "work"}, {2, "home"}}));

    EXPECT_EQ(end_list(0), list_written);
    EXPECT_EQ(read_file("list.txt"), example);
}

TEST_F(Storage, RemovingEntry2Of3WritesTheFirstAndThird)
{
    lists = 3;
    std::strcpy(list_name[1], "one");
    std::strcpy(list_name[2], "two");
    std::strcpy(list_name[3], "three");
    del_list[2] = 1;
    end_list(1);
    EXPECT_EQ(read_file("list.txt"), "2\r\none\r\nthree\r\n");
    EXPECT_EQ(lists, 3);

    clean();
    read_list(nullptr);
    EXPECT_EQ(lists, 2);
    EXPECT_STREQ(list_name[2], "three");
}

// Of a name listed twice, the copy the user removed goes: the entries
// between the two copies keep their places.
TEST_F(Storage, RemovingOneCopyOfANameListedTwiceKeepsTheOrder)
{
    for (int slot : {1, 3}) {
        write_file("list.txt", "4\r\na\r\nb\r\na\r\nc\r\n");
        clean();
        lists = 0;
        read_list(nullptr);
        del_list[slot] = 1;
        EXPECT_EQ(end_list(1), list_written) << "slot " << slot;
        EXPECT_EQ(
            read_file("list.txt"), slot == 1 ? "3\r\nb\r\na\r\nc\r\n" : "3\r\na\r\nb\r\nc\r\n")
            << "slot " << slot;
    }
}

// A list longer than the 99 slots, entries removed one after another: the
// names past the slots move up into them and every name the file held
// stays, in order, whether list.txt was read whole or was known untouched
// since the last write; another program's change in between is taken in.
TEST_F(Storage, RemovalsFromALongListKeepEveryOtherNameInOrder)
{
    std::vector<std::string> names;
    for (int i = 1; i <= 150; i++)
        names.push_back("d" + std::to_string(i));
    auto list_of = [](const std::vector<std::string>& listed) {
        std::string bytes = std::to_string(listed.size()) + "\r\n";
        for (const std::string& each : listed)
            bytes += each + "\r\n";
        return bytes;
    };
    write_file("list.txt", list_of(names));
    clean();
    lists = 0;
    read_list(nullptr);
    for (int round = 0; round < 4; round++) {
        int slot = round % 2 == 0 ? 1 : 99;
        names.erase(names.begin() + (slot - 1));
        del_list[slot] = 1;
        ASSERT_EQ(end_list(1), round == 2 ? list_merged : list_written) << "round " << round;
        EXPECT_EQ(read_file("list.txt"), list_of(names)) << "round " << round;
        clean();
        lists = 0;
        read_list(nullptr);
        ASSERT_EQ(lists, 99);
        EXPECT_EQ(list_name[1], names[0]);
        EXPECT_EQ(list_name[99], names[98]) << "round " << round;
        if (round == 1) {
            names.push_back("theirs");  // another program adds a name
            write_file("list.txt", list_of(names));
        }
    }
    EXPECT_EQ(end_list(0), list_written);
    EXPECT_EQ(read_file("list.txt"), list_of(names));
}

struct list_case {
    const char* what;
    const char* bytes;  // null: no list file
    int lists_after;
    std::vector<std::string> names;  // slots 1, 2, ... afterwards (slot 2 held "old")
    int entries_shown;
};

void PrintTo(const list_case& c, std::ostream* out)
{
    *out << c.what;
}

class ListReading : public Storage, public ::testing::WithParamInterface<list_case> { };

TEST_P(ListReading, FillsTheListFromTheFile)
{
    const list_case& c = GetParam();
    if (c.bytes != nullptr)
        write_file("list.txt", c.bytes);
    std::strcpy(list_name[2], "old");
    shown.clear();
    read_list([](int index) { shown.emplace_back(index, list_name[index]); });
    EXPECT_EQ(lists, c.lists_after);
    for (std::size_t i = 0; i < c.names.size(); i++)
        EXPECT_EQ(list_name[i + 1], c.names[i]) << "slot " << i + 1;
    EXPECT_EQ(static_cast<int>(shown.size()), c.entries_shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, ListReading,
    ::testing::Values(list_case{"no list file", nullptr, 0, {"", "old"}, 0},
        list_case{"bare LF", "2\nwork\nhome\n", 2, {"work", "home"}, 2},
        list_case{"a count that is not a number", "x\r\nwork\r\n", 0, {"", "old"}, 0},
        list_case{"a count larger than the names", "3\r\nwork\r\n", 3, {"work", "old", ""}, 3},
        list_case{"more names than the count", "1\r\na\r\nb\r\n", 1, {"a", "old"}, 1},
        list_case{"a negative count", "-2\r\na\r\n", 0, {"", "old"}, 0}));

// A slot that reads empty (the file announced more names than it held) is
// left out when the list is written, so later names keep their order and
// nothing shifts on the next read. A name holding a NUL byte does not fit a
// slot as it is: the list is held and stays byte for byte.
TEST_F(Storage, AnEmptyNameInTheListIsLeftOutWhenItIsWritten)
{
    write_file("list.txt", "4\r\na\r\nb\r\n");
    read_list(nullptr);
    ASSERT_EQ(lists, 4);
    end_list(0);
    EXPECT_EQ(read_file("list.txt"), "2\r\na\r\nb\r\n");

    clean();
    read_list(nullptr);
    end_list(0);
    EXPECT_EQ(read_file("list.txt"), "2\r\na\r\nb\r\n");

    const std::string with_nul("3\r\na\r\n\0\r\nb\r\n", 12);
    write_file("list.txt", with_nul);
    clean();
    read_list(nullptr);
    EXPECT_NE(list_held_reason(), nullptr);
    EXPECT_EQ(end_list(0), list_not_written);
    EXPECT_EQ(read_file("list.txt"), with_nul);
}

// Entries past 99 are carried through: written back after the first 99,
// and a removal above them moves them up as it moves the rest.
TEST_F(Storage, AListAbove99CarriesTheEntriesPast99)
{
    std::string bytes = "120\r\n";
    for (int i = 1; i <= 120; i++)
        bytes += "doc" + std::to_string(i) + "\r\n";
    write_file("list.txt", bytes);
    read_list(nullptr);
    EXPECT_EQ(lists, 99);
    EXPECT_STREQ(list_name[99], "doc99");
    EXPECT_EQ(list_held_reason(), nullptr);
    EXPECT_EQ(end_list(0), list_written);
    EXPECT_EQ(read_file("list.txt"), bytes);

    del_list[2] = 1;
    end_list(1);
    clean();
    read_list(nullptr);
    EXPECT_STREQ(list_name[2], "doc3");
    EXPECT_STREQ(list_name[99], "doc100");
    std::string expected = "119\r\ndoc1\r\n";
    for (int i = 3; i <= 120; i++)
        expected += "doc" + std::to_string(i) + "\r\n";
    EXPECT_EQ(read_file("list.txt"), expected);
}

// A name longer than a slot holds is shown cut but never used under the cut
// name, and the list that holds it is never written.
TEST_F(Storage, AListNameLongerThan99BytesHoldsTheList)
{
    const std::string long_name = std::string(98, 'a') + "\xb9\xa4" + "tail";
    const std::string bytes = "2\r\n" + long_name + "\r\nshort\r\n";
    write_file("list.txt", bytes);
    read_list(nullptr);
    EXPECT_EQ(lists, 2);
    EXPECT_EQ(std::string(list_name[1]), std::string(98, 'a'));
    ASSERT_NE(list_held_reason(), nullptr);
    EXPECT_EQ(std::string(list_held_reason()).rfind("只读", 0), 0u);
    EXPECT_NE(list_entry_problem(1), nullptr);
    EXPECT_EQ(list_entry_problem(2), nullptr);
    EXPECT_FALSE(entry_can_be_opened(1));
    EXPECT_EQ(end_list(0), list_not_written);
    EXPECT_EQ(read_file("list.txt"), bytes);
    EXPECT_EQ(files_here(), std::set<std::string>{"list.txt"});
}

}  // namespace
