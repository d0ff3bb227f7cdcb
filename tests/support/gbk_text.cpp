/*
 * Converts between UTF-8 and code page 936 with iconv, the whole text in one call.
 */
#include "gbk_text.h"

#include <iconv.h>

static bool convert(const std::string& text, const char* to, const char* from, std::string& output)
{
    output.clear();
    iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1))
        return false;
    std::string input = text;
    // Room enough either way: a two-byte GBK character takes at most three bytes in UTF-8. Ten
    // bytes get 10 * 2 + 16 = 36.
    output.assign(text.size() * 2 + 16, '\0');
    char* in = input.data();
    std::size_t in_left = input.size();
    char* out = output.data();
    std::size_t out_left = output.size();
    bool whole = iconv(converter, &in, &in_left, &out, &out_left) != static_cast<std::size_t>(-1);
    iconv_close(converter);
    // Cuts the unused tail, after a failure too.
    output.resize(output.size() - out_left);
    return whole;
}

bool gbk_from_utf8(const std::string& utf8, std::string& converted)
{
    return convert(utf8, "CP936", "UTF-8", converted);
}

bool utf8_from_gbk(const std::string& gbk, std::string& converted)
{
    return convert(gbk, "UTF-8", "CP936", converted);
}
