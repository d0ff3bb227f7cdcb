// The options that write the notebook, as tasknote and tasknote.exe both
// have them: --new, --add, --set, --delete, --unlist, --import, and --find
// and -C beside them. Each suite runs them with its own command for the
// program; a scenario makes its own folders and fails the calling test
// where it goes wrong.
#pragma once

#include <functional>
#include <string>

#include "option_scenarios.h"
#include "shared_scenarios.h"

namespace edits {

// A path of this machine as the program under test names it (under wine
// on its Z: drive).
using path_form = std::function<std::string(const std::string&)>;

// --new, --add, --set, --delete and --unlist each write what the screens'
// keys would, keep the replaced content as a version, and print nothing
// (--add the row's number); each refusal has its status and reason, and
// leaves every file of the folder as it was.
void writes_from_the_shell_and_refusals_write_nothing(const options::program& tasknote);

// --print in tsv, csv and json, through --import from standard input and
// from a file, gives the document back byte for byte: GBK cells, cells of
// the word for empty, quotes, commas, a theme and rows past 99 (with one
// warning). An input with a value a cell cannot hold writes nothing.
void import_takes_back_what_print_wrote(const options::program& tasknote, const path_form& path);

// --add while the program has the document open: the program's next save
// is refused with the box, and the file keeps the added row.
void add_while_the_program_has_the_document_open(
    const scenario::program_run& run, const options::program& tasknote);

// --find across the listed documents, one of them held, and in the named
// ones; never in the versions; status 0, 1 or 2 as grep's.
void find_across_documents(const options::program& tasknote);

// -C DIR and --notebook=DIR, relative (each from the one before) and
// absolute, for options that read and write.
void options_work_in_the_folder_of_c(const options::program& tasknote, const path_form& path);

}  // namespace edits
