// The two files' lines: one value each, ended by CR LF as on Windows.
#pragma once

struct file_replacement;

void write_value(file_replacement& save, const char* word);
void write_number_value(file_replacement& save, int number);

// A saved row's empty description or remark is written as the word the help
// page tells users to type for an empty cell: written empty, it would be an
// empty line, which reading skips, shifting every later value of the file.
const char* cell_or_empty_word(const char* cell);
