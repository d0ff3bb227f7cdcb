// What a save costs: Ctrl+S and Ctrl+D of a document of many rows (those
// past 99 are carried through every save), next to vim's :w of the same
// file in the same run, its Ctrl+S in turns with --add to a copy of it in
// the same notebook (the command line's figure, wall time of the run);
// Ctrl+S of the same document with a second name (a
// hard link: rewritten in place), next to vim's :w of such a file; and
// Ctrl+S of a document of 99 rows and of one row.
// Each save is timed from its key to the screen's answer to a cursor move
// sent right behind it, which tasknote handles only once the save is done.
#pragma once

#include <string>
#include <vector>

struct save_settings {
    std::string binary;
    long large_rows = 1000000;
    int rounds = 5;         // saves of the large document (and vim's writes)
    int small_rounds = 20;  // saves of each small document
};

struct save_timing {
    bool measured = false;
    int rounds = 0;
    double median_ms = 0;
    double best_ms = 0;
    // Per save, from /proc/PID/io: what the program asked read() and write()
    // for, less the keys it read and what it wrote to the terminal.
    double bytes_read = 0;
    double bytes_written = 0;
};

struct save_figures {
    long large_rows = 0;
    long long large_file_bytes = 0;
    save_timing large_save, large_delete, small_save, one_row_save;
    // --add to a copy of the large document in the same notebook, run in
    // turns with the large document's Ctrl+S.
    save_timing large_add;
    save_timing linked_save;                 // of the large document with a second name
    save_timing middle_save, middle_delete;  // of a document of middle_document_rows
    std::string vim;                         // the vim that was run, empty when there is none
    save_timing vim_write, vim_linked_write, vim_middle_write;
    long peak_rss_kb = -1;  // tasknote's, after the large document's saves
    // Removing the first entry of a list of long_list_entries names (Ctrl+D
    // on the document list), and of one of 99.
    long long long_list_bytes = 0;
    save_timing long_list_removal, short_list_removal;
};

constexpr long small_document_rows = 99;
constexpr long middle_document_rows = 1000;
constexpr long long_list_entries = 100000;

void measure_saves(
    const save_settings& settings, save_figures& figures, std::vector<std::string>& failures);
