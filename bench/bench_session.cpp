// Driving a program on the pseudo-terminal through the screen model.
#include "bench_session.h"

#include "screen_texts.h"

// Ties the raw bytes gathered from a child program to the screen model that waiting is judged by.
// wait_for_screen reads through pty_wait_until, and before a test runs catch_up feeds the terminal
// just the bytes past run.fed, so that each byte goes in once and in order. The functions
// returning a screen_test build conditions for that wait, while record_step and failed write down
// what happened.
void catch_up(session& run)
{
    const std::string& output = run.child.output;
    if (run.fed < output.size()) {
        run.terminal.feed(output.data() + run.fed, output.size() - run.fed);
        run.fed = output.size();
    }
}

bool wait_for_screen(session& run, const screen_test& test, int timeout_ms)
{
    // The first check comes before any reading, so a screen that is already right returns at once,
    // even with a timeout of 0.
    return pty_wait_until(
        run.child,
        [&] {
            catch_up(run);
            return test(run.terminal.screen());
        },
        timeout_ms);
}

void record_step(session& run, const std::string& name, std::size_t from)
{
    if (!run.record)
        return;
    std::fprintf(run.record, "== %s (%zu bytes)\n", name.c_str(), run.child.output.size() - from);
    std::string line;
    for (std::size_t i = from; i < run.child.output.size(); i++) {
        unsigned char byte = static_cast<unsigned char>(run.child.output[i]);
        // An ESC flushes the line so far: "ab\r" followed by ESC[H is written as "ab<0d>" and then
        // "ESC[H". Bytes from 0x80 up pass through unchanged, which keeps UTF-8 text readable.
        if (byte == 0x1b) {
            if (!line.empty())
                std::fprintf(run.record, "%s\n", line.c_str());
            line = "ESC";
        } else if (byte < 0x20 || byte == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "<%02x>", byte);
            line += escaped;
        } else {
            line += static_cast<char>(byte);
        }
    }
    if (!line.empty())
        std::fprintf(run.record, "%s\n", line.c_str());
}

void failed(session& run, const std::string& what)
{
    if (run.failures)
        run.failures->push_back(what);
}

screen_test shows(const std::string& text)
{
    return [text](const screen_model& screen) { return screen_shows(screen, text); };
}

bool editor_frame_shown(const screen_model& screen)
{
    return screen_shows(screen, scenario::list_label) && screen_shows(screen, scenario::header_row);
}

screen_test editor_moved(int row, int column, int new_row, int new_column)
{
    // The added space stops the status from matching a longer one that merely starts the same way.
    std::string status = scenario::status_text(row, column) + " ";
    return [=](const screen_model& screen) {
        return screen.row == new_row && screen.column == new_column
            && screen_row_text(screen, 0).find(status) != std::string::npos;
    };
}
