// tasknote's benchmark: runs the real binary on a 120 x 30 pseudo-terminal,
// drives it with keys as a user would and reports idle CPU time, the bytes
// each kind of key sends to the terminal, key-to-screen latency, start-up
// time and peak memory, as a table or as JSON.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

#include "bench_documents.h"
#include "bench_session.h"
#include "command_timing.h"
#include "document_repaints.h"
#include "merge_timing.h"
#include "save_timing.h"
#include "screen_texts.h"
#include "screen_traffic.h"

#ifndef TASKNOTE_BINARY
// Fallback for a build that does not define the path itself. parse_options makes it absolute, so
// the bare name means a file in the current directory and is not searched for in PATH.
#define TASKNOTE_BINARY "tasknote"
#endif

// The default numbers are repeated by hand in the text of usage, so a change here needs one there.
// parse_options checks the ranges once it has read the whole command line.
struct options {
    std::string binary = TASKNOTE_BINARY;
    double idle_seconds = 30;
    int moves = 1000;
    int typed = 10000;  // characters typed at a prompt
    long large_rows = 1000000;
    int save_rounds = 5;
    bool json = false;
    std::string record;  // file for the bytes of every step, or empty
    std::string only;    // "screens", "saves", "commands" or "merge": that part alone
};

// ------------------------------------------------------------- figures

struct idle_figure {
    // Stays false when either of the two process samples fails; the zeros below then say nothing,
    // and the table prints "failed".
    bool measured = false;
    double cpu_seconds = 0;  // user + system, clock-tick resolution
    double run_seconds = 0;  // time on a CPU, nanosecond resolution
    long wakeups = 0;
    long bytes = 0;  // written to the terminal while idle
};

// Typing at a prompt until it has scrolled: the bytes against their floor
// (typing_floor_bytes).
struct typing_figure {
    bool measured = false;
    int characters = 0;
    // Computed by measure_typing from the cursor's place after the last character, not counted
    // from the output.
    int scrolls = 0;
    long bytes = 0;
    long floor = 0;
};

struct latency_figure {
    bool measured = false;
    int moves = 0;
    double median_ms = 0, p99_ms = 0, mean_ms = 0, max_ms = 0;
    double bytes_per_move = 0;
};

// Every full repaint the benchmark measures, at most this over its floor.
const double repaint_goal = 1.03;

// Filled in part by part. Whatever a failure or --only skips keeps its starting value, which is
// why the times and sizes start at -1 and the figures carry measured flags. main owns the one
// instance.
struct results {
    double splash_ms = -1;       // start to the first "Loading"
    double list_screen_ms = -1;  // start to the document list
    idle_figure idle_list, idle_editor;
    // Grows as the steps are reached, so after a failure the figures of later steps are absent,
    // not marked as failed.
    std::vector<traffic_figure> traffic;
    // Measured in the same way as full_repaint but with another look on screen: measure_screens
    // takes this one before it changes the theme and the other one after.
    traffic_figure plain_repaint{"full repaint, no theme (resize back)"};
    traffic_figure full_repaint{"full repaint, Github theme (resize back)"};
    document_repaints documents;  // the editor showing 20 rows, and 99 full rows
    typing_figure typing;
    save_figures saves;
    command_figures commands;
    merge_figures merge;
    traffic_figure first_paint{"editor's first paint (from the list)"};
    long blank_to_editor_estimate = 0;  // the estimate for painting the editor on a blank screen
    latency_figure latency;
    latency_figure pty_floor;  // the same round trip through a raw `cat`
    long peak_rss_kb = -1;     // VmHWM just before the end
    long max_rss_kb = -1;      // wait4's ru_maxrss
    int exit_status = -1;
    std::vector<std::string> failures;
};

// ------------------------------------------------------------- driving

struct bench_run : session {
    // Not owned. main points it at its results before the first measurement, and the functions
    // below follow it without a check.
    results* report = nullptr;
};

// Takes a process sample on either side of a wait and stores the differences. The program must
// have been quiet for 300 ms first, so that the tail of the last repaint is not charged to idling.
// If a sample fails, the figure is left untouched.
static void measure_idle(bench_run& run, double seconds, idle_figure& figure)
{
    pty_wait_quiet(run.child, 300, 5000);
    process_sample before, after;
    std::size_t offset = run.child.output.size();
    if (!pty_sample(run.child, before))
        return;
    // Reads for the whole period instead of sleeping, so that what the program writes while idle
    // ends up in output and is counted below.
    pty_drain_for(run.child, seconds);
    if (!pty_sample(run.child, after))
        return;
    figure.measured = true;
    figure.cpu_seconds = after.cpu_seconds - before.cpu_seconds;
    figure.run_seconds = after.run_seconds - before.run_seconds;
    figure.wakeups = after.wakeups - before.wakeups;
    figure.bytes = static_cast<long>(run.child.output.size() - offset);
}

// The cursor's walk through the table: down to the last table row, up to
// the first, and again.
struct cursor_walk {
    // Screen coordinates, not table coordinates: table row 1 is screen row 3, which is why the
    // prompts are asked for with row - 2.
    int row = first_table_row;
    int column = name_column;
    bool going_down = true;
};

// Advances the walk by one row and returns the key for it: '.' goes down, ';' goes up. The turn is
// decided before the step, so the row stays between first_table_row and last_table_row: on the
// last row going_down turns false, the row drops by one and ';' is returned. The two limits must
// differ for this to hold.
static char next_move(cursor_walk& walk)
{
    if (walk.going_down && walk.row == last_table_row)
        walk.going_down = false;
    if (!walk.going_down && walk.row == first_table_row)
        walk.going_down = true;
    walk.row += walk.going_down ? 1 : -1;
    return walk.going_down ? '.' : ';';
}

// Works the move out on a copy, because the expected screen is described by the old position and
// the new one together. The walk is advanced before the keys are sent and stays advanced when the
// step fails, so after a false it no longer tells where the cursor is, and the callers stop.
static bool move_once(bench_run& run, cursor_walk& walk, traffic_figure& figure)
{
    cursor_walk next = walk;
    char key = next_move(next);
    screen_test expected = editor_moved(walk.row, walk.column, next.row, next.column);
    walk = next;
    return traffic_step(run, std::string(1, key), expected, figure);
}

// Nearest rank: the result is one of the measured values, with no interpolation between two. The
// values are taken by copy because they get sorted, and the caller's list keeps its order. With
// fraction 1.0 the result is the largest value, which summarise uses for max_ms.
static double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // For 10 values, 0.5 gives rank 5 and so the lower of the two middle ones, at index 4; 0.99
    // gives 9.9, rounded up to rank 10, the largest.
    std::size_t rank = static_cast<std::size_t>(std::ceil(fraction * values.size()));
    // The rank is held between 1 and the number of values before 1 is taken off, so a fraction of
    // 0 cannot wrap the unsigned index below zero.
    return values[std::min(values.size(), std::max<std::size_t>(rank, 1)) - 1];
}

// An empty list is accepted: percentile then returns 0 and both divisions are skipped, so a run
// with --moves 0 counts as measured, with zeros.
static void summarise(const std::vector<double>& latencies, long bytes, latency_figure& figure)
{
    int moves = static_cast<int>(latencies.size());
    figure.measured = true;
    figure.moves = moves;
    figure.median_ms = percentile(latencies, 0.5);
    figure.p99_ms = percentile(latencies, 0.99);
    figure.max_ms = percentile(latencies, 1.0);
    double sum = 0;
    for (double each : latencies)
        sum += each;
    figure.mean_ms = moves > 0 ? sum / moves : 0;
    figure.bytes_per_move = moves > 0 ? static_cast<double>(bytes) / moves : 0;
}

// Key to screen: from the write of the key to the arrival of the last byte
// of its response, the response being complete once the screen shows the
// new status and cursor and nothing more follows within a few milliseconds.
static void measure_latency(bench_run& run, cursor_walk& walk, int moves, latency_figure& figure)
{
    std::vector<double> latencies;
    long bytes = 0;
    for (int i = 0; i < moves; i++) {
        cursor_walk next = walk;
        char key = next_move(next);
        screen_test expected = editor_moved(walk.row, walk.column, next.row, next.column);
        // Advanced before the wait; after a timeout the walk may be one row ahead of the real
        // cursor.
        walk = next;
        // Output left from before has to lie in front of offset when the clock starts, or it would
        // count as part of this move's response.
        catch_up(run);
        std::size_t offset = run.child.output.size();
        // Taken right before the write, so the time that sending the key takes is part of the
        // latency.
        double sent = now_seconds();
        pty_send(run.child, std::string(1, key));
        if (!wait_for_screen(run, expected, 2000)) {
            // One lost move gives up the whole figure: summarise is not reached and measured stays
            // false, so no median over a part of the moves gets reported.
            failed(run, "latency: move " + std::to_string(i + 1) + " never showed");
            return;
        }
        // Lets the tail of the response come in. The 5 ms of quiet are not part of the figure,
        // since the latency ends at last_arrival and not at the present time: a key sent at
        // 10.0000 s whose last byte came at 10.0004 s counts 0.4 ms, though the loop goes on about
        // 5 ms later.
        pty_wait_quiet(run.child, 5, 2000);
        latencies.push_back((run.child.last_arrival - sent) * 1000);
        bytes += static_cast<long>(run.child.output.size() - offset);
    }
    summarise(latencies, bytes, figure);
}

// What the pseudo-terminal itself costs: the same key round trip through a
// program that only copies its input back, to read the figures above against.
static void measure_pty_floor(int moves, latency_figure& figure)
{
    pty_child echo;
    std::string error;
    // stty has finished by the time "ready" is printed, so waiting for that text keeps the first
    // key from meeting a terminal that still echoes or holds input back until Enter. exec puts cat
    // in the shell's place, so no shell stays between the two ends.
    if (!pty_start(echo, {"/bin/sh", "-c", "stty raw -echo && echo ready && exec cat"},
            terminal_rows, terminal_columns, error)
        || !pty_wait_for_text(echo, "ready", 0, 5000)) {
        // Not entered as a failure: the figure is only there for comparison, so it stays
        // unmeasured and the table shows a dash.
        pty_finish(echo, 0);
        return;
    }
    // The line end after "ready" must have arrived too, or the first round trip would take it for
    // its answer.
    pty_wait_quiet(echo, 100, 2000);
    std::vector<double> latencies;
    std::size_t start = echo.output.size();
    for (int i = 0; i < moves; i++) {
        std::size_t offset = echo.output.size();
        double sent = now_seconds();
        pty_send(echo, ".");
        // A single new byte is enough, as cat sends back just the "." it was given; there is no
        // screen to compare here.
        if (!pty_wait_until(
                echo, [&] { return echo.output.size() > offset; }, 2000))
            break;
        pty_wait_quiet(echo, 5, 2000);
        latencies.push_back((echo.last_arrival - sent) * 1000);
    }
    long bytes = static_cast<long>(echo.output.size() - start);
    pty_finish(echo, 0);
    // A loop that broke off has fewer latencies than moves and is dropped whole, as in
    // measure_latency.
    if (static_cast<int>(latencies.size()) == moves)
        summarise(latencies, bytes, figure);
}

static bool file_exists(const std::string& path)
{
    // Only the success of stat counts, so a directory of that name would do as well, and a
    // symbolic link is followed to its target.
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Start, splash, list screen; idle there; a new document; the editor.
static bool reach_editor(bench_run& run, const options& settings)
{
    results& report = *run.report;
    std::string error;
    if (!pty_start(run.child, {settings.binary}, terminal_rows, terminal_columns, error)) {
        failed(run, error);
        return false;
    }
    if (!pty_wait_for_text(run.child, "Loading", 0, 5000)) {
        failed(run, "the splash never showed \"Loading\"");
        return false;
    }
    // Ends at the arrival of the latest output and not at the present time, so what this process
    // needs to notice the text is left out. list_screen_ms below is taken in the same way.
    report.splash_ms = (run.child.last_arrival - run.child.started) * 1000;
    if (!wait_for_screen(run, shows(scenario::bye_label), 10000)) {
        failed(run, "the document list never showed");
        return false;
    }
    report.list_screen_ms = (run.child.last_arrival - run.child.started) * 1000;

    measure_idle(run, settings.idle_seconds, report.idle_list);

    // Local and thrown away at the end: creating the document needs the waiting and checking of
    // traffic_step, not its byte counts.
    traffic_figure creation{"new document"};
    auto listed = [](const screen_model& screen) {
        // rfind with position 0 can match only at the very start, so this asks whether the top row
        // begins with the text.
        return screen_row_text(screen, 0).rfind("1    | bench", 0) == 0;
    };
    // Ctrl+N is byte 0x0e. The name is typed only after the new, empty first row has shown, and
    // Enter goes along with it in the same write; the || leaves at the first step that fails.
    if (!traffic_step(run, "\x0e", shows("1    | "), creation)
        || !traffic_step(run, "bench\r", listed, creation))
        return false;
    // The list showing the name does not prove that the file is on disk, so the file gets up to
    // two seconds of its own.
    if (!pty_wait_until(
            run.child, [&] { return file_exists(run.child.directory + "/bench"); }, 2000)) {
        failed(run, "the new document's file was not created");
        return false;
    }
    // first_paint gets this one step and no other, so its bytes are those of going from the list
    // to the editor. The longer quiet of 300 ms gives the larger output time to end.
    if (!traffic_step(run, "1", editor_frame_shown, report.first_paint, 300))
        return false;
    catch_up(run);
    // What the same editor would take if no cell could be kept. It is there to read first_paint
    // against, which starts from the list and may find some cells already right.
    report.blank_to_editor_estimate = screen_update_bytes_needed(
        blank_screen(terminal_rows, terminal_columns), run.terminal.screen());

    measure_idle(run, settings.idle_seconds, report.idle_editor);
    return true;
}

// The cursor starts at (0, 0) on the top border: three rows down and one
// column right is the name cell of table row 1, where the walk begins.
static bool reach_first_table_row(bench_run& run, const cursor_walk& walk)
{
    traffic_figure getting_there{"getting to table row 1"};
    // Kept apart from the walk, which already stands at the goal: each step is checked by the
    // position it leaves and the one it reaches.
    int row = 0, column = 0;
    for (char key : {'.', '.', '.', '/'}) {
        // A comparison adds 0 or 1: '.' moves one row down and '/' one column right, so the four
        // keys lead through (1, 0), (2, 0) and (3, 0) to (3, 1).
        int new_row = row + (key == '.');
        int new_column = column + (key == '/');
        if (!traffic_step(run, std::string(1, key), editor_moved(row, column, new_row, new_column),
                getting_there))
            return false;
        row = new_row;
        column = new_column;
    }
    // Ties the keys above to the place where cursor_walk starts. If the table moved and only one
    // of them were changed, every later expectation would be off by the difference, so the screens
    // part stops here.
    return row == walk.row && column == walk.column;
}

// The reference points into a vector and holds only until the next call, which may move the
// elements. The callers are done with one figure before they ask for the next, and have to stay
// so.
static traffic_figure& new_traffic(results& report, const std::string& name)
{
    report.traffic.push_back(traffic_figure{name});
    return report.traffic.back();
}

static void measure_moves(bench_run& run, cursor_walk& walk, const options& settings)
{
    results& report = *run.report;
    traffic_figure& one = new_traffic(report, "one cursor move");
    if (!move_once(run, walk, one))
        return;

    traffic_figure& each = new_traffic(report, "100 cursor moves, one at a time");
    // Each of the hundred waits for its own screen and for quiet, so no two moves can share a
    // redraw. parts gets 100 entries, which parts_of leaves out of the table.
    for (int i = 0; i < 100; i++)
        if (!move_once(run, walk, each))
            return;

    // The same keys in one write, as a held key or a fast typist delivers
    // them faster than a frame: only the final screen has to be shown.
    std::string keys;
    // The walk runs through all 100 keys before any is sent. before_last ends up one move behind
    // it, and the two are the old and new position that editor_moved needs for the last key.
    cursor_walk before_last = walk;
    for (int i = 0; i < 100; i++) {
        before_last = walk;
        keys += next_move(walk);
    }
    traffic_figure& burst = new_traffic(report, "100 cursor moves in one write");
    if (!traffic_step(run, keys,
            editor_moved(before_last.row, before_last.column, walk.row, walk.column), burst))
        return;

    // Goes on from the row where the burst ended, so it relies on the real cursor being there;
    // that is why a failed burst returns above. measure_pty_floor has a child of its own and
    // leaves the walk alone.
    measure_latency(run, walk, settings.moves, report.latency);
    measure_pty_floor(settings.moves, report.pty_floor);
}

// The floor of typing at a prompt: one byte for each character typed (all
// ASCII here), and for each one that fills the last column of a row the
// cursor moved to the start of the next row, CR LF, two bytes, which on the
// bottom row also scroll the screen by one line. (The program's cursor goes
// there at once; a terminal would wait in the last column for the next
// character.)
static long typing_floor_bytes(int characters, int start_column)
{
    // Integer division counts the rows filled: 10000 characters from column 20 on 120 columns give
    // 10020 / 120 = 83 row ends, and a floor of 10000 + 2 * 83 = 10166 bytes.
    long row_ends = (start_column + characters) / terminal_columns;
    return characters + 2 * row_ends;
}

// Ctrl+N, then `count` letters typed one at a time, each sent once the
// screen shows the one before it and the cursor after it, until the prompt
// has filled the screen and scrolled; Enter ends it (not counted).
static bool measure_typing(
    bench_run& run, const cursor_walk& walk, int count, typing_figure& figure)
{
    // Takes the bytes of opening the prompt here and of the Enter at the end, which keeps both out
    // of figure. It is not reported.
    traffic_figure opening{"typing: the prompt"};
    if (!traffic_step(run, "\x0e", shows(scenario::cell_prompt(walk.row - 2) + " "), opening))
        return false;
    catch_up(run);
    const screen_model& start = run.terminal.screen();
    // The cursor's place as one running count of cells, so that the loop can simply count on: row
    // 29, column 20 is 29 * 120 + 20 = 3500. Both this and start_column are taken before the first
    // letter, as start is a reference and the screen is about to change.
    long first = static_cast<long>(start.row) * terminal_columns + start.column;
    int start_column = start.column;
    std::size_t offset = run.child.output.size();
    long scrolled = 0;
    for (int i = 0; i < count; i++) {
        // Runs through a to z and round again, so neighbouring cells hold different letters and a
        // letter landing one place off does not pass.
        std::string letter(1, static_cast<char>('a' + i % 26));
        // Places on a screen that never scrolls, less the rows scrolled away.
        long at = first + i, cursor = at + 1;
        // The row at which the cursor would stand, less the last row the screen has. On 120 x 30
        // with at = 3599 and cursor = 3600, that is 30 - 29 = 1 row scrolled: the letter is looked
        // for at row 28, column 119, and the cursor at row 29, column 0. Before the first scroll
        // the difference is negative or zero, and max holds it at 0.
        scrolled = std::max(0L, cursor / terminal_columns - (terminal_rows - 1));
        int letter_row = static_cast<int>(at / terminal_columns - scrolled);
        int letter_column = static_cast<int>(at % terminal_columns);
        int cursor_row = static_cast<int>(cursor / terminal_columns - scrolled);
        int cursor_column = static_cast<int>(cursor % terminal_columns);
        // Cursor and letter must both be right before the next key goes out: the letter can show
        // while the cursor has yet to move on, above all at the end of a row, and the next key
        // would then overlap this one's output.
        auto echoed = [&](const screen_model& screen) {
            return screen.row == cursor_row && screen.column == cursor_column
                && screen_at(screen, letter_row, letter_column).text == letter;
        };
        pty_send(run.child, letter);
        if (!wait_for_screen(run, echoed, 2000)) {
            failed(run, "typing: character " + std::to_string(i + 1) + " never showed in place");
            return false;
        }
    }
    // What trails the last letter belongs to the figure, so the count waits for quiet.
    pty_wait_quiet(run.child, 150, 5000);
    record_step(run, "typing at a prompt", offset);
    figure.measured = true;
    figure.characters = count;
    figure.scrolls = static_cast<int>(scrolled);
    figure.bytes = static_cast<long>(run.child.output.size() - offset);
    figure.floor = typing_floor_bytes(count, start_column);
    // figure is complete by now. The result tells measure_screens whether the editor is back,
    // without which its next keys would go to the prompt.
    return traffic_step(run, "\r", editor_frame_shown, opening);
}

static void measure_screens(bench_run& run, cursor_walk& walk, const options& settings)
{
    results& report = *run.report;
    std::string prompt = scenario::cell_prompt(walk.row - 2) + " ";
    traffic_figure& change = new_traffic(report, "cell change (Ctrl+N, a word, Enter)");
    // The border and the text must stand at the start of the table row, with the frame shown: the
    // word by itself is on screen already while it is being typed at the prompt.
    auto changed = [&walk](const screen_model& screen) {
        return editor_frame_shown(screen)
            && screen_row_text(screen, walk.row).rfind("|changed", 0) == 0;
    };
    // The order counts, since each step starts from the screen that the one before it left: the
    // repaint without a theme has to come after Enter has brought the editor back and before
    // Ctrl+T, and typing opens its prompt from the editor. The first failure ends the chain, and
    // the figures further down are then not even created.
    if (!traffic_step(run, "\x0e", shows(prompt), change)
        || !traffic_step(run, "changed", shows(prompt + "changed"), change)
        || !traffic_step(run, "\r", changed, change)
        || !measure_full_repaint(run, report.plain_repaint)
        || !measure_typing(run, walk, settings.typed, report.typing))
        return;

    traffic_figure& theme = new_traffic(report, "theme change (Ctrl+T, 1)");
    // The frame alone would hold for the editor without a theme as well. The background of one
    // cell inside it, 0 or more, is what shows that the theme has been applied.
    auto light = [](const screen_model& screen) {
        return editor_frame_shown(screen) && screen_at(screen, 5, 5).look.background >= 0;
    };
    if (!traffic_step(run, "\x14", shows(scenario::first_theme), theme)
        || !traffic_step(run, "1", light, theme))
        return;

    traffic_figure& help = new_traffic(report, "help page and back (h, a key)");
    if (!traffic_step(run, "h", shows(scenario::help_prompt), help)
        || !traffic_step(run, " ", editor_frame_shown, help))
        return;

    // Comes last so that the themed editor is what gets repainted. The result can be ignored:
    // nothing follows it here, and a failure has already been recorded by the call.
    measure_full_repaint(run, report.full_repaint);
}

// Ends the program and collects what can be known only then. The order matters: the sample needs
// the process alive and so comes before Esc, while usage and exit_status are read after
// pty_finish. It may be called for a run that was never started.
static void finish(bench_run& run)
{
    results& report = *run.report;
    if (run.child.pid <= 0)
        return;  // it never ran
    process_sample last;
    if (pty_sample(run.child, last))
        report.peak_rss_kb = last.peak_rss_kb;
    if (!run.child.closed)
        pty_send(run.child, "\x1b");  // alone: anything right after it would join a sequence
    if (!pty_finish(run.child, 3000))
        failed(run, "Esc did not end the program");
    report.max_rss_kb = run.child.usage.ru_maxrss;
    // A program ended by a signal has no exit status of its own. exit_status then keeps its -1,
    // and the table prints "failed" and not "MISSED".
    if (WIFEXITED(run.child.exit_status))
        report.exit_status = WEXITSTATUS(run.child.exit_status);
}

// ------------------------------------------------------------- reporting

static const char* verdict(bool measured, bool met)
{
    // Comes first because an unmeasured figure is full of zeros, which would meet nearly any goal.
    // "MISSED" is kept for a figure that was really taken.
    if (!measured)
        return "failed";
    return met ? "met" : "MISSED";
}

static bool idle_met(const idle_figure& figure)
{
    // The limit is where "%.2f s" would stop printing 0.00. cpu_seconds comes in clock ticks, so
    // at the usual 100 ticks a second a single one, 0.01 s, already misses.
    return figure.cpu_seconds < 0.005;
}

// A redraw is judged against what differs on screen: no more than twice what
// sending just the changed cells would take, or 64 bytes over it, whichever
// allows more (the estimate knows nothing of erase or repeat sequences, so a
// good painter may even beat it).
static bool traffic_met(const traffic_figure& figure)
{
    // The two limits meet at an estimate of 64: an estimate of 10 allows 10 + 64 = 74 bytes, one
    // of 100 allows 2 * 100 = 200.
    long allowed = std::max(figure.diff_estimate * 2, figure.diff_estimate + 64);
    return figure.bytes <= allowed;
}

static bool is_single_move(const traffic_figure& figure)
{
    // Must be the same text as the name given in measure_moves. If one changes without the other,
    // the figure is judged by traffic_met and its limit of 40 bytes is lost.
    return figure.name == "one cursor move";
}

// Declared apart from the definition to carry the attribute, which has the compiler check the
// arguments against the format as it does for printf: parameter 1 is the format, and the values
// start at 2.
static std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
static std::string formatted(const char* format, ...)
{
    // vsnprintf cuts longer text to 255 characters and still ends it, so a long failure or path
    // must not go through here. The result is a string of its own, which lets calls be nested in
    // one another: a temporary's c_str() holds until the end of the whole expression.
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

// Prints a line without its trailing blanks.
static void print_line(const std::string& line)
{
    std::size_t end = line.find_last_not_of(' ');
    std::printf("%s\n", end == std::string::npos ? "" : line.substr(0, end + 1).c_str());
}

static void print_heading(const char* title, const char* figure, const char* goal)
{
    // The 38 columns of the title are the two blanks and 36 columns of the label in print_row, and
    // the next two widths are the same in both. They have to change together.
    print_line(formatted("\n%-38s %16s  %-12s", title, figure, goal));
}

static void print_row(const std::string& label, const std::string& figure, const char* goal,
    const char* judged, const std::string& note)
{
    print_line(formatted(
        "  %-36s %16s  %-12s %-7s %s", label.c_str(), figure.c_str(), goal, judged, note.c_str()));
}

static std::string milliseconds_or_dash(double milliseconds)
{
    // A negative time is the starting -1 of results: the moment was never reached.
    return milliseconds < 0 ? "-" : formatted("%.1f ms", milliseconds);
}

static std::string parts_of(const traffic_figure& figure)
{
    // One part would only repeat the total, and the hundred of the single moves would flood the
    // line. Three steps of 12, 40 and 310 bytes come out as "(12 + 40 + 310)".
    if (figure.parts.size() < 2 || figure.parts.size() > 4)
        return "";
    std::string text = "(";
    for (std::size_t i = 0; i < figure.parts.size(); i++)
        text += (i ? " + " : "") + std::to_string(figure.parts[i]);
    return text + ")";
}

static void print_traffic_row(
    const traffic_figure& figure, const char* judged, const std::string& note)
{
    // Two blanks and 40 columns fill the 42 of the heading in print_screens_tables, and the
    // numbers follow its widths of 6, 6 and 9.
    print_line(formatted("  %-40s %6ld %6d %9ld  %-7s %s", figure.name.c_str(), figure.bytes,
        figure.cells_changed, figure.diff_estimate, judged, note.c_str()));
}

static void print_floor_row(const std::string& label, bool measured, long bytes, long floor,
    double goal, const std::string& note)
{
    // Without a floor the ratio stays 0, which would meet the goal. That is why floor > 0 goes
    // into the first argument of verdict below, and such a row says "failed". As an example, 10300
    // bytes over a floor of 10000 are 1.030 x.
    double ratio = floor > 0 ? static_cast<double>(bytes) / static_cast<double>(floor) : 0;
    print_line(formatted("  %-40s %7ld %7ld %6.3f x  %4.2f x  %-7s %s", label.c_str(), bytes, floor,
        ratio, goal, verdict(measured && floor > 0, ratio <= goal), note.c_str()));
}

static void print_floor_table(const results& report)
{
    print_line(formatted("\n%-42s %7s %7s %8s  %-6s", "Bytes against their floor", "bytes", "floor",
        "ratio", "goal"));
    // Pointers, so that the braced list does not copy the figures with their strings and vectors.
    for (const traffic_figure* figure : {&report.plain_repaint, &report.full_repaint,
             &report.documents.twenty_rows, &report.documents.full_rows})
        print_floor_row(
            figure->name, figure->measured, figure->bytes, figure->floor, repaint_goal, "");
    const typing_figure& typing = report.typing;
    // Judged against 1.1 and not repaint_goal: 11000 bytes would still do for a floor of 10000.
    // After a failure the label shows 0 characters, as the count is filled in at the end.
    print_floor_row(formatted("%d characters typed at a prompt", typing.characters),
        typing.measured, typing.bytes, typing.floor, 1.1,
        formatted("(%d lines scrolled)", typing.scrolls));
    std::printf("  repaint floor: erase in the commonest background, then each cell that does not\n"
                "  look erased, its UTF-8 bytes and the shortest SGR where the look changes, with\n"
                "  the shortest cursor move (or the blanks) between runs. Typing floor: a byte a\n"
                "  character and CR LF (which scrolls on the bottom row) after each full row.\n"
                "  tasknote paints with its own painter, each move the cheapest of terminfo's:\n"
                "  ncurses addresses a move of more than 8 columns away from the edges absolutely\n"
                "  (ESC[r;cH where ESC[nC is shorter: the frame's | at columns 17, 68 and 90 of\n"
                "  every row) and reaches the next row by CR and a row address, not CR LF.\n");
}

static std::string in_bytes(double bytes)
{
    // The unit is chosen by the size without its sign, so a negative number keeps a fitting one.
    // Units are decimal: 8192 gives "8.2 kB" and 1500000 gives "1.5 MB".
    double size = bytes < 0 ? -bytes : bytes;
    if (size >= 1e6)
        return formatted("%.1f MB", bytes / 1e6);
    if (size >= 1e3)
        return formatted("%.1f kB", bytes / 1e3);
    return formatted("%.0f B", bytes);
}

static std::string save_note(const save_timing& timing)
{
    if (!timing.measured)
        return "";
    return formatted("best %.1f ms; read %s, wrote %s a save", timing.best_ms,
        in_bytes(timing.bytes_read).c_str(), in_bytes(timing.bytes_written).c_str());
}

static std::string milliseconds_of(const save_timing& timing)
{
    // The dash keeps an unmeasured save from being read as one of 0.0 ms.
    return timing.measured ? formatted("%.1f ms", timing.median_ms) : "-";
}

// The same document with a second name, rewritten in place: no slower than
// vim's :w of such a file, and each byte of it read and written at most
// twice (the rollback copy and the rewrite; the version is the copy),
// besides the few hundred bytes of the rewrite's journal and the rows
// records that the save writes beside it.
static void print_linked_saves(const save_figures& saves)
{
    const save_timing& linked = saves.linked_save;
    const save_timing& vim = saves.vim_linked_write;
    // All of this has to hold before the division below makes sense. Otherwise the ratio stays 0,
    // and the row shows a dash instead of a verdict that the 0 would win.
    bool compared = !saves.vim.empty() && linked.measured && vim.measured && vim.median_ms > 0;
    double ratio = compared ? linked.median_ms / vim.median_ms : 0;
    print_row(formatted("%ld rows hard-linked: Ctrl+S", saves.large_rows), milliseconds_of(linked),
        "vim's :w", compared ? verdict(true, ratio <= 1.0) : "-",
        compared ? formatted("%.2f x vim's %.1f ms (goal at most 1.00 x)", ratio, vim.median_ms)
                 : std::string("vim is not installed: no comparison"));
    // For a file of 10 MB this allows 20 MB and 4096 bytes more. Read and written are each held
    // against that limit, not their sum.
    double twice = 2.0 * static_cast<double>(saves.large_file_bytes);
    constexpr double records = 4096;
    print_row(formatted("%ld rows hard-linked: bytes a save", saves.large_rows),
        linked.measured ? in_bytes(linked.bytes_read) + " / " + in_bytes(linked.bytes_written)
                        : "-",
        "each <= 2 x",
        verdict(linked.measured,
            linked.measured && linked.bytes_read <= twice + records
                && linked.bytes_written <= twice + records),
        formatted(
            "read / written, goal at most %s each and 4 kB of records", in_bytes(twice).c_str()));
    if (!saves.vim.empty())
        print_row("vim -u NONE, :w of the hard-linked file", milliseconds_of(vim), "", "",
            save_note(vim));
}

static void print_saves_table(const save_figures& saves)
{
    print_heading("Saves, key to screen (median)", "", "goal");
    const save_timing& vim = saves.vim_write;
    bool compared = !saves.vim.empty();
    // The first pair spells out its type, which is what allows the second to be a plain braced
    // list. The pointers lead into saves, so nothing is copied.
    for (auto [name, timing] :
        {std::pair<const char*, const save_timing*>{"Ctrl+S", &saves.large_save},
            {"Ctrl+D", &saves.large_delete}}) {
        // Worked out in any case, but it counts only where vim is there and both medians were
        // measured; the row below sees to that.
        bool met = timing->median_ms <= vim.median_ms;
        print_row(formatted("%ld rows, %s: %s", saves.large_rows,
                      in_bytes(static_cast<double>(saves.large_file_bytes)).c_str(), name),
            milliseconds_of(*timing), compared ? "vim's :w" : "-",
            compared ? verdict(timing->measured && vim.measured, met) : "-", save_note(*timing));
    }
    if (compared)
        print_row("vim -u NONE, :w of the same file", milliseconds_of(vim), "", "", save_note(vim));
    else
        print_row(
            "vim -u NONE, :w of the same file", "-", "", "", "vim is not installed: no comparison");
    print_linked_saves(saves);
    // Rows up to 99 are all in the tables: nothing to carry, and a save that
    // knows the file untouched since it was read reads none of it again.
    const save_timing& small = saves.small_save;
    // bytes_read is a floating-point number, so "less than one byte" is the test for none.
    print_row(formatted("%ld rows: Ctrl+S", small_document_rows), milliseconds_of(small),
        "reads 0 B", verdict(small.measured, small.bytes_read < 1), save_note(small));
    print_row("1 row: Ctrl+S, for comparison", milliseconds_of(saves.one_row_save), "", "",
        save_note(saves.one_row_save));
    // A document of 1000 rows: Ctrl+S and Ctrl+D no slower than vim's :w of
    // it, and Ctrl+D reading the file at most once besides the rows on screen.
    const save_timing& vim_middle = saves.vim_middle_write;
    const save_timing& middle_delete = saves.middle_delete;
    for (auto [name, timing] :
        {std::pair<const char*, const save_timing*>{"Ctrl+S", &saves.middle_save},
            {"Ctrl+D", &middle_delete}}) {
        print_row(formatted("%ld rows: %s", middle_document_rows, name), milliseconds_of(*timing),
            compared ? "vim's :w" : "-",
            compared ? verdict(
                timing->measured && vim_middle.measured, timing->median_ms <= vim_middle.median_ms)
                     : "-",
            save_note(*timing));
    }
    double middle_bytes = static_cast<double>(document_bytes(middle_document_rows));
    // Once, and the tables' rows again (the first 8 kB at most) to show them.
    print_row(formatted("%ld rows: Ctrl+D, bytes read", middle_document_rows),
        middle_delete.measured ? in_bytes(middle_delete.bytes_read) : "-", "reads it once",
        verdict(middle_delete.measured, middle_delete.bytes_read <= middle_bytes + 8192),
        formatted("goal at most %s (the file and the first 8 kB again)",
            in_bytes(middle_bytes + 8192).c_str()));
    print_row(formatted("vim -u NONE, :w of %ld rows", middle_document_rows),
        compared ? milliseconds_of(vim_middle) : "-", "", "",
        compared ? save_note(vim_middle) : "");
    // Removing an entry of a long list: one read of list.txt and one write,
    // besides the one buffer (64 kB) read for the names the list shows again.
    const save_timing& removal = saves.long_list_removal;
    double list_bytes = static_cast<double>(saves.long_list_bytes);
    // Both limits must hold, and they differ: a list.txt of 100000 bytes allows 165536 bytes read,
    // the list and one buffer, but just 100000 written.
    print_row(formatted("list of %ld: Ctrl+D of an entry", long_list_entries),
        milliseconds_of(removal), "1 read+write",
        verdict(removal.measured,
            removal.bytes_read <= list_bytes + 65536 && removal.bytes_written <= list_bytes),
        save_note(removal) + formatted(" (list.txt %s)", in_bytes(list_bytes).c_str()));
    print_row("list of 99: Ctrl+D, for comparison", milliseconds_of(saves.short_list_removal), "",
        "", save_note(saves.short_list_removal));
    print_row("peak resident memory, large document",
        saves.peak_rss_kb > 0 ? formatted("%.1f MB", saves.peak_rss_kb / 1024.0) : "-", "", "", "");
}

static void print_commands_table(const command_figures& commands)
{
    print_line(formatted("\nCommand line, %ld rows (%s), median", commands.rows,
        in_bytes(static_cast<double>(commands.file_bytes)).c_str()));
    print_line(
        formatted("  %-44s %9s  %-28s %9s %7s %6s", "tasknote", "", "peer", "", "ratio", "goal"));
    for (const command_figure& figure : commands.figures) {
        // tasknote's median over the peer's, so below 1 is faster. Each command brings its own
        // goal: 30 ms against 20 ms is 1.50 x and would miss one of 1.25.
        double ratio = figure.peer_median_ms > 0 ? figure.median_ms / figure.peer_median_ms : 0;
        print_line(formatted("  %-44s %6.1f ms  %-28s %6.1f ms %5.2f x %4.2f x  %s",
            figure.name.c_str(), figure.median_ms, figure.peer.c_str(), figure.peer_median_ms,
            ratio, figure.goal, verdict(figure.measured, ratio <= figure.goal)));
    }
}

static void print_merge_table(const merge_figures& merge)
{
    print_line(formatted("\nThree-way merge, %ld rows (%s), %ld changed on each side, median",
        merge.rows, in_bytes(static_cast<double>(merge.file_bytes)).c_str(), merge.changed));
    print_line(
        formatted("  %-44s %9s  %-28s %9s %7s %6s", "tasknote", "", "peer", "", "ratio", "goal"));
    double ratio = merge.peer_median_ms > 0 ? merge.median_ms / merge.peer_median_ms : 0;
    print_line(formatted("  %-44s %6.1f ms  %-28s %6.1f ms %5.2f x %4.2f x  %s",
        "--merge BASE OURS THEIRS", merge.median_ms, "git merge-file", merge.peer_median_ms, ratio,
        1.0, verdict(merge.measured, ratio <= 1.0)));
    // Shown without a goal: the two empty strings at the end leave those columns blank. What is
    // judged is the memory added by each row, further down.
    double memory_ratio
        = merge.peer_rss_kb > 0 ? static_cast<double>(merge.rss_kb) / merge.peer_rss_kb : 0;
    print_line(formatted("  %-44s %6.1f MB  %-28s %6.1f MB %5.2f x %6s  %s", "peak resident memory",
        merge.rss_kb / 1024.0, "git merge-file", merge.peer_rss_kb / 1024.0, memory_ratio, "", ""));
    // Linear: what a row adds, from a tenth of the rows to all of them, is
    // at most the bytes of a row of one input.
    long added_rows = merge.rows - merge.small_rows;
    // Taking the difference of two sizes cancels what the program holds whatever the size. From
    // 100000 to 1000000 rows, a growth of 30000 kB is 30000 * 1024 / 900000 = 34.1 bytes a row,
    // within the 39 allowed.
    double per_row = added_rows > 0 ? (merge.rss_kb - merge.small_rss_kb) * 1024.0 / added_rows : 0;
    print_line(formatted("  %-44s %6.1f B   %-28s %6.1f B  %5.2f x %4.2f x  %s",
        formatted("memory a row adds, %ld to %ld rows", merge.small_rows, merge.rows).c_str(),
        per_row, "a row of a document", 39.0, per_row / 39.0, 1.0,
        verdict(merge.measured && merge.small_rss_kb > 0, per_row <= 39.0)));
    print_line(formatted("  %-44s %9s  %-28s", "result",
        merge.same_result ? "identical" : "DIFFERS", "git merge-file's bytes"));
}

static void print_screens_tables(const results& report, const options& settings)
{
    print_heading("CPU time while idle (user + system)", "", "goal");
    for (auto [label, figure] :
        {std::pair<const char*, const idle_figure*>{"list screen", &report.idle_list},
            {"editor", &report.idle_editor}}) {
        // %g prints the seconds as they were asked for, 30 as "30" and 0.5 as "0.5".
        print_row(formatted("%s, %g s", label, settings.idle_seconds),
            formatted("%.2f s", figure->cpu_seconds), "0.00 s",
            verdict(figure->measured, idle_met(*figure)),
            formatted("%.4f s on a CPU, %ld wakeups, %ld bytes out", figure->run_seconds,
                figure->wakeups, figure->bytes));
    }

    print_line(formatted("\n%-42s %6s %6s %9s  %-7s", "Bytes to the terminal", "bytes", "cells",
        "diff est.", "goal"));
    for (const traffic_figure& figure : report.traffic) {
        // The single move has a fixed limit of 40 bytes in place of one that grows with its
        // estimate, and its note states that limit, as it has no parts to show.
        bool single = is_single_move(figure);
        bool met = single ? figure.bytes < 40 : traffic_met(figure);
        print_traffic_row(figure, verdict(figure.measured, met),
            single ? "(goal: under 40 bytes)" : parts_of(figure));
    }
    std::printf("  for comparison:\n");
    // Given without a goal, so the column is blank unless the step failed. The four repaints among
    // them are judged in print_floor_table, against their floor and not the estimate.
    for (const traffic_figure* figure : {&report.first_paint, &report.plain_repaint,
             &report.full_repaint, &report.documents.twenty_rows, &report.documents.full_rows})
        print_traffic_row(*figure, figure->measured ? "" : "failed", "");
    print_line(formatted("  %-40s %6s %6s %9ld", "the editor on a blank screen", "-", "-",
        report.blank_to_editor_estimate));
    std::printf(
        "  cells: cells that look different afterwards; diff est.: bytes for sending just\n"
        "  those (cursor addressing, text, colour changes); a redraw meets the goal within\n"
        "  twice that or 64 bytes over it. Steps of one figure in parentheses.\n");

    print_floor_table(report);

    const latency_figure& latency = report.latency;
    print_heading(formatted("Key to screen, %d cursor moves", latency.moves).c_str(), "", "goal");
    print_row("median", formatted("%.3f ms", latency.median_ms), "under 1 ms",
        verdict(latency.measured, latency.median_ms < 1.0), "");
    print_row("99th percentile", formatted("%.3f ms", latency.p99_ms), "", "", "");
    print_row("mean, max", formatted("%.3f, %.3f ms", latency.mean_ms, latency.max_ms), "", "", "");
    print_row("bytes a move", formatted("%.1f", latency.bytes_per_move), "", "", "");
    // Printed beside the latency and not subtracted from it. The dash shows when cat could not be
    // started or broke off.
    const latency_figure& floor = report.pty_floor;
    print_row("pty alone (raw cat): median, 99th",
        floor.measured ? formatted("%.3f, %.3f ms", floor.median_ms, floor.p99_ms) : "-", "", "",
        "");
}

static void print_start_table(const results& report)
{
    print_heading("Start and memory", "", "goal");
    print_row(
        "start to the first splash frame", milliseconds_or_dash(report.splash_ms), "", "", "");
    print_row(
        "start to the document list", milliseconds_or_dash(report.list_screen_ms), "", "", "");
    // Two readings of the same peak, one sampled just before Esc and one covering the whole life
    // of the process. The larger is judged, so one of them missing does no harm; with both at -1
    // the verdict is "failed". Both are in kB, so 10 * 1024 is 10 MB.
    long peak = std::max(report.peak_rss_kb, report.max_rss_kb);
    print_row("peak resident memory", peak > 0 ? formatted("%.1f MB", peak / 1024.0) : "-",
        "under 10 MB", verdict(peak > 0, peak < 10 * 1024),
        formatted("VmHWM %ld kB, ru_maxrss %ld kB", report.peak_rss_kb, report.max_rss_kb));
    print_row("exit status after Esc", std::to_string(report.exit_status), "0",
        verdict(report.exit_status >= 0, report.exit_status == 0), "");
}

static void print_table(const results& report, const options& settings)
{
    std::printf("tasknote benchmark: %s\non a %d x %d pseudo-terminal, TERM=xterm-256color, "
                "LANG=C.UTF-8\n",
        settings.binary.c_str(), terminal_columns, terminal_rows);

    // Parts that were not asked for are left out, while print_json writes them all. The screens
    // part prints twice, here and with the start and memory table at the end.
    if (settings.only.empty() || settings.only == "screens")
        print_screens_tables(report, settings);
    if (settings.only.empty() || settings.only == "saves")
        print_saves_table(report.saves);
    if (settings.only.empty() || settings.only == "commands")
        print_commands_table(report.commands);
    if (settings.only.empty() || settings.only == "merge")
        print_merge_table(report.merge);
    if (settings.only.empty() || settings.only == "screens")
        print_start_table(report);

    if (!report.failures.empty()) {
        std::printf("\nFailures:\n");
        for (const std::string& failure : report.failures)
            std::printf("  %s\n", failure.c_str());
    }
}

// Puts the text in quotes and escapes what JSON does not allow inside them. Other bytes, UTF-8
// sequences among them, go through unchanged.
static std::string json_string(const std::string& text)
{
    std::string quoted = "\"";
    for (char byte : text) {
        if (byte == '"' || byte == '\\')
            quoted += '\\';
        if (static_cast<unsigned char>(byte) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            quoted += escaped;
            continue;
        }
        quoted += byte;
    }
    return quoted + "\"";
}

// JSON allows no comma after the last member, so the caller has to say which one is last. The
// traffic and save printers work in the same way.
static void print_idle_json(const char* name, const idle_figure& figure, bool last)
{
    std::printf("    %s: {\"measured\": %s, \"cpu_seconds\": %.2f, \"run_seconds\": %.6f, "
                "\"wakeups\": %ld, \"bytes\": %ld}%s\n",
        json_string(name).c_str(), figure.measured ? "true" : "false", figure.cpu_seconds,
        figure.run_seconds, figure.wakeups, figure.bytes, last ? "" : ",");
}

static void print_traffic_json(const traffic_figure& figure, bool last)
{
    std::printf("    {\"name\": %s, \"measured\": %s, \"bytes\": %ld, \"cells_changed\": %d, "
                "\"diff_estimate\": %ld, \"floor\": %ld}%s\n",
        json_string(figure.name).c_str(), figure.measured ? "true" : "false", figure.bytes,
        figure.cells_changed, figure.diff_estimate, figure.floor, last ? "" : ",");
}

// Ends with a comma whatever comes next, so print_json has to write another member after it. The
// name goes in without json_string and must need no escaping.
static void print_latency_json(const char* name, const latency_figure& latency)
{
    std::printf("  \"%s\": {\"measured\": %s, \"moves\": %d, \"median_ms\": %.4f, "
                "\"p99_ms\": %.4f, \"mean_ms\": %.4f, \"max_ms\": %.4f, \"bytes_per_move\": "
                "%.2f},\n",
        name, latency.measured ? "true" : "false", latency.moves, latency.median_ms, latency.p99_ms,
        latency.mean_ms, latency.max_ms, latency.bytes_per_move);
}

static void print_save_json(const char* name, const save_timing& timing, bool last)
{
    std::printf("    \"%s\": {\"measured\": %s, \"rounds\": %d, \"median_ms\": %.3f, "
                "\"best_ms\": %.3f, \"bytes_read\": %.0f, \"bytes_written\": %.0f}%s\n",
        name, timing.measured ? "true" : "false", timing.rounds, timing.median_ms, timing.best_ms,
        timing.bytes_read, timing.bytes_written, last ? "" : ",");
}

// Writes the whole object by hand, so commas and brackets have to be kept in step with any change.
// The top-level keys are the same in each run: with --only, the parts that did not run appear with
// their starting values, and a reader has to look at the measured flags before the numbers.
static void print_json(const results& report, const options& settings)
{
    std::printf("{\n  \"binary\": %s,\n  \"terminal\": {\"columns\": %d, \"rows\": %d, "
                "\"term\": \"xterm-256color\"},\n",
        json_string(settings.binary).c_str(), terminal_columns, terminal_rows);
    std::printf("  \"idle_seconds\": %.1f,\n  \"idle\": {\n", settings.idle_seconds);
    print_idle_json("list_screen", report.idle_list, false);
    print_idle_json("editor", report.idle_editor, true);
    std::printf("  },\n  \"traffic\": [\n");
    // None of these is the last element, whatever their number: five more figures follow, and the
    // fifth leaves the comma out.
    for (const traffic_figure& figure : report.traffic)
        print_traffic_json(figure, false);
    print_traffic_json(report.first_paint, false);
    print_traffic_json(report.plain_repaint, false);
    print_traffic_json(report.full_repaint, false);
    print_traffic_json(report.documents.twenty_rows, false);
    print_traffic_json(report.documents.full_rows, true);
    std::printf("  ],\n  \"blank_to_editor_diff_estimate\": %ld,\n  \"repaint_goal\": %.2f,\n",
        report.blank_to_editor_estimate, repaint_goal);
    const typing_figure& typing = report.typing;
    std::printf("  \"typing\": {\"measured\": %s, \"characters\": %d, \"scrolls\": %d, "
                "\"bytes\": %ld, \"floor\": %ld},\n",
        typing.measured ? "true" : "false", typing.characters, typing.scrolls, typing.bytes,
        typing.floor);
    const save_figures& saves = report.saves;
    std::printf("  \"saves\": {\"large_rows\": %ld, \"large_file_bytes\": %lld, \"vim\": %s, "
                "\"peak_rss_kb\": %ld,\n",
        saves.large_rows, saves.large_file_bytes, json_string(saves.vim).c_str(),
        saves.peak_rss_kb);
    print_save_json("large_ctrl_s", saves.large_save, false);
    // The table has no row for this figure. Besides appearing here, it is handed by main to the
    // commands part.
    print_save_json("large_add", saves.large_add, false);
    print_save_json("large_ctrl_d", saves.large_delete, false);
    print_save_json("vim_write", saves.vim_write, false);
    print_save_json("linked_ctrl_s", saves.linked_save, false);
    print_save_json("vim_linked_write", saves.vim_linked_write, false);
    print_save_json("small_ctrl_s", saves.small_save, false);
    print_save_json("one_row_ctrl_s", saves.one_row_save, false);
    print_save_json("middle_ctrl_s", saves.middle_save, false);
    print_save_json("middle_ctrl_d", saves.middle_delete, false);
    print_save_json("vim_middle_write", saves.vim_middle_write, false);
    print_save_json("long_list_removal", saves.long_list_removal, false);
    print_save_json("short_list_removal", saves.short_list_removal, true);
    std::printf("  },\n  \"commands\": [\n");
    const std::vector<command_figure>& commands = report.commands.figures;
    for (std::size_t i = 0; i < commands.size(); i++)
        std::printf("    {\"name\": %s, \"peer\": %s, \"goal\": %.2f, \"measured\": %s, "
                    "\"median_ms\": %.3f, \"peer_median_ms\": %.3f}%s\n",
            json_string(commands[i].name).c_str(), json_string(commands[i].peer).c_str(),
            commands[i].goal, commands[i].measured ? "true" : "false", commands[i].median_ms,
            commands[i].peer_median_ms, i + 1 < commands.size() ? "," : "");
    std::printf("  ],\n");
    const merge_figures& merge = report.merge;
    std::printf("  \"merge\": {\"rows\": %ld, \"changed\": %ld, \"measured\": %s, "
                "\"median_ms\": %.3f, \"peer_median_ms\": %.3f, \"rss_kb\": %ld, "
                "\"peer_rss_kb\": %ld, \"small_rows\": %ld, \"small_rss_kb\": %ld, "
                "\"same_result\": %s},\n",
        merge.rows, merge.changed, merge.measured ? "true" : "false", merge.median_ms,
        merge.peer_median_ms, merge.rss_kb, merge.peer_rss_kb, merge.small_rows, merge.small_rss_kb,
        merge.same_result ? "true" : "false");
    print_latency_json("latency", report.latency);
    print_latency_json("pty_floor", report.pty_floor);
    std::printf("  \"splash_first_frame_ms\": %.2f,\n  \"list_screen_ms\": %.2f,\n",
        report.splash_ms, report.list_screen_ms);
    std::printf("  \"peak_rss_kb\": %ld,\n  \"max_rss_kb\": %ld,\n  \"exit_status\": %d,\n",
        report.peak_rss_kb, report.max_rss_kb, report.exit_status);
    std::printf("  \"failures\": [");
    // The comma goes in front of each item but the first, so a run without failures gives an empty
    // list.
    for (std::size_t i = 0; i < report.failures.size(); i++)
        std::printf("%s%s", i ? ", " : "", json_string(report.failures[i]).c_str());
    std::printf("]\n}\n");
}

// ------------------------------------------------------------- main

static void usage(FILE* stream)
{
    // Goes to standard output for --help, where the text is the answer, and to standard error
    // after a wrong argument, where it would otherwise mix with the table or the JSON.
    std::fprintf(stream,
        "Usage: tasknote_bench [--binary PATH] [--idle-seconds S] [--moves N] [--typed N]\n"
        "                      [--large-rows N] [--save-rounds N] [--json] [--record FILE]\n"
        "                      [--only screens|saves|commands|merge]\n"
        "Runs tasknote on a 120 x 30 pseudo-terminal and reports idle CPU time, the\n"
        "bytes each kind of key sends to the terminal (full repaints of four screens and\n"
        "typing at a prompt against their floor), key-to-screen latency, the time of a\n"
        "save (a large document next to vim's :w), start-up time and peak memory.\n"
        "  --binary PATH     the tasknote to measure (default %s)\n"
        "  --idle-seconds S  how long to sit idle on each screen (default 30)\n"
        "  --moves N         cursor moves timed for the latency (default 1000)\n"
        "  --typed N         characters typed at a prompt (default 10000)\n"
        "  --large-rows N    rows of the large document saved (default 1000000)\n"
        "  --save-rounds N   saves timed of the large document, and vim's, and rounds\n"
        "                    of each command-line figure (default 5)\n"
        "  --json            print JSON instead of the table\n"
        "  --record FILE     write the bytes of every step to FILE, readably\n"
        "  --only PART       run one part: screens, saves, commands or merge\n",
        TASKNOTE_BINARY);
}

static bool parse_options(int argc, char** argv, options& settings)
{
    for (int i = 1; i < argc; i++) {
        std::string argument = argv[i];
        // An option that needs a value but stands last fails its own condition, falls through to
        // the final else and is reported there as incomplete. It also keeps argv[++i] inside the
        // array.
        bool has_value = i + 1 < argc;
        if (argument == "--json") {
            settings.json = true;
        } else if (argument == "--binary" && has_value) {
            settings.binary = argv[++i];
        } else if (argument == "--idle-seconds" && has_value) {
            settings.idle_seconds = std::atof(argv[++i]);
        } else if (argument == "--moves" && has_value) {
            settings.moves = std::atoi(argv[++i]);
        } else if (argument == "--typed" && has_value) {
            settings.typed = std::atoi(argv[++i]);
        } else if (argument == "--large-rows" && has_value) {
            settings.large_rows = std::atol(argv[++i]);
        } else if (argument == "--save-rounds" && has_value) {
            settings.save_rounds = std::atoi(argv[++i]);
        } else if (argument == "--only" && has_value) {
            settings.only = argv[++i];
        } else if (argument == "--record" && has_value) {
            settings.record = argv[++i];
        } else if (argument == "--help") {
            // Leaves on the spot with success: arguments behind it are not looked at, and nothing
            // is measured.
            usage(stdout);
            std::exit(0);
        } else {
            std::fprintf(
                stderr, "tasknote_bench: unknown or incomplete argument '%s'\n", argument.c_str());
            usage(stderr);
            return false;
        }
    }
    // The program runs in a directory of its own: a relative path would miss.
    settings.binary = std::filesystem::absolute(settings.binary).string();
    bool known_part = settings.only.empty() || settings.only == "screens"
        || settings.only == "saves" || settings.only == "commands" || settings.only == "merge";
    // Checked after the loop, so the order of the options does not matter. Zero is allowed for the
    // idle time, the moves and the typed characters, which empties those figures; a large document
    // needs at least one row and the saves at least one round. On false, main returns 2.
    return known_part && settings.idle_seconds >= 0 && settings.moves >= 0 && settings.typed >= 0
        && settings.large_rows >= 1 && settings.save_rounds >= 1;
}

int main(int argc, char** argv)
{
    options settings;
    if (!parse_options(argc, argv, settings))
        return 2;
    // Declared before run and so destroyed after it, as run holds pointers to it and to its list
    // of failures.
    results report;
    bench_run run;
    run.report = &report;
    run.failures = &report.failures;
    // Opened before anything is started, so a path that cannot be written ends the run before any
    // long measurement. The file stays open until all parts are done.
    if (!settings.record.empty() && !(run.record = std::fopen(settings.record.c_str(), "w"))) {
        std::fprintf(stderr, "tasknote_bench: cannot write %s\n", settings.record.c_str());
        return 2;
    }
    auto part
        = [&settings](const char* name) { return settings.only.empty() || settings.only == name; };
    cursor_walk walk;
    // The measurements start only when the program is in the editor and its cursor stands where
    // walk does; both functions that follow take that for granted. A false has the benchmark go on
    // with the other parts.
    if (part("screens") && reach_editor(run, settings) && reach_first_table_row(run, walk)) {
        measure_moves(run, walk, settings);
        measure_screens(run, walk, settings);
    }
    // Reached in all cases, after a failed start or with another part chosen as well, as finish
    // returns at once without a child. Standing before the other parts, it also keeps this
    // tasknote from running beside their timings.
    finish(run);
    if (part("screens"))
        measure_document_repaints(settings.binary, run.record, report.documents, report.failures);
    save_settings saving;
    saving.binary = settings.binary;
    saving.large_rows = settings.large_rows;
    saving.rounds = settings.save_rounds;
    if (part("saves"))
        measure_saves(saving, report.saves, report.failures);
    command_settings commanding;
    commanding.binary = settings.binary;
    commanding.rows = settings.large_rows;
    commanding.rounds = settings.save_rounds;
    // The reason why the saves come before the commands: the medians of adding a row and of Ctrl+S
    // are passed on as times to compare with. Unless both were measured, as with --only commands,
    // the two settings keep their defaults.
    if (report.saves.large_save.measured && report.saves.large_add.measured) {
        commanding.add_ms = report.saves.large_add.median_ms;
        commanding.ctrl_s_ms = report.saves.large_save.median_ms;
    }
    if (part("commands"))
        measure_commands(commanding, report.commands, report.failures);
    merge_settings merging;
    merging.binary = settings.binary;
    merging.rows = settings.large_rows;
    merging.rounds = settings.save_rounds;
    if (part("merge"))
        measure_merges(merging, report.merge, report.failures);
    // Closed only now because measure_document_repaints is given the same file.
    if (run.record)
        std::fclose(run.record);
    if (settings.json)
        print_json(report, settings);
    else
        print_table(report, settings);
    // 1 tells that something could not be carried out, while 2 above means that nothing was
    // started. A goal marked "MISSED" does not change the status by itself, as verdict only
    // returns a text.
    return report.failures.empty() ? 0 : 1;
}
