#include "scratch_directory.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/resource.h>

#include "console.h"
#include "file_replacement.h"
#include "state.h"
#include "storage.h"

namespace fs = std::filesystem;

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
    previous = fs::current_path();
    char pattern[] = "/tmp/tasknote-unit-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory = pattern;
    fs::current_path(directory);
}

void scratch_directory::TearDown()
{
    set_save_faults(nullptr);
    fs::current_path(previous);
    if (!directory.empty())
        fs::remove_all(directory);
}

void ScratchProgram::SetUp()
{
    scratch_directory::SetUp();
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
    std::ofstream out(file_name, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string read_file(const std::string& file_name)
{
    std::ifstream in(file_name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> files_here()
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator("."))
        names.insert(entry.path().filename().string());
    return names;
}

::testing::AssertionResult under_file_size_limit(long bytes, const std::function<void()>& action)
{
    struct rlimit before;
    if (getrlimit(RLIMIT_FSIZE, &before) != 0)
        return ::testing::AssertionFailure() << "getrlimit: " << std::strerror(errno);
    struct rlimit small = before;
    small.rlim_cur = static_cast<rlim_t>(bytes);
    auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    if (setrlimit(RLIMIT_FSIZE, &small) != 0) {
        int error = errno;
        std::signal(SIGXFSZ, previous_handler);
        return ::testing::AssertionFailure() << "setrlimit: " << std::strerror(error);
    }
    action();
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous_handler);
    return ::testing::AssertionSuccess();
}
