/*
 * Generates a base document and two changed copies in a temporary directory, then runs git and the
 * settings' binary on them in alternating rounds. measure_merges owns the directory and the fixed
 * figures; measure_in writes the inputs, runs the rounds and fills in the rest. Each run is a
 * forked child whose wall time, peak memory and exit status come back from run. A failure at any
 * step only sets a flag or adds a message to `failures`, so the caller should look at `measured`
 * before trusting the numbers. The small merge comes last because it overwrites the large inputs.
 */
#include "merge_timing.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "pty_driver.h"

namespace {

// A document as tasknote writes it, of 3 x 13 ASCII bytes a row, with the
// descriptions of the rows that `changed_from` + k * `every` names marked
// by `mark`.
bool write_side(
    const std::string& path, long rows, long changed, long changed_from, const char* mark)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    // With no changes the spacing is rows + 1, larger than any row number, and `marked` stays
    // false.
    long every = changed > 0 ? rows / changed : rows + 1;
    std::fprintf(file, "%ld\r\n0\r\n", rows);
    for (long row = 1; row <= rows; row++) {
        // The quotient test caps the count when rows do not divide evenly: 1050 rows with 100
        // changes give a spacing of 10, and from offset 7 the rows 7 to 997 are marked but 1007 to
        // 1047 are not.
        bool marked = changed > 0 && row % every == changed_from % every && row / every < changed;
        std::fprintf(
            file, "row-%07ld\r\n%s-%07ld\r\ndue-%07ld\r\n", row, marked ? mark : "job", row, row);
    }
    // Buffered data may fail to reach the disk only here, so the result of fclose decides success.
    return std::fclose(file) == 0;
}

struct run_result {
    double ms = -1;
    long rss_kb = 0;
    int status = -1;
};

// Runs the program in `directory`, its output thrown away: wall time,
// peak resident memory (from wait4) and exit status.
run_result run(const std::string& directory, const std::vector<std::string>& command)
{
    run_result result;
    double started = now_seconds();
    pid_t child = fork();
    if (child == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        // The directory changes before the exec, so a relative program path is resolved from
        // `directory`.
        if (chdir(directory.c_str()) != 0)
            _exit(127);
        std::vector<char*> arguments;
        for (const std::string& argument : command)
            arguments.push_back(const_cast<char*>(argument.c_str()));
        arguments.push_back(nullptr);
        execvp(arguments[0], arguments.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // On failure the defaults go back, and their status of -1 counts as a failed run.
    if (child < 0 || wait4(child, &status, 0, &usage) < 0)
        return result;
    result.ms = (now_seconds() - started) * 1000;
    result.rss_kb = usage.ru_maxrss;
    // A child ended by a signal has no exit code and is reported as -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// A file that cannot be opened reads as an empty string.
std::string contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

bool copy(const std::string& from, const std::string& to)
{
    std::error_code error;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
    return !error;
}

double median(std::vector<double> values)
{
    // Sorts its own copy, so the caller's order survives. An even count takes the upper middle
    // value: of 1, 2, 3, 4 it is 3.
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

bool write_inputs(const std::string& directory, long rows, long changed)
{
    return write_side(directory + "/base", rows, 0, 0, "job")
        && write_side(directory + "/ours", rows, changed, 17, "our")
        && write_side(directory + "/theirs", rows, changed, 17 + rows / changed / 2, "the");
}

void measure_in(const std::string& directory, const merge_settings& settings,
    merge_figures& figures, std::vector<std::string>& failures)
{
    if (!write_inputs(directory, settings.rows, settings.changed)) {
        failures.push_back("merge: the documents could not be written");
        return;
    }
    std::vector<double> ours_ms, git_ms;
    std::string git_result, tasknote_result;
    bool failed = false;
    for (int round = 0; round < settings.rounds; round++) {
        // git merge-file OURS BASE THEIRS writes the result into OURS.
        failed = failed || !copy(directory + "/ours", directory + "/git-ours");
        run_result git = run(directory, {"git", "merge-file", "git-ours", "base", "theirs"});
        failed = failed || !copy(directory + "/ours", directory + "/tasknote-ours");
        run_result tasknote
            = run(directory, {settings.binary, "--merge", "base", "tasknote-ours", "theirs"});
        // git merge-file exits with the number of conflicts, so 0 also means a clean merge.
        failed = failed || git.status != 0 || tasknote.status != 0;
        git_ms.push_back(git.ms);
        ours_ms.push_back(tasknote.ms);
        figures.rss_kb = std::max(figures.rss_kb, tasknote.rss_kb);
        figures.peer_rss_kb = std::max(figures.peer_rss_kb, git.rss_kb);
    }
    figures.same_result
        = contents(directory + "/git-ours") == contents(directory + "/tasknote-ours");
    figures.median_ms = median(ours_ms);
    figures.peer_median_ms = median(git_ms);
    // The same merge of a tenth of the rows and of the changes.
    figures.small_rows = settings.rows / 10;
    if (write_inputs(directory, figures.small_rows, std::max(1L, settings.changed / 10))) {
        // A single run needs no fresh copy, so the merge may use ours directly.
        run_result small = run(directory, {settings.binary, "--merge", "base", "ours", "theirs"});
        figures.small_rss_kb = small.rss_kb;
        failed = failed || small.status != 0;
    }
    figures.measured = !failed;
    if (failed)
        failures.push_back("merge: a run did not end with status 0 (is git installed?)");
}

}  // namespace

void measure_merges(
    const merge_settings& settings, merge_figures& figures, std::vector<std::string>& failures)
{
    figures.rows = settings.rows;
    figures.changed = settings.changed;
    // Each row takes 39 bytes, and the header takes the digits of the count plus 5: 1000000 rows
    // make 39000012 bytes. Marks are as long as "job", so all three files have this size.
    figures.file_bytes
        = 39LL * settings.rows + static_cast<long long>(std::to_string(settings.rows).size()) + 5;
    // mkdtemp fills in the X characters in place, which needs a writable array.
    char pattern[] = "/tmp/tasknote-bench-merge-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) {
        failures.push_back("merge: no directory for the documents");
        return;
    }
    std::string directory = made;
    measure_in(directory, settings, figures, failures);
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
}
