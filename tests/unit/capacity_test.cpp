// A document at the limits of the tables: 99 rows with every cell full, and a
// file with more rows and longer words than the tables hold.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "scratch_directory.h"
#include "state.h"
#include "storage.h"

namespace {

const char document_name[] = "full";
constexpr std::size_t name_capacity = name_size - 1;  // 99 bytes
constexpr std::size_t text_capacity = text_size - 1;  // 499 bytes

// Double-byte GBK characters, among them some whose second byte is an ASCII
// byte ('@', '\\', 'A'): only the first byte of a pair tells where it starts.
const char* const characters[]
    = {"工", "作", "备", "注", "描", "述", "汉", "字", "满", "\x81\x40", "\x95\x5c", "\xb0\x41"};
constexpr int character_count = sizeof characters / sizeof characters[0];

// Exactly `length` bytes of whole characters, Chinese and ASCII mixed as
// `seed` picks them, the last one double-byte when `ends_with_pair` is set.
std::string mixed_text(std::size_t length, unsigned seed, bool ends_with_pair)
{
    std::string text;
    for (unsigned step = seed;; step = step * 1103515245u + 12345u) {
        std::size_t left = length - text.size();
        if (left == 0)
            return text;
        bool pair = (step >> 16) % 3 != 0;
        if (left == 1 || (left == 2 && !ends_with_pair) || (left == 3 && ends_with_pair))
            pair = false;
        else if (left == 2 && ends_with_pair)
            pair = true;
        if (pair)
            text += characters[(step >> 8) % character_count];
        else
            text += static_cast<char>('a' + (step >> 8) % 26);
    }
}

struct row_text {
    std::string name, thing, ps;
};

std::string file_of(int count, int theme, const std::vector<row_text>& rows)
{
    std::string bytes = std::to_string(count) + "\r\n" + std::to_string(theme) + "\r\n";
    for (const row_text& row : rows)
        bytes += row.name + "\r\n" + row.thing + "\r\n" + row.ps + "\r\n";
    return bytes;
}

class FullTables : public ScratchProgram {
protected:
    void arrange() override { std::strcpy(txtname, document_name); }
};

// Each table as raw bytes, every slot and every byte after the texts too.
struct table_bytes {
    std::vector<char> name_bytes, thing_bytes, ps_bytes;
    static table_bytes now()
    {
        return table_bytes{std::vector<char>(&name[0][0], &name[0][0] + sizeof name),
            std::vector<char>(&thing[0][0], &thing[0][0] + sizeof thing),
            std::vector<char>(&ps[0][0], &ps[0][0] + sizeof ps)};
    }
    bool operator==(const table_bytes& other) const
    {
        return name_bytes == other.name_bytes && thing_bytes == other.thing_bytes
            && ps_bytes == other.ps_bytes;
    }
};

TEST_F(FullTables, NinetyNineFullRowsSurviveSaveAndReloadByteForByte)
{
    std::vector<row_text> rows;
    for (int i = 1; i <= max_rows; i++) {
        unsigned seed = static_cast<unsigned>(i);
        row_text row{mixed_text(name_capacity, seed, i % 2 == 0),
            mixed_text(text_capacity, seed + 1000, i % 3 == 0),
            mixed_text(text_capacity, seed + 2000, i % 2 == 1)};
        std::memcpy(name[i], row.name.c_str(), row.name.size() + 1);
        std::memcpy(thing[i], row.thing.c_str(), row.thing.size() + 1);
        std::memcpy(ps[i], row.ps.c_str(), row.ps.size() + 1);
        rows.push_back(row);
    }
    themer = 2;
    table_bytes full = table_bytes::now();

    end();
    std::string saved = read_file(document_name);
    EXPECT_EQ(saved, file_of(99, 2, rows));

    reset_program_state();
    std::strcpy(txtname, document_name);
    init_txt(1);
    EXPECT_EQ(n, 99);
    EXPECT_EQ(themer, 2);
    EXPECT_TRUE(table_bytes::now() == full) << "the reloaded tables differ from the saved ones";

    end();
    EXPECT_EQ(read_file(document_name), saved);
}

// Every word longer than its cell: some with a double-byte character across
// the cut, which is left out whole, some cut right after a whole character.
TEST_F(FullTables, AFileOf150OverlongRowsShows99RowsOfWholeCharactersAndIsHeld)
{
    std::vector<row_text> file_rows;
    std::vector<row_text> kept;
    for (int i = 1; i <= 150; i++) {
        unsigned seed = static_cast<unsigned>(i);
        bool across = i % 2 == 1;
        // Across the cut: a whole prefix one byte short, then a pair that
        // would need the last byte and the one after it.
        std::string name_kept = mixed_text(name_capacity - (across ? 1 : 0), seed, !across);
        std::string thing_kept = mixed_text(text_capacity - (across ? 0 : 1), seed + 1000, false);
        std::string ps_kept = mixed_text(text_capacity - 1, seed + 2000, true);
        file_rows.push_back(row_text{name_kept + "\xd6\xd0" + "rest-of-the-name",  // 中
            thing_kept + (across ? "x" : "\xce\xc4") + std::string(600, 't'),      // 文
            ps_kept + "\xb0\x41\xb0\x41"});  // two characters with an ASCII second byte
        kept.push_back(row_text{name_kept, thing_kept, ps_kept});
    }
    write_file(document_name, file_of(150, 3, file_rows));
    std::strcpy(list_name[1], "untouched");

    init_txt(1);
    EXPECT_EQ(n, 99);
    EXPECT_EQ(themer, 3);
    EXPECT_STREQ(txtname, document_name);
    EXPECT_STREQ(list_name[1], "untouched");
    EXPECT_EQ(name[0][0], '\0');
    EXPECT_EQ(thing[0][0], '\0');
    EXPECT_EQ(ps[0][0], '\0');
    for (int i = 1; i <= max_rows; i++) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(name[i], kept[i - 1].name);
        EXPECT_EQ(thing[i], kept[i - 1].thing);
        EXPECT_EQ(ps[i], kept[i - 1].ps);
        EXPECT_EQ(del[i], 0);
    }

    // What did not fit is not lost: the document is held, and a save of it
    // is refused.
    ASSERT_NE(document_held_reason(), nullptr);
    EXPECT_FALSE(end());
    EXPECT_EQ(read_file(document_name), file_of(150, 3, file_rows));
}

}  // namespace
