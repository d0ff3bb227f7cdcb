#include "file_outcome.h"

#include <cstdio>

#include "file_platform.h"

namespace {

// For outcomes the file layer itself gives, which carry no system code.
const char* own_text(file_problem problem)
{
    switch (problem) {
    case file_missing:
        return "文件不存在";
    case file_no_permission:
        return "没有权限";
    case file_disk_full:
        return "磁盘已满";
    case file_taken:
        return "文件名已被占用";
    case file_not_regular:
        return "不是普通文件";
    case file_changed:
        return "文件已被其他程序修改";
    case file_busy:
        return "另一个 tasknote 一直在保存这个文件夹里的文件，请稍后再试";
    case file_no_locks:
        return "文件系统不支持文件锁";
    case file_read_only:
        return "没有写入权限：文件是只读的（所有人都没有写权限）";
    case file_unverified:
        return "无法读取文件，不能确认它没有被其他程序修改";
    case file_in_use:
        return "文件正被另一个程序使用";
    case file_lock_unusable:
        return "文件夹的锁文件 .tasknote-lock 不能用";
    default:
        return "文件操作失败";
    }
}

}  // namespace

void file_outcome_text(const file_outcome& outcome, char* gbk_out, std::size_t out_size)
{
    if (outcome.system_code != 0)
        platform_calls().error_text(outcome.system_code, gbk_out, out_size);
    else if (out_size > 0)
        std::snprintf(gbk_out, out_size, "%s", own_text(outcome.problem));
}

bool same_untouched_file(const file_stamp& recorded, const file_stamp& now)
{
    return recorded.proves && recorded.volume == now.volume && recorded.index == now.index
        && recorded.size == now.size && recorded.change_seconds == now.change_seconds
        && recorded.change_nanoseconds == now.change_nanoseconds;
}
