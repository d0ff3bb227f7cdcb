// The read-whole decision: which files a load takes whole (every word in the
// tables, or carried through past 99) and which it holds. A held file is
// never written; a whole one is written back, and Ctrl+N adopts a document
// only when it reads whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "document_edits.h"
#include "faulty_file_platform.h"
#include "file_reader.h"
#include "file_readings.h"
#include "file_situations.h"
#include "put_word.h"
#include "scratch_directory.h"
#include "state.h"
#include "storage.h"

namespace {

namespace fs = std::filesystem;

struct whole_case {
    const char* what;
    bool list;  // list.txt rather than a document
    std::string bytes;
    bool held;
};

void PrintTo(const whole_case& c, std::ostream* out)
{
    *out << c.what;
}

std::string names_file(int count, int names)
{
    std::string bytes = std::to_string(count) + "\r\n";
    for (int i = 1; i <= names; i++)
        bytes += "doc" + std::to_string(i) + "\r\n";
    return bytes;
}

class ReadWhole : public ScratchProgram, public ::testing::WithParamInterface<whole_case> { };

TEST_P(ReadWhole, DecidesWhetherASaveMayReplaceTheFile)
{
    const whole_case& c = GetParam();
    const char* file_name = c.list ? "list.txt" : "doc";
    write_file(file_name, c.bytes);
    if (c.list) {
        read_list(nullptr);
        const char* held = list_held_reason();
        ASSERT_EQ(held != nullptr, c.held) << (held ? held : "read whole");
        if (held != nullptr) {
            EXPECT_EQ(std::string(held).rfind("只读", 0), 0u) << held;
        }
        EXPECT_EQ(end_list(0) != list_not_written, !c.held);
    } else {
        put_word(txtname, sizeof txtname, file_name);
        init_txt(1);
        const char* held = document_held_reason();
        ASSERT_EQ(held != nullptr, c.held) << (held ? held : "read whole");
        if (held != nullptr) {
            EXPECT_EQ(std::string(held).rfind("只读", 0), 0u) << held;
        }
        EXPECT_EQ(end(), !c.held);
        EXPECT_EQ(
            create_document(file_name), c.held ? new_document_refused : new_document_existing);
    }
    if (c.held) {
        EXPECT_EQ(read_file(file_name), c.bytes);
    }
    EXPECT_EQ(files_here().size(), 1u);
}

const std::string bom = "\xef\xbb\xbf";

const whole_case whole_cases[] = {
    whole_case{"CR LF rows", false, "2\r\n1\r\na\r\nb\r\nc\r\nd\r\ne\r\nf\r\n", false},
    whole_case{"bare LF and extra whitespace", false, " 1\t3 \n\n a\vb\fc  ", false},
    whole_case{"a count above the rows present", false, "3\n1\na b c\n", false},
    whole_case{"the empty-document form", false, "0", false},
    whole_case{"a count and no theme", false, "0 \r\n", false},
    whole_case{"a theme outside 1 to 3", false, "0\r\n-7\r\n", false},
    whole_case{"150 rows, 51 carried", false, rows_file(150, 150), false},
    whole_case{"a count of 200 over 120 rows", false, rows_file(200, 120), false},
    whole_case{"a name of 99 bytes", false, "1 0 " + std::string(99, 'n') + " t p", false},
    whole_case{"a remark of 499 bytes", false, "1 0 n t " + std::string(499, 'p'), false},
    whole_case{"rows after the counted ones", false, "1\r\n0\r\na b c\r\nd e f\r\n", true},
    whole_case{"a count that is not a number", false, "x\r\n1\r\na b c\r\n", true},
    whole_case{"a count glued to a word", false, "1abc 0 a b c", true},
    whole_case{"a theme that is not a number", false, "1\r\nblue\r\na b c\r\n", true},
    whole_case{"a theme beyond 32 bits", false, "0\r\n4294967296\r\n", true},
    whole_case{"a count beyond 32 bits", false, "99999999999\r\n2\r\na b c\r\n", true},
    whole_case{"a negative count", false, "-4\r\n1\r\na b c\r\n", true},
    whole_case{"a UTF-8 byte order mark", false, bom + "1\r\n0\r\na b c\r\n", true},
    whole_case{"an empty file", false, "", true},
    whole_case{"only whitespace", false, " \r\n", true},
    whole_case{"plain text", false, "shopping list, not a document", true},
    whole_case{"numeric data", false, "10 20 30 40 50\n60 70\n", true},
    whole_case{"a name of 100 bytes", false, "1 0 " + std::string(100, 'n') + " t p", true},
    whole_case{"a description of 500 bytes", false, "1 0 n " + std::string(500, 't') + " p", true},
    whole_case{"a carried row with a long word", false,
        rows_file(100, 99) + std::string(120, 'n') + " t p\r\n", true},
    whole_case{"a NUL byte in a word", false, std::string("1 0 a\0b c d", 11), true},
    whole_case{"a long word past the first 64 kB", false,
        rows_file(8001, 8000) + std::string(120, 'n') + " t p\r\n", true},
    whole_case{"a list", true, "2\r\nwork\r\nhome\r\n", false},
    whole_case{"a list with a count above its names", true, "3\nwork\n", false},
    whole_case{"a list of 120", true, names_file(120, 120), false},
    whole_case{"a list with names after the counted ones", true, "1\r\na\r\nb\r\n", true},
    whole_case{"a list whose count is not a number", true, "x\r\nwork\r\n", true},
    whole_case{"a list with a byte order mark", true, bom + "1\r\nwork\r\n", true},
    whole_case{"an empty list file", true, "", true},
    whole_case{"a list name of 100 bytes", true, "1\r\n" + std::string(100, 'a') + "\r\n", true},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReadWhole, ::testing::ValuesIn(whole_cases));

std::vector<whole_case> document_cases()
{
    std::vector<whole_case> documents;
    for (const whole_case& c : whole_cases)
        if (!c.list)
            documents.push_back(c);
    return documents;
}

std::vector<std::string> rows_read;

void keep_row(const char* name, const char* description, const char* remark)
{
    rows_read.push_back(std::string(name) + " " + description + " " + remark);
}

void copy_nothing(void*, int, int)
{
}
void copy_no_bytes(void*, const unsigned char*, std::size_t)
{
}

const document_edit added_row{edit_append, 0, 0, {"added", "d", "r"}, nullptr, -1};

class AddToDocument : public ScratchProgram, public ::testing::WithParamInterface<whole_case> { };

// --add decides in the pass that copies the rows, by the survey, which
// takes no file for whole that a reading holds (the reading decides where
// the survey cannot): a held document is refused and left as it is, with
// no temporary beside it; a whole one keeps its rows, the new one after them.
TEST_P(AddToDocument, CopiesAWholeDocumentAndWritesNoHeldOne)
{
    const whole_case& c = GetParam();
    write_file("doc", c.bytes);
    rows_read.clear();
    file_reading before;
    read_document_rows("doc", keep_row, before);
    ASSERT_EQ(before.problem != nullptr, c.held) << (before.problem ? before.problem : "whole");
    document_survey survey;
    const rows_copy copy{copy_nothing, copy_no_bytes, nullptr};
    file_fingerprint content;
    EXPECT_FALSE(survey_document("doc", survey, &content, &copy) && c.held);

    edit_report report;
    edit_document("doc", added_row, report);
    if (c.held) {
        EXPECT_EQ(report.result, edit_held);
        EXPECT_TRUE(file_holds("doc", c.bytes));
    } else {
        ASSERT_EQ(report.result, edit_done) << report.reason;
        std::vector<std::string> expected = rows_read;
        expected.push_back("added d r");
        rows_read.clear();
        file_reading after;
        read_document_rows("doc", keep_row, after);
        EXPECT_EQ(after.problem, nullptr) << after.problem;
        EXPECT_EQ(after.theme, before.theme);
        EXPECT_EQ(rows_read, expected);
    }
    EXPECT_EQ(files_here(), std::set<std::string>{"doc"});
}

INSTANTIATE_TEST_SUITE_P(Cases, AddToDocument, ::testing::ValuesIn(document_cases()));

// A value that does not fit its cell whole says which value and why: too
// long, or holding a NUL byte (which would end it early in the cell).
TEST_F(ScratchProgram, AValueNotWholeInItsCellSaysWhy)
{
    const std::string nul("a\0b", 3);
    struct {
        bool list;
        std::string bytes;
        const char* held;
        const char* entry_problem;  // of a list's first entry
    } const cases[] = {
        {false, "1 0 " + std::string(100, 'n') + " t p", "只读：有超过 99 字节的名称", nullptr},
        {false, "1 0 " + nul + " t p", "只读：有含 NUL 字节的名称", nullptr},
        {false, "1 0 n " + nul + " p", "只读：有含 NUL 字节的说明", nullptr},
        {false, "1 0 n t " + nul, "只读：有含 NUL 字节的备注", nullptr},
        {false, "1 0 n t " + std::string(500, 'p'), "只读：有超过 499 字节的备注", nullptr},
        {true, "1\r\n" + std::string(100, 'a') + "\r\n", "只读：list.txt 里有超过 99 字节的名字",
            "名字超过 99 字节"},
        {true, "1\r\n" + nul + "\r\n", "只读：list.txt 里有含 NUL 字节的名字", "名字含有 NUL 字节"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.held);
        write_file(each.list ? "list.txt" : "doc", each.bytes);
        if (each.list) {
            read_list(nullptr);
            EXPECT_STREQ(list_held_reason(), each.held);
            EXPECT_STREQ(list_entry_problem(1), each.entry_problem);
        } else {
            put_word(txtname, sizeof txtname, "doc");
            init_txt(1);
            EXPECT_STREQ(document_held_reason(), each.held);
        }
    }
}

// A file that exists but cannot be read is held too: here a directory and a
// link that leads nowhere (unreadable modes need an unprivileged user:
// keeping_files_test.cpp).
TEST_F(ScratchProgram, AFileThatExistsButCannotBeReadIsHeld)
{
    fs::create_directory("folder");
    std::set<std::string> taken_names{"folder"};
    if (make_symbolic_link("nowhere", "dangling"))
        taken_names.insert("dangling");  // where the system lets the test make one
    for (const std::string& taken_name : taken_names) {
        const char* taken = taken_name.c_str();
        SCOPED_TRACE(taken);
        put_word(txtname, sizeof txtname, taken);
        init_txt(1);
        ASSERT_NE(document_held_reason(), nullptr);
        EXPECT_FALSE(end());
    }
    EXPECT_TRUE(fs::is_directory("folder"));
    EXPECT_EQ(files_here(), taken_names);
}

// A read the system fails part-way (the second of a file larger than the
// reader's buffer) ends the reading early: what came before it would look
// like a whole file, so the file is held and never written.
TEST_F(ScratchProgram, AFileWhoseReadingFailsIsHeld)
{
    const std::string document = rows_file(8000, 8000);
    const std::string list = names_file(12000, 12000);
    ASSERT_GT(document.size(), sizeof(file_reader::buffer));
    ASSERT_GT(list.size(), sizeof(file_reader::buffer));
    write_file("doc", document);
    write_file("list.txt", list);

    arm_file_faults(failing_read(2));
    put_word(txtname, sizeof txtname, "doc");
    init_txt(1);
    ASSERT_NE(document_held_reason(), nullptr);
    EXPECT_STREQ(document_held_reason(), "只读：读取文件时出错");
    arm_file_faults(failing_read(2));
    read_list(nullptr);
    ASSERT_NE(list_held_reason(), nullptr);
    EXPECT_STREQ(list_held_reason(), "只读：读取 list.txt 时出错");
    disarm_file_faults();

    EXPECT_FALSE(end());
    EXPECT_EQ(end_list(0), list_not_written);
    EXPECT_EQ(read_file("doc"), document);
    EXPECT_EQ(read_file("list.txt"), list);

    // An --add whose pass over the file meets a failing read writes nothing.
    arm_file_faults(failing_read(2));
    edit_report report;
    edit_document("doc", added_row, report);
    disarm_file_faults();
    EXPECT_NE(report.result, edit_done);
    EXPECT_TRUE(file_holds("doc", document));
    EXPECT_EQ(files_here(), (std::set<std::string>{"doc", "list.txt"}));
}

}  // namespace
