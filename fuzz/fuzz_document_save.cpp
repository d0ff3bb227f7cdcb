// Any bytes as a document file, in memory, loaded, redrawn and saved: what is
// shown and saved. The screen holds whole characters after the load and after
// a redraw from the tables. A held file is never written: every save of it is refused with the
// failed-save box, the screen stays as it was and the file byte for byte. A
// save refused while another program changed the file (longer, or of the
// same size) leaves the change; saved, the file holds every row again (those
// past 99 carried through, after a deletion moved up), compacted to the
// save's own form, and it loads back as the same tables and saves again as
// the same bytes. Nothing else is ever left in the directory. (How the file
// is parsed is fuzz_document_reader's.)
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "console.h"
#include "document_checks.h"
#include "file_model.h"
#include "fuzz_checks.h"
#include "memory_file_platform.h"
#include "program_texts.h"
#include "screen_grid.h"
#include "state.h"
#include "storage.h"

namespace {

const char held_prefix[] = TEXT_HELD_LABEL;  // the held line's label, the bytes that ship
constexpr int held_line_row = 24;

void check_held_document(const std::string& input)
{
    const char* held = document_held_reason();
    FUZZ_CHECK(held != nullptr);
    FUZZ_CHECK(std::strncmp(held, held_prefix, sizeof held_prefix - 1) == 0);
    long changes = memory_changes();
    check_save_refused(input);
    // Edited, it is held all the same.
    std::strcpy(name[1], "edited");
    del[2] = 1;
    check_save_refused(input);
    FUZZ_CHECK(memory_changes() == changes);  // not even a temporary was written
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

// Another program changes the file after the load, by one more byte at the
// end or by another last byte in a file of the same size: the save is
// refused and the change stays. Put back as it was, the file holds what was
// loaded again, and the save goes through.
void check_other_writer(const std::string& input)
{
    std::string longer = input + "\n";
    std::string same_size = input;
    if (!same_size.empty())
        same_size.back() = same_size.back() == 'x' ? 'y' : 'x';
    for (const std::string& changed : {longer, same_size}) {
        if (changed == input)
            continue;
        memory_write_file(fuzzed_document, changed.data(), changed.size());
        check_save_refused(changed);
    }
    memory_write_file(fuzzed_document, input.data(), input.size());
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
    FUZZ_CHECK(read_whole_file(fuzzed_document) == expected);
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
    FUZZ_CHECK(read_whole_file(fuzzed_document) == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Half the inputs where a file's stamp proves it untouched, half where
    // the save has to compare the content.
    start_with_document(data, size, size % 4 < 2);
    init_txt(1);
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
    check_no_file_open();
    return 0;
}
