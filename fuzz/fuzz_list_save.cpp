// Any bytes as "list.txt", in memory, read and written: what is saved. A
// held list is never written and no change of it is allowed (the failed-save
// box says so). A list read whole, written (with or without a removal),
// holds every name again, those past 99 carried through, in the write's own
// form, and it reads back as the same entries and writes again as the same
// bytes. Changed by another program after the read, the write merges: the
// other program's names stay, this run's removal is applied. Nothing else is
// ever left in the directory. (How the file is parsed is fuzz_list_reader's.)
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "file_model.h"
#include "fuzz_checks.h"
#include "list_checks.h"
#include "memory_file_platform.h"
#include "program_texts.h"
#include "state.h"
#include "storage.h"

namespace {

const char held_prefix[] = TEXT_HELD_LABEL;  // the held line's label, the bytes that ship
const char added_elsewhere[] = "added-by-another-program";

void check_held_list(const std::string& input)
{
    const char* held = list_held_reason();
    FUZZ_CHECK(held != nullptr);
    FUZZ_CHECK(std::strncmp(held, held_prefix, sizeof held_prefix - 1) == 0);
    long changes = memory_changes();
    queue_box_dismissal();
    FUZZ_CHECK(!list_change_allowed());
    FUZZ_CHECK(box_was_shown());
    if (lists > 0)
        del_list[1] = 1;
    FUZZ_CHECK(end_list(lists > 0 ? 1 : 0) == list_not_written);
    FUZZ_CHECK(memory_changes() == changes);
    check_only_the_list_is_here();
    FUZZ_CHECK(read_whole_file(fuzzed_list_file) == input);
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
    memory_write_file(fuzzed_list_file, changed.data(), changed.size());
    FUZZ_CHECK(end_list(removed) == list_merged);
    check_only_the_list_is_here();
    std::vector<std::string> merged = kept;
    merged.push_back(added_elsewhere);
    std::string written = read_whole_file(fuzzed_list_file);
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
    check_list_holds(merged);
}

void check_whole_list(const list_model& model, size_t size)
{
    FUZZ_CHECK(list_held_reason() == nullptr);
    check_list_holds(model.names);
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
    FUZZ_CHECK(read_whole_file(fuzzed_list_file) == expected);

    read_list_again();
    FUZZ_CHECK(list_held_reason() == nullptr);
    check_list_holds(kept);
    FUZZ_CHECK(end_list(0) == list_written);
    check_only_the_list_is_here();
    FUZZ_CHECK(read_whole_file(fuzzed_list_file) == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    read_list_input(data, size, size % 4 < 2);  // or the write compares the content
    list_model model = model_list(data, size);
    if (model.whole)
        check_whole_list(model, size);
    else
        check_held_list(std::string(reinterpret_cast<const char*>(data), size));
    check_no_file_open();
    return 0;
}
