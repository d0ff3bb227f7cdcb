#include "fuzz_checks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <unistd.h>

#include "console.h"
#include "console_platform.h"
#include "document_history.h"
#include "file_platform.h"
#include "gbk.h"
#include "screen_grid.h"

void fuzz_failure(const char* file, int line, const char* what)
{
    std::fprintf(stderr, "\n%s:%d: broken promise: %s\n", file, line, what);
    std::abort();
}

namespace {

int started_in = -1;
int scratch = -1;
std::string scratch_path;

// The scratch directory holds the files of the runs and the history folder
// their saves kept versions in.
void remove_scratch_directory()
{
    std::error_code ignored;
    std::filesystem::remove_all(scratch_path, ignored);
}

}  // namespace

void enter_scratch_directory()
{
    if (scratch < 0) {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp")
            + "/tasknote-fuzz-XXXXXX";
        char* directory = mkdtemp(pattern.data());
        FUZZ_CHECK(directory != nullptr);
        scratch_path = directory;
        std::atexit(remove_scratch_directory);
        scratch = open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        started_in = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        FUZZ_CHECK(scratch >= 0 && started_in >= 0);
    }
    FUZZ_CHECK(fchdir(scratch) == 0);
}

void leave_scratch_directory()
{
    FUZZ_CHECK(fchdir(started_in) == 0);
}

void write_whole_file(const char* file_name, const unsigned char* bytes, std::size_t length)
{
    int descriptor = open(file_name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    FUZZ_CHECK(descriptor >= 0);
    while (length > 0) {
        ssize_t put = write(descriptor, bytes, length);
        FUZZ_CHECK(put > 0);
        bytes += put;
        length -= static_cast<std::size_t>(put);
    }
    close(descriptor);
}

std::string read_whole_file(const char* file_name)
{
    std::string content;
    int descriptor = open(file_name, O_RDONLY | O_CLOEXEC);
    FUZZ_CHECK(descriptor >= 0);
    char buffer[4096];
    for (ssize_t got; (got = read(descriptor, buffer, sizeof buffer)) > 0;)
        content.append(buffer, static_cast<std::size_t>(got));
    close(descriptor);
    return content;
}

void check_directory_holds(const char* const* file_names, int count)
{
    std::set<std::string> expected(file_names, file_names + count);
    std::set<std::string> found;
    DIR* directory = opendir(".");
    FUZZ_CHECK(directory != nullptr);
    while (dirent* entry = readdir(directory)) {
        // The folder's lock file stays once a save has taken the lock, and
        // the history folder once a save has kept a version.
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0
            && std::strcmp(entry->d_name, notebook_lock_name) != 0
            && std::strcmp(entry->d_name, history_folder) != 0)
            found.insert(entry->d_name);
    }
    closedir(directory);
    for (const std::string& file_name : found)
        if (expected.count(file_name) == 0)
            std::fprintf(
                stderr, "unexpected file in the working directory: %s\n", file_name.c_str());
    FUZZ_CHECK(found == expected);
}

int lowest_free_descriptor()
{
    int probe = open("/dev/null", O_RDONLY | O_CLOEXEC);
    FUZZ_CHECK(probe >= 0);
    close(probe);
    return probe;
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
    if (!key_waiting())
        return true;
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
    return size > 0 && cell[size - 1] == '\0';
}
