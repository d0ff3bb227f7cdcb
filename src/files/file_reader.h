// Reads a file as a C++ input stream reads it with >>: values are separated
// by runs of the six whitespace bytes (space, 0x09..0x0D). Once a read has
// failed (end of file, a file that did not open, a number that is not one)
// every later read changes nothing. The file is streamed through a small
// buffer, and the reader keeps a fingerprint of every byte it took from the
// file, so that a save can tell whether the file still holds what was read.
#pragma once

#include <cstddef>

#include "content_hash.h"
#include "file_outcome.h"

// What a file held: its length and the XXH3-128 hash of its bytes. Two
// contents with the same fingerprint are taken to be the same (see
// hash/content_hash.cpp for why that may be trusted).
struct file_fingerprint {
    bool present;  // false: there was no readable file
    long long size;
    content_hash_state hash;  // of the bytes taken in so far
    file_stamp stamp;         // of the file from before they were read,
                              // or once they were written (proving
                              // nothing where unknown)
    bool hashed;              // false: only the size and stamp were taken,
                              // and only the stamp tells it the same
};

bool same_content(const file_fingerprint& a, const file_fingerprint& b);
// The fingerprint of no bytes, and the same with more bytes taken in.
file_fingerprint empty_fingerprint();
void fingerprint_bytes(file_fingerprint& print, const void* bytes, std::size_t length);
content_digest fingerprint_digest(const file_fingerprint& print);

// Where a reader hands a copy of the bytes it takes from the file, a
// buffer's worth at a time (tap_reader()).
struct reader_tap {
    void (*take)(void* context, const unsigned char* bytes, std::size_t length);
    void* context;
};

struct file_reader {
    platform_file file;  // no_platform_file when closed or never opened
    unsigned char buffer[65536];
    std::size_t length;      // bytes in buffer
    std::size_t block;       // bytes a refill asks for: the buffer's size, or
                             // fewer where only the file's first part is read
    std::size_t position;    // next byte to hand out
    bool at_end;             // the file has no more bytes
    bool failed;             // a read has failed
    bool read_error;         // the system failed a read: the end came early
    file_outcome opened;     // why the file did not open (file_fine when it did)
    file_fingerprint taken;  // of the bytes taken from the file so far
    bool fingerprinting;     // false: `taken` counts the bytes, hashes none
    bool in_word;            // file_read_lines() stopped inside a word
    bool lines_only;         // every run of whitespace taken since this was
                             // last set was one CR LF
    bool word_had_nul;       // the last word file_read_word() read held a NUL byte
    reader_tap tap;          // take null: no copy
    std::size_t tapped;      // bytes of the buffer the tap has had
};

// A null name, a file that cannot be opened, or anything but a regular file
// (a directory, a pipe, a device) gives a reader whose every read fails;
// `opened` says why.
void open_reader(file_reader& reader, const char* file_name);
void close_reader(file_reader& reader);

// The same for copying the file's words from `offset` on with
// file_read_lines(): the bytes before it are skipped, and nothing is
// fingerprinted (the copy is checked as part of the whole file elsewhere).
void open_reader_at(file_reader& reader, const char* file_name, long long offset);

// Moves the reader on to `offset` (nothing happens where it is there or
// past it already), taking the bytes between without handing them out.
void reader_skip_to(file_reader& reader, long long offset);

// From the reader's position on, every byte it takes from the file goes to
// `tap` too, in order, in blocks as large as the buffer, so that a file can
// be checked and copied in one pass; untap_reader() hands over the bytes
// before the reader's position not handed yet and ends the copy, so that
// the tap has had every byte up to the next one the reader hands out and
// none after it. Close the reader only after that.
void tap_reader(file_reader& reader, const reader_tap& tap);
void untap_reader(file_reader& reader);

// Integer extraction: an optional sign and decimal digits. No digits stores 0
// and fails; beyond the 32-bit range stores the nearest limit and fails.
// Nothing left to read fails and leaves value unchanged. Returns false when
// the reader is (now) failed.
bool file_read_number(file_reader& reader, int* value);

// Word extraction into a cell of `size` bytes (NUL included, at most the
// 500 bytes of the largest cell): a longer word keeps its first bytes, cut
// at a character boundary by put_word(), and the rest of it is skipped.
// `whole`, when given, tells whether the cell holds the word as it is: it
// fitted uncut and held no NUL byte (which would end the text in the cell;
// reader.word_had_nul tells which).
bool file_read_word(file_reader& reader, char* cell, std::size_t size, bool* whole = nullptr);

// The bytes from the reader's position to the end of its buffer, taken
// (refilled first when none are left); null with *length 0 at the end.
const unsigned char* file_read_block(file_reader& reader, std::size_t* length);

// Copies words from the reader's position into `out`, each followed by CR
// LF as the program writes its values, until `*words_left` (counted down)
// is 0 or the file ends; a word may end in a later call. Returns the bytes
// put into `out`, which must hold 2 * sizeof file_reader::buffer + 2; 0 when
// nothing is left to copy.
std::size_t file_read_lines(file_reader& reader, char* out, std::size_t out_size, int* words_left);

// What the words from a reader's position on are, without handing any out:
// how many, the longest of each column (the word's number from 0, mod 3)
// and whether every one is printable ASCII (0x21 to 0x7E, a column a byte)
// or any holds a NUL byte.
struct word_survey {
    long long words;
    std::size_t longest[3];
    bool printable;
    bool nul;
};

// Surveys up to `most` words, stopping before the next one; as many reads
// as taking them would be, a fraction of the work. Whitespace runs are not
// noted in lines_only.
void survey_words(file_reader& reader, long long most, word_survey& survey);

// True when the next byte is whitespace or the end: the last value read
// was a whole word (used to tell "12" from "12abc").
bool file_at_word_end(file_reader& reader);

// True when only whitespace is left; skips it. Does not fail the reader.
bool file_only_space_left(file_reader& reader);

// The first bytes of the file, if they are the UTF-8 byte order mark, were
// the file's first three bytes. Looks without taking them.
bool file_starts_with_bom(file_reader& reader);

// Takes the rest of the file without handing it out and gives the
// fingerprint of all of it. Not present for a file that did not open or
// whose reading failed.
file_fingerprint reader_fingerprint(file_reader& reader);

// The fingerprint of the reader's whole file from its stamp alone, read no
// further: its size and no hash, which only a stamp that proves makes
// worth anything (a save compares it by the stamp).
file_fingerprint reader_stamped_fingerprint(const file_reader& reader);

// The fingerprint of a file's content now (opens, reads and closes it).
file_fingerprint fingerprint_of(const char* file_name);

// True when the reader's file, open, is the one `print` was taken of and
// the platform proves it untouched since (nothing is read).
bool reader_proves_unchanged(const file_reader& reader, const file_fingerprint& print);

// Where the reader is in the file: the offset of the next byte it hands out.
long long reader_offset(const file_reader& reader);

// The lines of a file as a text editor counts them (LF, CR LF and a lone CR
// each end a line; a break at the very end starts no new line), asked for
// at offsets in increasing order, in one pass over the file however many
// are asked.
struct line_counter {
    file_reader reader;
    long long offset;  // of the next byte the counter looks at
    long long line;    // the line that byte is on, from 1
    bool after_break;  // the byte before it ended a line
};

void open_line_counter(line_counter& counter, const char* file_name);
// The line of the byte at `offset` (at or past the end: the last line).
// Offsets smaller than the last one asked give that one's line.
long long line_at(line_counter& counter, long long offset);
void close_line_counter(line_counter& counter);

// The line of one offset (opens, counts and closes).
long long file_line_at(const char* file_name, long long offset);
