#include "save_failure.h"

#include <cstdio>
#include <cstdlib>

#include "console.h"
#include "file_notices.h"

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
    case file_busy:
    case file_read_only:
        file_outcome_text(file_outcome{outcome.problem, 0}, out, reason_size);
        return;
    case file_unverified: {
        char own[96];
        char system[reason_size - sizeof own - 8];
        file_outcome_text(file_outcome{outcome.problem, 0}, own, sizeof own);
        file_outcome_text(outcome, system, sizeof system);
        if (outcome.system_code != 0)
            std::snprintf(out, reason_size, "%s（%s）", own, system);
        else
            std::snprintf(out, reason_size, "%s", own);
        return;
    }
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

void warn_if_unsynced(const char* gbk_file_name, const file_outcome& unsynced)
{
    if (unsynced.problem == file_fine)
        return;
    char reason[reason_size];
    file_outcome_text(unsynced, reason, sizeof reason);
    char text[2 * reason_size + file_system_name_size];
    std::snprintf(text, sizeof text,
        "%s\n\n文件已保存，但没能同步到磁盘（%s）：系统崩溃或断电后，这次保存可能丢失。",
        gbk_file_name, reason);
    show_message_box("保存未同步", text);
}

void show_file_notices()
{
    file_notice notice;
    while (take_file_notice(&notice)) {
        char reason[reason_size];
        file_outcome_text(notice.why, reason, sizeof reason);
        char text[2 * reason_size + file_system_name_size];
        const char* caption = "注意";
        if (notice.kind == notice_rolled_back) {
            caption = "已恢复";
            std::snprintf(text, sizeof text,
                "%s\n\n上次保存没有完成（程序被中止或断电）：文件已从保存前的副本恢复成保存前的内容"
                "。",
                notice.gbk_name);
        } else if (notice.kind == notice_not_rolled_back) {
            caption = "恢复失败";
            std::snprintf(text, sizeof text,
                "%s\n\n上次保存没有完成，文件可能不完整；从保存前的副本恢复失败（%"
                "s）。副本留在文件夹里，下次打开或保存时再试。",
                notice.gbk_name, reason);
        } else {
            std::snprintf(text, sizeof text,
                "%s\n\n这个文件夹不能加锁（%s）：保存时不加锁，同时运行的另一个 tasknote "
                "可能覆盖这里的保存而不被发现。",
                notice.gbk_name, reason);
        }
        show_message_box(caption, text);
    }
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
