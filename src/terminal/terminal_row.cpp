#include "terminal_row.h"

#include <cstddef>

#include "gbk.h"

namespace {

// Box-drawing characters whose stroke runs on to the right, by the weight of
// that stroke: in a two-column cell the second column carries the line on.
const wchar_t light_to_the_right[] = {0x2500, 0x250C, 0x2514, 0x251C, 0x252C, 0x2534, 0x253C,
    0x2553, 0x2559, 0x255F, 0x2565, 0x2568, 0x256B, 0x256D, 0x2570};  // ─ ┌ └ ├ ┬ ┴ ┼ ... ╭ ╰
const wchar_t heavy_to_the_right[]
    = {0x2501, 0x250F, 0x2517, 0x2523, 0x2533, 0x253B, 0x254B};  // ━ ┏ ┗ ┣ ┳ ┻ ╋
const wchar_t double_to_the_right[] = {0x2550, 0x2552, 0x2554, 0x2558, 0x255A, 0x255E, 0x2560,
    0x2564, 0x2566, 0x2567, 0x2569, 0x256A, 0x256C};  // ═ ╒ ╔ ╘ ╚ ╞ ╠ ╤ ╦ ╧ ╩ ╪ ╬
const wchar_t dashed_horizontals[] = {0x2504, 0x2505, 0x2508, 0x2509, 0x254C, 0x254D};

template <std::size_t count> bool one_of(const wchar_t (&characters)[count], wchar_t character)
{
    for (wchar_t each : characters) {
        if (each == character)
            return true;
    }
    return false;
}

wchar_t horizontal_continuation(wchar_t character)
{
    if (one_of(light_to_the_right, character))
        return 0x2500;
    if (one_of(heavy_to_the_right, character))
        return 0x2501;
    if (one_of(double_to_the_right, character))
        return 0x2550;
    if (one_of(dashed_horizontals, character))
        return character;
    return 0;
}

// What goes into the second column of a double-byte character drawn one
// column wide: blocks and horizontal lines repeat, and box corners and tees
// that open to the right carry their line on, so bars, rules and frames stay
// unbroken; anything else is followed by a space.
wchar_t second_column_fill(wchar_t character)
{
    if (character >= 0x2500 && character <= 0x257F) {
        wchar_t line = horizontal_continuation(character);
        return line ? line : L' ';  // verticals and right-hand corners end here
    }
    bool lower_block = character >= 0x2580 && character <= 0x2588;  // ▀ ▁ .. ▇ █
    bool shade = character >= 0x2591 && character <= 0x2594;        // ░ ▒ ▓ ▔
    bool dash = character == 0x2014 || character == 0x2015;  // "—" and "―" make a rule in pairs
    return lower_block || shade || dash ? character : L' ';
}

// A one-column character for a single-byte cell: controls show as blanks,
// anything the terminal cannot draw narrow as "?".
wchar_t single_column_character(unsigned char byte)
{
    if (byte < 0x20 || byte == 0x7F)
        return L' ';
    wchar_t character = byte < 0x80 ? byte : static_cast<wchar_t>(gbk_to_unicode(byte, 0));
    return wcwidth(character) == 1 ? character : L'?';
}

}  // namespace

int terminal_row_characters(const screen_grid& grid, int row, wchar_t out[screen_columns + 1])
{
    const unsigned char* bytes = grid.bytes[row];
    const unsigned char* kinds = grid.kinds[row];
    int count = 0;
    int column = 0;
    while (column < screen_columns) {
        bool pair = kinds[column] == cell_lead && column + 1 < screen_columns
            && kinds[column + 1] == cell_trail;
        if (!pair) {
            // A stray half of a double-byte character shows as a blank.
            out[count++]
                = kinds[column] == cell_single ? single_column_character(bytes[column]) : L' ';
            column += 1;
            continue;
        }
        wchar_t character = static_cast<wchar_t>(gbk_to_unicode(bytes[column], bytes[column + 1]));
        int width = wcwidth(character);
        if (width == 2) {
            out[count++] = character;
        } else if (width == 1) {
            out[count++] = character;
            out[count++] = second_column_fill(character);
        } else {
            // Not drawable in this locale (no UTF-8, say): keep the two columns.
            out[count++] = L'?';
            out[count++] = L' ';
        }
        column += 2;
    }
    out[count] = L'\0';
    return count;
}
