// The command line: options that print, list and check the notebook in
// the working directory without starting the screens.
#pragma once

// What run_command_line() gives for -C DIR alone: the screens start, in
// that folder.
constexpr int start_the_screens = -1;

// Runs the options in argv (argc > 1) and returns the exit status: 0
// success, 1 a file problem (the reason on standard error, naming the
// file), 2 a usage error; or start_the_screens.
int run_command_line(int argc, char** argv);
