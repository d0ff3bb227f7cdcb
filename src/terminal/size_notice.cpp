// Formats the size lines and places them around the middle row, centring each by the columns it
// takes rather than by its character count. The macro has to come before curses.h, which otherwise
// may not declare the wide-character calls.
#define NCURSES_WIDECHAR 1
#include "size_notice.h"

#include <curses.h>

#include <cwchar>

#include "screen_grid.h"

namespace {

// Columns a line takes; a character the locale cannot show counts as one.
int line_width(const wchar_t* line)
{
    int width = 0;
    for (const wchar_t* p = line; *p; p++) {
        int one = wcwidth(*p);
        // wcwidth gives 0 for a combining mark and -1 for an unprintable character; fitting_length
        // counts them the same way, so the two agree.
        width += one > 0 ? one : 1;
    }
    return width;
}

// The characters of the line that fit in `columns`.
int fitting_length(const wchar_t* line, int columns)
{
    int width = 0;
    int length = 0;
    for (const wchar_t* p = line; *p; p++, length++) {
        int one = wcwidth(*p);
        width += one > 0 ? one : 1;
        // A wide character that would cross the edge is left out: three two-column characters in 5
        // columns give 2.
        if (width > columns)
            break;
    }
    return length;
}

void draw_centred(int row, int rows, int columns, const wchar_t* line)
{
    // On a one-row terminal the middle is row 0, so the lines at -1 and 1 are dropped.
    if (row < 0 || row >= rows)
        return;
    int width = line_width(line);
    // A 17-column line on 80 columns starts at column 31.
    int column = columns > width ? (columns - width) / 2 : 0;
    mvwaddnwstr(stdscr, row, column, line, fitting_length(line, columns - column));
}

}  // namespace

void draw_size_notice(int rows, int columns, bool chinese)
{
    wchar_t chinese_size[96];
    wchar_t english_size[96];
    std::swprintf(chinese_size, 96,
        L"\u7ec8\u7aef\u7a97\u53e3\u592a\u5c0f\uff0c\u8bf7\u653e\u5927"
        L"\u5230\u81f3\u5c11 %d x %d\uff08\u73b0\u5728 %d x %d\uff09",
        screen_columns, screen_rows, columns, rows);  // 终端窗口太小，请放大到至少 ...（现在 ...）
    std::swprintf(english_size, 96,
        L"Please enlarge the terminal to at least %d x %d (now %d x %d)", screen_columns,
        screen_rows, columns, rows);
    const wchar_t* chinese_esc
        = L"\u6309 Esc \u952e\u9000\u51fa / Press Esc to quit";  // 按 Esc 键退出
    const wchar_t* english_esc = L"Press Esc to quit";

    werase(stdscr);
    int middle = rows / 2;
    if (chinese) {
        draw_centred(middle - 1, rows, columns, chinese_size);
        draw_centred(middle, rows, columns, english_size);
        draw_centred(middle + 1, rows, columns, chinese_esc);
    } else {
        draw_centred(middle - 1, rows, columns, english_size);
        draw_centred(middle, rows, columns, english_esc);
    }
}
