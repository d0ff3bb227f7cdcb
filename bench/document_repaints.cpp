/*
 * Runs the program once over a notebook of two documents and records what a full repaint of each
 * costs. The steps share one session and are chained: list, first document, repaint, back to the
 * list, second document, repaint. A step that fails skips those after it, leaving their figures as
 * the caller passed them.
 */
#include "document_repaints.h"

#include "bench_documents.h"
#include "screen_texts.h"

namespace {

const long rows_on_screen = last_table_row - first_table_row + 1;  // 20
const long full_rows = 99;

bool write_notebook(const std::string& directory)
{
    FILE* list = std::fopen((directory + "/list.txt").c_str(), "wb");
    if (!list)
        return false;
    // The count, then the names, whose order fixes the numbers typed at the list: 1 opens twenty,
    // 2 opens full.
    std::fprintf(list, "2\r\ntwenty\r\nfull\r\n");
    return std::fclose(list) == 0 && write_document(directory + "/twenty", rows_on_screen)
        && write_full_document(directory + "/full", full_rows);
}

// The editor with the document's first and twentieth rows in their places.
screen_test shows_rows(const std::string& first, const std::string& twentieth)
{
    // Copies the strings, since the test runs after this function has returned. rfind from
    // position 0 can match only there, so it tests a prefix.
    return [=](const screen_model& screen) {
        return editor_frame_shown(screen)
            && screen_row_text(screen, first_table_row).rfind(first, 0) == 0
            && screen_row_text(screen, last_table_row).rfind(twentieth, 0) == 0;
    };
}

// Unpadded: a text narrower than its cell would put the frame out of place.
std::string full_row(long row)
{
    // For row 1 the name is n1 and seven wide characters, 2 + 14 = 16 columns; the whole row takes
    // 16 + 50 + 21 and four bars, 91.
    return "|" + full_cell_text(row, 0) + "|" + full_cell_text(row, 1) + "|"
        + full_cell_text(row, 2) + "|";
}

// From the document list: open document `number`, then repaint it whole.
bool open_and_repaint(session& run, int number, const screen_test& shown, traffic_figure& figure)
{
    // Only the repaint reaches the caller; the figure for opening is dropped.
    traffic_figure opening{"opening document " + std::to_string(number)};
    return traffic_step(run, std::to_string(number), shown, opening, 300)
        && measure_full_repaint(run, figure, shown);
}

}  // namespace

void measure_document_repaints(const std::string& binary, FILE* record, document_repaints& figures,
    std::vector<std::string>& failures)
{
    session run;
    run.failures = &failures;
    run.record = record;
    std::string error;
    if (!pty_start(run.child, {binary}, terminal_rows, terminal_columns, error, write_notebook)) {
        failed(run, "document repaints: " + error);
        pty_finish(run.child, 0);
        return;
    }
    const char ctrl_l = 0x0c;
    traffic_figure back{"back to the list"};
    if (!wait_for_screen(run, shows(scenario::bye_label), 15000))
        failed(run, "document repaints: the document list never showed");
    else if (open_and_repaint(
                 run, 1, shows_rows("|row-0000001", "|row-0000020"), figures.twenty_rows)
        && traffic_step(run, std::string(1, ctrl_l), shows(scenario::bye_label), back))
        open_and_repaint(
            run, 2, shows_rows(full_row(1), full_row(rows_on_screen)), figures.full_rows);
    // Reached after failed steps too, so that the child is always finished.
    if (!run.child.closed)
        pty_send(run.child, "\x1b");
    if (!pty_finish(run.child, 3000))
        failed(run, "document repaints: Esc did not end the program");
}
