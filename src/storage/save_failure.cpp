/*
 * Puts file outcomes into words and shows them under a caption, either in the screen's message box
 * or through a reader that send_boxes_to installs. A failure that ends the program takes another
 * path: leave_with_status_1 stores the name and reason in static buffers and calls std::exit,
 * which runs the handler that prints them. That handler runs only if prepare_exit_report was
 * called earlier.
 */
#include "save_failure.h"

#include <cstdio>
#include <cstdlib>

#include "console.h"
#include "file_notices.h"
#include "program_texts.h"
#include "stream_text.h"

namespace {

const char caption[] = TEXT_SAVE_FAILED_CAPTION;

// What standard error says at the end, GBK: turned into the charset it is
// read in only then, once the console is the user's again (its code page
// may not be the program's).
char unsaved_name[file_system_name_size];
char unsaved_reason[2 * reason_size];

// Runs at every std::exit once registered, also with status 0; an empty name means no failure was
// recorded, so nothing is printed.
void print_exit_report()
{
    if (unsaved_name[0] == '\0')
        return;
    text_start(nullptr);
    put_ascii(standard_error, "tasknote: ");
    put_gbk(standard_error, unsaved_name, style_screen);
    put_ascii(standard_error, " was not saved: ");
    put_gbk(standard_error, unsaved_reason, style_screen);
    put_ascii(standard_error, "\n");
}

// Where the boxes go: the screen's message box, or the command line's
// standard error.
box_reader read_box = nullptr;

void box(const char* box_caption, const char* text)
{
    if (read_box != nullptr)
        read_box(box_caption, text);
    else
        show_message_box(box_caption, text);
}

}  // namespace

void send_boxes_to(box_reader reader)
{
    read_box = reader;
}

// Fills `out` with one reason, cut to reason_size. Problems with a fixed text here drop the system
// code; the default case passes the outcome on whole.
void failure_reason(const file_outcome& outcome, char out[reason_size])
{
    switch (outcome.problem) {
    case file_no_permission:
        std::snprintf(out, reason_size, TEXT_NO_WRITE_PERMISSION);
        return;
    case file_disk_full:
        std::snprintf(out, reason_size, TEXT_DISK_FULL);
        return;
    case file_changed:
        std::snprintf(out, reason_size, TEXT_CHANGED_ELSEWHERE);
        return;
    case file_not_regular:
        std::snprintf(out, reason_size, TEXT_NOT_REGULAR);
        return;
    // The code is replaced by 0, so the text is chosen by the problem alone.
    case file_busy:
    case file_read_only:
    case file_in_use:
        file_outcome_text(file_outcome{outcome.problem, 0}, out, reason_size);
        return;
    case file_unverified:
    case file_lock_unusable: {
        // The sizes make the joined text fit: at most 95 bytes here and reason_size - 105 in
        // `system` leave nine for the joining words, besides the final NUL.
        char own[96];
        char system[reason_size - sizeof own - 8];
        file_outcome_text(file_outcome{outcome.problem, 0}, own, sizeof own);
        file_outcome_text(outcome, system, sizeof system);
        if (outcome.system_code != 0)
            std::snprintf(out, reason_size, TEXT_REASON_AND_SYSTEM_TEXT, own, system);
        else
            std::snprintf(out, reason_size, "%s", own);
        return;
    }
    default:
        file_outcome_text(outcome, out, reason_size);
        return;
    }
}

// A null `advice` drops the blank line before it too, so the text ends with the reason.
void show_save_failure(const char* gbk_file_name, const char* reason, const char* advice)
{
    char text[2 * reason_size + file_system_name_size];
    std::snprintf(text, sizeof text, "%s\n\n%s%s%s", gbk_file_name, reason,
        advice != nullptr ? "\n\n" : "", advice != nullptr ? advice : "");
    box(caption, text);
}

void warn_once_if_version_not_kept(const char* gbk_file_name, const file_outcome& why)
{
    // One flag for the whole run, not one per file: after a warning about one file, a failure on
    // another stays silent. An outcome of file_fine does not use it up.
    static bool warned;
    if (why.problem == file_fine || warned)
        return;
    warned = true;
    char reason[reason_size];
    failure_reason(why, reason);
    char text[2 * reason_size + file_system_name_size];
    std::snprintf(text, sizeof text, TEXT_VERSION_NOT_KEPT, gbk_file_name, reason);
    box(TEXT_VERSION_NOT_KEPT_CAPTION, text);
}

void tell_outside_change(const char* gbk_file_name, long long version)
{
    if (version == 0)
        return;
    char text[2 * reason_size + file_system_name_size];
    std::snprintf(text, sizeof text, TEXT_OUTSIDE_CHANGE_KEPT, gbk_file_name, version);
    show_message_box(TEXT_OUTSIDE_CHANGE_CAPTION, text);
}

// For a write that did succeed: the list's writers call this after finish_replacement returns true
// and still report success.
void warn_if_unsynced(const char* gbk_file_name, const file_outcome& unsynced)
{
    if (unsynced.problem == file_fine)
        return;
    char reason[reason_size];
    file_outcome_text(unsynced, reason, sizeof reason);
    char text[2 * reason_size + file_system_name_size];
    std::snprintf(text, sizeof text, TEXT_NOT_SYNCED, gbk_file_name, reason);
    box(TEXT_NOT_SYNCED_CAPTION, text);
}

void show_file_notices()
{
    file_notice notice;
    // Each call takes one notice, so the loop empties the queue and a later call shows only newer
    // ones.
    while (take_file_notice(&notice)) {
        char reason[reason_size];
        file_outcome_text(notice.why, reason, sizeof reason);
        char text[2 * reason_size + file_system_name_size];
        // Hides the file-wide save-failure caption inside the loop; it stays as set here for kinds
        // without a branch of their own.
        const char* caption = TEXT_NOTICE_CAPTION;
        if (notice.kind == notice_rolled_back) {
            caption = TEXT_ROLLED_BACK_CAPTION;
            std::snprintf(text, sizeof text, TEXT_ROLLED_BACK, notice.gbk_name);
        } else if (notice.kind == notice_not_rolled_back) {
            caption = TEXT_NOT_ROLLED_BACK_CAPTION;
            std::snprintf(text, sizeof text, TEXT_NOT_ROLLED_BACK, notice.gbk_name, reason);
        } else if (notice.kind == notice_copy_left_alone) {
            caption = TEXT_COPY_LEFT_ALONE_CAPTION;
            std::snprintf(
                text, sizeof text, TEXT_COPY_LEFT_ALONE, notice.gbk_name, notice.gbk_reason);
        } else {
            std::snprintf(text, sizeof text, TEXT_FOLDER_WITHOUT_LOCKS, notice.gbk_name, reason);
        }
        box(caption, text);
    }
}

// Call it once: std::atexit runs a handler as often as it was registered, and the line would be
// printed twice.
void prepare_exit_report()
{
    std::atexit(print_exit_report);
}

// Does not return. The texts are copied because an exit handler takes no arguments and can read
// them only from static storage.
void leave_with_status_1(const char* gbk_file_name, const char* reason)
{
    std::snprintf(unsaved_name, sizeof unsaved_name, "%s", gbk_file_name);
    std::snprintf(unsaved_reason, sizeof unsaved_reason, "%s", reason);
    std::exit(1);
}
