// The console operations that storage draws through, over the real screen
// grid and without a terminal. The program's own console also keeps colours
// and input; the fuzzers need neither, so they are left out here.
#include "console.h"

#include <cstdio>
#include <cstring>

#include "screen_grid.h"
#include "state.h"

namespace {

screen_grid& grid()
{
    static screen_grid the_grid = [] {
        screen_grid fresh;
        grid_clear(fresh);
        return fresh;
    }();
    return the_grid;
}

}  // namespace

void gotoxy(int row, int column)
{
    grid_move(grid(), row, column);
}

void write_text(const char* gbk)
{
    grid_write(grid(), gbk, std::strlen(gbk));
}

void write_text(const char* gbk, std::size_t length)
{
    grid_write(grid(), gbk, length);
}

void write_number(long value)
{
    char digits[24];
    int length = std::snprintf(digits, sizeof digits, "%ld", value);
    grid_write(grid(), digits, static_cast<std::size_t>(length));
}

void write_line_break()
{
    grid_line_break(grid());
}

void clear_screen()
{
    grid_clear(grid());
}

void set_colours(const char*)
{
}

void theme_2(int number)
{
    if (number >= 1 && number <= 3)
        themer = number;
}

const screen_grid& console_grid()
{
    return grid();
}

void console_reset()
{
    grid_clear(grid());
}
