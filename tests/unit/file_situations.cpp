/*
 * Gives the file tests one set of helpers over two systems: each body has a Windows branch and a
 * POSIX branch, and callers see the same result type from both. Some helpers look at a file by
 * name and report a missing one by an empty or zero value where the system lets them tell. Others
 * set up a situation and hold it for a scope: an object's destructor, or the code after the
 * action, undoes it. The running save is the most involved, since on POSIX it needs a second
 * process kept in step through two pipes.
 */
#include "file_situations.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>

#include "file_platform.h"
#include "scratch_directory.h"
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
// What Windows knows of a file by a handle; false when it cannot open it.
bool information_of(const std::string& name, BY_HANDLE_FILE_INFORMATION* info)
{
    // Asking for the attributes alone and sharing everything keeps this look from getting in the
    // way of other handles. Backup semantics is what lets CreateFileW open a directory as well.
    HANDLE file = CreateFileW(fs::u8path(name).c_str(), FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool known = GetFileInformationByHandle(file, info);
    CloseHandle(file);
    return known;
}

constexpr int abrupt_exit_code = 137;
#endif

#ifndef _WIN32
// Named as the program names its temporaries, under a process id no process
// here has.
std::string save_temporary_name_elsewhere()
{
    pid_t child = fork();
    if (child == 0)
        _exit(0);
    // Until it is reaped, the ended child still occupies its process id as a zombie; only after
    // this wait does the id name no process. A child 4242 gives ".tasknote-saving-4242-e15e".
    waitpid(child, nullptr, 0);
    return ".tasknote-saving-" + std::to_string(child) + "-e15e";
}
#endif

}  // namespace

std::string file_identity(const std::string& name)
{
#ifdef _WIN32
    BY_HANDLE_FILE_INFORMATION info;
    if (!information_of(name, &info))
        return "";
    return std::to_string(info.dwVolumeSerialNumber) + ":" + std::to_string(info.nFileIndexHigh)
        + ":" + std::to_string(info.nFileIndexLow);
#else
    struct stat status;
    if (stat(name.c_str(), &status) != 0)
        return "";
    // stat follows symbolic links, so a link has the identity of the file it leads to. The colon
    // keeps device 1, inode 23 apart from device 12, inode 3.
    return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
#endif
}

unsigned long link_count(const std::string& name)
{
#ifdef _WIN32
    BY_HANDLE_FILE_INFORMATION info;
    return information_of(name, &info) ? info.nNumberOfLinks : 0;
#else
    struct stat status;
    return stat(name.c_str(), &status) == 0 ? static_cast<unsigned long>(status.st_nlink) : 0;
#endif
}

unsigned permission_bits(const std::string& name)
{
#ifdef _WIN32
    DWORD attributes = GetFileAttributesW(fs::u8path(name).c_str());
    return (attributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
#else
    struct stat status;
    // The mask drops the file type: a regular file's 0100644 becomes 0644. A result of 0 can mean
    // mode 000 as well as no file.
    return stat(name.c_str(), &status) == 0 ? static_cast<unsigned>(status.st_mode & 07777) : 0;
#endif
}

bool make_read_only(const std::string& name)
{
#ifdef _WIN32
    std::wstring wide = fs::u8path(name).wstring();
    DWORD attributes = GetFileAttributesW(wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES
        && SetFileAttributesW(wide.c_str(), attributes | FILE_ATTRIBUTE_READONLY);
#else
    return chmod(name.c_str(), 0444) == 0;
#endif
}

bool make_symbolic_link(const std::string& target, const std::string& name)
{
#ifdef _WIN32
    // A file link; allowed without the privilege where developer mode is on.
    DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    if (fs::is_directory(fs::u8path(target)))
        flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
    std::wstring from = fs::u8path(name).wstring();
    // CreateSymbolicLinkW takes the link first and the target second, the reverse of symlink. The
    // target is written with backslashes, so elsewhere/real becomes elsewhere\real.
    std::wstring to = fs::u8path(target).make_preferred().wstring();
    // wine says it made one and makes nothing.
    return CreateSymbolicLinkW(from.c_str(), to.c_str(), flags) != 0 && is_symbolic_link(name);
#else
    return symlink(target.c_str(), name.c_str()) == 0;
#endif
}

bool is_symbolic_link(const std::string& name)
{
#ifdef _WIN32
    DWORD attributes = GetFileAttributesW(fs::u8path(name).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
#else
    return fs::is_symlink(name);
#endif
}

file_held_open::file_held_open(const std::string& name)
    : handle_(nullptr)
{
#ifdef _WIN32
    HANDLE file = CreateFileW(fs::u8path(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A failed open returns INVALID_HANDLE_VALUE, which is not null; leaving handle_ null then
    // lets held() and the destructor test for null alone.
    if (file != INVALID_HANDLE_VALUE)
        handle_ = file;
#else
    (void)name;
#endif
}

file_held_open::~file_held_open()
{
#ifdef _WIN32
    if (handle_ != nullptr)
        CloseHandle(handle_);
#endif
}

running_save::running_save()
    : holder_(-1)
{
#ifdef _WIN32
    // A handle shares what it shares with every process: the temporary is
    // made, written and locked as a save of another process would.
    const file_platform& windows = system_file_platform;
    char name[file_system_name_size];
    platform_file file;
    EXPECT_EQ(
        windows.create_temporary("doc", save_temporary_prefix, name, sizeof name, &file).problem,
        file_fine);
    EXPECT_EQ(windows.write_all(file, "half a save", 11).problem, file_fine);
    EXPECT_EQ(windows.lock(file, false).problem, file_fine) << "the running save locks it";
    temporary_ = name;
    holder_ = file.handle;
#else
    temporary_ = save_temporary_name_elsewhere();
    write_file(temporary_, "half a save");
    // ready carries one byte from the child once it has the lock; release carries nothing, and its
    // closing tells the child to end.
    int ready[2];
    int release[2];
    EXPECT_EQ(pipe(ready), 0);
    EXPECT_EQ(pipe(release), 0);
    pid_t holder = fork();
    if (holder == 0) {
        // The child opens the file and locks it itself, because fcntl locks belong to a process
        // and are not inherited through fork. The zeroed start and length make the lock cover the
        // whole file.
        int descriptor = open(temporary_.c_str(), O_RDWR);
        struct flock lock { };
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        if (descriptor < 0 || fcntl(descriptor, F_SETLK, &lock) != 0)
            _exit(1);
        char byte = 'x';
        if (write(ready[1], &byte, 1) != 1)
            _exit(1);
        // The child's own copy of the write end must go, or its read below would never see the end
        // of the pipe.
        close(release[1]);
        read(release[0], &byte, 1);  // until the parent closes its end
        _exit(0);
    }
    // With the parent's write end closed, a child that exits without the lock makes the read below
    // return 0 instead of blocking forever.
    close(ready[1]);
    close(release[0]);
    char byte = 0;
    EXPECT_EQ(read(ready[0], &byte, 1), 1) << "the holder took the lock";
    close(ready[0]);
    holder_ = holder;
    release_ = release[1];
#endif
}

void running_save::end()
{
    // A test may call end() itself before the destructor does; the -1 set below makes the second
    // call do nothing.
    if (holder_ < 0)
        return;
#ifdef _WIN32
    system_file_platform.close(platform_file{holder_});
#else
    // The close must come before the wait: the child exits only when its read ends, so the other
    // order would hang.
    close(release_);
    waitpid(static_cast<pid_t>(holder_), nullptr, 0);
#endif
    holder_ = -1;
}

running_save::~running_save()
{
    end();
}

void end_this_process_abruptly()
{
#ifdef _WIN32
    TerminateProcess(GetCurrentProcess(), abrupt_exit_code);
#else
    raise(SIGKILL);
#endif
    std::abort();  // not reached
}

bool ended_abruptly(int exit_status)
{
#ifdef _WIN32
    return exit_status == abrupt_exit_code;
#else
    // WTERMSIG means something only for a process that a signal ended, hence the order of the two
    // tests.
    return WIFSIGNALED(exit_status) && WTERMSIG(exit_status) == SIGKILL;
#endif
}

::testing::AssertionResult while_saves_are_refused(
    long bytes, const std::string& target, const std::function<void()>& action)
{
#ifdef _WIN32
    (void)bytes;
    file_held_open other_program(target);
    if (!other_program.held())
        return ::testing::AssertionFailure() << target << " cannot be held open";
    action();
    return ::testing::AssertionSuccess();
#else
    (void)target;
    struct rlimit before;
    if (getrlimit(RLIMIT_FSIZE, &before) != 0)
        return ::testing::AssertionFailure() << "getrlimit: " << std::strerror(errno);
    struct rlimit small = before;
    // Only the soft limit is lowered; the hard limit stays, so the old value can be put back
    // without privilege.
    small.rlim_cur = static_cast<rlim_t>(bytes);
    auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    if (setrlimit(RLIMIT_FSIZE, &small) != 0) {
        // Kept at once, since the signal call that follows may change errno.
        int error = errno;
        std::signal(SIGXFSZ, previous_handler);
        return ::testing::AssertionFailure() << "setrlimit: " << std::strerror(error);
    }
    action();
    // The limit is lifted before the handler returns, so a write in between cannot meet the small
    // limit with SIGXFSZ at its default, which ends the process.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous_handler);
    return ::testing::AssertionSuccess();
#endif
}

std::vector<file_notice> notices_taken()
{
    std::vector<file_notice> taken;
    file_notice notice;
    while (take_file_notice(&notice))
        taken.push_back(notice);
    return taken;
}
