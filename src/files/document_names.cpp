#include "document_names.h"

#include <cstring>

#include "ascii_case.h"
#include "file_platform.h"
#include "program_texts.h"

namespace {

// The longest name list.txt and the list screen hold.
constexpr std::size_t longest_name = 99;

}  // namespace

// Why a name in the file system's charset cannot be a plain file of the
// working directory, or null. Control bytes are refused too: such a name
// cannot be typed at a prompt and only makes trouble in a directory listing.
// The program's own names are refused in any letter case: on Windows and
// macOS ".Tasknote-Saving-x" is a temporary's name and "LIST.TXT" the list.

const char* document_file_problem(const char* file_name)
{
    if (file_name[0] == '\0')
        return TEXT_NAME_EMPTY;
    if (std::strcmp(file_name, ".") == 0 || std::strcmp(file_name, "..") == 0)
        return TEXT_NAME_DOTS;
    if (equal_in_any_case(file_name, "list.txt"))
        return TEXT_NAME_OF_THE_LIST;
    if (starts_with_any_case(file_name, reserved_name_prefix))
        return TEXT_NAME_RESERVED;
    for (const char* p = file_name; *p != '\0'; p++) {
        unsigned char byte = static_cast<unsigned char>(*p);
        if (byte == '/')
            return TEXT_NAME_WITH_SLASH;
        if (byte < 0x20 || byte == 0x7F)
            return TEXT_NAME_WITH_CONTROL;
    }
    return nullptr;
}

namespace {

// Converts a GBK name to its file name in `file_name` and says why it
// cannot be a document's, or null.
const char* converted_name_problem(const char* gbk_name, char file_name[file_system_name_size])
{
    if (gbk_name == nullptr || gbk_name[0] == '\0')
        return TEXT_NAME_EMPTY;
    if (std::strlen(gbk_name) > longest_name)
        return TEXT_NAME_TOO_LONG;
    if (platform_calls().name_kept_by_system(gbk_name))
        return TEXT_NAME_KEPT_BY_SYSTEM;
    if (!platform_calls().system_name(gbk_name, file_name, file_system_name_size))
        return TEXT_NAME_NOT_IN_CHARSET;
    return document_file_problem(file_name);
}

}  // namespace

const char* unusable_name_reason(const char* gbk_name)
{
    char file_name[file_system_name_size];
    return converted_name_problem(gbk_name, file_name);
}

bool document_file_name(const char* gbk_name, char out[file_system_name_size])
{
    return converted_name_problem(gbk_name, out) == nullptr;
}

bool file_name_taken(const char* file_name)
{
    return platform_calls().name_taken(file_name);
}

bool same_existing_file(const char* file_name, const char* other)
{
    file_stamp one{};
    file_stamp two{};
    return stamp_of_name(file_name, &one).problem == file_fine
        && stamp_of_name(other, &two).problem == file_fine && same_file(one, two);
}
