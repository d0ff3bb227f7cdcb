// The command-line timings: a notebook of one large document in a
// directory of its own, each option run as a user runs it from the shell.
#include "command_timing.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "bench_documents.h"
#include "pty_driver.h"

namespace {

const char document[] = "big";

}  // namespace

double run_pipeline(const std::string& directory, const pipeline& stages)
{
    double started = now_seconds();
    std::vector<pid_t> children;
    int input = -1;
    for (std::size_t i = 0; i < stages.size(); i++) {
        int pipe_ends[2] = {-1, -1};
        bool last = i + 1 == stages.size();
        if (!last && pipe(pipe_ends) != 0)
            return -1;
        pid_t child = fork();
        if (child == 0) {
            int null = open("/dev/null", O_RDWR);
            dup2(input >= 0 ? input : null, 0);
            dup2(last ? null : pipe_ends[1], 1);
            dup2(null, 2);
            for (int fd = 3; fd < 64; fd++)
                close(fd);
            if (chdir(directory.c_str()) != 0)
                _exit(127);
            setenv("LANG", "C.UTF-8", 1);
            unsetenv("LC_ALL");
            std::vector<char*> arguments;
            for (const std::string& argument : stages[i])
                arguments.push_back(const_cast<char*>(argument.c_str()));
            arguments.push_back(nullptr);
            execvp(arguments[0], arguments.data());
            _exit(127);
        }
        if (input >= 0)
            close(input);
        if (!last)
            close(pipe_ends[1]);
        input = pipe_ends[0];
        children.push_back(child);
    }
    bool all_fine = true;
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        all_fine = all_fine && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    double milliseconds = (now_seconds() - started) * 1000;
    return all_fine ? milliseconds : -1;
}

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// A figure and its peer, in turns, `rounds` times each; a round that
// failed fails the figure.
struct paired_runs {
    command_figure figure;
    std::vector<double> ours, peers;
    bool failed = false;
};

void run_pair(
    const std::string& directory, paired_runs& pair, const pipeline& ours, const pipeline& peer)
{
    double peer_ms = run_pipeline(directory, peer);
    double our_ms = run_pipeline(directory, ours);
    pair.failed = pair.failed || peer_ms < 0 || our_ms < 0;
    pair.peers.push_back(peer_ms);
    pair.ours.push_back(our_ms);
}

void summarise(paired_runs& pair, command_figures& figures, std::vector<std::string>& failures)
{
    pair.figure.measured = !pair.failed && !pair.ours.empty();
    pair.figure.median_ms = median(pair.ours);
    pair.figure.peer_median_ms = median(pair.peers);
    if (pair.failed)
        failures.push_back(pair.figure.name + ": a run did not end with status 0");
    figures.figures.push_back(pair.figure);
}

std::string make_directory()
{
    char pattern[] = "/tmp/tasknote-bench-commands-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made ? made : "";
}

bool write_notebook(const std::string& directory, long rows)
{
    FILE* list = std::fopen((directory + "/list.txt").c_str(), "wb");
    if (!list)
        return false;
    std::fprintf(list, "1\r\n%s\r\n", document);
    // The first version is the document as a save would have kept it; the
    // restores make every later one.
    std::string versions = directory + "/.tasknote-history/" + document;
    std::error_code error;
    std::filesystem::create_directories(versions, error);
    return std::fclose(list) == 0 && !error && write_document(directory + "/" + document, rows)
        && write_document(versions + "/version-1", rows);
}

// A version's file, relative to the notebook.
std::string any_version(const std::string& directory)
{
    std::string folder = std::string(".tasknote-history/") + document;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory + "/" + folder, error))
        if (entry.path().extension().empty())  // not the record beside one
            return folder + "/" + entry.path().filename().string();
    return folder + "/version-1";
}

// --add and Ctrl+S were timed in turns among the saves (see save_timing.h).
void add_figure(const command_settings& settings, command_figures& figures)
{
    if (settings.ctrl_s_ms <= 0 || settings.add_ms <= 0)
        return;
    command_figure add = {"--add added NAME DESCRIPTION REMARK", "Ctrl+S of the document", 1.0};
    add.measured = true;
    add.median_ms = settings.add_ms;
    add.peer_median_ms = settings.ctrl_s_ms;
    figures.figures.push_back(add);
}

void measure_in(const std::string& directory, const command_settings& settings,
    command_figures& figures, std::vector<std::string>& failures)
{
    const std::string& tasknote = settings.binary;
    const std::string file = document;
    pipeline iconv = {{"iconv", "-f", "GBK", "-t", "UTF-8", file}, {"cat"}};
    std::vector<paired_runs> prints;
    for (const char* format : {"tsv", "text", "csv", "json", "md"}) {
        paired_runs pair;
        pair.figure = {std::string("--print --format=") + format + " " + file + " | cat",
            "iconv -f GBK -t UTF-8 | cat", 2.0};
        prints.push_back(pair);
    }
    paired_runs check;
    check.figure = {"--check", "wc -l", 4.0};
    for (int round = 0; round < settings.rounds; round++) {
        for (paired_runs& pair : prints) {
            std::string format = pair.figure.name.substr(pair.figure.name.find('=') + 1);
            format = format.substr(0, format.find(' '));
            run_pair(directory, pair, {{tasknote, "--print", "--format=" + format, file}, {"cat"}},
                iconv);
        }
        run_pair(directory, check, {{tasknote, "--check"}}, {{"wc", "-l", file}});
    }
    for (paired_runs& pair : prints)
        summarise(pair, figures, failures);
    summarise(check, figures, failures);

    // Each restore keeps what it replaces as the newest version: after
    // kept_versions of them the history holds 20, every one of all the rows.
    paired_runs restore;
    restore.figure = {"--restore " + file, "cp of the document", 2.0};
    for (int round = 0; round < std::max(settings.rounds, 20); round++)
        run_pair(directory, restore, {{tasknote, "--restore", file}}, {{"cp", file, "copy"}});
    summarise(restore, figures, failures);

    paired_runs history;
    history.figure = {"--history " + file + ", 20 versions", "cp of one version", 1.0};
    std::string version = any_version(directory);
    for (int round = 0; round < settings.rounds; round++)
        run_pair(directory, history, {{tasknote, "--history", file}}, {{"cp", version, "copy"}});
    summarise(history, figures, failures);

    // A text in one row of the document, the middle one of however many it
    // has (a --find that finds nothing ends with status 1): what grep
    // counts, --find prints.
    paired_runs find;
    char sought[32];
    std::snprintf(sought, sizeof sought, "job-%07ld", settings.rows / 2);
    find.figure = {std::string("--find ") + sought, "iconv -f GBK -t UTF-8 | grep -c", 2.0};
    for (int round = 0; round < settings.rounds; round++)
        run_pair(directory, find, {{tasknote, "--find", sought}},
            {{"iconv", "-f", "GBK", "-t", "UTF-8", file}, {"grep", "-c", sought}});
    summarise(find, figures, failures);
    add_figure(settings, figures);  // last, as the saves it was timed among run first
}

}  // namespace

void measure_commands(
    const command_settings& settings, command_figures& figures, std::vector<std::string>& failures)
{
    figures.rows = settings.rows;
    figures.file_bytes = document_bytes(settings.rows);
    std::string directory = make_directory();
    if (directory.empty() || !write_notebook(directory, settings.rows)) {
        failures.push_back("commands: the notebook could not be written");
    } else {
        measure_in(directory, settings, figures, failures);
    }
    std::error_code ignored;
    if (!directory.empty())
        std::filesystem::remove_all(directory, ignored);
}
