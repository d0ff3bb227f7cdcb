#include "bench_documents.h"

#include <cstdio>

#include "gbk_text.h"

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

// The cell's letter and the row number, then Chinese characters (two columns
// each, so that wide characters meet the frame at either parity) and a
// letter where one column is left; every third row is ASCII throughout.
std::string full_cell_text(long row, int cell)
{
    static const char* const wide[] = {"任", "务", "说", "明", "备", "注", "完", "成", "进", "度",
        "检", "查", "文", "档", "会", "议", "报", "告", "计", "划", "项", "目", "测", "试"};
    const int wide_count = sizeof wide / sizeof wide[0];
    std::string text = std::string(1, "ndr"[cell]) + std::to_string(row);
    int used = static_cast<int>(text.size());
    bool ascii = row % 3 == 0;
    for (long i = row; used < cell_columns[cell]; i++) {
        if (!ascii && cell_columns[cell] - used >= 2) {
            text += wide[i % wide_count];
            used += 2;
        } else {
            text += static_cast<char>('a' + i % 26);
            used++;
        }
    }
    return text;
}

bool write_full_document(const std::string& path, long rows)
{
    std::string content = std::to_string(rows) + "\r\n0\r\n";
    for (long row = 1; row <= rows; row++) {
        for (int cell = 0; cell < 3; cell++) {
            std::string gbk;
            if (!gbk_from_utf8(full_cell_text(row, cell), gbk))
                return false;
            content += gbk + "\r\n";
        }
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
    return std::fclose(file) == 0 && written;
}
