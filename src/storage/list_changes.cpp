// What Ctrl+N on the list decides about a new document's name, for the
// list screen and for --new alike.
#include <cstdio>
#include <cstring>

#include "ascii_case.h"
#include "state.h"
#include "storage.h"

const char* new_document_refusal(const char* gbk_name)
{
    if (lists >= max_documents) {
        static char full[64];
        std::snprintf(full, sizeof full, "未添加：列表里已有 %d 个文档", listed_documents());
        return full;
    }
    if (equal_in_any_case(gbk_name, "list.txt"))
        return "未添加：list.txt 是文档列表文件";
    for (int i = 1; i <= lists; i++)
        if (std::strcmp(list_name[i], gbk_name) == 0)
            return "未添加：列表里已有这个名字";
    if (!safe_document_name(gbk_name))
        return "未添加：这个名字不能用作文件名";
    return nullptr;
}

const char* create_listed_document(const char* gbk_name)
{
    switch (create_document(gbk_name)) {
    case new_document_refused:
        return "未添加：同名文件不是文档，或无法创建";
    case new_document_failed:
        return "未添加：无法创建文件";
    default:
        return nullptr;
    }
}
