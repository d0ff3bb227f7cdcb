/*
 * Decides by name alone whether one file is a conflict copy of another, and moves such a copy into
 * the document's version history. The name test cuts the candidate into stem, mark and extension
 * and tries the mark against two forms. The folder search passes each name the platform reports
 * through that same test before the caller sees it. Keeping a copy relies on the history code for
 * the version and holds the notebook lock throughout.
 */
#include "conflict_copies.h"

#include <cstdio>
#include <cstring>

#include "ascii_case.h"
#include "document_history.h"
#include "file_platform.h"
#include "notebook_lock.h"

namespace {

// Where a name's last extension begins (a dot that is not its first byte),
// or its end.
std::size_t stem_length(const char* name)
{
    const char* dot = std::strrchr(name, '.');
    // A leading dot starts no extension: ".profile" is all stem, 8 bytes long.
    if (dot == nullptr || dot == name)
        return std::strlen(name);
    return static_cast<std::size_t>(dot - name);
}

// The mark between a name's stem and its extension.
bool syncthing_mark(const char* mark, std::size_t length)
{
    static const char sign[] = ".sync-conflict-";
    constexpr std::size_t sign_length = sizeof sign - 1;
    // At least one byte must follow the sign, so a bare ".sync-conflict-" is no mark.
    if (length <= sign_length || !starts_with_any_case(mark, sign))
        return false;
    for (std::size_t i = sign_length; i < length; i++) {
        char c = mark[i];
        bool fits = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')
            || c == '-';
        if (!fits)
            return false;
    }
    return true;
}

bool parenthesis_mark(const char* mark, std::size_t length)
{
    if (length < 4 || mark[0] != ' ' || mark[1] != '(' || mark[length - 1] != ')')
        return false;
    // The bound keeps all eight letters inside the mark, as `mark` runs on into the extension; a
    // mark under 10 bytes is never searched.
    for (std::size_t i = 2; i + 8 <= length; i++)
        if (starts_with_any_case(mark + i, "conflict"))
            return true;
    return false;
}

struct copy_search {
    const char* file_name;
    void (*each)(const char* copy, void* context);
    void* context;
};

void visit(const char* name, void* context)
{
    copy_search& search = *static_cast<copy_search*>(context);
    if (conflict_copy_of(search.file_name, name))
        search.each(name, search.context);
}

}  // namespace

bool conflict_copy_of(const char* file_name, const char* candidate)
{
    std::size_t stem = stem_length(file_name);
    const char* extension = file_name + stem;
    std::size_t extension_length = std::strlen(extension);
    std::size_t length = std::strlen(candidate);
    // The length test comes first: it keeps stem and extension from overlapping and leaves a mark
    // of at least one byte. For "list.txt" and "list.sync-conflict-2027.txt", 27 - 4 - 4 gives a
    // mark of 19.
    if (length <= stem + extension_length || std::strncmp(candidate, file_name, stem) != 0
        || std::strcmp(candidate + length - extension_length, extension) != 0)
        return false;
    const char* mark = candidate + stem;
    std::size_t mark_length = length - stem - extension_length;
    if (std::memchr(mark, '/', mark_length) != nullptr)
        return false;
    return syncthing_mark(mark, mark_length) || parenthesis_mark(mark, mark_length);
}

void each_conflict_copy(
    const char* file_name, void (*each)(const char* copy, void* context), void* context)
{
    char stem[file_system_name_size];
    std::snprintf(stem, sizeof stem, "%.*s", static_cast<int>(stem_length(file_name)), file_name);
    copy_search search{file_name, each, context};
    platform_calls().each_name(file_name, stem, visit, &search);
}

file_outcome keep_copy_as_version(
    const char* document_file, const char* copy, char (&kept)[file_system_name_size])
{
    kept[0] = '\0';
    file_status status{};
    file_outcome outcome = platform_calls().status_of(copy, &status);
    if (outcome.problem != file_fine)
        return outcome;
    notebook_lock lock{no_platform_file};
    outcome = take_notebook_lock(lock, document_file);
    if (outcome.problem == file_fine) {
        // Offset 0 with length -1 means the whole file, which keep_version requires before it
        // tries a link; `status` supplies the mode and modification time if it must copy instead.
        version_source whole{copy, 0, -1, &status, true};
        outcome = keep_version(document_file, whole, kept);
        if (outcome.problem == file_fine) {
            // By now keep_version has synced the version's directory entry, so the content has a
            // lasting second name before this one goes.
            platform_calls().remove(copy);
            drop_old_versions(document_file);
        }
    }
    release_notebook_lock(lock);
    return outcome;
}

void file_name_for_message(const char* file_name, char* gbk_out, std::size_t out_size)
{
    platform_calls().display_name(file_name, gbk_out, out_size);
}
