// Saying that a save did not happen: the reason in Chinese, the box that
// shows it, and the line left for standard error when the program ends
// after a failed write of the list.
#pragma once

#include <cstddef>

#include "file_outcome.h"

constexpr std::size_t reason_size = 300;

// Where the boxes below go instead of the screen (the command line, which
// has none): the caption and the text, GBK, the paragraphs apart by a blank
// line. Null: the screen's message box again.
using box_reader = void (*)(const char* caption, const char* text);
void send_boxes_to(box_reader reader);

// The reason a file operation failed, GBK: 没有写入权限, 磁盘已满,
// 文件已被其他程序修改, or the system's own text.
void failure_reason(const file_outcome& outcome, char out[reason_size]);

// The message box with the caption "保存失败": the file's (GBK) name, the
// reason, and `advice` (may be null) as a further paragraph. The screen is
// as before once it is closed.
void show_save_failure(const char* gbk_file_name, const char* reason, const char* advice = nullptr);

// After a save that went through but could not keep the content it replaced
// as a version (`why` is not file_fine): a box saying so and why, the first
// time in this run only.
void warn_once_if_version_not_kept(const char* gbk_file_name, const file_outcome& why);
// After a save that went through but whose directory could not be synced
// (`unsynced` is not file_fine): a box saying that the file was replaced but
// may not last a crash.
void warn_if_unsynced(const char* gbk_file_name, const file_outcome& unsynced);

// After a save that went through but replaced what another program wrote to
// the file in the same moment (`version` is not 0): a box saying which
// version keeps that content.
void tell_outside_change(const char* gbk_file_name, long long version);

// Shows, one box each, what the file layer noted for the user: documents
// put back from their rollback copies, copies that could not be used, a
// folder without locks.
void show_file_notices();

// Arranges that a reason left with leave_with_status_1() is printed on
// standard error after the console is given back: called before the console
// is taken over, so that it runs after the console's own exit handler.
void prepare_exit_report();

// Ends the program with status 1; once the console is given back, standard
// error says that `gbk_file_name` was not saved and why, in the charset it
// is read in then.
[[noreturn]] void leave_with_status_1(const char* gbk_file_name, const char* reason);
