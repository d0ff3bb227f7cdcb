// Runs the program with options as a shell does, for the tests of the
// command line on both builds: in a directory, standard input on /dev/null
// (or given bytes), standard output and error into files (wine's server
// would hold a pipe open for seconds after the program ends).
#pragma once

#include <string>
#include <vector>

struct option_run {
    int status;  // the exit status; -1 when it did not start or was killed
    std::string out;
    std::string err;
};

// `program` is the command that starts it (with any arguments of its own),
// `arguments` follow it. The environment is the test's, with LANG=C.UTF-8
// and no LC_ variables, then `environment`'s "NAME=value" entries.
option_run run_with_options(const std::vector<std::string>& program,
    const std::vector<std::string>& arguments, const std::string& directory,
    const std::vector<std::string>& environment = {});

// The same with `input` (bytes) on standard input, from a file.
option_run run_with_input(const std::vector<std::string>& program,
    const std::vector<std::string>& arguments, const std::string& directory,
    const std::string& input, const std::vector<std::string>& environment = {});
