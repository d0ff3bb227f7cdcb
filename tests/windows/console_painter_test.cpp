// What the Windows backend writes to bring the console to the grid.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console_painter.h"
#include "screen_grid.h"

namespace {

class ConsolePainter : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid_clear(grid);
        picture_blank(picture);
    }

    void write_at(int row, int column, const char* gbk)
    {
        grid_move(grid, row, column);
        grid_write(grid, gbk, std::strlen(gbk));
    }

    // The bytes of the row's run, "" when there is none.
    std::string run_text(int row, console_run* out = nullptr)
    {
        console_run run = {};
        if (!picture_row_run(picture, grid, row, run))
            return "";
        if (out)
            *out = run;
        EXPECT_EQ(run.row, row);
        return std::string(reinterpret_cast<const char*>(&grid.bytes[row][run.column]),
            static_cast<std::size_t>(run.length));
    }

    screen_grid grid;
    console_picture picture;
};

TEST_F(ConsolePainter, ACursorMoveWritesOnlyTheChangedStatusDigits)
{
    write_at(0, 91, "光标位置：4,69       ");
    run_text(0);
    write_at(0, 91, "光标位置：4,70       ");
    console_run run;
    EXPECT_EQ(run_text(0, &run), "70");
    EXPECT_EQ(run.column, 103);
    EXPECT_EQ(run_text(0), "") << "written once, nothing is left to write";
}

TEST_F(ConsolePainter, ARunNeverStartsOrEndsInsideADoubleByteCharacter)
{
    write_at(5, 10, "名称");
    run_text(5);
    // Only the trail byte of 名 and the lead byte of 称 differ from 中文.
    write_at(5, 10, "名");
    write_at(5, 12, "中");
    console_run run;
    EXPECT_EQ(run_text(5, &run), "中");
    EXPECT_EQ(run.column, 12);
    write_at(5, 10, "ab称");
    EXPECT_EQ(run_text(5, &run), "ab称");
    EXPECT_EQ(run.column, 10);
}

TEST_F(ConsolePainter, ChangesFarApartInARowAreOneWriteAndUnchangedRowsNone)
{
    write_at(3, 2, "家");
    write_at(3, 100, "x");
    console_run run;
    EXPECT_EQ(run_text(3, &run).size(), 99u);
    EXPECT_EQ(run.column, 2);
    EXPECT_EQ(run_text(4), "");
}

TEST_F(ConsolePainter, TheBottomRightCellIsNeverWritten)
{
    // Writing there scrolls the grid itself; set the cells as a scroll could leave them.
    auto put = [this](int column, unsigned char byte, cell_kind kind) {
        grid.bytes[29][column] = byte;
        grid.kinds[29][column] = kind;
    };
    const char* letters = "abcdefghij";
    for (int i = 0; i < 10; i++)
        put(110 + i, static_cast<unsigned char>(letters[i]), cell_single);
    console_run run;
    EXPECT_EQ(run_text(29, &run), "abcdefghi");
    // A double-byte character there cannot be written whole without it.
    put(118, 0xD6, cell_lead);
    put(119, 0xD0, cell_trail);
    EXPECT_EQ(run_text(29), "");
    // Any other row is written to its end.
    write_at(28, 118, "中");
    EXPECT_EQ(run_text(28), "中");
}

TEST_F(ConsolePainter, AForgottenPictureIsWrittenWhole)
{
    write_at(7, 0, "tasknote");
    run_text(7);
    picture_forget(picture);
    console_run run;
    EXPECT_EQ(run_text(7, &run).size(), static_cast<std::size_t>(screen_columns));
    EXPECT_EQ(run.column, 0);
    EXPECT_EQ(run_text(29).size(), static_cast<std::size_t>(screen_columns - 1));
}

// The grid scrolled by text written past its last row: once the console's
// buffer has scrolled as far, only the row the text went on to differs.
TEST_F(ConsolePainter, AfterTheBufferScrolledAsTheGridDidOnlyTheNewRowIsWritten)
{
    for (int row = 0; row < screen_rows; row++) {
        std::string line = "row " + std::to_string(row);
        write_at(row, 0, line.c_str());
        run_text(row);
    }
    grid.scrolled = 0;
    grid_move(grid, screen_rows - 1, 118);
    grid_write(grid, "xy+", 3);  // y fills the last column; + goes to a row scrolled in
    ASSERT_EQ(grid.scrolled, 1);
    picture_scroll(picture, grid.scrolled);
    for (int row = 0; row < screen_rows - 2; row++)
        EXPECT_EQ(run_text(row), "") << "row " << row;
    console_run run;
    EXPECT_EQ(run_text(screen_rows - 2, &run), "xy");  // the bottom row's, scrolled up
    EXPECT_EQ(run.column, 118);
    EXPECT_EQ(run_text(screen_rows - 1), "+");
}

}  // namespace
