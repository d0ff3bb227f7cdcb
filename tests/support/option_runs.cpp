/*
 * Starts a command as a child process with fork and execve, waits for it, and hands back its exit
 * status and both outputs. Both public functions go through run_from() and differ in the file that
 * becomes standard input. The temporary files take their names from the directory's path plus a
 * suffix, so two runs on the same directory must follow one another.
 */
#include "option_runs.h"

#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::string whole_file(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// True when `variable` (NAME=value) sets a name that one of `overrides` sets:
// the C library finds the first of two, so the inherited one must go.
bool overridden(const char* variable, const std::vector<std::string>& overrides)
{
    // The comparison takes in the "=": an override "TZ=UTC" compares "TZ=", so an inherited TZDIR
    // stays. An entry without "=" overrides nothing.
    for (const std::string& override : overrides) {
        std::size_t name = override.find('=');
        if (name != std::string::npos && std::strncmp(variable, override.c_str(), name + 1) == 0)
            return true;
    }
    return false;
}

std::vector<std::string> environment_with(const std::vector<std::string>& overrides)
{
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; variable++)
        if (std::strncmp(*variable, "LANG=", 5) != 0 && std::strncmp(*variable, "LC_", 3) != 0
            && !overridden(*variable, overrides))
            environment.push_back(*variable);
    environment.push_back("LANG=C.UTF-8");
    environment.insert(environment.end(), overrides.begin(), overrides.end());
    return environment;
}

// The pointers lead into the strings themselves, so the vector must outlive the result and stay
// unchanged. execve needs the null at the end.
std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> result;
    for (std::string& text : strings)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

}  // namespace

namespace {

option_run run_from(const std::string& input_name, const std::vector<std::string>& program,
    const std::vector<std::string>& arguments, const std::string& directory,
    const std::vector<std::string>& environment)
{
    // Both arrays are built before fork, so the child allocates no memory on its way to execve.
    std::vector<std::string> argv = program;
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> env = environment_with(environment);
    std::vector<char*> argv_pointers = pointers(argv);
    std::vector<char*> env_pointers = pointers(env);
    std::string out_name = directory + ".option-out";
    std::string err_name = directory + ".option-err";
    pid_t child = fork();
    if (child == 0) {
        // The files are opened before chdir, so relative names still count from the caller's
        // directory.
        int in = open(input_name.c_str(), O_RDONLY);
        int out = open(out_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(err_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || chdir(directory.c_str()) != 0)
            _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // execve does not search PATH, so the first element of the program must be a path; a
        // relative one counts from the new directory.
        execve(argv_pointers[0], argv_pointers.data(), env_pointers.data());
        // A failed execve, like a failed open or chdir above, reaches the caller as status 127.
        // _exit leaves the test process's exit handlers and unflushed buffers alone.
        _exit(127);
    }
    option_run run{-1, "", ""};
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    run.out = whole_file(out_name);
    run.err = whole_file(err_name);
    unlink(out_name.c_str());
    unlink(err_name.c_str());
    return run;
}

}  // namespace

option_run run_with_options(const std::vector<std::string>& program,
    const std::vector<std::string>& arguments, const std::string& directory,
    const std::vector<std::string>& environment)
{
    return run_from("/dev/null", program, arguments, directory, environment);
}

option_run run_with_input(const std::vector<std::string>& program,
    const std::vector<std::string>& arguments, const std::string& directory,
    const std::string& input, const std::vector<std::string>& environment)
{
    std::string input_name = directory + ".option-in";
    // The unnamed stream is closed at the end of this statement, so the bytes are in the file
    // before the child opens it.
    std::ofstream(input_name, std::ios::binary) << input;
    option_run run = run_from(input_name, program, arguments, directory, environment);
    unlink(input_name.c_str());
    return run;
}
