// Other programs the command line runs (git, for --git-setup), from an
// argument list and never through a shell, and the path of this program.
// The platform implements it (posix/other_programs_posix.cpp,
// windows/other_programs_windows.cpp).
#pragma once

#include <cstddef>

// Runs the program arguments[0] (looked up on PATH) with the arguments up
// to the null one, standard input empty, standard error the program's own.
// Its standard output goes into `out` (at most out_size - 1 bytes kept,
// NUL-ended). Returns its exit status, or -1 when it could not be run.
int run_program(const char* const* arguments, char* out, std::size_t out_size);

// The absolute path of the running program in the file system's charset;
// false when the system does not tell it.
bool running_program_path(char* out, std::size_t size);
