// The document files and the document list file "list.txt".
#pragma once

// Reads the current document `txtname`. Mode 0 redraws rows 1..20 from the
// tables and reads nothing; mode 1 loads the whole document, shows it and
// applies its theme; mode 3 reads only the row count and theme and applies it.
void init_txt(int mode);

// Saves the tables into the current document's file, compacting it.
void end();

// Reads "list.txt" into `lists` and `list_name`, calling show_entry(i) as soon
// as name i has been read (the list screen writes it at once). show_entry may
// be null.
void read_list(void (*show_entry)(int index));

// Writes "list.txt" from `list_name`, leaving out the entries marked in
// `del_list`; `removed` is how many are marked.
void end_list(int removed);

// True when `gbk_name` may be a document file: once converted to the file
// system's charset it is a plain file name in the working directory (not
// empty, no "/", not "." or "..", no control byte) and it is not "list.txt".
// A name that is not safe behaves as a file that cannot be opened: reading it
// reads nothing and saving it writes nothing.
bool safe_document_name(const char* gbk_name);

enum new_document_result {
    new_document_created,   // no such file: it now holds the empty document "0"
    new_document_existing,  // a file that reads as a document: kept as it is
    new_document_refused,   // unsafe name, a file that is not a document (left
                            // untouched), or a file that could not be created
};

// Makes the file of a document about to be added to the list.
new_document_result create_document(const char* gbk_name);
