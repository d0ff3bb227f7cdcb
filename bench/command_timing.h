// The command line against the programs a user would otherwise reach for,
// timed side by side in one run on the same files, in turns: --print of a
// large document in each format next to `iconv -f GBK -t UTF-8 | cat`,
// --check next to `wc -l`, --restore and --history of 20 versions next to
// `cp` of one version, --find next to `iconv -f GBK -t UTF-8 | grep -c`,
// and --add next to Ctrl+S of the same document. Each figure is the median of its rounds, in wall
// time from the start of the first program to the end of the last.
#pragma once

#include <string>
#include <vector>

struct command_settings {
    std::string binary;
    long rows = 1000000;
    int rounds = 5;
    // Ctrl+S of a document of as many rows, timed among the saves in the
    // same run: --add's peer (0: not measured, and --add is left out).
    double ctrl_s_ms = 0;
};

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
