// Changes of a document from the command line: a row added, a cell set, a
// row deleted, every row replaced. Each is a save like Ctrl+S: under the
// folder's lock, refused for a document that does not read whole and for
// one another program changed since the edit read it, the content it
// replaces kept as a version, and the file replaced whole or not at all.
// The rows it does not change are copied from the file as they are, also
// those past the tables' 99 slots; a tasknote that has the document open
// refuses its next save of it as another writer's change.
#pragma once

#include "file_outcome.h"
#include "save_failure.h"

enum edit_kind {
    edit_append,        // `cells` become a new last row
    edit_set_cell,      // cell `field` of row `row` becomes cells[field]
    edit_delete_row,    // row `row` goes
    edit_replace_rows,  // the rows next_row() hands out are all the rows
};

// For edit_replace_rows: the next row's cells (GBK, each a word of its
// cell, an empty description or remark saved as the word for empty); false
// when there is none. `failed` says the rows could not all be had: nothing
// is written.
using row_source = bool (*)(const char* cells[3], bool* failed);

struct document_edit {
    edit_kind kind;
    long long row;  // edit_set_cell, edit_delete_row: from 1, as --print counts;
                    // edit_replace_rows: how many next_row() hands out
    int field;      // edit_set_cell: 0 name, 1 description, 2 remark
    const char* cells[3];
    row_source next_row;
    int theme;  // edit_replace_rows: the theme to save, -1 for the document's
};

enum edit_result {
    edit_done,
    edit_no_such_row,  // `rows` has how many there are
    edit_held,         // the document does not read whole: `problem`, `line`
    edit_failed,       // the save did not go through: `reason`
};

struct edit_report {
    edit_result result;
    long long rows;       // the rows the document had before the edit
    const char* problem;  // GBK
    long long line;
    char reason[reason_size];      // GBK
    file_outcome version_outcome;  // why the replaced content was not kept
                                   // as a version (file_fine when it was)
    file_outcome unsynced;         // why the replacement may not last a crash
    long long outside_change;      // the version that keeps what another program
                                   // wrote meanwhile (0: none)
};

// Edits the document file `document_file` (a name in the working folder;
// a missing file is the empty document).
void edit_document(const char* document_file, const document_edit& edit, edit_report& report);
