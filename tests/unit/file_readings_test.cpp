// The readings for the command line: every row and entry in file order,
// also past the tables' 99 slots, and for a file that does not read whole
// why and the line where reading stopped, as an editor numbers its lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "file_readings.h"
#include "scratch_directory.h"
#include "state.h"

namespace {

namespace fs = std::filesystem;

// The sinks below are plain functions with no context argument, so what a reading hands out has to
// be gathered in namespace-level vectors that the tests share.
std::vector<std::string> rows_seen;

void note_row(const char* name_cell, const char* description, const char* remark)
{
    // The three cells are joined with "|" so that one string comparison checks the whole row, as
    // in "n1|t1|p".
    rows_seen.push_back(std::string(name_cell) + "|" + description + "|" + remark);
}

// Keeps only whether a problem was given, not its text. Numbers count from 1, so the entry at
// index 119 has number 120.
struct entry_seen {
    int number;
    std::string name;
    bool problem;
    long long line;
};

std::vector<entry_seen> entries_seen;

void note_entry(int number, const char* entry_name, const char* problem, long long line)
{
    entries_seen.push_back(entry_seen{number, entry_name, problem != nullptr, line});
}

// Builds a whole document with theme 2 and one value per line: row i is "n<i>", "t<i>" and "p", so
// row 105 has cells of 4, 4 and 1 bytes.
std::string rows_file(int rows)
{
    std::string bytes = std::to_string(rows) + "\r\n2\r\n";
    for (int i = 1; i <= rows; i++)
        bytes += "n" + std::to_string(i) + "\r\nt" + std::to_string(i) + "\r\np\r\n";
    return bytes;
}

class Readings : public ScratchProgram {
protected:
    void arrange() override
    {
        // Without this, rows gathered by an earlier test in the same process would add to the
        // counts checked here.
        rows_seen.clear();
        entries_seen.clear();
    }
};

TEST_F(Readings, EveryRowOfADocumentInFileOrderAlsoPast99AndTheTablesStayAsTheyAre)
{
    write_file("doc", rows_file(105));
    // A marker in a table slot: a reading that filled the tables on its way would overwrite it
    // with a row's name.
    std::snprintf(name[1], sizeof name[1], "kept");
    file_reading report;
    read_document_rows("doc", note_row, report);
    EXPECT_TRUE(report.found);
    EXPECT_EQ(report.theme, 2);
    EXPECT_EQ(report.problem, nullptr);
    ASSERT_EQ(rows_seen.size(), 105u);
    EXPECT_EQ(rows_seen[0], "n1|t1|p");
    // Index 99 is the 100th row, the first one that 99 slots could not hold.
    EXPECT_EQ(rows_seen[99], "n100|t100|p");
    EXPECT_EQ(rows_seen[104], "n105|t105|p");
    EXPECT_STREQ(name[1], "kept");
}

struct held_case {
    const char* what;
    std::string bytes;
    long long line;
    std::size_t rows;  // handed out before (and after) the fault
};

void PrintTo(const held_case& c, std::ostream* out)
{
    *out << c.what;
}

class HeldLine : public Readings, public ::testing::WithParamInterface<held_case> { };

TEST_P(HeldLine, IsWhereReadingStopped)
{
    const held_case& c = GetParam();
    write_file("doc", c.bytes);
    file_reading report;
    read_document_rows("doc", note_row, report);
    // Must stop the test on null, since the next line builds a std::string from the pointer.
    ASSERT_NE(report.problem, nullptr);
    EXPECT_EQ(std::string(report.problem).find("只读"), std::string::npos) << report.problem;
    EXPECT_EQ(report.line, c.line) << report.problem;
    EXPECT_EQ(rows_seen.size(), c.rows);
    // The survey that spares --check a reading never takes such a file as
    // whole, and the check, which reads without a sink, finds the same.
    document_survey survey;
    EXPECT_FALSE(survey_document("doc", survey));
    file_reading checked;
    // A fresh report, so that nothing from the first reading can make the comparison below pass.
    read_document_rows("doc", nullptr, checked);
    ASSERT_NE(checked.problem, nullptr);
    EXPECT_STREQ(checked.problem, report.problem);
    EXPECT_EQ(checked.line, report.line);
}

// The NUL case gives its length, 17, because a string built from the bare literal would end at the
// NUL. The byte order mark stands in a literal of its own, or the "1" after it would be read as
// part of the last hex escape. The remark of 500 bytes is the near side of a limit: one of 499
// reads whole in the survey test below.
INSTANTIATE_TEST_SUITE_P(Cases, HeldLine,
    ::testing::Values(
        held_case{"a name too long in row 3",
            "3\r\n0\r\na\r\nb\r\nc\r\nd\r\ne\r\nf\r\n" + std::string(100, 'n') + "\r\nh\r\ni\r\n",
            9, 3},
        held_case{"words after the counted rows", "1\r\n0\r\na\r\nb\r\nc\r\nextra\r\n", 6, 1},
        held_case{"a count that is not a number", "x\r\n0\r\n", 1, 0},
        held_case{"a theme that is not a number, LF only", "1\nblue\na\nb\nc\n", 2, 0},
        held_case{"a byte order mark",
            "\xef\xbb\xbf"
            "1\r\n0\r\na b c\r\n",
            1, 0},
        held_case{"a row cut short at the end", "1\r\n0\r\na\r\nb\r\n", 4, 1},
        held_case{"lone CRs end lines too", "1\r0\ra\rb\rc\rextra", 6, 1},
        held_case{"an empty file", "", 1, 0},
        held_case{"words on one line after a long one", "1 0 a b " + std::string(500, 'c'), 1, 1},
        held_case{
            "a remark of exactly 500 bytes", "1\r\n0\r\na\r\nb\r\n" + std::string(500, 'r'), 5, 1},
        held_case{
            "a NUL byte in a description", std::string("1\r\n0\r\na\r\nb\0b\r\nc\r\n", 17), 4, 1},
        held_case{"a negative count", "-1\r\n0\r\n", 1, 0}));

// What the survey finds of a document that reads whole is what a reading
// finds: its theme, its rows, the longest value of each column and whether
// each byte is a column.
TEST_F(Readings, ASurveyOfAWholeDocumentTellsWhatAReadingWould)
{
    // Lengths are in bytes, and each column's longest may come from a different row. The second
    // case reads as the rows "a bb ccc" and "dddd e f", with tabs, form feeds and blank lines only
    // parting words, which gives 4, 2 and 3.
    struct whole_case {
        std::string bytes;
        long long rows;
        int longest[3];
        bool printable;
    };
    const whole_case cases[] = {
        {rows_file(105), 105, {4, 4, 1}, true},
        {"2 7 a bb ccc\tdddd\v\f e\n\n f \r", 2, {4, 2, 3}, true},
        {"1\r\n0\r\n\xd6\xd0\r\n\xbf\xd5\r\n" + std::string(499, 'r') + "\r\n", 1, {2, 2, 499},
            false},
        {"1\r\n0\r\na\x7f\r\nb\r\nc", 1, {2, 1, 1}, false},
        {"0\r\n4\r\n", 0, {0, 0, 0}, true},
    };
    for (const whole_case& c : cases) {
        write_file("doc", c.bytes);
        document_survey survey;
        ASSERT_TRUE(survey_document("doc", survey)) << c.bytes;
        file_reading report;
        // The cases share one test, so the rows of the case before must go or the count below
        // would include them.
        rows_seen.clear();
        read_document_rows("doc", note_row, report);
        EXPECT_EQ(report.problem, nullptr);
        EXPECT_EQ(survey.theme, report.theme);
        EXPECT_EQ(survey.rows, static_cast<long long>(rows_seen.size()));
        EXPECT_EQ(survey.rows, c.rows);
        for (int k = 0; k < 3; k++)
            EXPECT_EQ(survey.longest[k], c.longest[k]) << k;
        EXPECT_EQ(survey.printable, c.printable);
    }
}

TEST_F(Readings, AMissingFileIsNotFoundAndOneThatDoesNotOpenHasNoLine)
{
    file_reading report;
    read_document_rows("nothing", note_row, report);
    EXPECT_FALSE(report.found);
    EXPECT_EQ(report.problem, nullptr);
    fs::create_directory("folder");
    read_document_rows("folder", note_row, report);
    EXPECT_TRUE(report.found);
    ASSERT_NE(report.problem, nullptr);
    EXPECT_EQ(report.line, 0);
    // Nothing named "a/b" is created here, yet a problem is expected rather than a file not found
    // as for "nothing".
    read_listed_document("a/b", note_row, report);
    ASSERT_NE(report.problem, nullptr);
    EXPECT_EQ(report.line, 0);
    EXPECT_TRUE(rows_seen.empty());
}

TEST_F(Readings, EveryEntryOfTheListWithItsLineAndWhyItCannotBeOpened)
{
    std::string bytes = "120\r\n";
    for (int i = 1; i <= 120; i++)
        bytes += i == 3 ? "a/b\r\n"
            : i == 110  ? std::string(100, 'x') + "\r\n"
                        : "doc" + std::to_string(i) + "\r\n";
    write_file("list.txt", bytes);
    file_reading report;
    read_list_entries(note_entry, report);
    // All 120 entries are handed out, the ten after the name too long as well.
    ASSERT_EQ(entries_seen.size(), 120u);
    EXPECT_EQ(entries_seen[0].name, "doc1");
    EXPECT_FALSE(entries_seen[0].problem);
    EXPECT_EQ(entries_seen[0].line, 2);
    EXPECT_TRUE(entries_seen[2].problem);
    EXPECT_EQ(entries_seen[2].line, 4);
    EXPECT_EQ(entries_seen[100].name, "doc101");
    EXPECT_EQ(entries_seen[119].number, 120);
    EXPECT_TRUE(entries_seen[109].problem);
    ASSERT_NE(report.problem, nullptr);  // the name too long holds the list
    EXPECT_EQ(report.line, 111);
}

TEST_F(Readings, AListWithWordsAfterItsNamesIsHeldAtTheFirstOfThem)
{
    write_file("list.txt", "1\nwork\n\nhome\n");
    file_reading report;
    read_list_entries(note_entry, report);
    ASSERT_EQ(entries_seen.size(), 1u);
    ASSERT_NE(report.problem, nullptr);
    EXPECT_EQ(report.line, 4);
}

}  // namespace
