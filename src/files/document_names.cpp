#include "document_names.h"

#include <cstring>

#include "ascii_case.h"
#include "file_platform.h"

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
        return "名字是空的";
    if (std::strcmp(file_name, ".") == 0 || std::strcmp(file_name, "..") == 0)
        return "名字不能是 . 或 ..";
    if (equal_in_any_case(file_name, "list.txt"))
        return "list.txt 是文档列表文件";
    if (starts_with_any_case(file_name, reserved_name_prefix))
        return "以 .tasknote- 开头的名字留给本程序的临时文件";
    for (const char* p = file_name; *p != '\0'; p++) {
        unsigned char byte = static_cast<unsigned char>(*p);
        if (byte == '/')
            return "名字里有 /，不在当前目录";
        if (byte < 0x20 || byte == 0x7F)
            return "名字里有控制字符";
    }
    return nullptr;
}

namespace {

// Converts a GBK name to its file name in `file_name` and says why it
// cannot be a document's, or null.
const char* converted_name_problem(const char* gbk_name, char file_name[file_system_name_size])
{
    if (gbk_name == nullptr || gbk_name[0] == '\0')
        return "名字是空的";
    if (std::strlen(gbk_name) > longest_name)
        return "名字超过 99 字节";
    if (platform_calls().name_kept_by_system(gbk_name))
        return "系统不能用这个名字作文件名（设备名，或有 < > : \" \\ | ? *，或以点、空格结尾）";
    if (!platform_calls().system_name(gbk_name, file_name, file_system_name_size))
        return "名字里有系统字符集不能表示的字符";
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
