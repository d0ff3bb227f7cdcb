// An independent reading of the document and list formats, written apart
// from the program's reader so that the fuzzers can tell what a file must
// read as: its words split at the six whitespace bytes, and the rules of
// when a file is read whole. Everything else about a file is held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The words of the bytes, split at runs of space and 0x09..0x0D.
std::vector<std::string> split_words(const uint8_t* data, std::size_t size);

// A whole word that is a number as the reader takes one: an optional sign,
// decimal digits, within 32 bits.
bool whole_number(const std::string& word, int* value);

// The file begins with the UTF-8 byte order mark.
bool starts_with_bom(const uint8_t* data, std::size_t size);

// A word that fits a cell of `capacity` bytes as it is (no NUL in it).
bool fits_cell(const std::string& word, std::size_t capacity);

struct document_model {
    bool whole;
    bool has_theme;  // the empty-document form "count" alone has none
    int theme;
    std::vector<std::string> cells;  // name, description, remark of every row, in order
};

// A document file reads whole when it has no BOM, its first word is a row
// count (not negative) and, unless it is the only word, its second is a
// theme number; the rest are whole rows of three words, no more than
// counted, each within its cell (99 bytes for a name, 499 for the others).
document_model model_document(const uint8_t* data, std::size_t size);

struct list_model {
    bool whole;
    std::vector<std::string> names;
};

// list.txt reads whole when it has no BOM, its first word is a count (not
// negative) and the rest are at most that many names of up to 99 bytes.
list_model model_list(const uint8_t* data, std::size_t size);

// The bytes a save writes: every value followed by CR LF.
std::string saved_form(const std::vector<std::string>& values);
