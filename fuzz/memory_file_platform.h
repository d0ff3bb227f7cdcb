// A file platform that keeps its files in memory, behind the file layer's
// seam, so that the fuzzers run the file layer's reads and saves at full
// speed, with no disk and no sync. Names with their folders part lead to
// files (a content, an identity, a count of its changes that never goes
// back, a modification time), which every handle open on one shares, so
// that a rename over a name leaves a reader of the old file reading the old
// content and a second name (a link) the same content, as on POSIX; folders
// are names too. Locks are whole-file, held by a handle until it is closed.
// Names and the system's texts are the system platform's.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Puts the memory platform in the file layer's place, with an empty
// directory.
void use_memory_files();

// Another program writes the file whole, in place (the same file, created
// if it is not there): its content, size and change count are new.
void memory_write_file(const char* name, const void* bytes, std::size_t length);

// Whether a file's stamp proves it untouched (as on POSIX) or the program
// has to compare the content (true after use_memory_files()).
void memory_stamps_prove(bool prove);

// The content of the named file; false when there is none.
bool memory_read_file(const char* name, std::string* content);

// The names in the directory, sorted.
std::vector<std::string> memory_file_names();

// Handles not closed yet.
int memory_open_handles();

// The calls that changed a file (writes, size changes, renames, removals)
// since use_memory_files().
long memory_changes();
