#include "terminal_row.h"

#include "gbk.h"

wchar_t second_column_fill(wchar_t character)
{
    bool box_or_block = character >= 0x2500 && character <= 0x259F;
    bool dash = character == 0x2014 || character == 0x2015;  // "—" and "―" make a rule in pairs
    return box_or_block || dash ? character : L' ';
}

// A one-column character for a single-byte cell: controls show as blanks,
// anything the terminal cannot draw narrow as "?".
static wchar_t single_column_character(unsigned char byte)
{
    if (byte < 0x20 || byte == 0x7F)
        return L' ';
    wchar_t character = byte < 0x80 ? byte : static_cast<wchar_t>(gbk_to_unicode(byte, 0));
    return wcwidth(character) == 1 ? character : L'?';
}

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
