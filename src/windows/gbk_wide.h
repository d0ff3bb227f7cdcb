// GBK text to UTF-16 through the program's own code page 936 table,
// whatever the system's ANSI code page is.
#pragma once

#include <cstddef>

// Converts NUL-terminated GBK text; the result is NUL-terminated and cut to
// fit `capacity` wide characters. Returns its length without the NUL.
int wide_from_gbk(const char* gbk, wchar_t* out, int capacity);
