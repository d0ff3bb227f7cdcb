// Any bytes as "list.txt": reading never writes past a slot or a name, every
// entry is shown as soon as it is read, a write (with or without a removal)
// leaves no temporary file, and the written list reads back as the same
// entries and writes again as the same bytes.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_checks.h"
#include "state.h"
#include "storage.h"

namespace {

const char list_file[] = "list.txt";
int entries_shown;

void show_entry(int index)
{
    FUZZ_CHECK(index == entries_shown + 1);
    FUZZ_CHECK(index >= 1 && index <= max_documents);
    FUZZ_CHECK(terminated_within(list_name[index], sizeof list_name[index]));
    entries_shown = index;
}

void start_empty()
{
    clean();
    lists = 0;
}

void read_and_check()
{
    entries_shown = 0;
    read_list(show_entry);
    FUZZ_CHECK(lists >= 0 && lists <= max_documents);
    FUZZ_CHECK(entries_shown == lists);
    for (int i = 0; i < list_slots; i++) {
        FUZZ_CHECK(fits_in_emptied_cell(list_name[i], sizeof list_name[i]));
        if (i == 0 || i > lists)
            FUZZ_CHECK(list_name[i][0] == '\0');
    }
}

void check_only_the_list_is_here()
{
    const char* const files[] = {list_file};
    check_directory_holds(files, 1);
}

// Marks one entry for removal, chosen by the input's length, on every other
// input; returns how many are marked.
int mark_removal(size_t size)
{
    if (lists == 0 || size % 2 == 0)
        return 0;
    del_list[1 + static_cast<int>(size / 2 % static_cast<size_t>(lists))] = 1;
    return 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    enter_scratch_directory();
    int free_descriptor = lowest_free_descriptor();
    write_whole_file(list_file, data, size);
    start_empty();
    read_and_check();

    int removed = mark_removal(size);
    std::vector<std::string> kept;
    // An empty name is left out of the written list, so nothing after it shifts.
    for (int i = 1; i <= lists; i++)
        if (del_list[i] != 1 && list_name[i][0] != '\0')
            kept.push_back(list_name[i]);
    end_list(removed);
    check_only_the_list_is_here();
    std::string written = read_whole_file(list_file);

    start_empty();
    read_and_check();
    FUZZ_CHECK(lists == static_cast<int>(kept.size()));
    for (int i = 1; i <= lists; i++)
        FUZZ_CHECK(kept[static_cast<size_t>(i - 1)] == list_name[i]);

    end_list(0);
    check_only_the_list_is_here();
    FUZZ_CHECK(read_whole_file(list_file) == written);
    FUZZ_CHECK(lowest_free_descriptor() == free_descriptor);
    leave_scratch_directory();
    return 0;
}
