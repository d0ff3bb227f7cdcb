// The documents the benchmark measures with: rows of 3 x 13 ASCII bytes,
// so that a million rows make 39 MB, written as tasknote writes them.
#pragma once

#include <string>

bool write_document(const std::string& path, long rows);

// The size write_document gives a document of `rows` rows.
long long document_bytes(long rows);
