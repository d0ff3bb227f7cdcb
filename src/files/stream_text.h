// Text for the standard streams, each in the charset it is read in (or the
// one --encoding chose for standard output): all that the options print,
// their usage errors, and why the screens' end left a file unsaved. The
// program's texts are GBK, file names are in the file system's charset. A
// character the charset lacks is never dropped without a word: it becomes
// "?" (or \uXXXX in JSON), and text_finish() says so once on standard error.
#pragma once

#include <cstddef>

#include "standard_streams.h"

// How the characters of a text are written.
enum text_style {
    style_raw,       // as they are
    style_screen,    // control characters as "?", so nothing acts on the terminal
    style_markdown,  // as style_screen, with Markdown's punctuation escaped
    style_json,      // inside a JSON string: \" \\ \u00XX, and \uXXXX for
                     // what the charset lacks
    style_quoted,    // inside a quoted csv or tsv field: '"' doubled
};

// Takes each stream's charset from the platform; `forced`, when not null,
// is standard output's instead.
void text_start(const stream_charset* forced);

// ASCII text as it is.
void put_ascii(standard_stream stream, const char* ascii);
void put_ascii(standard_stream stream, const char* ascii, std::size_t length);

// The same for a literal, its length known where it is written.
template <std::size_t size> void put_literal(standard_stream stream, const char (&ascii)[size])
{
    put_ascii(stream, ascii, size - 1);
}
void put_spaces(int count);  // on standard output
void put_number(standard_stream stream, long long number);

// GBK text (a cell, a name from list.txt, a reason), in the style.
void put_gbk(standard_stream stream, const char* gbk, text_style style);

// The columns GBK text takes on a terminal once written to standard output
// in the style (a Chinese character two, a character written as "?" one).
int gbk_columns(const char* gbk, text_style style);

// A file name (or path) as the file layer takes it, control characters as
// "?".
void put_file_name(standard_stream stream, const char* file_name);

// Flushes both streams, after saying on standard error what standard
// output could not show as it is. False (and standard error says so) when
// standard output did not take everything.
bool text_finish();
