// The standard streams of the command line: the charset text on each is
// read in, the characters of a charset the program does not know itself,
// and the arguments as file names. The platform implements it
// (posix/standard_streams_posix.cpp, windows/standard_streams_windows.cpp);
// nothing here touches a console's size, colours or code page.
#pragma once

#include <cstddef>

#include "file_outcome.h"

enum standard_stream { standard_output, standard_error };

enum stream_charset {
    stream_utf8,
    stream_gbk,
    stream_other,  // another one of the locale or console: stream_encode()
};

// Readies the process for text on the standard streams. POSIX takes the
// locale from the environment, as the screens do (file names are in its
// charset); Windows puts both streams in binary mode, so that the bytes
// written are the bytes that arrive.
void streams_prepare();

// Writes the bytes to the stream (whole characters: a console shows a
// character split across two writes wrong). False when not all of them
// could be written (a full disk, a closed pipe).
bool stream_write(standard_stream stream, const char* bytes, std::size_t length);

// The charset the stream's text is read in. POSIX: the locale's, UTF-8
// under the C and POSIX locales; Windows: the console's code page when the
// stream is a console, UTF-8 when it is redirected.
stream_charset stream_charset_of(standard_stream stream);

// The name of that charset for messages ("ISO-8859-1", "code page 437").
void stream_charset_name(standard_stream stream, char* out, std::size_t size);

// For stream_other: writes the bytes of a code point in the stream's
// charset and returns their count; 0 when the charset lacks the character.
int stream_encode(standard_stream stream, unsigned int code_point, char* out, std::size_t size);

// The charset of file names: the locale's on POSIX (as stream_charset_of
// tells it), UTF-8 on Windows.
stream_charset file_name_charset();

// For file names in stream_other: the code point of the character at
// `text` (`left` bytes there) and its length; false for bytes that are no
// character.
bool file_name_decode(
    const char* text, std::size_t left, unsigned int* code_point, std::size_t* length);

// Argument `index` of the command line as the file layer takes file names:
// POSIX argv's bytes, Windows the UTF-16 command line's argument in UTF-8.
// False when it does not fit.
bool command_argument(int argc, char** argv, int index, char* out, std::size_t size);

// True where the arguments command_argument() gives are in one charset
// whatever the streams' (Windows: UTF-8 of the UTF-16 command line); false
// where they are in the locale's, as the terminal typed them (POSIX).
bool arguments_in_fixed_charset();

// Reads up to `size` bytes of standard input; *got 0 at its end. False
// when the system failed the read.
bool stream_read_input(char* buffer, std::size_t size, std::size_t* got);

// Makes the folder `name` (as command_argument() gives it) the working
// folder, as -C does; file_fine, or why not (the system's reason).
file_outcome enter_folder(const char* name);
