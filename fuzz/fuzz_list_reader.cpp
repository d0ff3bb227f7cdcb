// Any bytes as "list.txt", read in memory: what is parsed. Reading never
// writes past a slot or a name, every entry is shown as soon as it is read,
// and the file is read whole exactly when an independent reading of the
// format says so; a list read whole is in the tables as that reading has it
// and may change, one that is not is held. (What a write makes of it is
// fuzz_list_save's.)
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "file_model.h"
#include "fuzz_checks.h"
#include "list_checks.h"
#include "program_texts.h"
#include "state.h"
#include "storage.h"

namespace {

const char held_prefix[] = TEXT_HELD_LABEL;  // the held line's label, the bytes that ship

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    read_list_input(data, size);
    list_model model = model_list(data, size);
    if (model.whole) {
        FUZZ_CHECK(list_held_reason() == nullptr);
        check_list_holds(model.names);
        FUZZ_CHECK(list_change_allowed());
    } else {
        const char* held = list_held_reason();
        FUZZ_CHECK(held != nullptr);
        FUZZ_CHECK(std::strncmp(held, held_prefix, sizeof held_prefix - 1) == 0);
    }
    check_no_file_open();
    return 0;
}
