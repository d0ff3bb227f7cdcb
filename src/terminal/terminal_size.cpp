#define NCURSES_WIDECHAR 1
#include "terminal_size.h"

#include <curses.h>

#include <cstdio>
#include <unistd.h>

#include "screen_grid.h"
#include "terminal_output.h"

namespace {

// The size the terminal had at the start when it was asked to grow; asked
// back at the end.
bool size_asked;
int size_at_start_rows;
int size_at_start_columns;

// xterm's window size request, CSI 8 ; rows ; columns t. Most terminals
// ignore it; xterm honours it where window operations are allowed.
void format_size_request(char* out, std::size_t size, int row_count, int column_count)
{
    std::snprintf(out, size, "\033[8;%d;%dt", row_count, column_count);
}

}  // namespace

// Asks a terminal smaller than the screen to grow to it, never shrinking a
// side that is already large enough.
void ask_for_screen_size()
{
    if (LINES >= screen_rows && COLS >= screen_columns)
        return;
    size_asked = true;
    size_at_start_rows = LINES;
    size_at_start_columns = COLS;
    char request[32];
    format_size_request(request, sizeof request, LINES > screen_rows ? LINES : screen_rows,
        COLS > screen_columns ? COLS : screen_columns);
    write_all(STDOUT_FILENO, request);
}

void ask_for_size_at_start()
{
    char request[32];
    if (format_size_at_start_request(request, sizeof request))
        write_all(STDOUT_FILENO, request);
}

bool format_size_at_start_request(char* out, std::size_t size)
{
    if (!size_asked)
        return false;
    format_size_request(out, size, size_at_start_rows, size_at_start_columns);
    return true;
}
