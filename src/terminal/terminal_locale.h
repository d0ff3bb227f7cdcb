// What the locale (set with setlocale) means for the terminal: the character
// set its keyboard types in, and whether its screen can show Chinese at all.
#pragma once

#include "key_decoder.h"

// UTF-8, GBK and GB18030 by name; the C and POSIX locales as UTF-8, as
// terminals mostly are; any other through the C library.
text_encoding locale_text_encoding();

// A Chinese character can be drawn, two columns wide.
bool locale_shows_chinese();
