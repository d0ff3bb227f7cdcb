// Any bytes as a document file: loading and header reading never write past
// a cell or a slot, a save writes at most 99 rows and leaves no temporary
// file, and what was saved loads back as the same tables and saves again as
// the same bytes.
#include <cstdint>
#include <cstring>
#include <string>

#include "console.h"
#include "file_reader.h"
#include "fuzz_checks.h"
#include "state.h"
#include "storage.h"

namespace {

const char document[] = "doc";
const char kong[] = "\xBF\xD5";  // GBK for the word an empty cell is saved as

struct row_copy {
    std::string name, thing, ps;
};

struct tables_copy {
    row_copy rows[row_slots];
    int count;  // rows present, in slots 1..count
};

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

// What a load must leave: the counted rows in slots 1..n, every cell
// terminated within its capacity, everything else empty.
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

// The rows a save keeps, in order, as they must load back: rows without a
// name are left out, and an empty description or remark comes back as the
// empty-cell word.
tables_copy expected_after_save()
{
    tables_copy copy;
    copy.count = 0;
    for (int i = 1; i <= max_rows; i++) {
        if (name[i][0] == '\0' || del[i] == 1)
            continue;
        row_copy& row = copy.rows[++copy.count];
        row.name = name[i];
        row.thing = thing[i][0] != '\0' ? thing[i] : kong;
        row.ps = ps[i][0] != '\0' ? ps[i] : kong;
    }
    return copy;
}

void check_tables_equal(const tables_copy& expected)
{
    FUZZ_CHECK(n == expected.count);
    for (int i = 1; i <= max_rows; i++) {
        if (i <= expected.count) {
            FUZZ_CHECK(expected.rows[i].name == name[i]);
            FUZZ_CHECK(expected.rows[i].thing == thing[i]);
            FUZZ_CHECK(expected.rows[i].ps == ps[i]);
        } else {
            FUZZ_CHECK(name[i][0] == '\0');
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    enter_scratch_directory();
    int free_descriptor = lowest_free_descriptor();
    write_whole_file(document, data, size);
    read_into_exact_cells();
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

    tables_copy expected = expected_after_save();
    int theme = themer;
    end();
    FUZZ_CHECK(n == expected.count);
    check_only_the_document_is_here();
    std::string saved = read_whole_file(document);

    fill_with_leftovers();
    init_txt(1);
    check_loaded_tables();
    check_tables_equal(expected);
    FUZZ_CHECK(themer == theme);

    end();
    check_only_the_document_is_here();
    FUZZ_CHECK(read_whole_file(document) == saved);
    FUZZ_CHECK(lowest_free_descriptor() == free_descriptor);
    leave_scratch_directory();
    return 0;
}
