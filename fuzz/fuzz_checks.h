// What every fuzz target needs: files in memory to work on, whole-file reads
// and writes, and checks that abort (so libFuzzer keeps the input) when a
// promise of the program breaks.
#pragma once

#include <cstddef>
#include <string>

struct screen_grid;

// Prints the failed promise and aborts.
[[noreturn]] void fuzz_failure(const char* file, int line, const char* what);

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition))                                                                          \
            fuzz_failure(__FILE__, __LINE__, #condition);                                          \
    } while (false)

// What the named file holds (it must be there). Every input starts with
// use_memory_files(): the file layer on files in memory, the directory
// empty, nothing on the disk.
std::string read_whole_file(const char* file_name);

// Aborts unless the directory holds exactly the named files (a temporary
// file left by a save, or a file written under another name), besides the
// folder's lock file, which a save creates and nothing removes.
void check_directory_holds(const char* const* file_names, int count);

// Aborts when a file is still open after the program is done with it.
void check_no_file_open();

// Cursor inside the grid, and every double-byte character whole: a lead cell
// followed by its trail cell on the same row, and no trail cell alone.
void check_grid(const screen_grid& grid);

// The cell holds a NUL within its `size` bytes.
bool terminated_within(const char* cell, std::size_t size);

// The same characters in every cell and the cursor in the same place.
bool same_picture(const screen_grid& a, const screen_grid& b);

// `text` as written from the first column of `row` of an empty grid is what
// that row of `grid` starts with (as far as one row holds it whole).
bool row_starts_with(const screen_grid& grid, int row, const char* text);

// Queues Enter, which the failed-save box takes to close; box_was_shown()
// tells afterwards whether it was taken (and clears it if not).
void queue_box_dismissal();
bool box_was_shown();

// For a cell that was emptied before a word was put into it: its last byte is
// still NUL, so the word and its terminator fit. (A word read from a file may
// hold a NUL byte of its own, so the first NUL need not end what was put.)
bool fits_in_emptied_cell(const char* cell, std::size_t size);
