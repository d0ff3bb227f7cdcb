/*
 * Puts one fuzz input in place as the current document and tests the program's global tables,
 * screen and file against it. start_with_document() comes first, since it replaces the files in
 * memory; fill_with_leftovers() may then dirty the tables, so that a cell the next load fails to
 * empty shows up. The checks read the same globals the program works on, so they describe its
 * state only at the moment they are called.
 */
#include "document_checks.h"

#include <cstring>

#include "console.h"
#include "fuzz_checks.h"
#include "memory_file_platform.h"
#include "screen_grid.h"
#include "state.h"
#include "storage.h"

const char fuzzed_document[] = "doc";

void start_with_document(const uint8_t* data, std::size_t size, bool stamps_prove)
{
    use_memory_files();
    memory_stamps_prove(stamps_prove);
    memory_write_file(fuzzed_document, data, size);
    forget_files();
    std::strcpy(txtname, fuzzed_document);
    mx = 0;
    my = 0;
    console_reset();
}

namespace {

void leave_text(char* cell, std::size_t size, char letter)
{
    cell[0] = letter;
    cell[1] = '\0';
    // The last byte is not NUL, so a load that puts a short word here without emptying the cell
    // fails fits_in_emptied_cell().
    cell[size - 1] = letter;
}

bool left_text(const char* cell, std::size_t size, char letter)
{
    return cell[0] == letter && cell[1] == '\0' && cell[size - 1] == letter;
}

}  // namespace

void fill_with_leftovers()
{
    for (int i = 0; i < row_slots; i++) {
        leave_text(name[i], sizeof name[i], 'x');
        leave_text(thing[i], sizeof thing[i], 'y');
        leave_text(ps[i], sizeof ps[i], 'z');
        del[i] = 1;
    }
    // leftovers_stay() does not look at these two, because the header mode reads the count and
    // theme.
    n = 7;
    themer = 2;
}

bool leftovers_stay()
{
    for (int i = 0; i < row_slots; i++)
        if (!left_text(name[i], sizeof name[i], 'x') || !left_text(thing[i], sizeof thing[i], 'y')
            || !left_text(ps[i], sizeof ps[i], 'z') || del[i] != 1)
            return false;
    return true;
}

void check_loaded_tables()
{
    FUZZ_CHECK(n >= 0 && n <= max_rows);
    for (int i = 0; i < row_slots; i++) {
        FUZZ_CHECK(fits_in_emptied_cell(name[i], sizeof name[i]));
        FUZZ_CHECK(fits_in_emptied_cell(thing[i], sizeof thing[i]));
        FUZZ_CHECK(fits_in_emptied_cell(ps[i], sizeof ps[i]));
        FUZZ_CHECK(del[i] == 0);
        // With n = 2, slots 1 and 2 may hold text, while slot 0 and slots from 3 on must be empty.
        if (i == 0 || i > n)
            FUZZ_CHECK(name[i][0] == '\0' && thing[i][0] == '\0' && ps[i][0] == '\0');
    }
}

void check_tables_hold(const std::vector<std::string>& cells)
{
    int rows = static_cast<int>(cells.size() / 3);
    for (int i = 1; i <= max_rows; i++) {
        if (i <= rows) {
            // Slots count from 1 and cells from 0: slot 2 is compared with cells[3] to cells[5].
            std::size_t at = static_cast<std::size_t>(i - 1) * 3;
            FUZZ_CHECK(cells[at] == name[i]);
            FUZZ_CHECK(cells[at + 1] == thing[i]);
            FUZZ_CHECK(cells[at + 2] == ps[i]);
        } else {
            FUZZ_CHECK(name[i][0] == '\0' && thing[i][0] == '\0' && ps[i][0] == '\0');
        }
    }
}

void check_only_the_document_is_here()
{
    const char* const files[] = {fuzzed_document};
    check_directory_holds(files, 1);
}

void check_save_refused(const std::string& on_disk)
{
    static screen_grid before;
    // The picture is copied and Enter queued before end() runs, as the box needs a key to close.
    before = console_grid();
    queue_box_dismissal();
    FUZZ_CHECK(!end());
    FUZZ_CHECK(box_was_shown());
    FUZZ_CHECK(same_picture(before, console_grid()));
    check_only_the_document_is_here();
    FUZZ_CHECK(read_whole_file(fuzzed_document) == on_disk);
}
