// What Ctrl+N on the list decides about a new document's name, for the
// list screen and for --new alike.
#include <cstdio>
#include <cstring>

#include "ascii_case.h"
#include "document_names.h"
#include "program_texts.h"
#include "state.h"
#include "storage.h"

const char* new_document_refusal(const char* gbk_name)
{
    if (lists >= max_documents) {
        static char full[64];
        std::snprintf(full, sizeof full, TEXT_NOT_ADDED_LIST_FULL, listed_documents());
        return full;
    }
    if (equal_in_any_case(gbk_name, "list.txt"))
        return TEXT_NOT_ADDED_NAME_OF_THE_LIST;
    for (int i = 1; i <= lists; i++)
        if (std::strcmp(list_name[i], gbk_name) == 0)
            return TEXT_NOT_ADDED_ALREADY_LISTED;
    char file_name[file_system_name_size];
    if (!document_file_name(gbk_name, file_name))
        return TEXT_NOT_ADDED_BAD_NAME;
    // "WORK" beside "work" where names compare without regard to case.
    char listed_file[file_system_name_size];
    for (int i = 1; i <= lists; i++)
        if (document_file_name(list_name[i], listed_file)
            && same_existing_file(file_name, listed_file))
            return TEXT_NOT_ADDED_SAME_FILE;
    return nullptr;
}

const char* create_listed_document(const char* gbk_name)
{
    switch (create_document(gbk_name)) {
    case new_document_refused:
        return TEXT_NOT_ADDED_NOT_A_DOCUMENT;
    case new_document_failed:
        return TEXT_NOT_ADDED_CANNOT_CREATE;
    default:
        return nullptr;
    }
}
