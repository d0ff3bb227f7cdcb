// The file layer on Windows: names through code page 936 and UTF-16, the
// names Windows cannot give a file, the read-only attribute, whole
// replacement and the temporaries' locks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <windows.h>

#include "document_names.h"
#include "file_platform.h"
#include "file_replacement.h"
#include "scratch_directory.h"

namespace {

class WindowsFiles : public scratch_directory { };

// The Windows platform's own calls, as the file layer makes them.
const file_platform& windows = system_file_platform;

bool save(const char* gbk_name, const std::string& content)
{
    char name[file_system_name_size];
    if (!document_file_name(gbk_name, name))
        return false;
    static file_replacement replacement;
    begin_replacement(replacement, name);
    replacement_write(replacement, content.data(), content.size());
    return finish_replacement(replacement);
}

TEST_F(WindowsFiles, NamesWindowsCannotGiveAFileAreRefused)
{
    const char* refused[] = {"CON", "con", "Con.txt", "PRN", "AUX.doc", "NUL", "nul.tar.gz", "COM1",
        "com9.txt", "LPT1", "lpt9", "CON .txt", "a<b", "a>b", "a:b", "a\"b", "a\\b", "a|b", "a?b",
        "a*b", "ends.", "ends ", "..."};
    for (const char* name : refused) {
        const char* reason = unusable_name_reason(name);
        ASSERT_NE(reason, nullptr) << name;
        // The reason is the system's, not a charset the name does not fit.
        EXPECT_NE(std::strstr(reason, "系统不能用这个名字"), nullptr) << name;
    }
    const char* taken[] = {
        "CONSOLE", "COM", "COM0", "LPT10", "console.txt", "a.b", ".hidden", "work", "家务", "NULL"};
    for (const char* name : taken)
        EXPECT_EQ(unusable_name_reason(name), nullptr) << name;
}

TEST_F(WindowsFiles, AChineseNameIsTheSameCharactersOnDisk)
{
    ASSERT_TRUE(save("家务", "1\r\n1\r\n扫地 厨房 今天\r\n"));
    // 家务, whatever the ANSI code page of the system is.
    EXPECT_EQ(read_file(u8"\u5BB6\u52A1"), "1\r\n1\r\n扫地 厨房 今天\r\n");
    EXPECT_TRUE(windows.name_taken(u8"\u5BB6\u52A1"));
}

TEST_F(WindowsFiles, ASaveReplacesTheWholeFileAndLeavesNoTemporary)
{
    ASSERT_TRUE(save("doc", std::string(100000, 'x')));
    ASSERT_TRUE(save("doc", "short"));
    EXPECT_EQ(read_file("doc"), "short");
    // The folder's lock file stays; no temporary or copy does.
    for (const wchar_t* pattern : {L".tasknote-saving-*", L".tasknote-copy-*"}) {
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW(pattern, &found);
        EXPECT_EQ(search, INVALID_HANDLE_VALUE) << "a temporary was left behind";
        if (search != INVALID_HANDLE_VALUE)
            FindClose(search);
    }
}

TEST_F(WindowsFiles, TheReadOnlyAttributeIsRespected)
{
    ASSERT_TRUE(save("doc", "old"));
    ASSERT_TRUE(SetFileAttributesW(L"doc", FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(windows.check_writable("doc").problem, file_no_permission);
    EXPECT_FALSE(save("doc", "new"));
    EXPECT_EQ(read_file("doc"), "old");
    file_status status;
    ASSERT_EQ(windows.status_of("doc", &status).problem, file_fine);
    EXPECT_EQ(status.mode, 0444u);
    SetFileAttributesW(L"doc", FILE_ATTRIBUTE_NORMAL);
}

TEST_F(WindowsFiles, ADirectoryOrADeviceIsNotADocument)
{
    ASSERT_TRUE(CreateDirectoryW(L"folder", nullptr));
    platform_file file;
    EXPECT_EQ(windows.open_for_reading("folder", &file).problem, file_not_regular);
    file_status status;
    EXPECT_EQ(windows.status_of("folder", &status).problem, file_not_regular);
    EXPECT_EQ(windows.open_for_reading("missing", &file).problem, file_missing);
}

TEST_F(WindowsFiles, ALockedTemporaryStaysAndALeftoverGoes)
{
    char live[file_system_name_size];
    platform_file held;
    ASSERT_EQ(
        windows.create_temporary("doc", save_temporary_prefix, live, sizeof live, &held).problem,
        file_fine);
    ASSERT_EQ(windows.lock(held, false).problem, file_fine);
    char dead[file_system_name_size];
    platform_file closed;
    ASSERT_EQ(
        windows.create_temporary("doc", save_temporary_prefix, dead, sizeof dead, &closed).problem,
        file_fine);
    windows.close(closed);  // as a save killed before its rename leaves it
    windows.clear_leftovers("doc");
    EXPECT_TRUE(windows.name_taken(live));
    EXPECT_FALSE(windows.name_taken(dead));
    windows.close(held);
    windows.remove(live);
}

// Another program reading the document: a reader that shares the file for
// deleting never makes a save fail for want of a right (Windows 10 replaces
// the file under it; where the system refuses, as wine does, the save says
// the file is in use), and one that does not share it keeps every save out
// and is named the same way. The old content stays whenever the save fails.
TEST_F(WindowsFiles, AReaderOfTheFileGivesASaveNoWrongReason)
{
    struct reader_case {
        const char* what;
        DWORD share;
        bool may_be_replaced;
    };
    const reader_case cases[] = {
        {"sharing everything", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true},
        {"sharing for reading only", FILE_SHARE_READ, false},
    };
    for (const reader_case& each : cases) {
        SCOPED_TRACE(each.what);
        ASSERT_TRUE(save("doc", "old"));
        HANDLE reader = CreateFileW(L"doc", GENERIC_READ, each.share, nullptr, OPEN_EXISTING,
            FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(reader, INVALID_HANDLE_VALUE);
        file_replacement replacement;
        begin_replacement(replacement, "doc");
        replacement_write(replacement, "new");
        bool saved = finish_replacement(replacement);
        CloseHandle(reader);
        if (saved) {
            EXPECT_TRUE(each.may_be_replaced);
            EXPECT_EQ(read_file("doc"), "new");
        } else {
            EXPECT_EQ(replacement.outcome.problem, file_in_use);
            EXPECT_EQ(read_file("doc"), "old");
        }
    }
}

TEST_F(WindowsFiles, SystemErrorsReadAsText)
{
    char text[256];
    windows.error_text(ERROR_FILE_NOT_FOUND, text, sizeof text);
    EXPECT_GT(std::strlen(text), 0u);
    EXPECT_EQ(std::strchr(text, '\n'), nullptr);
}

}  // namespace
