/*
 * Queries the current locale, without changing it, for the keyboard's encoding and for whether
 * Chinese can be drawn. A program starts in the C locale, so both answers mean little until
 * setlocale has taken up the user's.
 */
#include "terminal_locale.h"

#include <clocale>
#include <cstring>
#include <cwchar>
#include <langinfo.h>

namespace {

bool same(const char* text, const char* other)
{
    return text != nullptr && std::strcmp(text, other) == 0;
}

}  // namespace

text_encoding locale_text_encoding()
{
    const char* name = std::setlocale(LC_CTYPE, nullptr);
    if (name == nullptr || same(name, "C") || same(name, "POSIX"))
        return text_utf8;  // ASCII alone would turn all typed Chinese into "?"
    const char* codeset = nl_langinfo(CODESET);
    if (same(codeset, "UTF-8"))
        return text_utf8;
    if (same(codeset, "GBK"))
        return text_gbk;
    if (same(codeset, "GB18030"))
        return text_gb18030;
    return text_locale;
}

bool locale_shows_chinese()
{
    return wcwidth(L'\u4e2d') == 2;  // 中
}
