// The document files and the document list file "list.txt".
//
// A file is either read whole (every word of it is in the tables, or, past
// the tables' 99 slots, carried through to the next write) or held: shown as
// far as it was read and never written, so that nothing tasknote did not
// read is lost. Every save that is refused or fails says so in a message box.
#pragma once

// Reads the current document `txtname`. Mode 0 redraws rows 1..20 from the
// tables and reads nothing; mode 1 loads the whole document, shows it and
// applies its theme; mode 3 reads only the row count and theme and applies it.
// Modes 0 and 1 show the "只读" line of a held document at screen row 24.
void init_txt(int mode);

// Saves the tables into the current document's file, compacting it, with
// the rows carried through after them. Refused for a held document, a name
// that cannot be a file, and a file that another program changed since it
// was loaded or saved. Returns false when the file was not written; the
// failed-save box has said why by then.
bool end();

// Leaving the editor (Esc, Ctrl+L, the end of the terminal or console):
// when the tables hold edits that were not saved, keeps them as the
// document's newest unsaved version (document_history.h), which the next
// open of the document names in a box. The document's file is not
// touched. Nothing is kept when nothing changed, and nothing is said when
// it cannot be kept (a held document, a full disk): the document stays as
// it was. Safe to call any number of times; only the first after the
// document was opened acts.
void keep_unsaved_edits();

// Why the current document is held: the text of its "只读" line (GBK), or
// null when it was read whole.
const char* document_held_reason();

// Reads "list.txt" into `lists` and `list_name`, calling show_entry(i) as soon
// as name i has been read (the list screen writes it at once). show_entry may
// be null.
void read_list(void (*show_entry)(int index));

enum list_write_result {
    list_written,      // list.txt holds the tables' list
    list_merged,       // another writer had changed it: its list with this run's
                       // additions and removals, now in the tables too
    list_not_written,  // held, or the write failed (the box said why)
};

// Writes "list.txt" from `list_name`, leaving out the entries marked in
// `del_list`; `removed` is how many are marked. Entries past 99 are carried
// through. When the file changed since it was read, this run's additions and
// removals (by name) are applied to the list on disk instead.
list_write_result end_list(int removed);

// How many documents the list names: `lists`, and those past the 99 slots
// that list.txt holds and every write carries through.
int listed_documents();

// Why list.txt is held: the text of its "只读" line (GBK), or null.
const char* list_held_reason();

// Why entry `slot` of the list cannot be opened (GBK, a few words), or null.
const char* list_entry_problem(int slot);

// True when entry `slot` names a document that can be opened; otherwise a
// message box says that it cannot be opened and why.
bool entry_can_be_opened(int slot);

// True when the list may change (Ctrl+N, Ctrl+D); otherwise, list.txt being
// held, the failed-save box says why.
bool list_change_allowed();

// Esc: keeps unsaved edits (keep_unsaved_edits), writes the list (unless
// it is held, or its bytes would not change) and ends the program with
// status 0; after a failed write the box, then status 1 with the reason on
// standard error once the terminal is given back.
[[noreturn]] void leave_program();

// Once a run, after the list is read: a box naming list.txt and each
// listed document that a sync tool left a conflict copy beside, and the
// command that folds them in.
void tell_conflict_copies_once();

// To be called once before the console is taken over (see leave_program).
void prepare_storage();

// Forgets what was read from the files: nothing held, nothing carried,
// nothing remembered (for tests that set up files and tables by hand).
void forget_files();

// True when `gbk_name` may be a document file: once converted to the file
// system's charset it is a plain file name in the working directory (not
// empty, no "/", not "." or "..", no control byte), it is not "list.txt"
// and not one of the program's own names, beginning with ".tasknote-" (in
// any letter case). A name that is not safe is never read or written.
bool safe_document_name(const char* gbk_name);

enum new_document_result {
    new_document_created,   // no such file: it now holds the empty document "0"
    new_document_existing,  // a file that is exactly a document (read whole, as many
                            // rows as its count, or the empty form): kept as it is
    new_document_refused,   // unsafe name, or a file that is not a document (left
                            // untouched)
    new_document_failed,    // the file could not be created (the box said why)
};

// Makes the file of a document about to be added to the list.
new_document_result create_document(const char* gbk_name);

// Why `gbk_name` cannot become a new document of the list before its file
// is tried (the list is full, the name is list.txt's, listed already or no
// file name), as the notice says it (GBK); null when it can be tried.
const char* new_document_refusal(const char* gbk_name);

// Makes the file of a document about to be added to the list, or adopts
// the one there (create_document); null when the document may be listed,
// otherwise the notice saying why not (GBK).
const char* create_listed_document(const char* gbk_name);
