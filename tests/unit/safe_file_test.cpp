// The file layer: stream-style reading, names on disk, replace-whole saves.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include "document_names.h"
#include "faulty_file_platform.h"
#include "file_reader.h"
#include "file_replacement.h"
#include "file_situations.h"
#include "scratch_directory.h"

namespace {

namespace fs = std::filesystem;

// Each test runs in a directory of its own, left and removed afterwards.
class FileLayer : public scratch_directory { };

// ===== reading ================================================================

// One read and what it must leave: a number read into a target that held
// `untouched`, or a word read into a cell of `size` bytes that held "untouched".
struct read_step {
    // 'n' uses number and 'w' uses word and size; the helpers below fill the fields that the kind
    // leaves out.
    char kind;  // 'n' or 'w'
    bool succeeds;
    int number;
    std::string word;
    std::size_t size;
};

const int untouched = -12345;

read_step number(bool succeeds, int value)
{
    return read_step{'n', succeeds, value, "", 0};
}

// cell is what the cell must hold afterwards, so a read expected to fail names "untouched". size
// must not exceed the 600 bytes that the test sets aside.
read_step word(bool succeeds, std::string cell, std::size_t size = 100)
{
    return read_step{'w', succeeds, 0, cell, size};
}

struct read_case {
    const char* what;
    std::string bytes;
    std::vector<read_step> steps;
};

// GoogleTest finds this by argument-dependent lookup, which needs it in the namespace of the type.
// It names the case instead of dumping its bytes.
void PrintTo(const read_case& c, std::ostream* out)
{
    *out << c.what;
}

class FileReading : public FileLayer, public ::testing::WithParamInterface<read_case> { };

TEST_P(FileReading, GivesEachValueAsAStreamExtractionWould)
{
    const read_case& c = GetParam();
    write_file("f", c.bytes);
    // One reader serves all steps of a case, since part of what is checked is that a failed read
    // makes the later ones fail too. Only the target is set afresh for each step.
    file_reader reader;
    open_reader(reader, "f");
    int step_number = 0;
    for (const read_step& step : c.steps) {
        SCOPED_TRACE(testing::Message() << c.what << ", read " << ++step_number);
        if (step.kind == 'n') {
            int value = untouched;
            EXPECT_EQ(file_read_number(reader, &value), step.succeeds);
            EXPECT_EQ(value, step.number);
        } else {
            char cell[600];
            std::strcpy(cell, "untouched");
            EXPECT_EQ(file_read_word(reader, cell, step.size), step.succeeds);
            EXPECT_EQ(std::string(cell), step.word);
        }
    }
    close_reader(reader);
}

// Literals are split after \x1c because a hex escape takes every hex digit that follows: \x1cb
// would be one escape, not two bytes. In "abc 5 x" the first read stores 0 and fails, and the 5 is
// then never reached. With a cell of 5, ab and two pairs keep ab and the first pair, four bytes;
// abc and a pair keep abc, because the pair would need a fifth.
INSTANTIATE_TEST_SUITE_P(Cases, FileReading,
    ::testing::Values(read_case{"numbers and words", "12 abc\r\n-7\n+8 x",
                          {number(true, 12), word(true, "abc"), number(true, -7), number(true, 8),
                              word(true, "x"), word(false, "untouched")}},
        read_case{"all six whitespace bytes separate", " \t\n\v\f\ra \t\n\v\f\rb",
            {word(true, "a"), word(true, "b")}},
        read_case{"other bytes do not separate",
            "a\x1c"
            "b\x85\xa0\xa1\xa1"
            "c\x7f"
            "d",
            {word(true,
                "a\x1c"
                "b\x85\xa0\xa1\xa1"
                "c\x7f"
                "d")}},
        read_case{"a number stops at the first non-digit", "12abc",
            {number(true, 12), word(true, "abc")}},
        read_case{"a word that is not a number stores 0 and fails for good", "abc 5 x",
            {number(false, 0), number(false, untouched), word(false, "untouched")}},
        read_case{"a sign without digits", "- 5", {number(false, 0), number(false, untouched)}},
        read_case{"the sign alone at the end", "+", {number(false, 0)}},
        read_case{"two signs", "--5", {number(false, 0)}},
        read_case{"the 32-bit limits are numbers", "2147483647 -2147483648 007",
            {number(true, INT_MAX), number(true, INT_MIN), number(true, 7)}},
        read_case{"one beyond the top clamps and fails", "2147483648 1",
            {number(false, INT_MAX), number(false, untouched)}},
        read_case{
            "one beyond the bottom clamps and fails", "-2147483649", {number(false, INT_MIN)}},
        read_case{
            "far beyond any range", "999999999999999999999999999999", {number(false, INT_MAX)}},
        read_case{"nothing to read leaves the target", "  \r\n",
            {number(false, untouched), word(false, "untouched")}},
        read_case{"an empty file", "", {word(false, "untouched")}},
        read_case{"the end fails later reads after a value", "5",
            {number(true, 5), number(false, untouched)}},
        // cells of 5 bytes keep 4: a pair that would end past the 4th byte is dropped whole
        read_case{"a long word keeps whole characters", "ab\xb9\xa4\xd7\xf7 abc\xb9\xa4 next",
            {word(true, "ab\xb9\xa4", 5), word(true, "abc", 5), word(true, "next", 5)}},
        read_case{"a word that just fits", "abcd abcde",
            {word(true, "abcd", 5), word(true, "abcd", 5)}}));

TEST_F(FileLayer, AFileThatDoesNotOpenReadsNothing)
{
    file_reader reader;
    // The failure shows at the first read, which returns false and leaves the target alone. A null
    // name behaves the same, here on a reader that was closed and is opened again.
    open_reader(reader, "missing");
    int value = 4;
    EXPECT_FALSE(file_read_number(reader, &value));
    EXPECT_EQ(value, 4);
    close_reader(reader);

    open_reader(reader, nullptr);
    char cell[8] = "kept";
    EXPECT_FALSE(file_read_word(reader, cell, sizeof cell));
    EXPECT_STREQ(cell, "kept");
    close_reader(reader);
}

// Far more bytes than the reader's buffer: words across every refill, and a
// word of 20,000 bytes (cut to its cell) followed by more values.
TEST_F(FileLayer, ALargeFileIsStreamedWhole)
{
    std::string bytes;
    for (int i = 0; i < 5000; i++)
        bytes += "w" + std::to_string(i) + (i % 2 ? "\r\n" : " ");
    bytes += std::string(20000, 'x') + "\r\n" + "last 42";
    write_file("big", bytes);

    file_reader reader;
    open_reader(reader, "big");
    char cell[500];
    for (int i = 0; i < 5000; i++) {
        ASSERT_TRUE(file_read_word(reader, cell, sizeof cell));
        ASSERT_EQ(std::string(cell), "w" + std::to_string(i));
    }
    ASSERT_TRUE(file_read_word(reader, cell, sizeof cell));
    // The cell of 500 keeps 499 bytes and the NUL. The other 19,501 are consumed with the word, or
    // the next read would give more x and not "last".
    EXPECT_EQ(std::string(cell), std::string(499, 'x'));
    ASSERT_TRUE(file_read_word(reader, cell, sizeof cell));
    EXPECT_STREQ(cell, "last");
    int value = 0;
    EXPECT_TRUE(file_read_number(reader, &value));
    EXPECT_EQ(value, 42);
    close_reader(reader);
}

// The words of some bytes as a stream takes them apart: split at the six
// whitespace bytes, every other byte part of a word.
std::vector<std::string> words_of(const std::string& bytes)
{
    std::vector<std::string> words;
    std::string word;
    for (char byte : bytes) {
        bool space = byte == ' ' || (byte >= '\t' && byte <= '\r');
        if (!space)
            word += byte;
        if (space && !word.empty())
            words.push_back(word);
        if (space)
            word.clear();
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

// Every byte value at every place of an eight-byte group, in words that run
// across the groups and the buffer's refills: each word is read whole and
// the survey of the words tells their number, longest ones, NUL bytes and
// whether they are all printable ASCII, as reading them would.
TEST_F(FileLayer, EveryByteValueEndsAWordOrBelongsToItAsAStreamTakesIt)
{
    std::string bytes;
    for (int value = 0; value < 256; value++)
        for (int place = 0; place < 9; place++)
            bytes += std::string(static_cast<std::size_t>(place), 'a') + static_cast<char>(value)
                + std::string(static_cast<std::size_t>(value % 7), 'b') + "\r\n";
    while (bytes.size() < 70000)
        bytes += "filler\r\n" + std::string(bytes.size() % 13, 'c') + " ";
    write_file("bytes", bytes);
    std::vector<std::string> expected = words_of(bytes);

    file_reader reader;
    open_reader(reader, "bytes");
    char cell[500];
    for (const std::string& word : expected) {
        bool whole = false;
        ASSERT_TRUE(file_read_word(reader, cell, sizeof cell, &whole));
        ASSERT_EQ(std::string(cell), word.substr(0, word.find('\0')));
        EXPECT_EQ(reader.word_had_nul, word.find('\0') != std::string::npos);
        EXPECT_EQ(whole, !reader.word_had_nul);
    }
    EXPECT_FALSE(file_read_word(reader, cell, sizeof cell));
    close_reader(reader);

    // Stopped before any word, the survey tells of the words before it alone.
    const long long all = static_cast<long long>(expected.size());
    for (long long most : {0LL, 10LL, 301LL, 2000LL, all / 2, all}) {
        SCOPED_TRACE(most);
        word_survey expected_survey{0, {0, 0, 0}, true, false};
        for (long long i = 0; i < most; i++) {
            const std::string& word = expected[static_cast<std::size_t>(i)];
            std::size_t& longest = expected_survey.longest[expected_survey.words++ % 3];
            longest = std::max(longest, word.size());
            for (char byte : word) {
                unsigned char value = static_cast<unsigned char>(byte);
                expected_survey.printable
                    = expected_survey.printable && value > 0x20 && value < 0x7F;
                expected_survey.nul = expected_survey.nul || value == 0;
            }
        }
        open_reader(reader, "bytes");
        word_survey survey;
        survey_words(reader, most, survey);
        EXPECT_EQ(survey.words, expected_survey.words);
        for (int k = 0; k < 3; k++)
            EXPECT_EQ(survey.longest[k], expected_survey.longest[k]) << k;
        EXPECT_EQ(survey.printable, expected_survey.printable);
        EXPECT_EQ(survey.nul, expected_survey.nul);
        if (most < all) {
            const std::string& next = expected[static_cast<std::size_t>(most)];
            ASSERT_TRUE(file_read_word(reader, cell, sizeof cell));
            EXPECT_EQ(std::string(cell), next.substr(0, next.find('\0')));
        } else {
            EXPECT_TRUE(file_only_space_left(reader));
        }
        close_reader(reader);
    }
}

// piece must be above 0 or the loop would not end. With 1000 bytes and a piece of 7 there are 142
// full pieces and a last one of 6, which min cuts to size.
file_fingerprint fingerprint_in_pieces(const std::string& bytes, std::size_t piece)
{
    file_fingerprint print = empty_fingerprint();
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        fingerprint_bytes(print, bytes.data() + at, std::min(piece, bytes.size() - at));
    return print;
}

// The fingerprint is of the bytes alone, however they are handed over (a
// read gives what the system gives, a save hands over value by value), and
// tells apart contents that differ in a byte, in their order or in length.
TEST_F(FileLayer, AFingerprintIsOfTheBytesHoweverTheyArrive)
{
    std::string bytes;
    // i * 37 alone would repeat every 256 bytes; adding i / 9 keeps shifting the pattern. The
    // first byte is 0, so a fingerprint that stopped at a NUL would be noticed.
    for (int i = 0; i < 1000; i++)
        bytes += static_cast<char>((i * 37 + i / 9) & 0xFF);
    write_file("content", bytes);
    const file_fingerprint whole = fingerprint_in_pieces(bytes, bytes.size());
    EXPECT_TRUE(same_content(fingerprint_of("content"), whole));
    for (std::size_t piece : {1, 3, 7, 8, 9, 64, 999})
        EXPECT_TRUE(same_content(fingerprint_in_pieces(bytes, piece), whole)) << piece;

    std::vector<std::string> others;
    // Ten variants: five places, each with its lowest and then its highest bit turned. The places
    // are the first and last byte, the two sides of the first 8-byte border, and the middle.
    for (std::size_t at : {0, 7, 8, 500, 999})
        for (int flip : {0x01, 0x80}) {
            others.push_back(bytes);
            others.back()[at] = static_cast<char>(others.back()[at] ^ flip);
        }
    // The same bytes with the first two groups of eight exchanged, so a plain sum over the groups
    // would not tell them apart.
    others.push_back(bytes.substr(8, 8) + bytes.substr(0, 8) + bytes.substr(16));
    others.push_back(bytes.substr(0, 999));
    // Differs only by a zero byte at the end, which a fingerprint that pads with zeros and leaves
    // out the length would miss.
    others.push_back(bytes + '\0');
    for (std::size_t i = 0; i < others.size(); i++)
        EXPECT_FALSE(same_content(fingerprint_in_pieces(others[i], 5), whole)) << "other " << i;
}

TEST_F(FileLayer, WholeNumbersAreToldFromWordsStartingWithDigits)
{
    write_file("f", "12 12abc \r\n");
    file_reader reader;
    open_reader(reader, "f");
    int value = 0;
    ASSERT_TRUE(file_read_number(reader, &value));
    // After the first 12 comes a blank, so the number was a whole word. After the second comes
    // abc: that read succeeds as well, and only this question tells the two apart.
    EXPECT_TRUE(file_at_word_end(reader));
    ASSERT_TRUE(file_read_number(reader, &value));
    EXPECT_FALSE(file_at_word_end(reader));
    char cell[8];
    ASSERT_TRUE(file_read_word(reader, cell, sizeof cell));
    EXPECT_TRUE(file_only_space_left(reader));
    close_reader(reader);
}

// ===== names ================================================================

struct name_case {
    const char* gbk_name;
    const char* c_locale;     // the name on disk under the C locale, null when refused
    const char* utf8_locale;  // and under C.UTF-8
    const char* windows;      // on Windows, whatever the locale
};

// The name's bytes in hex, so test names stay the same from run to run.
void PrintTo(const name_case& c, std::ostream* out)
{
    static const char digits[] = "0123456789abcdef";
    *out << "name ";
    for (const char* p = c.gbk_name; *p != '\0'; p++) {
        // Without the cast a byte such as B9 could be a negative char, and the shift would give an
        // index before the array. As unsigned it prints b9.
        unsigned char byte = static_cast<unsigned char>(*p);
        *out << digits[byte >> 4] << digits[byte & 15];
    }
}

class DocumentNames : public ::testing::TestWithParam<name_case> {
protected:
    // The locale belongs to the whole process, so a test that left C.UTF-8 set could change the
    // results of the tests that run after it.
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_P(DocumentNames, AreConvertedAndChecked)
{
    const name_case& c = GetParam();
#ifdef _WIN32
    // Names are UTF-8 of their UTF-16 form, whatever the locale.
    const char* locales[] = {"the system's"};
    const char* expected[] = {c.windows};
#else
    const char* locales[] = {"C", "C.UTF-8"};
    const char* expected[] = {c.c_locale, c.utf8_locale};
#endif
    for (std::size_t i = 0; i < sizeof locales / sizeof locales[0]; i++) {
        SCOPED_TRACE(locales[i]);
#ifndef _WIN32
        // Fatal because a locale that is not installed would leave the one before it in force, and
        // the names would be compared with those of another locale.
        ASSERT_NE(std::setlocale(LC_ALL, locales[i]), nullptr);
#endif
        char out[file_system_name_size];
        bool accepted = document_file_name(c.gbk_name, out);
        EXPECT_EQ(accepted, expected[i] != nullptr);
        if (accepted && expected[i] != nullptr) {
            EXPECT_STREQ(out, expected[i]);
        }
    }
}

// The bytes 5C and 40 inside a pair belong to its character, so a check has to go by character and
// not by byte. The GBK names accepted under C.UTF-8 are refused under the C locale.
INSTANTIATE_TEST_SUITE_P(Cases, DocumentNames,
    ::testing::Values(name_case{"work", "work", "work", "work"},
        name_case{".hidden", ".hidden", ".hidden", ".hidden"},
        name_case{"...", "...", "...", nullptr},  // Windows drops a trailing dot
        // the list in another letter case: the same file on Windows and macOS
        name_case{"LIST.TXT", nullptr, nullptr, nullptr}, name_case{"", nullptr, nullptr, nullptr},
        name_case{".", nullptr, nullptr, nullptr}, name_case{"..", nullptr, nullptr, nullptr},
        name_case{"a/b", nullptr, nullptr, nullptr}, name_case{"/etc", nullptr, nullptr, nullptr},
        name_case{"list.txt", nullptr, nullptr, nullptr},
        name_case{"ctl\x01", nullptr, nullptr, nullptr},
        name_case{"del\x7f", nullptr, nullptr, nullptr},
        // 工作 ("work")
        name_case{
            "\xb9\xa4\xd7\xf7", nullptr, "\xe5\xb7\xa5\xe4\xbd\x9c", "\xe5\xb7\xa5\xe4\xbd\x9c"},
        // 乗 has "\" as its trail byte, 丂 "@"
        name_case{
            "\x81\x5c\x81\x40", nullptr, "\xe4\xb9\x97\xe4\xb8\x82", "\xe4\xb9\x97\xe4\xb8\x82"},
        // a lead byte with no trail byte
        name_case{"ab\xb9", nullptr, nullptr, nullptr}));

// Outside the table because PrintTo follows gbk_name to its NUL and could not print a null.
TEST(DocumentNamesRule, RefusesANullName)
{
    char out[file_system_name_size];
    EXPECT_FALSE(document_file_name(nullptr, out));
}

// ===== replace-whole saves ============================================================

const std::string old_content = "3\r\n1\r\nold\r\ncontent\r\nhere\r\n";

// Returns only what the finishing call says. Nothing is looked at after each write, so an error in
// the middle has to be kept by file_replacement and come out at the end; the failing cases below
// depend on this.
bool save_bytes(const char* target, const std::string& bytes)
{
    file_replacement save;
    begin_replacement(save, target);
    // in small pieces, so that the buffer is flushed more than once
    for (std::size_t at = 0; at < bytes.size(); at += 1000)
        replacement_write(save, bytes.data() + at, std::min<std::size_t>(1000, bytes.size() - at));
    return finish_replacement(save);
}

// Gives 25,890 bytes: ten rows of 6, ninety of 7, nine hundred of 8 and two thousand of 9. The
// disk limits in the fault cases must stay below this, or the save would succeed.
std::string large_content()
{
    std::string bytes;
    for (int i = 0; i < 3000; i++)
        bytes += "row" + std::to_string(i) + "\r\n";
    return bytes;
}

// What the user gave the file stays: its mode on POSIX, its attributes on
// Windows (a hidden file stays hidden).
TEST_F(FileLayer, ASaveReplacesTheFileAndKeepsItsPermissions)
{
    write_file("doc", old_content);
#ifdef _WIN32
    ASSERT_TRUE(SetFileAttributesW(L"doc", FILE_ATTRIBUTE_HIDDEN));
#else
    // A mode that new files do not usually get, so a save that merely created the replacement with
    // default rights would show.
    ASSERT_EQ(chmod("doc", 0640), 0);
#endif
    std::string content = large_content();
    EXPECT_TRUE(save_bytes("doc", content));
    EXPECT_EQ(read_file("doc"), content);
#ifdef _WIN32
    EXPECT_EQ(GetFileAttributesW(L"doc") & FILE_ATTRIBUTE_HIDDEN, DWORD{FILE_ATTRIBUTE_HIDDEN});
#else
    EXPECT_EQ(permission_bits("doc"), 0640u);
#endif
    EXPECT_EQ(files_here(), std::set<std::string>{"doc"});
}

TEST_F(FileLayer, ASaveCreatesAMissingFile)
{
    EXPECT_TRUE(save_bytes("new", "0\r\n0\r\n"));
    EXPECT_EQ(read_file("new"), "0\r\n0\r\n");
    EXPECT_EQ(files_here(), std::set<std::string>{"new"});
}

// Seen from the moment before the rename: the old file is still whole and the
// new content is somewhere else. Saving in place would fail this.
std::string seen_target;
std::string seen_temporary;
// Runs inside the save, once the new content is written and before it takes the target's name,
// when both files are on disk together.
void look_before_rename(const char* temporary, const char* target)
{
    seen_target = read_file(target);
    seen_temporary = read_file(temporary);
}

TEST_F(FileLayer, TheOldFileStaysWholeUntilTheNewOneIsComplete)
{
    write_file("doc", old_content);
    file_faults faults;
    faults.before_replace = look_before_rename;
    arm_file_faults(faults);
    std::string content = large_content();
    EXPECT_TRUE(save_bytes("doc", content));
    EXPECT_EQ(seen_target, old_content);
    EXPECT_EQ(seen_temporary, content);
    EXPECT_EQ(read_file("doc"), content);
}

struct fault_case {
    const char* what;
    file_faults faults;
};

void PrintTo(const fault_case& c, std::ostream* out)
{
    *out << c.what;
}

// Every fault runs twice, over an existing file and with none there: the first shows that the old
// content survives, the second that not even a partial new file stays.
class FailedSave : public FileLayer, public ::testing::WithParamInterface<fault_case> { };

TEST_P(FailedSave, LeavesTheOldFileAndNoTemporaryFile)
{
    write_file("doc", old_content);
    arm_file_faults(GetParam().faults);
    EXPECT_FALSE(save_bytes("doc", large_content()));
    EXPECT_EQ(read_file("doc"), old_content);
    EXPECT_EQ(files_here(), std::set<std::string>{"doc"});
}

TEST_P(FailedSave, OfANewFileLeavesNothing)
{
    arm_file_faults(GetParam().faults);
    EXPECT_FALSE(save_bytes("doc", large_content()));
    EXPECT_TRUE(files_here().empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedSave,
    ::testing::Values(fault_case{"no room at all", full_disk_after(0)},
        fault_case{"full after 10 bytes", full_disk_after(10)},
        fault_case{"full after the first buffer", full_disk_after(4096)},
        fault_case{"the second write fails", failing_write(2)},
        fault_case{"cannot create", failing(&file_faults::fail_create)},
        fault_case{"cannot lock", failing(&file_faults::fail_lock)},
        fault_case{"cannot sync", failing(&file_faults::fail_sync)},
        fault_case{"cannot rename", failing(&file_faults::fail_replace)}),
    [](const ::testing::TestParamInfo<fault_case>& info) {
        // GoogleTest takes only letters, digits and underscores in a parameter name, and each must
        // differ, so a new case may use nothing else but spaces in what. "no room at all" becomes
        // no_room_at_all.
        std::string name = info.param.what;
        for (char& c : name)
            if (c == ' ')
                c = '_';
        return name;
    });

TEST_F(FileLayer, ASaveOneByteShortOfItsContentFails)
{
    write_file("doc", old_content);
    std::string content = large_content();
    // All but the last of the 25,890 bytes fit, so what fails is the tail of the save; a finish
    // that ignored its last write would replace doc with a cut file.
    arm_file_faults(full_disk_after(static_cast<long>(content.size()) - 1));
    EXPECT_FALSE(save_bytes("doc", content));
    EXPECT_EQ(read_file("doc"), old_content);
    EXPECT_EQ(files_here(), std::set<std::string>{"doc"});
}

// A real failure, not an injected one, that even root meets. Saving in
// place would have truncated "doc".
TEST_F(FileLayer, ASaveTheSystemRefusesLeavesTheOldFile)
{
    write_file("doc", old_content);
    // Starts as true so that the test fails if the lambda is not run.
    bool saved = true;
    ASSERT_TRUE(
        while_saves_are_refused(100, "doc", [&] { saved = save_bytes("doc", large_content()); }));

    EXPECT_FALSE(saved);
    EXPECT_EQ(read_file("doc"), old_content);
    EXPECT_EQ(files_here(), std::set<std::string>{"doc"});
}

TEST_F(FileLayer, ASaveWithoutATargetWritesNothing)
{
    EXPECT_FALSE(save_bytes(nullptr, "0"));
    EXPECT_TRUE(files_here().empty());
}

TEST_F(FileLayer, ASaveOverADirectoryFailsAndLeavesIt)
{
    fs::create_directory("doc");
    EXPECT_FALSE(save_bytes("doc", "0"));
    EXPECT_TRUE(fs::is_directory("doc"));
    EXPECT_EQ(files_here(), std::set<std::string>{"doc"});
}

// ===== creating ================================================================

TEST_F(FileLayer, ANewFileIsCreatedOnceAndNeverOverAnother)
{
    EXPECT_TRUE(create_new_file("doc", "0", 1));
    EXPECT_EQ(read_file("doc"), "0");
    // doc holds 0 after the first call, the same as the second would write, so other content is
    // put in to make an overwrite visible.
    write_file("doc", old_content);
    EXPECT_FALSE(create_new_file("doc", "0", 1));
    EXPECT_EQ(read_file("doc"), old_content);
}

TEST_F(FileLayer, ANewFileThatCannotBeWrittenIsRemoved)
{
    arm_file_faults(full_disk_after(0));
    EXPECT_FALSE(create_new_file("doc", "0", 1));
    // Here it is the sync that fails, which counts as a failure as well. The first attempt must
    // have removed doc, or this one would fail just because the name is taken.
    arm_file_faults(failing(&file_faults::fail_sync));
    EXPECT_FALSE(create_new_file("doc", "0", 1));
    EXPECT_TRUE(files_here().empty());
}

}  // namespace
