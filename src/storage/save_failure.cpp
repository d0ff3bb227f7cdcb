#include "save_failure.h"

#include <cstdio>
#include <cstdlib>

#include "console.h"

namespace {

const char caption[] = "保存失败";

// What standard error says at the end, in the locale's charset.
char exit_report[2 * file_system_name_size];

void print_exit_report()
{
    if (exit_report[0] != '\0')
        std::fputs(exit_report, stderr);
}

// GBK text in the charset standard error is read in; the ASCII fallback
// where the locale cannot show it.
void for_the_terminal(const char* gbk, const char* fallback, char* out, std::size_t size)
{
    if (!file_message_text(gbk, out, size))
        std::snprintf(out, size, "%s", fallback);
}

}  // namespace

void failure_reason(const file_outcome& outcome, char out[reason_size])
{
    switch (outcome.problem) {
    case file_no_permission:
        std::snprintf(out, reason_size, "没有写入权限");
        return;
    case file_disk_full:
        std::snprintf(out, reason_size, "磁盘已满");
        return;
    case file_changed:
        std::snprintf(out, reason_size, "文件已被其他程序修改");
        return;
    case file_not_regular:
        std::snprintf(out, reason_size, "不是普通文件");
        return;
    default:
        file_outcome_text(outcome, out, reason_size);
        return;
    }
}

void show_save_failure(const char* gbk_file_name, const char* reason, const char* advice)
{
    char text[2 * reason_size + file_system_name_size];
    std::snprintf(text, sizeof text, "%s\n\n%s%s%s", gbk_file_name, reason,
        advice != nullptr ? "\n\n" : "", advice != nullptr ? advice : "");
    show_message_box(caption, text);
}

void prepare_exit_report()
{
    std::atexit(print_exit_report);
}

void leave_with_status_1(const char* gbk_file_name, const char* reason)
{
    char name[file_system_name_size];
    char why[2 * reason_size];
    for_the_terminal(gbk_file_name, "(a name the locale cannot show)", name, sizeof name);
    for_the_terminal(reason, "see the message box", why, sizeof why);
    std::snprintf(exit_report, sizeof exit_report, "tasknote: %s was not saved: %s\n", name, why);
    std::exit(1);
}
