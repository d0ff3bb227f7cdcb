// The file layer under the document files and "list.txt": document names as
// file names, value-by-value reading of a file, and saves that replace a file
// whole so that a failed save never leaves a half-written file behind.
#pragma once

#include <cstddef>

// Room for a document name once converted to the file system's charset.
constexpr std::size_t file_system_name_size = 512;

// --- names --------------------------------------------------------------
// Converts a GBK document name to the locale's charset (the charset `ls`
// shows names in) and checks that the result names a plain file in the
// working directory: not empty, no "/", not "." or "..", no control byte
// (below 0x20, or 0x7F), and not "list.txt". A pure ASCII name is taken as it
// is; any other name that the locale's charset cannot hold is refused (under
// the C locale every non-ASCII name is). Returns false when refused.
bool document_file_name(const char* gbk_name, char out[file_system_name_size]);

// True when something of this name is in the working directory: a file, a
// directory, a link (even a broken one).
bool file_exists(const char* file_name);

// --- reading --------------------------------------------------------------
// Reads a file as a C++ input stream reads it with >>: values are separated by
// runs of the six whitespace bytes (space, 0x09..0x0D). Once a read has failed
// (end of file, a file that did not open, a number that is not one) every
// later read changes nothing. The file is streamed through a small buffer.
struct file_reader {
    int descriptor;  // -1 when closed or never opened
    unsigned char buffer[4096];
    std::size_t length;    // bytes in buffer
    std::size_t position;  // next byte to hand out
    bool at_end;           // the file has no more bytes
    bool failed;           // a read has failed
};

// A null name, a file that cannot be opened, or anything but a regular file
// (a directory, a pipe, a device) gives a reader whose every read fails.
void open_reader(file_reader& reader, const char* file_name);
void close_reader(file_reader& reader);

// Integer extraction: an optional sign and decimal digits. No digits stores 0
// and fails; beyond the 32-bit range stores the nearest limit and fails.
// Nothing left to read fails and leaves value unchanged. Returns false when
// the reader is (now) failed.
bool file_read_number(file_reader& reader, int* value);

// Word extraction into a cell of `size` bytes (NUL included, at most the
// 500 bytes of the largest cell): a longer word keeps its first bytes, cut
// at a character boundary by put_word(), and the rest of it is skipped.
bool file_read_word(file_reader& reader, char* cell, std::size_t size);

// True when the next byte is whitespace or the end: the last value read
// was a whole word (used to tell "12" from "12abc").
bool file_at_word_end(file_reader& reader);

// True when only whitespace is left; skips it. Does not fail the reader.
bool file_only_space_left(file_reader& reader);

// --- replace-whole saves --------------------------------------------------
// The new content goes into a temporary file beside the target, is flushed to
// disk, and is renamed over the target. Until the rename the old file is
// untouched; on any failure the temporary file is removed.
struct file_replacement {
    int descriptor;  // the temporary file, -1 when none
    char target[file_system_name_size];
    char temporary[64];
    unsigned char buffer[4096];
    std::size_t used;
    bool failed;
};

// A null target gives a replacement that writes nothing and fails.
void begin_replacement(file_replacement& save, const char* file_name);
void replacement_write(file_replacement& save, const char* bytes, std::size_t length);
void replacement_write(file_replacement& save, const char* text);
// Flushes, syncs and renames. Returns true when the target now holds the new
// content; false when it still holds the old one (or none).
bool finish_replacement(file_replacement& save);

// Creates a file that does not exist yet with the given content; never
// touches an existing file. On a failed write the new file is removed.
bool create_new_file(const char* file_name, const char* bytes, std::size_t length);

// --- fault injection for tests ----------------------------------------------
// Makes the file layer fail as a full disk, a failing device or a refused
// rename would. Counts apply to each save (or creation) separately.
struct save_faults {
    long fail_after_bytes;  // < 0: off; otherwise bytes beyond this many are not written
    bool fail_create;       // the temporary (or new) file cannot be created
    bool fail_sync;         // flushing to disk fails
    bool fail_rename;       // the rename over the target fails
    // Called just before the rename, with the temporary and target names
    // (lets a test look at both files mid-save). May be null.
    void (*before_rename)(const char* temporary, const char* target);
};

// Null switches every fault off (the default).
void set_save_faults(const save_faults* faults);
