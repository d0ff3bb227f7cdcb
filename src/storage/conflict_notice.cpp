// The box at start that names the documents a sync tool left a conflict
// copy beside: the other machine's changes, which the screens never show.
#include <cstdio>
#include <cstring>

#include "conflict_copies.h"
#include "console.h"
#include "document_names.h"
#include "program_texts.h"
#include "state.h"
#include "storage.h"

namespace {

constexpr int shown_copies = 8;

// `used` is the length of the text in `lines` without its NUL; `count` also takes in the copies
// that get no line.
struct copies_seen {
    char lines[2048];
    std::size_t used;
    int count;
};

copies_seen seen;

void note_copy(const char* copy, void* context)
{
    const char* gbk_document = static_cast<const char*>(context);
    // Counted before the limit is tested: a ninth copy adds no line but makes `count` 9, which
    // later brings the "...".
    if (seen.count++ >= shown_copies)
        return;
    char gbk_copy[file_system_name_size];
    file_name_for_message(copy, gbk_copy, sizeof gbk_copy);
    int written = std::snprintf(seen.lines + seen.used, sizeof seen.lines - seen.used, "%s%s: %s",
        seen.used > 0 ? "\n" : "", gbk_document, gbk_copy);
    // snprintf returns the length it wanted, so a line cut short leaves `used` where it was and
    // the next one overwrites it; `used` thus stays below the buffer's size.
    if (written > 0 && seen.used + static_cast<std::size_t>(written) < sizeof seen.lines)
        seen.used += static_cast<std::size_t>(written);
}

}  // namespace

// Walks the list in memory, so the list must have been read before the first call; later calls do
// nothing.
void tell_conflict_copies_once()
{
    static bool told;
    if (told)
        return;
    told = true;
    seen = copies_seen{};
    // An array, since the context is a plain void*, which a string literal does not convert to.
    static char list_name_text[] = "list.txt";
    each_conflict_copy("list.txt", note_copy, list_name_text);
    for (int i = 1; i <= lists; i++) {
        char file_name[file_system_name_size];
        bool listed_before = false;
        // A name listed twice is searched once, at its first slot.
        for (int j = 1; j < i; j++)
            listed_before = listed_before || std::strcmp(list_name[j], list_name[i]) == 0;
        if (!listed_before && document_file_name(list_name[i], file_name))
            each_conflict_copy(file_name, note_copy, list_name[i]);
    }
    if (seen.count == 0)
        return;
    if (seen.count > shown_copies)
        std::snprintf(seen.lines + seen.used, sizeof seen.lines - seen.used, "\n...");
    static char text[sizeof seen.lines + 512];
    std::snprintf(text, sizeof text, TEXT_CONFLICT_COPIES_FOUND, seen.lines);
    show_message_box(TEXT_CONFLICT_COPIES_CAPTION, text);
}
