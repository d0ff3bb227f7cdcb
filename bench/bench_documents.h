// The documents the benchmark measures with, written as tasknote writes
// them: rows of 3 x 13 ASCII bytes, so that a million rows make 39 MB; and
// rows whose every cell is full, Chinese among them.
#pragma once

#include <string>

bool write_document(const std::string& path, long rows);

// The size write_document gives a document of `rows` rows.
long long document_bytes(long rows);

// How many columns the editor gives a name, a description and a remark.
constexpr int cell_columns[3] = {16, 50, 21};

// The text of cell `cell` (0 name, 1 description, 2 remark) of row `row` of
// a full document, in UTF-8: exactly as wide as the cell.
std::string full_cell_text(long row, int cell);

// A document of `rows` rows of full_cell_text, in GBK.
bool write_full_document(const std::string& path, long rows);
