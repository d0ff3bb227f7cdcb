/*
 * Formats values as lines of a replacement file, numbers taking the same path as words.
 */
#include "value_lines.h"

#include <cstdio>
#include <cstring>

#include "file_readings.h"
#include "file_replacement.h"

namespace {

const char empty_cell_word[] = "\xBF\xD5";  // GBK U+7A7A "kong" (empty)

}  // namespace

void write_value(file_replacement& save, const char* word)
{
    replacement_write(save, word);
    replacement_write(save, "\r\n");
}

void write_number_value(file_replacement& save, int number)
{
    // Enough for a 32-bit int: -2147483648 takes 11 characters plus the null.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", number);
    write_value(save, digits);
}

const char* cell_or_empty_word(const char* cell)
{
    return cell[0] != '\0' ? cell : empty_cell_word;
}

// Also true when the user typed that word: the bytes are the same.
bool cell_holds_empty_word(const char* cell)
{
    return std::strcmp(cell, empty_cell_word) == 0;
}
