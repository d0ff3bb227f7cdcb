// Values for the cells and document names the options write: text from
// the command line or an imported file, in its charset, turned into the
// GBK a document holds, or refused with the reason a user can act on.
#pragma once

#include <cstddef>

#include "standard_streams.h"

enum cell_field { field_name, field_description, field_remark };

// The fields as the options and --print's heads name them.
constexpr const char* field_names[3] = {"name", "description", "remark"};

constexpr unsigned int no_character = 0xFFFFFFFF;

// The code point of the character at `text` (`left` bytes there, at least
// 1) in `charset`, and its length; no_character for bytes that are none.
unsigned int next_character(
    const char* text, std::size_t left, stream_charset charset, std::size_t* length);

// Room for any cell's GBK text and its NUL.
constexpr std::size_t cell_room = 500;

// The GBK form of `length` bytes of `text` in `charset`, into `gbk`
// (cell_room bytes), for the cell `field`: null when it can be that cell,
// otherwise why not (ASCII, to follow the value in a message: "holds a
// blank: a cell holds one word"). An empty description or remark is
// fine (it is saved as the word for empty); an empty name is not.
const char* cell_value_problem(
    const char* text, std::size_t length, stream_charset charset, cell_field field, char* gbk);

// The same for a document's name (as list.txt holds it: one word of at
// most 99 bytes).
const char* name_value_problem(
    const char* text, std::size_t length, stream_charset charset, char* gbk);
