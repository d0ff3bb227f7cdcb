#include "bench_documents.h"

#include <cstdio>

bool write_document(const std::string& path, long rows)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    std::fprintf(file, "%ld\r\n0\r\n", rows);
    for (long row = 1; row <= rows; row++)
        std::fprintf(file, "row-%07ld\r\njob-%07ld\r\ndue-%07ld\r\n", row, row, row);
    return std::fclose(file) == 0;
}

long long document_bytes(long rows)
{
    // The count and the theme, then the rows.
    return static_cast<long long>(std::to_string(rows).size()) + 5 + 39LL * rows;
}
