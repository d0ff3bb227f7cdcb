// Any bytes as a document file, read in memory: what is parsed. Loading and
// header reading never write past a cell or a slot, and the file is read
// whole exactly when an independent reading of the format says so; a file
// read whole is in the tables as that reading has it, one that is not is
// held. (How it shows and what a save makes of it is fuzz_document_save's.)
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "console.h"
#include "document_checks.h"
#include "file_model.h"
#include "file_reader.h"
#include "fuzz_checks.h"
#include "program_texts.h"
#include "screen_grid.h"
#include "state.h"
#include "storage.h"

namespace {

const char held_prefix[] = TEXT_HELD_LABEL;  // the held line's label, the bytes that ship

// The same bytes through the file layer alone, each word into a heap cell of
// exactly its size, so that the address checker sees a single byte written
// past it. The sizes run from 1 up to the largest cell; each size's cell is
// made once per input and filled again before each word.
void read_into_exact_cells()
{
    static const std::size_t sizes[] = {1, 2, 3, 4, 5, 8, 99, 100, 101, 499, 500};
    constexpr std::size_t kinds = sizeof sizes / sizeof sizes[0];
    static char untouched[500];
    std::memset(untouched, 0x7F, sizeof untouched);
    std::unique_ptr<char[]> cells[kinds];
    file_reader reader;
    open_reader(reader, fuzzed_document);
    for (int read = 0;; read++) {
        bool more;
        if (read % 4 == 0) {
            int value = 0;
            more = file_read_number(reader, &value);
        } else {
            std::size_t kind = static_cast<std::size_t>(read) % kinds, size = sizes[kind];
            if (!cells[kind])
                cells[kind].reset(new char[size]);
            char* cell = cells[kind].get();
            std::memcpy(cell, untouched, size);
            more = file_read_word(reader, cell, size);
            FUZZ_CHECK(
                more ? terminated_within(cell, size) : std::memcmp(cell, untouched, size) == 0);
        }
        if (!more)
            break;
    }
    close_reader(reader);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    start_with_document(data, size);
    read_into_exact_cells();

    fill_with_leftovers();
    init_txt(3);
    FUZZ_CHECK(leftovers_stay());  // the header mode reads the count and theme alone
    FUZZ_CHECK(n >= 0 && n <= max_rows);

    init_txt(1);
    check_loaded_tables();

    document_model model = model_document(data, size);
    if (model.whole) {
        FUZZ_CHECK(document_held_reason() == nullptr);
        check_tables_hold(model.cells);
        if (model.has_theme)
            FUZZ_CHECK(themer == model.theme);
    } else {
        const char* held = document_held_reason();
        FUZZ_CHECK(held != nullptr);
        FUZZ_CHECK(std::strncmp(held, held_prefix, sizeof held_prefix - 1) == 0);
    }
    check_only_the_document_is_here();
    check_no_file_open();
    return 0;
}
