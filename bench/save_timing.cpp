// The save timings: tasknote with a notebook of four documents (many rows,
// 99 rows, one row, and many rows with a second name), then vim -u NONE on
// the large document's file and on one with a second name.
#include "save_timing.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "bench_documents.h"
#include "bench_session.h"
#include "command_timing.h"
#include "process_info.h"
#include "screen_texts.h"

namespace {

const char large_document[] = "big";
const char linked_document[] = "linked";
const char middle_document[] = "thousand";
// A copy of the large document that --add edits from the shell while the
// editor has the large one open: one --add to the editor's own document
// would be another writer's change to its next Ctrl+S.
const char added_document[] = "added";

// A document with a second name (a hard link), which a save rewrites in
// place.
bool write_linked_document(const std::string& directory, long rows)
{
    std::string path = directory + "/" + linked_document;
    return write_document(path, rows) && link(path.c_str(), (path + "-too").c_str()) == 0;
}

bool write_notebook(const std::string& directory, long large_rows)
{
    FILE* list = std::fopen((directory + "/list.txt").c_str(), "wb");
    if (!list)
        return false;
    std::fprintf(list, "6\r\n%s\r\nsmall\r\none\r\n%s\r\n%s\r\n%s\r\n", large_document,
        linked_document, middle_document, added_document);
    return std::fclose(list) == 0 && write_document(directory + "/" + large_document, large_rows)
        && write_document(directory + "/" + added_document, large_rows)
        && write_document(directory + "/small", small_document_rows)
        && write_document(directory + "/one", 1) && write_linked_document(directory, large_rows)
        && write_document(directory + "/" + middle_document, middle_document_rows);
}

std::string find_program(const char* name)
{
    const char* path = std::getenv("PATH");
    std::string directories = path ? path : "/usr/bin:/bin";
    // For "/usr/bin:/bin" `start` is 0, then 9, then 14, which is past the length of 13 and ends
    // the loop.
    for (std::size_t start = 0; start <= directories.size();) {
        std::size_t end = directories.find(':', start);
        if (end == std::string::npos)
            end = directories.size();
        std::string candidate = directories.substr(start, end - start) + "/" + name;
        // An empty entry in PATH is skipped, so the current directory is not searched on its
        // account.
        if (end > start && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return "";
}

struct io_sample {
    long long read = 0, written = 0;
};

io_sample io_of(const pty_child& child)
{
    // rchar and wchar count the bytes of read and write calls of all kinds, the terminal's
    // included. time_round therefore has to take the terminal's share out.
    return {process_io_number(child.pid, "rchar:"), process_io_number(child.pid, "wchar:")};
}

// Rounds of one timed step; `step` sends the keys and waits for the
// answer, returning false when it never came.
struct timed_rounds {
    std::vector<double> milliseconds;
    // Sums over all rounds, which summarise divides by their number.
    double read = 0, written = 0;
};

bool time_round(session& run, const std::string& keys, const screen_test& answered,
    timed_rounds& rounds, const std::string& what)
{
    pty_wait_quiet(run.child, 20, 5000);  // what came before is all in, and out of the count
    catch_up(run);
    std::size_t offset = run.child.output.size();
    io_sample before = io_of(run.child);
    // Taken before the send, so the time for handing over the keys is part of the round.
    double sent = now_seconds();
    pty_send(run.child, keys);
    if (!wait_for_screen(run, answered, 300000)) {
        failed(run, what + ": the screen never answered");
        return false;
    }
    // Uses the arrival of the last bytes and not the present time, which leaves out the work of
    // feeding the screen model and testing the screen.
    rounds.milliseconds.push_back((run.child.last_arrival - sent) * 1000);
    // The answer may show before the program has written everything. Waiting for the rest makes
    // the output size and the program's own write count cover the same bytes.
    pty_wait_quiet(run.child, 20, 5000);
    catch_up(run);
    record_step(run, what, offset);
    io_sample after = io_of(run.child);
    // The program also read the keys from the terminal: if rchar grew by 1002 for two keys, 1000
    // bytes are counted. The written side likewise leaves out what arrived on the terminal.
    rounds.read
        += static_cast<double>(after.read - before.read - static_cast<long long>(keys.size()));
    rounds.written += static_cast<double>(
        after.written - before.written - static_cast<long long>(run.child.output.size() - offset));
    return true;
}

void summarise(const timed_rounds& rounds, save_timing& timing)
{
    std::vector<double> sorted = rounds.milliseconds;
    if (sorted.empty())
        return;
    std::sort(sorted.begin(), sorted.end());
    timing.measured = true;
    timing.rounds = static_cast<int>(sorted.size());
    // With five rounds this is the third value, the middle one; with four it is also the third,
    // the upper of the two in the middle.
    timing.median_ms = sorted[sorted.size() / 2];
    timing.best_ms = sorted.front();
    timing.bytes_read = rounds.read / timing.rounds;
    timing.bytes_written = rounds.written / timing.rounds;
}

// Where the editor's cursor is: it stays where it was from one document to
// the next.
struct editor_cursor {
    int row = 0, column = 0;
};

// Ctrl+S or Ctrl+D, with a cursor move behind it: down from table row 1,
// back up from row 2.
bool time_editor_key(
    session& run, char key, editor_cursor& cursor, timed_rounds& rounds, const std::string& what)
{
    bool down = cursor.row == first_table_row;
    int new_row = down ? cursor.row + 1 : cursor.row - 1;
    // The save itself need not change the screen, so the move sent right behind it gives the wait
    // something to see. The rounds alternate between screen rows 3 and 4, so that the position
    // differs each time.
    if (!time_round(run, std::string(1, key) + (down ? "." : ";"),
            editor_moved(cursor.row, cursor.column, new_row, cursor.column), rounds, what))
        return false;
    cursor.row = new_row;
    return true;
}

bool step(session& run, const std::string& keys, const screen_test& expected, int timeout_ms)
{
    pty_send(run.child, keys);
    return wait_for_screen(run, expected, timeout_ms);
}

// From the document list into document `number` (its first row shown), the
// cursor on table row 1.
bool open_document(session& run, int number, editor_cursor& cursor)
{
    auto loaded = [](const screen_model& screen) {
        // rfind from position 0 can match only at the start, so this asks whether the row begins
        // with the text.
        return editor_frame_shown(screen)
            && screen_row_text(screen, first_table_row).rfind("|row-0000001", 0) == 0;
    };
    if (!step(run, std::to_string(number), loaded, 300000)) {
        failed(run, "saves: document " + std::to_string(number) + " never showed");
        return false;
    }
    // One key at a time, rows before columns, because editor_moved has to know the position before
    // each key. From (0, 0) that is three times "." and then once "/", ending at (3, 1).
    while (cursor.row != first_table_row || cursor.column != name_column) {
        editor_cursor next = cursor;
        char key;
        if (cursor.row != first_table_row) {
            key = cursor.row < first_table_row ? '.' : ';';
            next.row += cursor.row < first_table_row ? 1 : -1;
        } else {
            key = cursor.column < name_column ? '/' : ',';
            next.column += cursor.column < name_column ? 1 : -1;
        }
        if (!step(run, std::string(1, key),
                editor_moved(cursor.row, cursor.column, next.row, next.column), 5000)) {
            failed(run, "saves: the cursor never reached table row 1");
            return false;
        }
        cursor = next;
    }
    return true;
}

bool time_saves(session& run, char key, int count, editor_cursor& cursor, save_timing& timing,
    const std::string& what)
{
    timed_rounds rounds;
    for (int round = 0; round < count; round++)
        if (!time_editor_key(run, key, cursor, rounds, what))
            return false;
    summarise(rounds, timing);
    return true;
}

// Ctrl+S of the large document and --add to its copy, in turns, so that
// both meet the same load and the same state of the file system. One
// --add goes first, untimed, as the editor's load goes before its timed
// saves: the check of every word that each pays once, after which the
// record of the last save tells the rows. Rounds enough for a steady
// median, and few enough that neither history fills (a save that keeps a
// 21st version drops the oldest, which the Ctrl+D after these pay).
bool time_saves_beside_add(session& run, const save_settings& settings, editor_cursor& cursor,
    save_figures& figures, const std::string& what)
{
    const int rounds = std::max(settings.rounds, 11);
    command add = {settings.binary, "--add", added_document, "name", "description", "remark"};
    timed_rounds saves, adds;
    bool added = run_pipeline(run.child.directory, {add}) >= 0;
    for (int round = 0; added && round < rounds; round++) {
        if (!time_editor_key(run, 0x13, cursor, saves, what))
            return false;
        double milliseconds = run_pipeline(run.child.directory, {add});
        added = milliseconds >= 0;
        adds.milliseconds.push_back(milliseconds);
    }
    if (!added) {
        failed(run, "saves: --add " + std::string(added_document) + " did not end with status 0");
        return false;
    }
    summarise(saves, figures.large_save);
    summarise(adds, figures.large_add);
    return true;
}

void measure_tasknote(const save_settings& settings, save_figures& figures, session& run)
{
    std::string error;
    if (!pty_start(run.child, {settings.binary}, terminal_rows, terminal_columns, error,
            [&](const std::string& directory) {
                return write_notebook(directory, settings.large_rows);
            })) {
        failed(run, "saves: " + error);
        return;
    }
    if (!wait_for_screen(run, shows(scenario::bye_label), 15000)) {
        failed(run, "saves: the document list never showed");
        return;
    }
    const char ctrl_s = 0x13, ctrl_d = 0x04, ctrl_l = 0x0c;
    std::string rows = std::to_string(settings.large_rows) + " rows";
    editor_cursor cursor;
    if (!open_document(run, 1, cursor)
        || !time_saves_beside_add(run, settings, cursor, figures, rows + ": Ctrl+S")
        || !time_saves(
            run, ctrl_d, settings.rounds, cursor, figures.large_delete, rows + ": Ctrl+D"))
        return;
    process_sample sample;
    if (pty_sample(run.child, sample))
        figures.peak_rss_kb = sample.peak_rss_kb;
    struct other {
        int number;
        int rounds;
        save_timing* timing;
        std::string what;
    };
    for (const other& each :
        {other{2, settings.small_rounds, &figures.small_save, "99 rows: Ctrl+S"},
            other{3, settings.small_rounds, &figures.one_row_save, "1 row: Ctrl+S"},
            other{4, settings.rounds, &figures.linked_save, rows + " hard-linked: Ctrl+S"}}) {
        if (!step(run, std::string(1, ctrl_l), shows(scenario::bye_label), 300000)
            || !open_document(run, each.number, cursor)
            || !time_saves(run, ctrl_s, each.rounds, cursor, *each.timing, each.what))
            return;
    }
    if (!step(run, std::string(1, ctrl_l), shows(scenario::bye_label), 300000)
        || !open_document(run, 5, cursor)
        || !time_saves(
            run, ctrl_s, settings.small_rounds, cursor, figures.middle_save, "1000 rows: Ctrl+S"))
        return;
    time_saves(
        run, ctrl_d, settings.small_rounds, cursor, figures.middle_delete, "1000 rows: Ctrl+D");
}

// A list.txt of `entries` names, as the program writes it.
bool write_list(const std::string& directory, long entries)
{
    FILE* list = std::fopen((directory + "/list.txt").c_str(), "wb");
    if (!list)
        return false;
    std::fprintf(list, "%ld\r\n", entries);
    for (long entry = 1; entry <= entries; entry++)
        std::fprintf(list, "d%07ld\r\n", entry);
    return std::fclose(list) == 0;
}

// Ctrl+D on the document list, the number 1 and Enter, until the list
// shows again: the first entry removed and list.txt written, each round.
void measure_list_removal(const save_settings& settings, long entries, save_timing& timing,
    std::vector<std::string>& failures)
{
    session run;
    run.failures = &failures;
    std::string error;
    if (!pty_start(run.child, {settings.binary}, terminal_rows, terminal_columns, error,
            [&](const std::string& directory) { return write_list(directory, entries); })
        || !wait_for_screen(run, shows(scenario::bye_label), 15000)) {
        failed(run, "list removal: the document list never showed");
        pty_finish(run.child, 5000);
        return;
    }
    timed_rounds rounds;
    for (int round = 0; round < settings.small_rounds; round++) {
        // The list starts at the entry that the last round left first.
        char first[16];
        std::snprintf(first, sizeof first, "d%07d", round + 2);
        auto relisted = [first](const screen_model& screen) {
            return screen_row_text(screen, 0).find(first) != std::string::npos;
        };
        pty_send(run.child, "\x04");
        if (!pty_wait_quiet(run.child, 50, 5000)
            || !time_round(run, "1\r", relisted, rounds, "list: Ctrl+D 1"))
            break;
    }
    summarise(rounds, timing);
    pty_send(run.child, "\x1b");
    pty_finish(run.child, 5000);
}

// What vim writes: the large document, one with a second name (which
// vim, too, writes in place, behind a backup copy) or one of 1000 rows.
struct vim_file {
    const char* document;
    long rows;
    int rounds;
};

void time_vim(const std::string& vim, const vim_file& file, save_timing& timing, session& run)
{
    const char* document = file.document;
    bool linked = document == linked_document;
    std::string error;
    if (!pty_start(run.child, {vim, "-u", "NONE", document}, terminal_rows, terminal_columns, error,
            [&](const std::string& directory) {
                return linked ? write_linked_document(directory, file.rows)
                              : write_document(directory + "/" + document, file.rows);
            })) {
        failed(run, "vim: " + error);
        return;
    }
    std::string name = std::string("\"") + document + "\"";
    if (!pty_wait_for_text(run.child, name, 0, 300000) || !pty_wait_quiet(run.child, 300, 60000)) {
        failed(run, "vim never showed the file");
        return;
    }
    timed_rounds rounds;
    for (int round = 0; round < file.rounds; round++) {
        std::size_t offset = run.child.output.size();
        auto written = [&run, offset](const screen_model&) {
            return run.child.output.find("written", offset) != std::string::npos;
        };
        if (!time_round(run, ":w\r", written, rounds, "vim :w"))
            return;
    }
    summarise(rounds, timing);
    pty_send(run.child, ":q!\r");
}

void measure_vim(const std::string& vim, const vim_file& file, save_timing& timing,
    std::vector<std::string>& failures)
{
    session run;
    run.failures = &failures;
    time_vim(vim, file, timing, run);
    pty_finish(run.child, 5000);
}

}  // namespace

void measure_saves(
    const save_settings& settings, save_figures& figures, std::vector<std::string>& failures)
{
    figures.large_rows = settings.large_rows;
    figures.large_file_bytes = document_bytes(settings.large_rows);
    {
        session run;
        run.failures = &failures;
        measure_tasknote(settings, figures, run);
        if (run.child.pid > 0 && !run.child.closed)
            pty_send(run.child, "\x1b");
        pty_finish(run.child, 5000);
    }
    figures.long_list_bytes = static_cast<long long>(std::to_string(long_list_entries).size()) + 2
        + 10LL * long_list_entries;
    measure_list_removal(settings, long_list_entries, figures.long_list_removal, failures);
    measure_list_removal(settings, 99, figures.short_list_removal, failures);
    figures.vim = find_program("vim");
    if (figures.vim.empty())
        return;
    measure_vim(figures.vim, {large_document, settings.large_rows, settings.rounds},
        figures.vim_write, failures);
    measure_vim(figures.vim, {linked_document, settings.large_rows, settings.rounds},
        figures.vim_linked_write, failures);
    measure_vim(figures.vim, {middle_document, middle_document_rows, settings.small_rounds},
        figures.vim_middle_write, failures);
}
