// Any bytes as a document file. Loading and header reading never write past
// a cell or a slot, and the file is read whole exactly when an independent
// reading of the format says so. A held file is never written: every save
// of it is refused with the failed-save box, the screen stays as it was and
// the file byte for byte. A file read whole shows as that reading has it;
// a save refused while another program changed the file leaves the change;
// saved, it holds every row again (those past 99 carried through, after a
// deletion moved up), compacted to the save's own form, and it loads back
// as the same tables and saves again as the same bytes. Nothing else is
// ever left in the directory.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "console.h"
#include "file_model.h"
#include "file_reader.h"
#include "fuzz_checks.h"
#include "screen_grid.h"
#include "state.h"
#include "storage.h"

namespace {

const char document[] = "doc";
const char held_prefix[] = "只读";  // the held line's first word, as this build's literals are
constexpr int held_line_row = 24;

// Leftovers of an earlier document, each cell full of text: a load must
// replace them all, and the header mode must leave them.
void fill_with_leftovers()
{
    for (int i = 0; i < row_slots; i++) {
        std::memset(name[i], 'x', sizeof name[i] - 1);
        name[i][sizeof name[i] - 1] = '\0';
        std::memset(thing[i], 'y', sizeof thing[i] - 1);
        thing[i][sizeof thing[i] - 1] = '\0';
        std::memset(ps[i], 'z', sizeof ps[i] - 1);
        ps[i][sizeof ps[i] - 1] = '\0';
        del[i] = 1;
    }
    n = 7;
    themer = 2;
}

void check_header_left_rows(const unsigned char* before_name, const unsigned char* before_thing)
{
    FUZZ_CHECK(std::memcmp(before_name, name, sizeof name) == 0);
    FUZZ_CHECK(std::memcmp(before_thing, thing, sizeof thing) == 0);
    FUZZ_CHECK(n >= 0 && n <= max_rows);
}

// What any load must leave, held or not: the counted rows in slots 1..n,
// every cell terminated within its capacity, everything else empty.
void check_loaded_tables()
{
    FUZZ_CHECK(n >= 0 && n <= max_rows);
    for (int i = 0; i < row_slots; i++) {
        FUZZ_CHECK(fits_in_emptied_cell(name[i], sizeof name[i]));
        FUZZ_CHECK(fits_in_emptied_cell(thing[i], sizeof thing[i]));
        FUZZ_CHECK(fits_in_emptied_cell(ps[i], sizeof ps[i]));
        FUZZ_CHECK(del[i] == 0);
        if (i == 0 || i > n)
            FUZZ_CHECK(name[i][0] == '\0' && thing[i][0] == '\0' && ps[i][0] == '\0');
    }
}

// The tables hold the first 99 rows of `cells` (three per row) and nothing
// after them.
void check_tables_hold(const std::vector<std::string>& cells)
{
    int rows = static_cast<int>(cells.size() / 3);
    for (int i = 1; i <= max_rows; i++) {
        if (i <= rows) {
            std::size_t at = static_cast<std::size_t>(i - 1) * 3;
            FUZZ_CHECK(cells[at] == name[i]);
            FUZZ_CHECK(cells[at + 1] == thing[i]);
            FUZZ_CHECK(cells[at + 2] == ps[i]);
        } else {
            FUZZ_CHECK(name[i][0] == '\0' && thing[i][0] == '\0' && ps[i][0] == '\0');
        }
    }
}

// The same bytes through the file layer alone, each word into a heap cell of
// exactly its size, so that the address checker sees a single byte written
// past it. The sizes run from 1 up to the largest cell.
void read_into_exact_cells()
{
    static const std::size_t sizes[] = {1, 2, 3, 4, 5, 8, 99, 100, 101, 499, 500};
    file_reader reader;
    open_reader(reader, document);
    for (int read = 0;; read++) {
        bool more;
        if (read % 4 == 0) {
            int value = 0;
            more = file_read_number(reader, &value);
        } else {
            std::size_t size = sizes[read % (sizeof sizes / sizeof sizes[0])];
            std::string untouched(size, '\x7F');
            char* cell = new char[size];
            std::memcpy(cell, untouched.data(), size);
            more = file_read_word(reader, cell, size);
            FUZZ_CHECK(more ? terminated_within(cell, size)
                            : std::memcmp(cell, untouched.data(), size) == 0);
            delete[] cell;
        }
        if (!more)
            break;
    }
    close_reader(reader);
}

void check_only_the_document_is_here()
{
    const char* const files[] = {document};
    check_directory_holds(files, 1);
}

// A save that must not happen: refused, said in the box, the screen as it
// was, the file as `on_disk`.
void check_save_refused(const std::string& on_disk)
{
    static screen_grid before;
    before = console_grid();
    queue_box_dismissal();
    FUZZ_CHECK(!end());
    FUZZ_CHECK(box_was_shown());
    FUZZ_CHECK(same_picture(before, console_grid()));
    check_only_the_document_is_here();
    FUZZ_CHECK(read_whole_file(document) == on_disk);
}

void check_held_document(const std::string& input)
{
    const char* held = document_held_reason();
    FUZZ_CHECK(held != nullptr);
    FUZZ_CHECK(std::strncmp(held, held_prefix, sizeof held_prefix - 1) == 0);
    check_save_refused(input);
    // Edited, it is held all the same.
    std::strcpy(name[1], "edited");
    del[2] = 1;
    check_save_refused(input);
    // The held line, drawn on an empty screen under empty rows: a text drawn
    // before it may end in a lead byte that takes its first byte (the grid
    // joins writes as the console does).
    clean();
    console_reset();
    init_txt(0);
    FUZZ_CHECK(document_held_reason() == held);
    FUZZ_CHECK(row_starts_with(console_grid(), held_line_row, held));
}

// Marks one row for deletion, chosen by the input's length, on every other
// input; gives the rows as a save must write them.
std::vector<std::string> delete_a_row(std::vector<std::string> cells, size_t size)
{
    std::size_t rows = cells.size() / 3;
    std::size_t in_slots = rows < max_rows ? rows : max_rows;
    if (in_slots == 0 || size % 2 == 0)
        return cells;
    std::size_t row = size / 2 % in_slots;  // 0-based
    del[row + 1] = 1;
    cells.erase(
        cells.begin() + static_cast<long>(row * 3), cells.begin() + static_cast<long>(row * 3 + 3));
    return cells;
}

// Another program changes the file (one more byte, at the end) after the
// load: the save is refused and the change stays. Put back as it was, the
// file holds what was loaded again, and the save goes through.
void check_other_writer(const std::string& input)
{
    std::string changed = input + "\n";
    write_whole_file(
        document, reinterpret_cast<const unsigned char*>(changed.data()), changed.size());
    check_save_refused(changed);
    write_whole_file(document, reinterpret_cast<const unsigned char*>(input.data()), input.size());
}

void check_whole_document(const document_model& model, const std::string& input, size_t size)
{
    FUZZ_CHECK(document_held_reason() == nullptr);
    check_tables_hold(model.cells);
    if (model.has_theme)
        FUZZ_CHECK(themer == model.theme);
    std::vector<std::string> kept = delete_a_row(model.cells, size);
    if (size % 3 == 0)
        check_other_writer(input);

    std::vector<std::string> values = {std::to_string(kept.size() / 3), std::to_string(themer)};
    values.insert(values.end(), kept.begin(), kept.end());
    std::string expected = saved_form(values);
    int theme = themer;
    FUZZ_CHECK(end());
    check_only_the_document_is_here();
    FUZZ_CHECK(read_whole_file(document) == expected);
    // The count of the rows the tables held and saved (the carried ones move
    // into the tables only at the next load).
    std::size_t rows = model.cells.size() / 3;
    std::size_t in_tables
        = (rows < max_rows ? rows : max_rows) - (model.cells.size() - kept.size()) / 3;
    FUZZ_CHECK(n == static_cast<int>(in_tables));

    fill_with_leftovers();
    init_txt(1);
    FUZZ_CHECK(document_held_reason() == nullptr);
    check_loaded_tables();
    check_tables_hold(kept);
    FUZZ_CHECK(themer == theme);
    FUZZ_CHECK(end());
    check_only_the_document_is_here();
    FUZZ_CHECK(read_whole_file(document) == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    enter_scratch_directory();
    int free_descriptor = lowest_free_descriptor();
    write_whole_file(document, data, size);
    read_into_exact_cells();
    forget_files();
    std::strcpy(txtname, document);
    mx = 0;
    my = 0;
    console_reset();

    static unsigned char before_name[sizeof name];
    static unsigned char before_thing[sizeof thing];
    fill_with_leftovers();
    std::memcpy(before_name, name, sizeof name);
    std::memcpy(before_thing, thing, sizeof thing);
    init_txt(3);
    check_header_left_rows(before_name, before_thing);

    init_txt(1);
    check_loaded_tables();
    check_grid(console_grid());
    init_txt(0);
    check_grid(console_grid());

    std::string input(reinterpret_cast<const char*>(data), size);
    document_model model = model_document(data, size);
    if (model.whole)
        check_whole_document(model, input, size);
    else
        check_held_document(input);
    check_only_the_document_is_here();
    FUZZ_CHECK(lowest_free_descriptor() == free_descriptor);
    leave_scratch_directory();
    return 0;
}
