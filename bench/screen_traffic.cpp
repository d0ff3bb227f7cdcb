// Counting the bytes of a step through the screen model.
#include "screen_traffic.h"

// Both sides of the step are cut at output.size(): what lies past offset after the quiet counts as
// the step's traffic, also when the wait for the screen failed.
bool traffic_step(session& run, const std::string& keys, const screen_test& expected,
    traffic_figure& figure, int quiet_ms)
{
    catch_up(run);
    // A copy, since the model goes on changing; after below can be a reference.
    screen_model before = run.terminal.screen();
    std::size_t offset = run.child.output.size();
    pty_send(run.child, keys);
    bool shown = wait_for_screen(run, expected, 5000);
    pty_wait_quiet(run.child, quiet_ms, 5000);
    catch_up(run);
    record_step(run, figure.name, offset);
    long bytes = static_cast<long>(run.child.output.size() - offset);
    figure.bytes += bytes;
    figure.parts.push_back(bytes);
    const screen_model& after = run.terminal.screen();
    figure.cells_changed += screen_cells_changed(before, after);
    figure.diff_estimate += screen_update_bytes_needed(before, after);
    figure.measured = shown;
    if (!shown)
        failed(run, figure.name + ": the expected screen never came");
    return shown;
}

bool measure_full_repaint(session& run, traffic_figure& figure, const screen_test& expected)
{
    // The shrunken screen must go quiet before the size returns, or its bytes would run into the
    // repaint counted below.
    pty_resize(run.child, terminal_rows - 1, terminal_columns);
    pty_wait_quiet(run.child, 300, 5000);
    pty_resize(run.child, terminal_rows, terminal_columns);
    if (!traffic_step(run, "", expected, figure, 300))
        return false;
    figure.floor = screen_paint_floor(run.terminal.screen());
    // A model still holding the old frame could satisfy expected without a byte sent.
    if (figure.bytes == 0) {
        failed(run, figure.name + ": no repaint after the terminal got its size back");
        return false;
    }
    return true;
}
