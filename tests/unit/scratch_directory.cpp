/*
 * Gives each test a directory of its own by changing the working directory of the process, so that
 * tests can use plain relative file names. SetUp remembers the old directory and enters a new one;
 * TearDown goes back before it removes it. ScratchProgram adds a reset of the program's global
 * tables before and after the test and calls arrange() last. The free functions write, read and
 * compare files as raw bytes, so line ends are seen just as they are stored.
 */
#include "scratch_directory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#ifdef _WIN32
#include <process.h>
#include <windows.h>
#endif

#include "console.h"
#include "document_history.h"
#include "faulty_file_platform.h"
#include "put_word.h"
#include "state.h"
#include "storage.h"

namespace fs = std::filesystem;

#ifdef _WIN32
namespace {

const char inherited_directory_variable[] = "TASKNOTE_UNIT_TEST_DIRECTORY";

bool death_test_child()
{
    return std::strstr(GetCommandLineA(), "--gtest_internal_run_death_test") != nullptr;
}

}  // namespace
#endif

void reset_program_state()
{
    clean();  // the document list and the row tables
    std::memset(del, 0, sizeof del);
    std::memset(txtname, 0, sizeof txtname);
    n = themer = lists = mx = my = dl = again = 0;
    forget_files();  // nothing read, held or carried
}

void scratch_directory::SetUp()
{
    // Taken before anything can fail: TearDown also runs after a failed SetUp and goes back to
    // this path.
    previous = fs::current_path();
#ifdef _WIN32
    // A death test runs again in a new process (there is no fork): it works
    // in the directory of the test that started it, named in the environment.
    if (death_test_child() && std::getenv(inherited_directory_variable)) {
        directory = std::getenv(inherited_directory_variable);
        fs::current_path(directory);
        return;
    }
    // No mkdtemp: a name of this process's own, made exclusively.
    static unsigned serial;
    // The serial goes on counting through the tests of one process. create_directory returns false
    // for a name that is already there, and the next number is then tried.
    for (int attempt = 0; attempt < 100 && directory.empty(); attempt++) {
        fs::path candidate = fs::temp_directory_path()
            / ("tasknote-unit-" + std::to_string(_getpid()) + "-" + std::to_string(serial++));
        if (fs::create_directory(candidate))
            directory = candidate;
    }
    ASSERT_FALSE(directory.empty());
    _putenv_s(inherited_directory_variable, directory.string().c_str());
#else
    // A writable array, since mkdtemp puts the name it made in place of the six X.
    char pattern[] = "/tmp/tasknote-unit-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory = pattern;
#endif
    fs::current_path(directory);
}

void scratch_directory::TearDown()
{
    disarm_file_faults();
    // Left before it is removed, as Windows does not delete a directory some process is working
    // in.
    fs::current_path(previous);
#ifdef _WIN32
    if (death_test_child())
        return;  // the directory is the starting test's
    // Windows removes no read-only file.
    if (!directory.empty())
        for (const auto& entry : fs::recursive_directory_iterator(directory))
            SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
#endif
    if (!directory.empty())
        fs::remove_all(directory);
}

void ScratchProgram::SetUp()
{
    scratch_directory::SetUp();
    // A failed ASSERT returns only from the function it stands in. Without this check arrange()
    // would put its files into the directory the tests were started from.
    if (HasFatalFailure())
        return;
    reset_program_state();
    console_reset();
    arrange();
}

void ScratchProgram::TearDown()
{
    scratch_directory::TearDown();
    reset_program_state();
}

void write_file(const std::string& file_name, const std::string& bytes)
{
    std::ofstream out(fs::u8path(file_name), std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The count is separate from the rows written, so the two can disagree: rows_file(2, 1) gives
// "2\r\n1\r\nn1 t1 p1\r\n".
std::string rows_file(int count, int rows)
{
    std::string bytes = std::to_string(count) + "\r\n1\r\n";
    for (int i = 1; i <= rows; i++)
        bytes += "n" + std::to_string(i) + " t" + std::to_string(i) + " p" + std::to_string(i)
            + "\r\n";
    return bytes;
}

std::string read_file(const std::string& file_name)
{
#ifdef _WIN32
    // Shared for everything, as a save shares its temporary for deleting.
    HANDLE file = CreateFileW(fs::u8path(file_name).c_str(), GENERIC_READ,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "";
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    // ReadFile reports the end of the file as a success with 0 bytes, so the count ends the loop.
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
#else
    std::ifstream in(file_name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
#endif
}

::testing::AssertionResult file_holds(const std::string& file_name, const std::string& bytes)
{
    // An unreadable file reads as empty, so it also matches an empty `bytes`.
    std::string held = read_file(file_name);
    if (held == bytes)
        return ::testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < held.size() && at < bytes.size() && held[at] == bytes[at])
        at++;
    // `at` is at most the shorter length, so both substr calls start inside their strings or at
    // the end. A difference at byte 50 shows bytes 30 to 69.
    std::size_t from = at < 20 ? 0 : at - 20;
    return ::testing::AssertionFailure()
        << file_name << " holds " << held.size() << " bytes, not " << bytes.size() << "; from byte "
        << from << " it has \"" << held.substr(from, 40) << "\" where \"" << bytes.substr(from, 40)
        << "\" was expected";
}

void set_long_rows()
{
    themer = 3;
    for (int i = 1; i <= 30; i++) {
        std::string description;
        while (description.size() < 300)
            description += "描述-description-" + std::to_string(i) + "-";
        std::snprintf(name[i], sizeof name[i], "任务%d", i);
        put_word(thing[i], sizeof thing[i], description.c_str());
        std::snprintf(ps[i], sizeof ps[i], "备注%d", i);
    }
}

std::set<std::string> files_in(const std::string& directory)
{
    // A sorted set, because directory_iterator promises no order.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.insert(entry.path().filename().u8string());
    names.erase(notebook_lock_name);
    names.erase(history_folder);
    return names;
}

std::set<std::string> files_here()
{
    return files_in(".");
}
