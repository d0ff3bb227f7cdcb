/*
 * Each pass turns one or two GBK bytes into a single wchar_t.
 */
#include "gbk_wide.h"

#include "gbk.h"

int wide_from_gbk(const char* gbk, wchar_t* out, int capacity)
{
    if (capacity < 1)
        return 0;
    int converted = 0;
    const unsigned char* at = reinterpret_cast<const unsigned char*>(gbk);
    while (*at != '\0' && converted < capacity - 1) {
        // A lead byte right before the NUL is taken alone, so the step cannot jump over the
        // terminator.
        bool pair = gbk_lead_byte(at[0]) && at[1] != '\0';
        out[converted++] = static_cast<wchar_t>(gbk_to_unicode(at[0], pair ? at[1] : 0));
        at += pair ? 2 : 1;
    }
    out[converted] = L'\0';
    return converted;
}
