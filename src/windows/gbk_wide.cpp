#include "gbk_wide.h"

#include <cstring>
#include <windows.h>

int wide_from_gbk(const char* gbk, wchar_t* out, int capacity)
{
    if (capacity < 1)
        return 0;
    int length = static_cast<int>(std::strlen(gbk));
    int needed = MultiByteToWideChar(936, 0, gbk, length, nullptr, 0);
    int converted = 0;
    if (needed > 0 && needed < capacity)
        converted = MultiByteToWideChar(936, 0, gbk, length, out, capacity - 1);
    else if (needed > 0) {
        // Too long: convert the longest prefix that fits, a character at a time.
        int at = 0;
        while (at < length && converted < capacity - 1) {
            int bytes
                = IsDBCSLeadByteEx(936, static_cast<BYTE>(gbk[at])) && at + 1 < length ? 2 : 1;
            if (MultiByteToWideChar(936, 0, gbk + at, bytes, out + converted, 1) != 1)
                break;
            converted++;
            at += bytes;
        }
    }
    out[converted] = L'\0';
    return converted;
}
