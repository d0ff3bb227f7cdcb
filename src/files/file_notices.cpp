/*
 * Queues notices oldest first in a fixed ring, its two running counts reduced to a slot only on
 * access.
 */
#include "file_notices.h"

#include "file_platform.h"

namespace {

constexpr int kept_notices = 8;

file_notice notices[kept_notices];
int noted;
int taken;

}  // namespace

void note_file_notice(
    file_notice_kind kind, const char* name, const file_outcome& why, const char* gbk_reason)
{
    // Drops the new notice rather than overwrite an untaken one: at noted 9, taken 1, slot 1 is
    // still waiting.
    if (noted - taken >= kept_notices)
        return;
    file_notice& notice = notices[noted % kept_notices];
    notice.kind = kind;
    platform_calls().display_name(name, notice.gbk_name, sizeof notice.gbk_name);
    notice.why = why;
    notice.gbk_reason = gbk_reason;
    noted++;
}

bool take_file_notice(file_notice* notice)
{
    if (taken == noted)
        return false;
    *notice = notices[taken % kept_notices];
    taken++;
    return true;
}
