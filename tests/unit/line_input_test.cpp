// The typed line behaves as the console's line mode with stream extraction:
// what is echoed, what Backspace and Esc take away, and what a word or
// number read gets from the line.
#include <climits>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "key_decoder.h"
#include "line_input.h"
#include "screen_grid.h"

namespace {

key_press key(unsigned char code)
{
    return key_press{1, {code, 0}, false};
}

// Both bytes have to stay together: 72 and 59 are also the codes of H and ;, so a line that looked
// at the second byte alone would type characters for these keys.
key_press extended(unsigned char prefix, unsigned char code)
{
    return key_press{2, {prefix, code}, false};
}

const key_press enter = key(13);
const key_press backspace = key(8);
const key_press escape = key(27);

// Plain literals are taken to hold GBK bytes and u8 literals UTF-8, so expected text is built from
// these two and typed text is written with u8. That rests on the compiler's execution character
// set being GBK.
const std::string ren = "任";  // GBK C8 CE
const std::string wu = "务";

// Keys go in through type() or press() and land in two places, the stored bytes of the line and
// their echo on the grid. The tests compare the two, since an edit has to change them together;
// word() then takes the finished line apart.
class LineTest : public ::testing::Test {
protected:
    // NumbersAreExtractedAsCinDoes also calls this between its cases, so it has to bring all three
    // objects back from any state, a failed line included.
    void SetUp() override
    {
        grid_clear(grid);
        line_input_reset(line);
        key_decoder_reset(decoder);
    }

    // Types UTF-8 text as the terminal would send it.
    void type(const std::string& utf8)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
        // 600 bytes go in as 256, 256 and 88. The array leaves room for two presses a byte, and
        // every piece meets the same decoder, because a character may be cut in two at a piece's
        // end.
        for (std::size_t at = 0; at < utf8.size(); at += 256) {
            std::size_t part = utf8.size() - at < 256 ? utf8.size() - at : 256;
            key_press presses[512];
            int count = key_presses_from_bytes(decoder, bytes + at, part, presses, 512);
            for (int i = 0; i < count; i++)
                line_input_type(line, grid, presses[i]);
        }
    }

    bool press(const key_press& event) { return line_input_type(line, grid, event); }

    void enter_line(const std::string& utf8)
    {
        type(utf8);
        ASSERT_TRUE(press(enter));
    }

    // Folds the outcome and the cell into one string to compare. The cell is filled beforehand, so
    // a refused take that leaves it alone reads "<failed> untouched".
    std::string word()
    {
        char cell[100];
        std::strcpy(cell, "untouched");
        take_result result = line_take_word(line, cell, sizeof cell);
        if (result == take_need_line)
            return "<need line>";
        if (result == take_failed)
            return std::string("<failed> ") + cell;
        return cell;
    }

    // A GBK character takes two bytes of the row's text and two columns, so a column serves as a
    // byte offset. column + length must stay within screen_columns, as the end is not checked.
    std::string screen(int row, int column, int length)
    {
        char out[screen_columns + 1];
        grid_row_text(grid, row, out);
        return std::string(out + column, static_cast<std::size_t>(length));
    }

    std::string typed() const
    {
        return std::string(
            reinterpret_cast<const char*>(line.text), static_cast<std::size_t>(line.length));
    }

    void expect_cursor(int row, int column)
    {
        EXPECT_EQ(grid.row, row);
        EXPECT_EQ(grid.column, column);
    }

    screen_grid grid;
    line_input line;
    key_decoder decoder;
};

TEST_F(LineTest, TypingIsStoredAsGbkAndEchoedAtTheCursor)
{
    grid_move(grid, 3, 5);
    type(u8"ab任");
    EXPECT_EQ(typed(), "ab" + ren);
    EXPECT_EQ(screen(3, 5, 5), "ab" + ren + " ");
    expect_cursor(3, 9);
    EXPECT_FALSE(line.complete);
    type(u8"😀");  // no GBK form
    EXPECT_EQ(typed(), "ab" + ren + "?");
    EXPECT_EQ(screen(3, 9, 1), "?");
}

TEST_F(LineTest, EnterCompletesTheLineAndEchoesALineBreak)
{
    grid_move(grid, 3, 5);
    type("ab");
    EXPECT_TRUE(press(enter));
    EXPECT_TRUE(line.complete);
    expect_cursor(4, 0);
    EXPECT_EQ(typed(), "ab\n");
    type("c");  // a complete line takes no more keys
    EXPECT_EQ(typed(), "ab\n");
}

TEST_F(LineTest, BackspaceRemovesAWholeChineseCharacterAndItsEcho)
{
    grid_move(grid, 2, 0);
    grid_write(grid, "name ", 5);
    type(u8"a任务");
    // The prompt fills columns 0 to 4, a is at 5, 任 at 6 and 7, 务 at 8 and 9. One press takes two
    // bytes and two columns, back to column 8.
    press(backspace);
    EXPECT_EQ(typed(), "a" + ren);
    EXPECT_EQ(screen(2, 0, 10), "name a" + ren + "  ");
    expect_cursor(2, 8);
    press(backspace);
    press(backspace);
    EXPECT_EQ(typed(), "");
    expect_cursor(2, 5);
    press(backspace);  // an empty line: the prompt stays
    EXPECT_EQ(screen(2, 0, 5), "name ");
    expect_cursor(2, 5);
    type("x");
    press(enter);
    EXPECT_EQ(word(), "x");
}

TEST_F(LineTest, BackspaceGoesBackAcrossAWrappedRow)
{
    grid_move(grid, 0, 118);
    type(u8"a任");  // 任 does not fit at column 119: it starts row 1
    EXPECT_EQ(screen(0, 118, 2), "a ");
    EXPECT_EQ(screen(1, 0, 2), ren);
    expect_cursor(1, 2);
    // The cursor returns to column 119, where it stood before 任 was typed, and not to the start of
    // row 1; the cell skipped at the row's end is free again.
    press(backspace);
    EXPECT_EQ(screen(1, 0, 2), "  ");
    expect_cursor(0, 119);
    type("bc");
    EXPECT_EQ(screen(0, 118, 2), "ab");
    EXPECT_EQ(screen(1, 0, 1), "c");
    press(backspace);
    press(backspace);
    expect_cursor(0, 119);
    EXPECT_EQ(screen(0, 118, 2), "a ");
    EXPECT_EQ(screen(1, 0, 1), " ");
}

TEST_F(LineTest, ErasingFollowsTheEchoWhenItScrolledTheScreen)
{
    grid_move(grid, 29, 118);
    type("abc");  // "c" lands on a new last row
    expect_cursor(29, 1);
    // The scroll moved a and b from row 29 to row 28, so the places to erase have to move up by
    // one as well. Esc later ends at 28, 118 though typing began at 29, 118.
    EXPECT_EQ(screen(28, 118, 2), "ab");
    press(backspace);
    press(backspace);
    EXPECT_EQ(screen(28, 118, 2), "a ");
    EXPECT_EQ(screen(29, 0, 1), " ");
    expect_cursor(28, 119);
    press(escape);
    EXPECT_EQ(screen(28, 118, 2), "  ");
    expect_cursor(28, 118);
}

TEST_F(LineTest, EscEmptiesTheLineAndErasesItsEcho)
{
    grid_move(grid, 5, 10);
    type(u8"abc任务");
    press(escape);
    EXPECT_EQ(typed(), "");
    EXPECT_EQ(screen(5, 10, 7), "       ");
    expect_cursor(5, 10);
    enter_line("d");
    EXPECT_EQ(word(), "d");
}

TEST_F(LineTest, ControlCodesAndExtendedKeysAreIgnoredWhileTyping)
{
    grid_move(grid, 1, 1);
    type("a");
    const key_press ignored[] = {
        key(14), key(19), key(10), key(4), extended(224, 72), extended(0, 59), extended(224, 83)};
    // Code 10 is among them: it does not end the line, even though Enter stores that very byte.
    for (const key_press& event : ignored)
        EXPECT_FALSE(press(event));
    EXPECT_EQ(typed(), "a");
    EXPECT_EQ(screen(1, 1, 3), "a  ");
    expect_cursor(1, 2);
}

TEST_F(LineTest, TypingBeyondTheCapacityIsRefused)
{
    type(std::string(line_capacity - 2, 'a'));  // one byte left for text, one for Enter
    EXPECT_EQ(line.length, line_capacity - 2);
    type(u8"任");  // two bytes: refused
    int row = grid.row;
    int column = grid.column;
    EXPECT_EQ(line.length, line_capacity - 2);
    type("b");
    EXPECT_EQ(line.length, line_capacity - 1);
    type("c");
    EXPECT_EQ(line.length, line_capacity - 1);
    // Counting cells from the top left makes the check hold across a row's end: 0, 119 is cell 119
    // and 1, 0 is cell 120. One cell more means that b was echoed and the refused c was not.
    EXPECT_EQ(grid.row * screen_columns + grid.column, row * screen_columns + column + 1);
    ASSERT_TRUE(press(enter));
    char cell[8];
    EXPECT_EQ(line_take_word(line, cell, sizeof cell), take_done);
    EXPECT_STREQ(cell, "aaaaaaa");  // cut to the cell
}

TEST_F(LineTest, WordsAreTakenOneByOneAcrossWhitespace)
{
    enter_line(std::string("  foo bar  ") + u8"任务 ");
    EXPECT_EQ(word(), "foo");
    EXPECT_EQ(word(), "bar");
    EXPECT_EQ(word(), ren + wu);
    EXPECT_EQ(word(), "<need line>");  // the rest was whitespace
    EXPECT_EQ(line.length, 0);
    EXPECT_EQ(word(), "<need line>");  // waiting for the next line
    enter_line("");                    // Enter on an empty line: still waiting
    EXPECT_EQ(word(), "<need line>");
    enter_line("next");
    EXPECT_EQ(word(), "next");
}

TEST_F(LineTest, AllSixWhitespaceBytesSeparateWords)
{
    const char held[] = "\ta\vb\fc\rd e\n";  // as a line can hold them
    // Filled by hand because \r cannot be typed into a line: its code, 13, is Enter. The length
    // leaves out the literal's closing NUL.
    std::memcpy(line.text, held, sizeof held - 1);
    line.length = sizeof held - 1;
    line.complete = true;
    for (const char* expected : {"a", "b", "c", "d", "e", "<need line>"})
        EXPECT_EQ(word(), expected);
}

// Tab, VT and FF typed as keys separate words there as a space would; each
// is one blank on the screen, and Backspace takes it away whole.
TEST_F(LineTest, TabVtAndFfTypedAtAPromptSeparateWords)
{
    grid_move(grid, 2, 0);
    for (unsigned char separator : {'\t', '\v', '\f'}) {
        SCOPED_TRACE(static_cast<int>(separator));
        // Only the line is reset. From the second round on the grid still shows "a b", and x is
        // typed over that b before being erased.
        line_input_reset(line);
        grid_move(grid, 2, 0);
        type("a");
        press(key(separator));
        type("x");
        press(backspace);
        press(backspace);
        EXPECT_EQ(screen(2, 0, 3), "a  ");
        press(key(separator));
        type("b");
        EXPECT_EQ(screen(2, 0, 3), "a b");
        expect_cursor(2, 3);
        ASSERT_TRUE(press(enter));
        EXPECT_EQ(typed(), std::string("a") + static_cast<char>(separator) + "b\n");
        EXPECT_EQ(word(), "a");
        EXPECT_EQ(word(), "b");
        EXPECT_EQ(word(), "<need line>");
    }
}

TEST_F(LineTest, AWordLongerThanItsCellKeepsWholeCharacters)
{
    enter_line(u8"任务x");
    char cell[4];
    EXPECT_EQ(line_take_word(line, cell, sizeof cell), take_done);
    EXPECT_EQ(std::string(cell), ren);  // 任务 is four bytes; three fit, so only 任
    EXPECT_EQ(word(), "<need line>");   // the whole word was consumed
}

TEST_F(LineTest, NumbersAreExtractedAsCinDoes)
{
    struct {
        const char* typed;
        int value;
        bool fails;
        const char* left;  // the next word afterwards
    } const cases[] = {
        {"42", 42, false, "<need line>"},
        {"-17", -17, false, "<need line>"},
        {"+5", 5, false, "<need line>"},
        {"007", 7, false, "<need line>"},
        {"12abc", 12, false, "abc"},
        {"3 x", 3, false, "x"},
        {"2147483647", INT_MAX, false, "<need line>"},
        {"-2147483648", INT_MIN, false, "<need line>"},
        {"abc", 0, true, ""},
        {"-", 0, true, ""},
        {"-x", 0, true, ""},
        {"2147483648", INT_MAX, true, ""},
        {"-2147483649", INT_MIN, true, ""},
        {"99999999999999999999999", INT_MAX, true, ""},
    };
    for (const auto& c : cases) {
        SetUp();
        enter_line(c.typed);
        int value = 99;
        // The read that meets the bad text still answers take_done and reports through
        // line.failed; take_failed comes from the reads after it. What it stores tells the cause:
        // 0 where no digits were found, the nearer int limit where the number was out of range.
        EXPECT_EQ(line_take_number(line, &value), take_done) << c.typed;
        EXPECT_EQ(value, c.value) << c.typed;
        EXPECT_EQ(line.failed, c.fails) << c.typed;
        if (!c.fails) {
            EXPECT_EQ(word(), c.left) << c.typed;
        }
    }
}

TEST_F(LineTest, AFailedInputTakesNothingUntilCleared)
{
    enter_line("abc 5");
    int value = 99;
    line_take_number(line, &value);
    ASSERT_TRUE(line.failed);
    // The first read stored 0 for abc; setting 99 again shows that the second one writes nothing.
    value = 99;
    EXPECT_EQ(line_take_number(line, &value), take_failed);
    EXPECT_EQ(value, 99);
    EXPECT_EQ(word(), "<failed> untouched");

    line_clear_failure(line);
    EXPECT_FALSE(line.failed);
    EXPECT_EQ(word(), "<need line>");  // "abc 5" was dropped with the failure
    enter_line("7");
    EXPECT_EQ(line_take_number(line, &value), take_done);
    EXPECT_EQ(value, 7);
}

TEST_F(LineTest, ANumberReadWaitsForALineWithSomethingInIt)
{
    int value = 99;
    EXPECT_EQ(line_take_number(line, &value), take_need_line);
    enter_line("   ");
    // The line of blanks is used up here, and must be, because a complete line would refuse the
    // keys of the next one.
    EXPECT_EQ(line_take_number(line, &value), take_need_line);
    EXPECT_EQ(value, 99);
    enter_line(" 8");
    EXPECT_EQ(line_take_number(line, &value), take_done);
    EXPECT_EQ(value, 8);
}

}  // namespace
