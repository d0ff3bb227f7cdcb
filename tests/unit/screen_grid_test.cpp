// The screen grid must lay text out exactly as the Windows console buffer
// does, since every screen's positions rely on it.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "screen_grid.h"

namespace {

class GridTest : public ::testing::Test {
protected:
    void SetUp() override { grid_clear(grid); }

    void write(const std::string& bytes) { grid_write(grid, bytes.data(), bytes.size()); }

    std::string row(int index)
    {
        char out[screen_columns + 1];
        grid_row_text(grid, index, out);
        return std::string(out, screen_columns);
    }

    // The row from `column` on, `length` columns of it.
    std::string at(int row_index, int column, int length)
    {
        return row(row_index).substr(
            static_cast<std::size_t>(column), static_cast<std::size_t>(length));
    }

    void expect_cursor(int row_index, int column)
    {
        EXPECT_EQ(grid.row, row_index);
        EXPECT_EQ(grid.column, column);
    }

    void clear_marks() { std::memset(grid.row_changed, 0, sizeof grid.row_changed); }

    screen_grid grid;
};

const std::string ren = "任";  // C8 CE
const std::string wu = "务";   // CE F1

TEST_F(GridTest, GotoxyPutsTheNextCharacterAtRowThenColumn)
{
    grid_move(grid, 3, 18);
    write("x");
    EXPECT_EQ(at(3, 18, 1), "x");
    EXPECT_EQ(at(3, 17, 1), " ");
    expect_cursor(3, 19);
}

TEST_F(GridTest, APositionOutsideTheBufferLeavesTheCursor)
{
    grid_move(grid, 5, 7);
    const int outside[][2] = {{30, 0}, {0, 120}, {-1, 0}, {0, -1}, {100, 100}, {29, 120}};
    for (const auto& position : outside) {
        grid_move(grid, position[0], position[1]);
        expect_cursor(5, 7);
    }
    grid_move(grid, 29, 119);
    expect_cursor(29, 119);
}

TEST_F(GridTest, TextWrapsAtColumn120AndTheCursorMovesOnAtOnce)
{
    grid_move(grid, 2, 115);
    write("abcdefgh");
    EXPECT_EQ(at(2, 115, 5), "abcde");
    EXPECT_EQ(at(3, 0, 4), "fgh ");
    expect_cursor(3, 3);

    // Filling the last column moves the cursor to the next line straight away.
    grid_move(grid, 5, 118);
    write("xy");
    expect_cursor(6, 0);
}

TEST_F(GridTest, ADoubleByteCharacterThatDoesNotFitAtColumn119MovesToTheNextLine)
{
    grid_move(grid, 4, 119);
    write("Z");  // something to be blanked
    grid_move(grid, 4, 119);
    write(ren);
    EXPECT_EQ(at(4, 119, 1), " ");
    EXPECT_EQ(grid.kinds[4][119], cell_single);
    EXPECT_EQ(at(5, 0, 2), ren);
    EXPECT_EQ(grid.kinds[5][0], cell_lead);
    EXPECT_EQ(grid.kinds[5][1], cell_trail);
    expect_cursor(5, 2);

    // At column 118 it fits exactly and the cursor goes to the next line.
    grid_move(grid, 7, 118);
    write(wu);
    EXPECT_EQ(at(7, 118, 2), wu);
    expect_cursor(8, 0);
}

TEST_F(GridTest, TextPastTheLastLineScrollsTheGridUp)
{
    grid_move(grid, 0, 0);
    write("top");
    grid_move(grid, 1, 0);
    write("second");
    grid_move(grid, 29, 117);
    write("abcdef");
    EXPECT_EQ(at(0, 0, 6), "second");
    EXPECT_EQ(at(28, 117, 3), "abc");
    EXPECT_EQ(at(29, 0, 4), "def ");
    expect_cursor(29, 3);
    for (int r = 0; r < screen_rows; r++)
        EXPECT_TRUE(grid.row_changed[r]) << r;
}

// The lines scrolled are counted for the painter, up to a whole screen, and
// forgotten where the screen under the grid is lost or the grid is new.
TEST_F(GridTest, TheGridCountsTheLinesItScrolledUntilTheScreenIsRepainted)
{
    EXPECT_EQ(grid.scrolled, 0);
    grid_move(grid, 29, 0);
    write("a\nb\n");
    EXPECT_EQ(grid.scrolled, 2);
    for (int i = 0; i < 40; i++)
        grid_line_break(grid);
    EXPECT_EQ(grid.scrolled, screen_rows);
    grid_mark_all_changed(grid);
    EXPECT_EQ(grid.scrolled, 0);
    grid_move(grid, 29, 119);
    write("z");
    EXPECT_EQ(grid.scrolled, 1);
    grid_clear(grid);
    EXPECT_EQ(grid.scrolled, 0);
}

TEST_F(GridTest, FillingTheLastCellScrollsAtOnce)
{
    grid_move(grid, 0, 0);
    write("top");
    grid_move(grid, 29, 119);
    write("z");
    EXPECT_EQ(at(28, 119, 1), "z");
    EXPECT_EQ(row(29), std::string(screen_columns, ' '));
    EXPECT_EQ(at(0, 0, 3), "   ");
    expect_cursor(29, 0);
}

TEST_F(GridTest, LineBreakGoesToColumn0OfTheNextRowAndScrollsAtTheBottom)
{
    grid_move(grid, 3, 40);
    grid_line_break(grid);
    expect_cursor(4, 0);

    grid_move(grid, 0, 0);
    write("first");
    grid_move(grid, 29, 10);
    write("last");
    grid_line_break(grid);
    expect_cursor(29, 0);
    EXPECT_EQ(at(28, 10, 4), "last");
    EXPECT_EQ(row(29), std::string(screen_columns, ' '));

    write("a\nb");  // a line break inside text is the same
    EXPECT_EQ(at(28, 0, 1), "a");
    EXPECT_EQ(at(29, 0, 1), "b");
}

TEST_F(GridTest, WritingOverHalfOfADoubleByteCharacterBlanksItsOtherHalf)
{
    struct {
        int column;
        std::string text;
        std::string expected;  // columns 0..5 afterwards
    } const cases[] = {
        {0, "x", "x " + wu + "  "},             // over the lead of 任
        {1, "x", " x" + wu + "  "},             // over the trail of 任
        {2, "x", ren + "x   "},                 // over the lead of 务
        {1, "中", " 中 " + std::string("  ")},  // trail of 任 and lead of 务
        {2, wu, ren + wu + "  "},               // exactly over 务
    };
    for (const auto& c : cases) {
        grid_clear(grid);
        write(ren + wu);
        grid_move(grid, 0, c.column);
        write(c.text);
        EXPECT_EQ(at(0, 0, 6), c.expected) << "at column " << c.column << ": " << c.text;
        for (int column = 0; column < 6; column++) {
            unsigned char kind = grid.kinds[0][column];
            if (kind == cell_lead) {
                EXPECT_EQ(grid.kinds[0][column + 1], cell_trail) << column;
            }
            if (kind == cell_trail) {
                EXPECT_EQ(grid.kinds[0][column - 1], cell_lead) << column;
            }
        }
    }
}

TEST_F(GridTest, ALeadByteEndingOneWriteJoinsTheFirstByteOfTheNext)
{
    write("a\xC8");
    expect_cursor(0, 1);
    write("\xCE"
          "b");
    EXPECT_EQ(at(0, 0, 4), "a" + ren + "b");
    EXPECT_EQ(grid.kinds[0][1], cell_lead);
    EXPECT_EQ(grid.dangling_lead, 0);

    // A word cut in the middle of a character and a later gotoxy: the pair
    // still lands where the second write starts.
    write("\xCE");
    grid_move(grid, 2, 5);
    write("\xF1");
    EXPECT_EQ(at(2, 5, 2), wu);
}

TEST_F(GridTest, ALeadByteWithoutATrailByteShowsAsAQuestionMark)
{
    write("\xC8 a");  // a space is no trail byte (a letter would be one)
    EXPECT_EQ(at(0, 0, 3), "? a");
    write("\xC8");
    grid_line_break(grid);
    EXPECT_EQ(at(0, 3, 1), "?");
    expect_cursor(1, 0);
}

TEST_F(GridTest, ControlBytesActAsOnTheConsole)
{
    write("abc\rX");
    EXPECT_EQ(at(0, 0, 3), "Xbc");
    grid_move(grid, 1, 3);
    write("\tY");
    EXPECT_EQ(at(1, 8, 1), "Y");
    write("\a\x01\x7F");
    EXPECT_EQ(at(1, 9, 3), "?? ");
    write("\b\bZ");
    EXPECT_EQ(at(1, 9, 2), "Z?");
}

TEST_F(GridTest, ClearBlanksEverythingAndHomesTheCursor)
{
    write(ren + "text");
    grid_move(grid, 20, 30);
    write("more\xC8");
    clear_marks();
    grid_clear(grid);
    for (int r = 0; r < screen_rows; r++) {
        EXPECT_EQ(row(r), std::string(screen_columns, ' '));
        EXPECT_TRUE(grid.row_changed[r]);
        for (int column = 0; column < screen_columns; column++)
            ASSERT_EQ(grid.kinds[r][column], cell_single);
    }
    expect_cursor(0, 0);
    write("A");  // the dangling lead went with the screen: no pair C8 41
    EXPECT_EQ(at(0, 0, 1), "A");
    EXPECT_EQ(grid.kinds[0][0], cell_single);
}

TEST_F(GridTest, OnlyWrittenRowsAreMarkedChanged)
{
    clear_marks();
    grid_move(grid, 5, 118);
    for (int r = 0; r < screen_rows; r++)
        EXPECT_FALSE(grid.row_changed[r]) << "a cursor move changed row " << r;
    write("abc");
    for (int r = 0; r < screen_rows; r++)
        EXPECT_EQ(grid.row_changed[r], r == 5 || r == 6) << r;
}

TEST_F(GridTest, StepBackCrossesRowsAndStopsAtTheTopLeft)
{
    grid_move(grid, 1, 1);
    grid_step_back(grid, 3);
    expect_cursor(0, 118);
    grid_step_back(grid, 500);
    expect_cursor(0, 0);
}

TEST_F(GridTest, BlankErasesAcrossRowsWithoutMovingOrScrolling)
{
    grid_move(grid, 28, 0);
    write(std::string(120, 'a') + "bb" + ren);
    grid_move(grid, 28, 118);
    grid_blank(grid, 5);  // 2 on row 28, then "bb" and the lead of 任
    EXPECT_EQ(at(28, 116, 4), "aa  ");
    EXPECT_EQ(at(29, 0, 5), "     ");
    EXPECT_EQ(grid.kinds[29][3], cell_single);
    expect_cursor(28, 118);

    grid_move(grid, 29, 117);
    grid_blank(grid, 50);  // clipped at the end of the grid
    EXPECT_EQ(at(28, 0, 3), "aaa");
    expect_cursor(29, 117);
}

}  // namespace
