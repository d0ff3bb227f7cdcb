// Any bytes as "list.txt". Reading never writes past a slot or a name, every
// entry is shown as soon as it is read, and the file is read whole exactly
// when an independent reading of the format says so. A held list is never
// written and no change of it is allowed (the failed-save box says so). A
// list read whole is in the tables as that reading has it; written (with or
// without a removal) it holds every name again, those past 99 carried
// through, in the write's own form, and it reads back as the same entries
// and writes again as the same bytes. Changed by another program after the
// read, the write merges: the other program's names stay, this run's
// removal is applied. Nothing else is ever left in the directory.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "file_model.h"
#include "fuzz_checks.h"
#include "state.h"
#include "storage.h"

namespace {

const char list_file[] = "list.txt";
const char held_prefix[] = "只读";  // the held line's first word, as this build's literals are
const char added_elsewhere[] = "added-by-another-program";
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
    std::memset(del_list, 0, sizeof del_list);
}

void read_and_check()
{
    entries_shown = 0;
    read_list(show_entry);
    FUZZ_CHECK(lists >= 0 && lists <= max_documents);
    // A held list whose count is not a word of its own keeps the count's
    // slots without reading a name into them.
    FUZZ_CHECK(entries_shown == lists || (list_held_reason() != nullptr && entries_shown == 0));
    for (int i = 0; i < list_slots; i++) {
        FUZZ_CHECK(fits_in_emptied_cell(list_name[i], sizeof list_name[i]));
        if (i == 0 || i > lists)
            FUZZ_CHECK(list_name[i][0] == '\0');
    }
}

// The first 99 names are in slots 1.. (any further counted slots empty).
void check_tables_hold(const std::vector<std::string>& names)
{
    for (int i = 1; i <= lists; i++) {
        std::size_t at = static_cast<std::size_t>(i - 1);
        FUZZ_CHECK(at < names.size() ? names[at] == list_name[i] : list_name[i][0] == '\0');
    }
    FUZZ_CHECK(names.size() <= static_cast<std::size_t>(lists) || lists == max_documents);
}

void check_only_the_list_is_here()
{
    const char* const files[] = {list_file};
    check_directory_holds(files, 1);
}

std::string list_form(const std::vector<std::string>& names)
{
    std::vector<std::string> values = {std::to_string(names.size())};
    values.insert(values.end(), names.begin(), names.end());
    return saved_form(values);
}

void check_held_list(const std::string& input)
{
    const char* held = list_held_reason();
    FUZZ_CHECK(held != nullptr);
    FUZZ_CHECK(std::strncmp(held, held_prefix, sizeof held_prefix - 1) == 0);
    queue_box_dismissal();
    FUZZ_CHECK(!list_change_allowed());
    FUZZ_CHECK(box_was_shown());
    if (lists > 0)
        del_list[1] = 1;
    FUZZ_CHECK(end_list(lists > 0 ? 1 : 0) == list_not_written);
    check_only_the_list_is_here();
    FUZZ_CHECK(read_whole_file(list_file) == input);
}

// Marks one slot for removal, chosen by the input's length, on every other
// input; gives the names as the write must keep them (a slot past the
// names read is empty and removes nothing).
std::vector<std::string> remove_an_entry(std::vector<std::string> names, size_t size, int* removed)
{
    *removed = 0;
    if (lists == 0 || size % 2 == 0)
        return names;
    std::size_t slot = size / 2 % static_cast<std::size_t>(lists);  // 0-based
    del_list[slot + 1] = 1;
    *removed = 1;
    if (slot < names.size())
        names.erase(names.begin() + static_cast<long>(slot));
    return names;
}

// Another program adds a name after the read: the write keeps it (at the
// end, where it was added) with this run's removal applied, and the tables
// take the merged list.
void check_merge(const list_model& model, const std::vector<std::string>& kept, int removed)
{
    std::vector<std::string> theirs = model.names;
    theirs.push_back(added_elsewhere);
    std::string changed = list_form(theirs);
    write_whole_file(
        list_file, reinterpret_cast<const unsigned char*>(changed.data()), changed.size());
    FUZZ_CHECK(end_list(removed) == list_merged);
    check_only_the_list_is_here();
    std::vector<std::string> merged = kept;
    merged.push_back(added_elsewhere);
    std::string written = read_whole_file(list_file);
    if (written != list_form(merged)) {
        // A removal is applied by name: of a name listed more than once,
        // which one goes is not said. The same names, then.
        list_model found
            = model_list(reinterpret_cast<const unsigned char*>(written.data()), written.size());
        FUZZ_CHECK(found.whole);
        std::sort(found.names.begin(), found.names.end());
        std::sort(merged.begin(), merged.end());
        FUZZ_CHECK(found.names == merged);
        return;
    }
    FUZZ_CHECK(list_held_reason() == nullptr);
    check_tables_hold(merged);
}

void check_whole_list(const list_model& model, size_t size)
{
    FUZZ_CHECK(list_held_reason() == nullptr);
    check_tables_hold(model.names);
    FUZZ_CHECK(list_change_allowed());
    int removed = 0;
    std::vector<std::string> kept = remove_an_entry(model.names, size, &removed);
    std::string expected = list_form(kept);
    if (size % 3 == 0) {
        check_merge(model, kept, removed);
        return;
    }
    FUZZ_CHECK(end_list(removed) == list_written);
    check_only_the_list_is_here();
    FUZZ_CHECK(read_whole_file(list_file) == expected);

    start_empty();
    read_and_check();
    FUZZ_CHECK(list_held_reason() == nullptr);
    check_tables_hold(kept);
    FUZZ_CHECK(end_list(0) == list_written);
    check_only_the_list_is_here();
    FUZZ_CHECK(read_whole_file(list_file) == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    enter_scratch_directory();
    int free_descriptor = lowest_free_descriptor();
    write_whole_file(list_file, data, size);
    forget_files();
    start_empty();
    read_and_check();

    list_model model = model_list(data, size);
    if (model.whole)
        check_whole_list(model, size);
    else
        check_held_list(std::string(reinterpret_cast<const char*>(data), size));
    FUZZ_CHECK(lowest_free_descriptor() == free_descriptor);
    leave_scratch_directory();
    return 0;
}
