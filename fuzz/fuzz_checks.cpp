/*
 * Turns broken expectations into an abort that prints the place and the failed condition. The
 * directory and open-handle checks query the in-memory file layer, while the grid helpers judge
 * cells, kinds and cursor of a drawn screen. The box helpers work as a pair around one save: Enter
 * is queued first, and whether it was consumed is asked afterwards.
 */
#include "fuzz_checks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <set>
#include <vector>

#include "console.h"
#include "console_platform.h"
#include "document_history.h"
#include "file_platform.h"
#include "gbk.h"
#include "memory_file_platform.h"
#include "screen_grid.h"

void fuzz_failure(const char* file, int line, const char* what)
{
    std::fprintf(stderr, "\n%s:%d: broken promise: %s\n", file, line, what);
    std::abort();
}

std::string read_whole_file(const char* file_name)
{
    std::string content;
    FUZZ_CHECK(memory_read_file(file_name, &content));
    return content;
}

void check_directory_holds(const char* const* file_names, int count)
{
    // Sets make the order of names and any duplicates irrelevant to the final comparison.
    std::set<std::string> expected(file_names, file_names + count);
    std::vector<std::string> names = memory_file_names();
    std::set<std::string> found(names.begin(), names.end());
    found.erase(notebook_lock_name);  // the folder's lock file stays for good
    // And so do the versions a save keeps of what it replaced, with the
    // records of their rows and of the document's, but nothing else in
    // their folders.
    std::string versions = std::string(history_folder) + "/";
    auto ends_with = [](const std::string& name, const std::string& end) {
        return name.size() > end.size()
            && name.compare(name.size() - end.size(), end.size(), end) == 0;
    };
    for (auto name = found.begin(); name != found.end();) {
        bool in_history = name->compare(0, versions.size(), versions) == 0;
        bool record = ends_with(*name, "/current.rows") || ends_with(*name, "/versions.rows");
        // The search starts after the folder's own slash, so a version must lie in a subfolder:
        // with a folder "h", "h/a/version-1" is dropped here but "h/version-1" stays and fails the
        // check.
        bool version = in_history
            && (name->find("/version-", versions.size()) != std::string::npos || record);
        // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
        name = version ? found.erase(name) : std::next(name);
    }
    // Prints extra names only; a missing expected file shows up just as the failed comparison
    // below.
    for (const std::string& file_name : found)
        if (expected.count(file_name) == 0)
            std::fprintf(stderr, "unexpected file in the directory: %s\n", file_name.c_str());
    FUZZ_CHECK(found == expected);
}

void check_no_file_open()
{
    FUZZ_CHECK(memory_open_handles() == 0);
}

void check_grid(const screen_grid& grid)
{
    FUZZ_CHECK(grid.row >= 0 && grid.row < screen_rows);
    FUZZ_CHECK(grid.column >= 0 && grid.column < screen_columns);
    for (int row = 0; row < screen_rows; row++) {
        for (int column = 0; column < screen_columns; column++) {
            unsigned char kind = grid.kinds[row][column];
            unsigned char byte = grid.bytes[row][column];
            FUZZ_CHECK(kind == cell_single || kind == cell_lead || kind == cell_trail);
            if (kind == cell_single)
                FUZZ_CHECK(byte >= 0x20);  // control bytes act or show as "?"
            if (kind == cell_lead) {
                FUZZ_CHECK(gbk_lead_byte(byte));
                // The bounds test comes first, so a lead byte in the last column fails without
                // reading past the row.
                FUZZ_CHECK(
                    column + 1 < screen_columns && grid.kinds[row][column + 1] == cell_trail);
            }
            if (kind == cell_trail) {
                FUZZ_CHECK(gbk_trail_byte(byte));
                FUZZ_CHECK(column > 0 && grid.kinds[row][column - 1] == cell_lead);
            }
        }
    }
}

bool same_picture(const screen_grid& a, const screen_grid& b)
{
    return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0
        && std::memcmp(a.kinds, b.kinds, sizeof a.kinds) == 0 && a.row == b.row
        && a.column == b.column;
}

bool row_starts_with(const screen_grid& grid, int row, const char* text)
{
    // Static, so it keeps the previous call's text until cleared.
    static screen_grid alone;
    grid_clear(alone);
    grid_move(alone, row, 0);
    grid_write(alone, text, std::strlen(text));
    // The last two columns may hold a character that went on to the next row.
    int columns = static_cast<int>(std::strlen(text));
    if (columns > screen_columns - 2)
        columns = screen_columns - 2;
    return std::memcmp(grid.bytes[row], alone.bytes[row], static_cast<std::size_t>(columns)) == 0
        && std::memcmp(grid.kinds[row], alone.kinds[row], static_cast<std::size_t>(columns)) == 0;
}

void queue_box_dismissal()
{
    key_press enter = {1, {static_cast<unsigned char>(key_enter), 0}, false};
    console_feed_keys(&enter, 1);
}

bool box_was_shown()
{
    // An empty queue is the only evidence, so without a prior queue_box_dismissal() this returns
    // true for no box at all.
    if (!key_waiting())
        return true;
    // Drains the unread keys so that they cannot answer a later prompt.
    while (key_waiting())
        read_key();
    return false;
}

bool terminated_within(const char* cell, std::size_t size)
{
    return std::memchr(cell, '\0', size) != nullptr;
}

bool fits_in_emptied_cell(const char* cell, std::size_t size)
{
    // With size 5, "abcd" leaves byte 4 NUL and passes, while "abcde" fails; the size test keeps 0
    // from wrapping to a huge index.
    return size > 0 && cell[size - 1] == '\0';
}
