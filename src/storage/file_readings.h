// The document files and list.txt read for the command line by the readers
// a load uses, so that what they tell is what the program would show:
// every row and every entry, also those past the tables' 99 slots, handed
// out in the order of the file, and for a file that does not read whole
// why and the line where reading stopped. The tables are not touched and
// nothing is written.
#pragma once

#include <cstddef>

struct file_fingerprint;  // file_reader.h

// What a reading found.
struct file_reading {
    bool found;           // false: no such file (the program takes that as empty)
    int theme;            // a document's theme number; 0 when it has none
    const char* problem;  // GBK: why the file is held (what its "只读" line says),
                          // or null when it read whole
    long long line;       // the line where reading stopped, counted as a text
                          // editor counts them; 0 when the file did not open
};

// A row as a load puts it into the tables: the cells the file gave, a cell
// that is missing empty, a word too long for its cell cut.
using row_sink = void (*)(const char* name, const char* description, const char* remark);

// A file whose rewrite in place is under way or never committed (a
// rollback copy holds its old content) is not read: its problem says so.

// Reads the document file `file_name` (a file name or path in the file
// system's charset, any file) and hands every row to each_row. The theme
// is in `report` before the first row.
void read_document_rows(const char* file_name, row_sink each_row, file_reading& report);

// Whether the file `file_name` opens as a file a document can be read
// from, without reading it: `found`, and the problem where it does not (a
// folder, a pipe, a link loop, an unfinished save).
void look_at_document_file(const char* file_name, file_reading& report);

// What a document file holds, found from the lengths of its words alone:
// whether it reads whole (false also where only a reading can tell, which
// the caller then does), its theme and rows, the longest value of each
// column and whether every value is printable ASCII.
struct document_survey {
    bool whole;
    int theme;
    long long rows;
    int longest[3];
    bool printable;
    bool vouched;  // taken from the last save's record: `longest` and
                   // `printable` not known (0 and false)
};

// Where a survey copies the document's rows as it reads them: `header` is
// given the row count and the theme once they are read, then `bytes`
// every byte of the file from the first word after the theme to the end,
// in large blocks. Only a survey that finds the file whole has copied all
// of it; for any other the copy is to be thrown away.
struct rows_copy {
    void (*header)(void* context, int rows, int theme);
    void (*bytes)(void* context, const unsigned char* bytes, std::size_t length);
    void* context;
};

// Whether a survey may take the record the last save left of the file
// (document_history.h) for its words: a file it vouches for, whose count
// is the rows recorded, is taken as whole without looking at its words
// (as the editor's save takes what it checked at the load), only copied
// where there is a copy, read to its end. A save after such a survey is
// still refused where the file was touched since the record.
enum survey_trust { survey_every_word, survey_trusting_the_record };

// Fills `survey`; true when the file reads whole. With `content`, also
// the fingerprint of what was surveyed (file_reader.h), taken in the same
// reading; with `copy`, the rows as they are read.
bool survey_document(const char* file_name, document_survey& survey,
    file_fingerprint* content = nullptr, const rows_copy* copy = nullptr,
    survey_trust trust = survey_every_word);

// The same for the document `gbk_name` of the list; a name that cannot be
// a document's file is reported as its problem, with no line.
void read_listed_document(const char* gbk_name, row_sink each_row, file_reading& report);

// An entry of list.txt: its number from 1, its name as a load takes it
// (GBK), why the program cannot open it (null when it can) and its line.
using entry_sink = void (*)(int number, const char* name, const char* problem, long long line);

// Reads list.txt and hands every entry to each_entry.
void read_list_entries(entry_sink each_entry, file_reading& report);

// The same for a document list in any file (a copy of list.txt).
void read_list_file_entries(const char* file_name, entry_sink each_entry, file_reading& report);

// While a row_sink or an entry_sink is called: the offset in the file just
// past the row or entry handed out, where the next one's bytes begin.
long long offset_after_handed_row();

// True for the word a saved row holds for an empty description or remark.
bool cell_holds_empty_word(const char* cell);
