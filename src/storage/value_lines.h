// The two files' lines: one value each, ended by CR LF as on Windows.
#pragma once

struct file_replacement;

void write_value(file_replacement& save, const char* word);
void write_number_value(file_replacement& save, int number);
