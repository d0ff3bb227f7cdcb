// The command line against the programs a user would otherwise reach for,
// timed side by side in one run on the same files, in turns: --print of a
// large document in each format next to `iconv -f GBK -t UTF-8 | cat`,
// --check next to `wc -l`, --restore and --history of 20 versions next to
// `cp` of one version, --find next to `iconv -f GBK -t UTF-8 | grep -c`,
// and --add next to Ctrl+S of a document of as many rows (both timed in
// turns among the saves). Each figure is the median of its rounds, in wall
// time from the start of the first program to the end of the last.
#pragma once

#include <string>
#include <vector>

struct command_settings {
    std::string binary;
    long rows = 1000000;
    int rounds = 5;
    // --add to a document of as many rows and its peer, Ctrl+S of one,
    // timed in turns among the saves of the same run (0: not measured, and
    // --add is left out).
    double add_ms = 0;
    double ctrl_s_ms = 0;
};

using command = std::vector<std::string>;
using pipeline = std::vector<command>;

// Runs the programs of `stages` in `directory`, each one's output the
// next one's input, the last one's to /dev/null, as the shell would: the
// milliseconds until all have ended, or -1 when one did not end with 0.
double run_pipeline(const std::string& directory, const pipeline& stages);

struct command_figure {
    std::string name;  // what tasknote ran
    std::string peer;  // what it is set against
    double goal = 0;   // at most this many times the peer's time
    bool measured = false;
    double median_ms = 0;
    double peer_median_ms = 0;
};

struct command_figures {
    long rows = 0;
    long long file_bytes = 0;
    std::vector<command_figure> figures;
};

void measure_commands(
    const command_settings& settings, command_figures& figures, std::vector<std::string>& failures);
