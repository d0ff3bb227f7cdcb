// The console operations as the program sees them, with input fed as the
// terminal would send it and the screen read from the grid.
#include <climits>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "console.h"
#include "message_box.h"
#include "screen_grid.h"
#include "state.h"
#include "typed_input.h"

namespace {

void feed(const std::string& bytes)
{
    feed_typed_bytes(bytes);
}

std::string row_text(const screen_grid& grid, int row)
{
    char out[screen_columns + 1];
    grid_row_text(grid, row, out);
    return std::string(out, screen_columns);
}

std::string row_text(int row)
{
    return row_text(console_grid(), row);
}

// Compares everything a later paint would show: bytes, cell kinds, cursor.
bool same_screen(const screen_grid& a, const screen_grid& b)
{
    return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0
        && std::memcmp(a.kinds, b.kinds, sizeof a.kinds) == 0 && a.row == b.row
        && a.column == b.column;
}

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        console_reset();
        themer = 0;
    }
    void TearDown() override { console_reset(); }

    void expect_cursor(int row, int column)
    {
        EXPECT_EQ(console_grid().row, row);
        EXPECT_EQ(console_grid().column, column);
    }
};

TEST_F(ConsoleTest, ReadKeyGivesTheConsoleCodesOneAtATime)
{
    struct {
        std::string bytes;
        std::vector<int> codes;
    } const cases[] = {
        {"\x1b[A", {-32, 72}},
        {"\x1b[B", {-32, 80}},
        {"\x1bOP", {0, 59}},
        {"\x1b[24~", {-32, -122}},  // F12: 224, 134
        {u8"任", {-56, -50}},       // GBK C8 CE as signed codes
        {"\r", {13}},
        {"\x0e", {14}},
        {"\x1b[13;5u", {10}},
        {"\x1b", {27}},  // a lone Esc, once nothing follows it
        {"h.", {104, 46}},
    };
    for (const auto& c : cases) {
        feed(c.bytes);
        for (int code : c.codes) {
            ASSERT_TRUE(key_waiting()) << ::testing::PrintToString(c.bytes);
            EXPECT_EQ(read_key(), code) << ::testing::PrintToString(c.bytes);
        }
        EXPECT_FALSE(key_waiting()) << ::testing::PrintToString(c.bytes);
    }
    EXPECT_EQ(read_key(), 0);  // nothing left and no terminal to wait on
}

TEST_F(ConsoleTest, ASwallowedSequenceLeavesTheNextKey)
{
    feed("\x1b[99~\x1b;.");  // unknown sequence, Alt+; (no code), then "."
    ASSERT_TRUE(key_waiting());
    EXPECT_EQ(read_key(), 46);
    EXPECT_FALSE(key_waiting());
}

TEST_F(ConsoleTest, OutputLandsAtTheCursorAndNumbersAreDecimal)
{
    gotoxy(3, 18);
    write_text("x=");
    write_number(-42);
    write_text("abcdef", 3);
    EXPECT_EQ(row_text(3).substr(18, 8), "x=-42abc");
    gotoxy(30, 0);  // outside: stays
    write_line_break();
    expect_cursor(4, 0);
    clear_screen();
    EXPECT_EQ(row_text(3), std::string(screen_columns, ' '));
    expect_cursor(0, 0);
}

TEST_F(ConsoleTest, ReadWordTakesTheFedLineWordByWord)
{
    gotoxy(2, 4);
    write_text("名称 ");
    feed(u8"hello 任务\r");
    char cell[100] = "old";
    ASSERT_TRUE(read_word(cell, sizeof cell));
    EXPECT_STREQ(cell, "hello");
    EXPECT_EQ(row_text(2).substr(4, 15), "名称 hello 任务");  // the echo
    expect_cursor(3, 0);
    ASSERT_TRUE(read_word(cell, sizeof cell));
    EXPECT_STREQ(cell, "任务");  // GBK, as the program's literals

    // Input runs out: the end of input, which fails the stream.
    std::strcpy(cell, "kept");
    EXPECT_FALSE(read_word(cell, sizeof cell));
    EXPECT_STREQ(cell, "kept");
    EXPECT_TRUE(input_failed());
    feed("later\r");
    EXPECT_FALSE(read_word(cell, sizeof cell));
    EXPECT_STREQ(cell, "kept");
    clear_input_failure();
    EXPECT_FALSE(input_failed());
    ASSERT_TRUE(read_word(cell, sizeof cell));
    EXPECT_STREQ(cell, "later");
}

TEST_F(ConsoleTest, ALineWithoutEnterGivesNothing)
{
    feed("abc");
    char cell[10] = "kept";
    EXPECT_FALSE(read_word(cell, sizeof cell));
    EXPECT_STREQ(cell, "kept");
}

TEST_F(ConsoleTest, EditingKeysWorkInAFedLine)
{
    feed(std::string(u8"任务") + "\x7f" + "\x1b[D" + "x\r");  // Backspace, Left (ignored)
    char cell[10];
    ASSERT_TRUE(read_word(cell, sizeof cell));
    EXPECT_STREQ(cell, "任x");
    EXPECT_EQ(row_text(0).substr(0, 4), "任x ");
}

TEST_F(ConsoleTest, ReadNumberFollowsCin)
{
    feed("12abc\r");
    int value = -1;
    EXPECT_TRUE(read_number(&value));
    EXPECT_EQ(value, 12);
    char cell[10];
    ASSERT_TRUE(read_word(cell, sizeof cell));
    EXPECT_STREQ(cell, "abc");

    feed("x9 7\r");
    EXPECT_FALSE(read_number(&value));
    EXPECT_EQ(value, 0);
    value = 5;
    EXPECT_FALSE(read_number(&value));  // failed: untouched
    EXPECT_EQ(value, 5);
    clear_input_failure();  // "x9 7" is dropped too
    feed("3000000000\r");
    EXPECT_FALSE(read_number(&value));
    EXPECT_EQ(value, INT_MAX);
}

TEST_F(ConsoleTest, ThemesSetTheirColourCodesAndThemer)
{
    EXPECT_STREQ(console_colour_code(), "");
    struct {
        int number;
        const char* code;
        int themer_after;
    } const cases[] = {{1, "f0", 1}, {2, "07", 2}, {3, "fc", 3}, {0, "fc", 3}, {4, "fc", 3},
        {-1, "fc", 3}, {1, "f0", 1}};
    for (const auto& c : cases) {
        theme_2(c.number);
        EXPECT_STREQ(console_colour_code(), c.code) << c.number;
        EXPECT_EQ(themer, c.themer_after) << c.number;
    }
}

TEST_F(ConsoleTest, ColourCommandsThatTheConsoleRefusesChangeNothing)
{
    set_colours("07");
    for (const char* code : {"77", "zz", "f", "f00", ""})
        set_colours(code);
    EXPECT_STREQ(console_colour_code(), "07");
    set_colours("1E");
    EXPECT_STREQ(console_colour_code(), "1E");
}

TEST_F(ConsoleTest, PauseWritesItsPromptAndTakesOneKeyPress)
{
    gotoxy(5, 3);
    feed("\x1b[A"
         "q");  // an arrow is one press, though two codes
    pause_for_key();
    EXPECT_EQ(row_text(5).substr(3, 19), "请按任意键继续. . .");
    expect_cursor(6, 0);
    ASSERT_TRUE(key_waiting());
    EXPECT_EQ(read_key(), 'q');
}

TEST_F(ConsoleTest, MessageBoxWaitsForEnterSpaceOrEscAndRestoresTheScreen)
{
    for (int row = 0; row < screen_rows; row++) {
        gotoxy(row, 0);
        for (int i = 0; i < 30; i++)
            write_text("任务");  // double-byte characters under every edge of the box
    }
    gotoxy(7, 9);
    write_text("\xC8");  // and a lead byte waiting for its trail
    screen_grid before = console_grid();

    struct {
        const char* key;
        const char* after;  // the key that follows, left for the program
        int after_code;
    } const dismissals[] = {{"\r", "z", 'z'}, {" ", "z", 'z'}, {"\x1b", "\x1b", 27}};
    for (const auto& d : dismissals) {
        feed(std::string("ab\x1b[A") + d.key + d.after);  // "a", "b" and Up are ignored
        show_message_box("关于", "第一段\n第二段");
        EXPECT_TRUE(same_screen(console_grid(), before)) << ::testing::PrintToString(d.key);
        EXPECT_EQ(console_grid().dangling_lead, 0xC8);
        ASSERT_TRUE(key_waiting()) << ::testing::PrintToString(d.key);
        EXPECT_EQ(read_key(), d.after_code);
        EXPECT_FALSE(key_waiting());
    }
}

// --- the box itself ---------------------------------------------------------

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override { grid_clear(grid); }

    // The box's rows, trimmed of the blank screen around them.
    std::vector<std::string> box_rows()
    {
        std::vector<std::string> rows;
        for (int row = 0; row < screen_rows; row++) {
            std::string text = row_text(grid, row);
            std::size_t first = text.find_first_not_of(' ');
            if (first == std::string::npos)
                continue;
            std::size_t last = text.find_last_not_of(' ');
            rows.push_back(text.substr(first, last - first + 1));
        }
        return rows;
    }

    screen_grid grid;
};

TEST_F(MessageBoxTest, TheBoxFramesCaptionParagraphsAndButtonInTheMiddle)
{
    draw_message_box(grid, "About", "First line\nSecond");
    std::string rule = "+" + std::string(26, '-') + "+";  // the narrowest box: 24 columns of text
    std::vector<std::string> expected = {
        rule,
        "| About                    |",
        rule,
        "|                          |",
        "| First line               |",
        "| Second                   |",
        "|                          |",
        "|         [ 确定 ]         |",
        rule,
    };
    EXPECT_EQ(box_rows(), expected);
    // 9 rows and 28 columns, centred.
    EXPECT_EQ(row_text(grid, 10).substr(46, 28), rule);
    EXPECT_EQ(row_text(grid, 9), std::string(screen_columns, ' '));
    EXPECT_EQ(row_text(grid, 18).substr(46, 28), rule);
    EXPECT_EQ(grid.row, 17);                 // the cursor sits on the button
    EXPECT_EQ(grid.column, 46 + 2 + 8 + 2);  // frame, indent, "[ "
}

TEST_F(MessageBoxTest, LongParagraphsWrapAtCharacterBoundaries)
{
    std::string text = "a";
    for (int i = 0; i < 40; i++)
        text += "任";  // 81 columns: wider than the box
    draw_message_box(grid, "C", text.c_str());
    std::vector<std::string> rows = box_rows();
    ASSERT_EQ(rows.size(), 9u);
    // 70 columns of text: "a" and 34 characters, the 35th would split.
    std::string first = "a";
    for (int i = 0; i < 34; i++)
        first += "任";
    EXPECT_EQ(rows[4], "| " + first + "  |");
    EXPECT_EQ(rows[5], "| " + std::string("任任任任任任") + std::string(58, ' ') + " |");
    for (const std::string& row : rows)
        EXPECT_EQ(row.size(), 74u) << row;
}

TEST_F(MessageBoxTest, ATextTooLongForTheScreenKeepsToTheScreen)
{
    std::string text;
    for (int i = 0; i < 40; i++)
        text += "line " + std::to_string(i) + "\n";
    draw_message_box(grid, "Many", text.c_str());
    std::vector<std::string> rows = box_rows();
    EXPECT_EQ(rows.size(), 28u);
    EXPECT_EQ(rows.front().front(), '+');
    EXPECT_EQ(rows.back().front(), '+');
    EXPECT_NE(rows[rows.size() - 2].find("确定"), std::string::npos);
}

}  // namespace
