// A grid row as the terminal draws it: every character in its GBK columns,
// whatever width the terminal gives it.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

#include "screen_grid.h"
#include "terminal_screen.h"

namespace {

// The painter runs under the user's UTF-8 locale; so do these tests.
class TerminalRow : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* current = std::setlocale(LC_CTYPE, nullptr);
        saved_locale = current ? current : "C";
        ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
        grid_clear(grid);
    }
    void TearDown() override { std::setlocale(LC_CTYPE, saved_locale.c_str()); }

    // The row's characters up to the first `columns` terminal columns.
    std::wstring drawn(int row, int columns)
    {
        wchar_t characters[screen_columns + 1];
        int count = terminal_row_characters(grid, row, characters);
        std::wstring result;
        int width = 0;
        for (int i = 0; i < count && width < columns; i++) {
            result += characters[i];
            width += wcwidth(characters[i]);
        }
        return result;
    }

    int total_width(int row)
    {
        wchar_t characters[screen_columns + 1];
        int count = terminal_row_characters(grid, row, characters);
        int width = 0;
        for (int i = 0; i < count; i++)
            width += wcwidth(characters[i]);
        return width;
    }

    void write_at(int row, int column, const char* gbk)
    {
        grid_move(grid, row, column);
        grid_write(grid, gbk, std::strlen(gbk));
    }

    screen_grid grid;
    std::string saved_locale;
};

struct row_case {
    const char* gbk;          // written at column 0 (GBK literal)
    const wchar_t* expected;  // what the terminal draws, column for column
};

TEST_F(TerminalRow, NarrowDoubleByteCharactersKeepTheirSecondColumn)
{
    const row_case cases[] = {
        {"▇▇|", L"▇▇▇▇|"},            // a bar stays unbroken
        {"“中”|", L"“ 中” |"},        // curly quotes: a space after
        {"┌──┐|", L"┌─────┐ |"},      // frames: corners carry the line on
        {"│a│", L"│ a│ "},            // verticals: a space after
        {"╔═╗|", L"╔═══╗ |"},         // double lines
        {"a中b—c…|", L"a中b——c… |"},  // a dash makes a rule, an ellipsis does not repeat
        {"Ab1 ~", L"Ab1 ~"},          // ASCII as it is
    };
    for (const row_case& each : cases) {
        grid_clear(grid);
        write_at(0, 0, each.gbk);
        std::wstring expected = each.expected;
        EXPECT_EQ(
            drawn(0, static_cast<int>(expected.size()) + 1).substr(0, expected.size()), expected)
            << each.gbk;
        EXPECT_EQ(total_width(0), screen_columns);
    }
}

TEST_F(TerminalRow, EveryRowTakesExactlyTheScreensWidth)
{
    // A full row of narrow-drawn characters, one of wide ones, and a row
    // whose last character would not fit at column 119.
    for (int i = 0; i < 60; i++)
        write_at(0, i * 2, "▇");
    for (int i = 0; i < 60; i++)
        write_at(1, i * 2, "中");
    write_at(2, 117, "ab");
    write_at(2, 119, "中");  // goes on to row 3, column 119 blanked
    for (int row = 0; row < 4; row++)
        EXPECT_EQ(total_width(row), screen_columns) << "row " << row;
    EXPECT_EQ(drawn(1, 4), L"中中");
    wchar_t characters[screen_columns + 1];
    int count = terminal_row_characters(grid, 2, characters);
    EXPECT_EQ(std::wstring(characters + count - 3, characters + count), L"ab ");
    EXPECT_EQ(drawn(3, 2), L"中");
}

TEST_F(TerminalRow, StrayHalvesAndControlsShowAsBlanks)
{
    // Cells the grid holds in a state that no write leaves: a trail with no
    // lead, a lead with no trail, and a control byte.
    grid.bytes[0][0] = 0xD6;
    grid.kinds[0][0] = cell_trail;
    grid.bytes[0][1] = 0xD6;
    grid.kinds[0][1] = cell_lead;
    grid.bytes[0][2] = 'x';
    grid.kinds[0][2] = cell_single;
    grid.bytes[0][3] = 0x07;
    grid.kinds[0][3] = cell_single;
    EXPECT_EQ(drawn(0, 5), L"  x  ");
    EXPECT_EQ(total_width(0), screen_columns);
}

TEST_F(TerminalRow, WithoutAUtf8LocaleChineseKeepsItsTwoColumns)
{
    std::setlocale(LC_CTYPE, "C");
    write_at(0, 0, "中a");
    EXPECT_EQ(drawn(0, 3), L"? a");
    EXPECT_EQ(total_width(0), screen_columns);
}

}  // namespace
