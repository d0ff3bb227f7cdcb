// What the options that write share: the listed document they name, and
// an edit of it run and said.
#pragma once

#include "cell_values.h"
#include "command_parts.h"
#include "document_edits.h"

// An operand as typed and as GBK.
struct value_operand {
    char typed[argument_size];
    char gbk[cell_room];
};

// The listed document the first operand names, and its file: 0, or the
// status of the refusal, said (not listed: a usage error naming --new).
int listed_document(const command_arguments& arguments, value_operand& document, char* file_name);

// Makes the edit and says what went wrong: 0, 1 for a file problem, 2 for
// a row that does not exist.
int run_edit(const value_operand& document, const char* file_name, const document_edit& edit,
    edit_report& report);
