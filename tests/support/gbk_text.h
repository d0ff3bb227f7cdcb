// GBK (code page 936), the encoding of tasknote's files, to and from UTF-8.
#pragma once

#include <string>

// Each returns false when the text holds something the other side cannot
// encode (or is not valid in its own encoding); `converted` then holds what
// came before it.
bool gbk_from_utf8(const std::string& utf8, std::string& converted);
bool utf8_from_gbk(const std::string& gbk, std::string& converted);
