// The versions of a document as tasknote and tasknote.exe both keep them:
// Ctrl+S and Ctrl+D keep what they replace, --history lists the versions,
// --restore puts one back, and an open program's next save refuses to
// overwrite a restore. Each suite runs them with its own way of starting
// the program and of running it with options.
#pragma once

#include "option_scenarios.h"
#include "shared_scenarios.h"

namespace history {

// A Chinese-named document saved with Ctrl+S and Ctrl+D in the program,
// its versions listed with their times and rows, one restored, the replaced
// content a version in its turn; a restore while the program has the
// document open is refused by its next save; restores of a held document,
// of a version that is not there and with a bad number are refused.
void saves_keep_versions_that_restore_puts_back(
    const scenario::program_run& run, const options::program& tasknote);

// Where the version cannot be kept (a file has the history folder's name),
// Ctrl+S still saves and a box says why, once.
void a_save_that_keeps_no_version_says_so_once(const scenario::program_run& run);

// Edits left unsaved by Esc and by Ctrl+L are kept as an unsaved version
// of the document (the theme with them), which --history marks and
// --restore puts back; the next open names it in a box once. Nothing is
// kept when nothing changed, and the document's file is never touched.
void unsaved_edits_are_kept_as_a_version(
    const scenario::program_run& run, const options::program& tasknote);

// A start and Esc, and a visit to a document that changes nothing, leave
// the folder byte for byte as they found it: no list.txt made for an empty
// list, no lock file, no version; also in a folder nobody may write, with
// status 0 and no box.
void a_visit_that_changes_nothing_writes_nothing(const scenario::program_run& run);

}  // namespace history
