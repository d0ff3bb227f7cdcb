/*
 * The flag set while presses are dropped stays set until notice_take_quit clears it; asking
 * through notice_quit_pending leaves it alone.
 */
#include "notice_keys.h"

#include "key_codes.h"

namespace {

bool quit_pending;

}  // namespace

void notice_drop_keys(const key_press* presses, int count)
{
    for (int i = 0; i < count; i++) {
        const key_press& press = presses[i];
        // Only an Esc that came as a single code outside typed text counts.
        if (!press.typed_text && press.count == 1 && press.codes[0] == key_escape)
            quit_pending = true;
    }
}

bool notice_quit_pending()
{
    return quit_pending;
}

bool notice_take_quit()
{
    bool pending = quit_pending;
    quit_pending = false;
    return pending;
}
