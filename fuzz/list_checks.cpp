/*
 * Puts a fuzzer's bytes into the in-memory directory as the list, has read_list() fill the global
 * tables, and checks those tables and the directory. read_list_input() has to come first, since it
 * installs the memory files; read_list_again() can then follow any write.
 */
#include "list_checks.h"

#include <cstring>

#include "file_model.h"
#include "fuzz_checks.h"
#include "memory_file_platform.h"
#include "state.h"
#include "storage.h"

const char fuzzed_list_file[] = "list.txt";

namespace {

int entries_shown;

void show_entry(int index)
{
    // Entries must come as 1, 2, 3 with no gap or repeat, so entries_shown is also the last index
    // shown.
    FUZZ_CHECK(index == entries_shown + 1);
    FUZZ_CHECK(index >= 1 && index <= max_documents);
    FUZZ_CHECK(terminated_within(list_name[index], sizeof list_name[index]));
    entries_shown = index;
}

}  // namespace

void read_list_again()
{
    // What the list screen's clean() empties of the list before it reads.
    std::memset(list_name, 0, sizeof list_name);
    std::memset(del_list, 0, sizeof del_list);
    lists = 0;
    entries_shown = 0;
    read_list(show_entry);
    FUZZ_CHECK(lists >= 0 && lists <= max_documents);
    // A held list whose count is not a word of its own keeps the count's
    // slots without reading a name into them.
    FUZZ_CHECK(entries_shown == lists || (list_held_reason() != nullptr && entries_shown == 0));
    for (int i = 0; i < list_slots; i++) {
        FUZZ_CHECK(fits_in_emptied_cell(list_name[i], sizeof list_name[i]));
        // Slot 0 holds no entry, so it must stay empty like the slots past the count.
        if (i == 0 || i > lists)
            FUZZ_CHECK(list_name[i][0] == '\0');
    }
}

void read_list_input(const uint8_t* data, std::size_t size, bool stamps_prove)
{
    use_memory_files();
    memory_stamps_prove(stamps_prove);
    memory_write_file(fuzzed_list_file, data, size);
    forget_files();
    read_list_again();
}

void check_list_holds(const std::vector<std::string>& names)
{
    for (int i = 1; i <= lists; i++) {
        std::size_t at = static_cast<std::size_t>(i - 1);
        FUZZ_CHECK(at < names.size() ? names[at] == list_name[i] : list_name[i][0] == '\0');
    }
    // More names than slots pass only when the tables are full.
    FUZZ_CHECK(names.size() <= static_cast<std::size_t>(lists) || lists == max_documents);
}

void check_only_the_list_is_here()
{
    const char* const files[] = {fuzzed_list_file};
    check_directory_holds(files, 1);
}

std::string list_form(const std::vector<std::string>& names)
{
    // The count is a value of its own: two names give three values, "2" first.
    std::vector<std::string> values = {std::to_string(names.size())};
    values.insert(values.end(), names.begin(), names.end());
    return saved_form(values);
}
