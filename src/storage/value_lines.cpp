/*
 * Writes each value as one line ended by CR LF; numbers become decimal text and go the same way.
 */
#include "value_lines.h"

#include <cstdio>

#include "file_replacement.h"

void write_value(file_replacement& save, const char* word)
{
    replacement_write(save, word);
    replacement_write(save, "\r\n");
}

void write_number_value(file_replacement& save, int number)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", number);
    write_value(save, digits);
}
