// Names compared without regard to the case of their ASCII letters, as the
// file systems of Windows and macOS compare them. Safe on GBK and UTF-8
// text: a byte of a multi-byte character is never an ASCII letter where the
// comparison can reach it (a GBK trail byte follows a lead byte, which
// matches no ASCII byte and ends the comparison first).
#pragma once

#include <cstring>

inline char ascii_lower(char byte)
{
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

// True when `text` begins with `prefix` in any case of its letters.
inline bool starts_with_any_case(const char* text, const char* prefix)
{
    for (; *prefix != '\0'; text++, prefix++)
        if (ascii_lower(*text) != ascii_lower(*prefix))
            return false;
    return true;
}

// True when `text` is `other` in any case of its letters.
inline bool equal_in_any_case(const char* text, const char* other)
{
    return starts_with_any_case(text, other) && text[std::strlen(other)] == '\0';
}
