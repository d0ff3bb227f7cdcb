#include "document_history.h"

#include <cstdio>
#include <cstring>

#include "file_platform.h"
#include "rollback_copy.h"

namespace {

constexpr char version_prefix[] = "version-";

const file_platform& platform()
{
    return platform_calls();
}

bool fits(int length, std::size_t size)
{
    return length >= 0 && static_cast<std::size_t>(length) < size;
}

// The number of a version's file name (with its folder), 0 for any name
// that is not one the program gives: "version-" and a number from 1.
long long version_number(const char* file_name)
{
    const char* slash = std::strrchr(file_name, '/');
    const char* bare = slash != nullptr ? slash + 1 : file_name;
    if (std::strncmp(bare, version_prefix, sizeof version_prefix - 1) != 0)
        return 0;
    const char* digits = bare + sizeof version_prefix - 1;
    if (digits[0] < '1' || digits[0] > '9' || std::strlen(digits) > 15)
        return 0;
    long long number = 0;
    for (const char* at = digits; *at != '\0'; at++) {
        if (*at < '0' || *at > '9')
            return 0;
        number = number * 10 + (*at - '0');
    }
    return number;
}

// A name in the versions folder, for listing it (the platform lists the
// folder of a name).
bool name_in_folder(const char* document_file, const char* bare, char* out, std::size_t size)
{
    char folder[file_system_name_size];
    return versions_folder(document_file, folder, sizeof folder)
        && fits(std::snprintf(out, size, "%s/%s", folder, bare), size);
}

// The versions found, the newest kept_versions of them in order, and the
// highest number and how many there are in all.
struct version_search {
    version_list* list;
    long long highest;
    int found;
};

void insert_in_order(version_list& list, const document_version& version)
{
    int at = list.count;
    if (list.count == kept_versions) {
        if (version.number < list.versions[0].number)
            return;  // older than every one kept
        std::memmove(&list.versions[0], &list.versions[1],
            sizeof list.versions[0] * static_cast<std::size_t>(kept_versions - 1));
        at = kept_versions - 1;
    } else {
        list.count++;
    }
    while (at > 0 && list.versions[at - 1].number > version.number) {
        list.versions[at] = list.versions[at - 1];
        at--;
    }
    list.versions[at] = version;
}

void found_version(const char* file_name, void* context)
{
    version_search& search = *static_cast<version_search*>(context);
    long long number = version_number(file_name);
    if (number == 0)
        return;
    search.found++;
    if (number > search.highest)
        search.highest = number;
    if (search.list == nullptr)
        return;
    document_version version{};
    version.number = number;
    file_status status{};
    if (platform().status_of(file_name, &status).problem == file_fine)
        version.modified = status.modified;
    std::snprintf(version.file_name, sizeof version.file_name, "%s", file_name);
    insert_in_order(*search.list, version);
}

// Removes a version older than search.highest, the oldest one kept.
void remove_if_older(const char* file_name, void* context)
{
    long long number = version_number(file_name);
    if (number != 0 && number < static_cast<version_search*>(context)->highest)
        platform().remove(file_name);
}

void search_versions(const char* document_file, version_search& search,
    void (*visit)(const char*, void*) = found_version)
{
    char any[file_system_name_size];
    if (name_in_folder(document_file, version_prefix, any, sizeof any))
        platform().each_name(any, version_prefix, visit, &search);
}

// The content copied into a temporary beside the version, synced, with the
// replaced file's modification time, then given the version's name.
file_outcome copy_version(const version_source& source, const char* version)
{
    char temporary[file_system_name_size];
    platform_file file;
    file_outcome outcome = platform().create_temporary(
        version, save_temporary_prefix, temporary, sizeof temporary, &file);
    if (outcome.problem != file_fine)
        return outcome;
    file_fingerprint copied;
    outcome = copy_part(source.file_name, source.offset, source.length, file, &copied);
    if (outcome.problem == file_fine)
        outcome = platform().set_modified(file, source.modified);
    if (outcome.problem == file_fine)
        outcome = platform().sync(file);
    platform().close(file);
    if (outcome.problem == file_fine)
        outcome = platform().link_file(temporary, version);
    if (outcome.problem == file_fine || outcome.problem == file_taken) {
        platform().remove(temporary);
        return outcome;
    }
    // No links here: the temporary takes the name (never over another file:
    // the version's name was free, and the folder's lock is held).
    outcome = platform().replace(temporary, version);
    if (outcome.problem != file_fine)
        platform().remove(temporary);
    return outcome;
}

}  // namespace

bool versions_folder(const char* document_file, char* out, std::size_t out_size)
{
    if (std::strchr(document_file, '/') != nullptr)
        return false;
    return fits(std::snprintf(out, out_size, "%s/%s", history_folder, document_file), out_size);
}

void list_versions(const char* document_file, version_list& list)
{
    list.count = 0;
    version_search search{&list, 0, 0};
    search_versions(document_file, search);
}

file_outcome keep_version(
    const char* document_file, const version_source& source, char (&kept)[file_system_name_size])
{
    kept[0] = '\0';
    char folder[file_system_name_size];
    if (!versions_folder(document_file, folder, sizeof folder))
        return file_outcome{file_missing, 0};
    file_outcome outcome = platform().make_folder(history_folder);
    if (outcome.problem == file_fine)
        outcome = platform().make_folder(folder);
    if (outcome.problem != file_fine)
        return outcome;
    version_search search{nullptr, 0, 0};
    search_versions(document_file, search);
    char version[file_system_name_size];
    if (!fits(std::snprintf(
                  version, sizeof version, "%s/%s%lld", folder, version_prefix, search.highest + 1),
            sizeof version))
        return file_outcome{file_missing, 0};
    platform().clear_leftovers(version);  // of a copy a killed save left
    bool whole = source.offset == 0 && source.length < 0;
    outcome = source.may_link && whole ? platform().link_file(source.file_name, version)
                                       : file_outcome{file_failed, 0};
    if (outcome.problem != file_fine)
        outcome = copy_version(source, version);
    if (outcome.problem == file_fine)
        std::snprintf(kept, sizeof kept, "%s", version);
    return outcome;
}

void drop_old_versions(const char* document_file)
{
    version_list newest;
    list_versions(document_file, newest);
    if (newest.count < kept_versions)
        return;
    version_search older{nullptr, newest.versions[0].number, 0};
    search_versions(document_file, older, remove_if_older);
}
