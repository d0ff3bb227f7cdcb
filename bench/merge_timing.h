// A three-way merge of two large documents beside git merge-file on the
// same three files in the same run: a base of `rows` rows, ours and
// theirs each with `changed` rows changed where the other changed none,
// so that both merge cleanly. In turns, each round on a fresh copy of
// ours; the median wall time, the peak resident memory of each program,
// and tasknote's memory at a tenth of the rows, to tell that it grows
// linearly with the rows.
#pragma once

#include <string>
#include <vector>

struct merge_settings {
    std::string binary;
    long rows = 1000000;
    long changed = 1000;
    int rounds = 3;
};

struct merge_figures {
    long rows = 0;
    long changed = 0;
    long long file_bytes = 0;
    bool measured = false;
    double median_ms = 0;       // tasknote --merge
    double peer_median_ms = 0;  // git merge-file
    long rss_kb = 0;
    long peer_rss_kb = 0;
    long small_rows = 0;  // the same merge of a tenth of the rows
    long small_rss_kb = 0;
    bool same_result = false;  // tasknote's result holds git's bytes
    std::string note;          // why nothing was measured
};

void measure_merges(
    const merge_settings& settings, merge_figures& figures, std::vector<std::string>& failures);
