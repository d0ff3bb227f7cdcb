// What a step of keys costs on the terminal: the bytes the program sends
// until the screen shows what the step expects, next to the cells that
// changed and what sending just those would take; and a full repaint, the
// same way, against its floor (screen_paint_floor).
#pragma once

#include <string>
#include <vector>

#include "bench_session.h"

struct traffic_figure {
    std::string name;
    bool measured = false;
    long bytes = 0;
    int cells_changed = 0;
    long diff_estimate = 0;        // what sending only the changed cells would take
    std::vector<long> parts = {};  // bytes of each step, for a figure of several steps
    long floor = 0;                // for a full repaint: screen_paint_floor of the result
};

// Sends keys, waits for the screen the test expects and then for quiet, and
// adds the traffic to `figure`.
bool traffic_step(session& run, const std::string& keys, const screen_test& expected,
    traffic_figure& figure, int quiet_ms = 150);

// A whole repaint: shrinks the terminal, which replaces the screen with a
// notice, then gives it its size back and waits for `expected` again.
bool measure_full_repaint(
    session& run, traffic_figure& figure, const screen_test& expected = editor_frame_shown);
