// The line a held file shows under its table or list: the label "只读"
// (read-only), then why.
#pragma once

#include <cstring>

#include "program_texts.h"

constexpr char held_label[] = TEXT_HELD_LABEL;

// The reason of a held line, without its label.
inline const char* held_reason(const char* held_line)
{
    std::size_t label = sizeof held_label - 1;
    return std::strncmp(held_line, held_label, label) == 0 ? held_line + label : held_line;
}

// Why the file may be torn, for the options that read it: a rollback copy
// holds its old content (a save rewriting it in place is under way or never
// committed, and only the program or a save puts it back). Null when none
// does. The text stays until the next call.
const char* unfinished_save(const char* file_name);
