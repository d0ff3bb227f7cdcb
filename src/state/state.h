// The program's whole state: fixed tables and integers that live for the
// entire run. Every screen and the storage code read and write them directly.
#pragma once

constexpr int row_slots = 100;       // row slots 1..99 are used, 0 never
constexpr int list_slots = 100;      // list slots 1..99 are used, 0 never
constexpr int name_size = 100;       // 99 bytes + NUL
constexpr int text_size = 500;       // 499 bytes + NUL (description, remark)
constexpr int file_name_size = 100;  // 99 bytes + NUL
constexpr int max_rows = row_slots - 1;
constexpr int max_documents = list_slots - 1;

extern char name[row_slots][name_size];   // task name of each row
extern char thing[row_slots][text_size];  // description of each row
extern char ps[row_slots][text_size];     // remark of each row
extern int del[row_slots];                // 1 = left out of the next save
extern int n;                             // row count, as last read or written
extern int themer;                        // theme number 0..3
extern char txtname[file_name_size];      // file name of the current document

extern char list_name[list_slots][file_name_size];  // document names, in order
extern int lists;                                   // documents in the list
extern int del_list[list_slots];                    // 1 = dropped at the next list write

extern int mx;     // editor cursor row (0-based screen row)
extern int my;     // editor cursor column (0-based screen column)
extern int dl;     // the list screen removed a document: show it again
extern int again;  // 0 during the first pass, then 1 for good

// Empties the document list and the row tables; counts, marks of rows,
// the file name, the cursor and the flags stay as they are.
void clean();

// Empties the three texts of every row slot; the rest stays.
void clear_row_texts();
