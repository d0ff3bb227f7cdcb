// The file layer's platform on POSIX systems: descriptors, rename(2) over the
// old file, fcntl locks on temporaries, names in the locale's charset.
#include "file_platform.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/magic.h>
#include <sys/utsname.h>
#include <sys/vfs.h>
#endif

#include "gbk.h"

namespace {

// --- outcomes ---------------------------------------------------------------

file_outcome fine()
{
    return file_outcome{file_fine, 0};
}

file_outcome from_errno(int code)
{
    switch (code) {
    case ENOENT:
    case ENOTDIR:
        return file_outcome{file_missing, code};
    case EACCES:
    case EPERM:
    case EROFS:
        return file_outcome{file_no_permission, code};
    case ENOSPC:
    case EDQUOT:
        return file_outcome{file_disk_full, code};
    case EEXIST:
        return file_outcome{file_taken, code};
    case EISDIR:
    case ENXIO:
        return file_outcome{file_not_regular, code};
    default:
        return file_outcome{file_failed, code};
    }
}

file_outcome last_error()
{
    return from_errno(errno);
}

int descriptor_of(platform_file file)
{
    return static_cast<int>(file.handle);
}

platform_file file_of(int descriptor)
{
    return platform_file{descriptor};
}

// --- names ------------------------------------------------------------------

bool all_ascii(const char* text)
{
    for (const char* p = text; *p != '\0'; p++)
        if (static_cast<unsigned char>(*p) >= 0x80)
            return false;
    return true;
}

// GBK to the locale's charset, character by character through Unicode.
bool convert_from_gbk(const char* gbk_name, char* out, std::size_t out_size)
{
    std::mbstate_t state = {};
    std::size_t used = 0;
    const unsigned char* at = reinterpret_cast<const unsigned char*>(gbk_name);
    while (*at != '\0') {
        bool pair = gbk_lead_byte(at[0]);
        if (pair && !gbk_trail_byte(at[1]))
            return false;
        unsigned int code_point = gbk_to_unicode(at[0], pair ? at[1] : 0);
        if (code_point == 0xFFFD)
            return false;
        char bytes[MB_LEN_MAX];
        std::size_t length = std::wcrtomb(bytes, static_cast<wchar_t>(code_point), &state);
        if (length == static_cast<std::size_t>(-1) || used + length >= out_size)
            return false;
        std::memcpy(out + used, bytes, length);
        used += length;
        at += pair ? 2 : 1;
    }
    out[used] = '\0';
    return true;
}

// The locale's charset to GBK, for the system's error texts.
void convert_to_gbk(const char* text, char* out, std::size_t out_size)
{
    std::mbstate_t state = {};
    std::size_t used = 0;
    std::size_t left = std::strlen(text);
    while (left > 0 && used + 3 <= out_size) {
        wchar_t wide = 0;
        std::size_t length = std::mbrtowc(&wide, text, left, &state);
        if (length == 0 || length > left) {  // NUL, or a broken or cut sequence
            wide = L'?';
            length = 1;
            state = std::mbstate_t{};
        }
        unsigned char bytes[2];
        int count = gbk_from_unicode(static_cast<unsigned int>(wide), bytes);
        std::memcpy(out + used, bytes, static_cast<std::size_t>(count));
        used += static_cast<std::size_t>(count);
        text += length;
        left -= length;
    }
    out[used] = '\0';
}

// A name in the directory of `beside`: with its directory part, or bare when
// it has none.
int name_beside(const char* beside, const char* name, char* out, std::size_t out_size)
{
    const char* slash = std::strrchr(beside, '/');
    if (slash == nullptr)
        return std::snprintf(out, out_size, "%s", name);
    return std::snprintf(out, out_size, "%.*s/%s", static_cast<int>(slash - beside), beside, name);
}

// The directory part of a name, "." when it has none.
void directory_of(const char* name, char* out, std::size_t out_size)
{
    const char* slash = std::strrchr(name, '/');
    if (slash == nullptr) {
        std::snprintf(out, out_size, ".");
        return;
    }
    std::size_t length = slash == name ? 1 : static_cast<std::size_t>(slash - name);
    std::snprintf(out, out_size, "%.*s", static_cast<int>(length), name);
}

// --- locks ------------------------------------------------------------------

// An open file description lock where the system has one (it conflicts with
// any other open of the file, even in the same process); a process-wide
// record lock otherwise. Both are seen across PID namespaces and over NFS.
file_outcome file_lock(platform_file file, bool wait)
{
    struct flock lock;
    std::memset(&lock, 0, sizeof lock);
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
#ifdef F_OFD_SETLK
    int command = wait ? F_OFD_SETLKW : F_OFD_SETLK;
#else
    int command = wait ? F_SETLKW : F_SETLK;
#endif
    for (;;) {
        if (fcntl(descriptor_of(file), command, &lock) == 0)
            return fine();
        switch (errno) {
        case EINTR:
            continue;
        case EAGAIN:
        case EACCES:
            return file_outcome{file_busy, errno};
        case ENOLCK:
        case EOPNOTSUPP:
        case ENOSYS:
        case EINVAL:
            return file_outcome{file_no_locks, errno};
        default:
            return last_error();
        }
    }
}

file_outcome file_open_lock_file(const char* beside, platform_file* file)
{
    *file = no_platform_file;
    char name[file_system_name_size];
    int length = name_beside(beside, notebook_lock_name, name, sizeof name);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof name)
        return from_errno(ENAMETOOLONG);
    int descriptor = open(name, O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
    struct stat status;
    if (descriptor < 0 && errno == EACCES && lstat(name, &status) == 0)
        return file_outcome{file_no_locks, EACCES};  // another user's, kept from us
    if (descriptor < 0)
        return last_error();
    *file = file_of(descriptor);
    return fine();
}

void file_pause(int milliseconds)
{
    struct timespec wait = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) { }
}

// The name still leads to the open file: nobody removed or replaced it
// between the open and the lock.
bool file_still_named(const char* name, platform_file file)
{
    int descriptor = descriptor_of(file);
    struct stat by_name;
    struct stat by_descriptor;
    return lstat(name, &by_name) == 0 && fstat(descriptor, &by_descriptor) == 0
        && by_name.st_dev == by_descriptor.st_dev && by_name.st_ino == by_descriptor.st_ino;
}

unsigned long long fresh_number()
{
    static unsigned long long serial;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    serial++;
    return (static_cast<unsigned long long>(now.tv_nsec) << 20) ^ (serial * 2654435761u);
}

file_outcome file_sync_directory(const char* beside)
{
    char directory[file_system_name_size];
    directory_of(beside, directory, sizeof directory);
    int descriptor = open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return last_error();
    file_outcome outcome = fsync(descriptor) == 0 ? fine() : last_error();
    close(descriptor);
    return outcome;
}

// --- names ------------------------------------------------------------------

bool file_system_name(const char* gbk_name, char* out, std::size_t out_size)
{
    if (all_ascii(gbk_name)) {
        if (std::strlen(gbk_name) >= out_size)
            return false;
        std::strcpy(out, gbk_name);
        return true;
    }
    return convert_from_gbk(gbk_name, out, out_size);
}

bool file_name_kept_by_system(const char*)
{
    return false;  // any name the charset holds is a file name here
}

void file_error_text(int system_code, char* gbk_out, std::size_t out_size)
{
    convert_to_gbk(std::strerror(system_code), gbk_out, out_size);
}

// --- what a file is ---------------------------------------------------------

bool file_name_taken(const char* name)
{
    struct stat status;
    return lstat(name, &status) == 0;
}

file_outcome file_status_of(const char* name, file_status* status)
{
    struct stat found;
    if (stat(name, &found) != 0)
        return last_error();
    if (!S_ISREG(found.st_mode))
        return file_outcome{file_not_regular, 0};
    status->links = static_cast<unsigned long>(found.st_nlink);
    status->owner = static_cast<unsigned long>(found.st_uid);
    status->group = static_cast<unsigned long>(found.st_gid);
    status->mode = static_cast<unsigned>(found.st_mode & 07777);
    status->modified = static_cast<long long>(found.st_mtime);
    return fine();
}

file_outcome file_final_name(const char* name, char* out, std::size_t out_size)
{
    struct stat status;
    if (lstat(name, &status) != 0)
        return last_error();
    if (!S_ISLNK(status.st_mode)) {
        if (std::strlen(name) >= out_size)
            return from_errno(ENAMETOOLONG);
        std::strcpy(out, name);
        return fine();
    }
    char resolved[PATH_MAX];
    if (realpath(name, resolved) == nullptr)
        return last_error();
    if (std::strlen(resolved) >= out_size)
        return from_errno(ENAMETOOLONG);
    std::strcpy(out, resolved);
    return fine();
}

file_outcome file_check_writable(const char* name)
{
    int descriptor = open(name, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return last_error();
    close(descriptor);
    return fine();
}

// --- reading ----------------------------------------------------------------

// Opens a regular file only. O_NONBLOCK: a pipe must not make the program
// wait; regular files ignore it.
file_outcome open_regular(const char* name, int access, platform_file* file)
{
    *file = no_platform_file;
    int descriptor = open(name, access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return last_error();
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        return file_outcome{file_not_regular, 0};
    }
    *file = file_of(descriptor);
    return fine();
}

file_outcome file_open_for_reading(const char* name, platform_file* file)
{
    return open_regular(name, O_RDONLY, file);
}

file_outcome file_read_some(platform_file file, void* buffer, std::size_t size, std::size_t* got)
{
    *got = 0;
    for (;;) {
        ssize_t read_now = read(descriptor_of(file), buffer, size);
        if (read_now >= 0) {
            *got = static_cast<std::size_t>(read_now);
            return fine();
        }
        if (errno != EINTR)
            return last_error();
    }
}

#ifdef __linux__
// What was found for the descriptors stamped last: a save stamps the same
// open file several times, and an open file cannot change file system.
// An answer is kept only while its descriptor stays open (file_close
// forgets it) and still shows the same file.
struct file_system_answer {
    int descriptor;
    dev_t device;
    ino_t index;
    bool keeps;
};
file_system_answer answers[4]
    = {{-1, 0, 0, false}, {-1, 0, 0, false}, {-1, 0, 0, false}, {-1, 0, 0, false}};
int next_answer;

void forget_file_system_answer(int descriptor)
{
    for (file_system_answer& answer : answers)
        if (answer.descriptor == descriptor)
            answer.descriptor = -1;
}
#endif

void file_close(platform_file file)
{
    if (file.handle < 0)
        return;
#ifdef __linux__
    forget_file_system_answer(descriptor_of(file));
#endif
    close(descriptor_of(file));
}

// --- identity -----------------------------------------------------------------

#ifdef __linux__
// File systems whose change time the kernel sets from its clock at every
// change, to the nanosecond, and keeps on disk: no network file system
// (another machine's clock, cached attributes), no FAT (no change time).
bool file_system_keeps_change_time(int descriptor)
{
    struct statfs system;
    if (fstatfs(descriptor, &system) != 0)
        return false;
    switch (static_cast<unsigned long>(system.f_type)) {
    case EXT4_SUPER_MAGIC:  // also ext2 and ext3
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
        return true;
    default:
        return false;
    }
}

bool keeps_change_time(int descriptor, const struct stat& status)
{
    for (const file_system_answer& answer : answers)
        if (answer.descriptor == descriptor && answer.device == status.st_dev
            && answer.index == status.st_ino)
            return answer.keeps;
    file_system_answer* free = &answers[next_answer];  // else the oldest goes
    for (file_system_answer& answer : answers)
        if (answer.descriptor < 0)
            free = &answer;
    if (free == &answers[next_answer])
        next_answer = (next_answer + 1) % 4;
    file_system_answer& answer = *free;
    answer = {descriptor, status.st_dev, status.st_ino, file_system_keeps_change_time(descriptor)};
    return answer.keeps;
}

// From Linux 6.13 on, those file systems give a change that follows a look
// at the change time a later time than the one seen, even within one tick
// of the clock: what a look saw is never seen again after a change.
bool change_time_unique_after_a_look()
{
    static int unique = -1;
    if (unique < 0) {
        struct utsname system;
        int major = 0;
        int minor = 0;
        unique = uname(&system) == 0 && std::sscanf(system.release, "%d.%d", &major, &minor) == 2
            && (major > 6 || (major == 6 && minor >= 13));
    }
    return unique == 1;
}

// Whether a change after this look would show in the change time. Without
// unique times, a change within the clock tick of the last one keeps its
// time: only a time from before the current tick proves. A time on a whole
// second may be kept to the second only (ext4 with small inodes).
bool change_would_show(int descriptor, const struct stat& status)
{
    if (!keeps_change_time(descriptor, status) || status.st_ctim.tv_nsec == 0)
        return false;
    if (change_time_unique_after_a_look())
        return true;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return status.st_ctim.tv_sec < now.tv_sec
        || (status.st_ctim.tv_sec == now.tv_sec && status.st_ctim.tv_nsec < now.tv_nsec);
}

long change_nanoseconds(const struct stat& status)
{
    return static_cast<long>(status.st_ctim.tv_nsec);
}

long modification_nanoseconds(const struct stat& status)
{
    return static_cast<long>(status.st_mtim.tv_nsec);
}
#else
bool change_would_show(int, const struct stat&)
{
    return false;  // not known to hold here: the content is compared
}

long change_nanoseconds(const struct stat&)
{
    return 0;  // the name of the field differs between systems
}

long modification_nanoseconds(const struct stat&)
{
    return 0;
}
#endif

file_outcome file_stamp_of(platform_file file, file_stamp* stamp)
{
    struct stat status;
    *stamp = file_stamp{};
    if (fstat(descriptor_of(file), &status) != 0)
        return last_error();
    stamp->volume = static_cast<unsigned long long>(status.st_dev);
    stamp->index = static_cast<unsigned long long>(status.st_ino);
    stamp->owner = static_cast<unsigned long>(status.st_uid);
    stamp->size = static_cast<long long>(status.st_size);
    stamp->change_seconds = static_cast<long long>(status.st_ctime);
    stamp->change_nanoseconds = change_nanoseconds(status);
    stamp->modified_seconds = static_cast<long long>(status.st_mtime);
    stamp->modified_nanoseconds = modification_nanoseconds(status);
    stamp->proves = S_ISREG(status.st_mode) && change_would_show(descriptor_of(file), status);
    return fine();
}

// --- writing ----------------------------------------------------------------

file_outcome file_create_new(const char* name, platform_file* file)
{
    *file = no_platform_file;
    int descriptor = open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return last_error();
    *file = file_of(descriptor);
    return fine();
}

file_outcome file_create_temporary(
    const char* beside, const char* prefix, char* out, std::size_t out_size, platform_file* file)
{
    *file = no_platform_file;
    for (int attempt = 0; attempt < 100; attempt++) {
        char bare[96];
        std::snprintf(
            bare, sizeof bare, "%s%ld-%llx", prefix, static_cast<long>(getpid()), fresh_number());
        int length = name_beside(beside, bare, out, out_size);
        if (length < 0 || static_cast<std::size_t>(length) >= out_size)
            return from_errno(ENAMETOOLONG);
        int descriptor = open(out, O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0600);
        if (descriptor >= 0) {
            *file = file_of(descriptor);
            return fine();
        }
        if (errno != EEXIST)
            return last_error();
    }
    return from_errno(EEXIST);
}

file_outcome file_open_for_rewriting(const char* name, platform_file* file)
{
    file_outcome outcome = open_regular(name, O_WRONLY | O_NOFOLLOW, file);
    if (outcome.system_code == ELOOP)
        return file_outcome{file_not_regular, ELOOP};  // a symbolic link
    return outcome;
}

file_outcome file_write_all(platform_file file, const void* bytes, std::size_t length)
{
    const char* at = static_cast<const char*>(bytes);
    while (length > 0) {
        ssize_t put = write(descriptor_of(file), at, length);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return last_error();
        if (put == 0)
            return from_errno(ENOSPC);
        at += put;
        length -= static_cast<std::size_t>(put);
    }
    return fine();
}

// FAT through FUSE refuses ftruncate() with EPERM where a file grows: no
// matter of the user's rights, which EPERM means elsewhere.
file_outcome file_set_size(platform_file file, long long size)
{
    if (ftruncate(descriptor_of(file), static_cast<off_t>(size)) == 0)
        return fine();
    if (errno == EPERM)
        return file_outcome{file_failed, EPERM};
    return last_error();
}

file_outcome file_sync(platform_file file)
{
    if (fsync(descriptor_of(file)) != 0)
        return last_error();
    return fine();
}

void file_start_writeback(platform_file file, long long offset, long long length)
{
#ifdef SYNC_FILE_RANGE_WRITE
    sync_file_range(descriptor_of(file), offset, length, SYNC_FILE_RANGE_WRITE);
#else
    (void)file;  // the sync does it all where the system has no such call
    (void)offset;
    (void)length;
#endif
}

bool file_take_attributes(platform_file temporary, const file_status* old)
{
    int descriptor = descriptor_of(temporary);
    if (old == nullptr) {
        mode_t mask = umask(0);
        umask(mask);
        return fchmod(descriptor, 0666 & ~mask) == 0;
    }
    struct stat now;
    if (fstat(descriptor, &now) != 0)
        return false;
    uid_t owner = static_cast<uid_t>(old->owner);
    gid_t group = static_cast<gid_t>(old->group);
    if ((now.st_uid != owner || now.st_gid != group) && fchown(descriptor, owner, group) != 0)
        return false;
    // After the chown, which clears set-user-ID and set-group-ID bits.
    return fchmod(descriptor, static_cast<mode_t>(old->mode)) == 0;
}

file_outcome file_replace(const char* temporary, const char* target)
{
    if (rename(temporary, target) != 0)
        return last_error();
    return fine();
}

file_outcome file_exchange(const char* temporary, const char* target)
{
#ifdef RENAME_EXCHANGE
    if (renameat2(AT_FDCWD, temporary, AT_FDCWD, target, RENAME_EXCHANGE) != 0)
        return last_error();
    return fine();
#else
    (void)temporary;
    (void)target;
    return from_errno(ENOSYS);
#endif
}

void file_each_name(const char* beside, const char* prefix,
    void (*visit)(const char* name, void* context), void* context)
{
    char directory[file_system_name_size];
    directory_of(beside, directory, sizeof directory);
    DIR* listing = opendir(directory);
    if (listing == nullptr)
        return;
    std::size_t prefix_length = std::strlen(prefix);
    while (dirent* entry = readdir(listing)) {
        if (std::strncmp(entry->d_name, prefix, prefix_length) != 0)
            continue;
        char name[file_system_name_size];
        int length = name_beside(beside, entry->d_name, name, sizeof name);
        if (length >= 0 && static_cast<std::size_t>(length) < sizeof name)
            visit(name, context);
    }
    closedir(listing);
}

void file_display_name(const char* name, char* gbk_out, std::size_t out_size)
{
    convert_to_gbk(name, gbk_out, out_size);
}

void file_remove(const char* name)
{
    unlink(name);
}

// A temporary whose lock can be taken is no live save's. Only names of the
// temporaries' own form are looked at: any other is not the program's.
void clear_if_unheld(const char* name, void*)
{
    const char* slash = std::strrchr(name, '/');
    if (!has_temporary_form(slash != nullptr ? slash + 1 : name, save_temporary_prefix))
        return;
    int descriptor = open(name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return;  // not ours to look at: it stays
    platform_file file = file_of(descriptor);
    if (file_lock(file, false).problem == file_fine && file_still_named(name, file))
        unlink(name);
    close(descriptor);
}

void file_clear_leftovers(const char* beside)
{
    file_each_name(beside, save_temporary_prefix, clear_if_unheld, nullptr);
}

// --- the history of documents ----------------------------------------------

file_outcome file_make_folder(const char* name)
{
    if (mkdir(name, 0777) != 0 && errno != EEXIST)
        return last_error();
    struct stat status;
    if (lstat(name, &status) != 0)
        return last_error();
    if (!S_ISDIR(status.st_mode))
        return from_errno(EEXIST);
    return fine();
}

file_outcome file_link(const char* existing, const char* new_name)
{
    if (link(existing, new_name) != 0)
        return last_error();
    return fine();
}

file_outcome file_set_modified(platform_file file, long long seconds)
{
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;  // the access time stays
    times[1].tv_sec = static_cast<time_t>(seconds);
    times[1].tv_nsec = 0;
    if (futimens(descriptor_of(file), times) != 0)
        return last_error();
    return fine();
}

unsigned long file_running_user()
{
    return static_cast<unsigned long>(geteuid());
}

}  // namespace

const file_platform system_file_platform = {
    .system_name = file_system_name,
    .name_kept_by_system = file_name_kept_by_system,
    .error_text = file_error_text,
    .name_taken = file_name_taken,
    .status_of = file_status_of,
    .final_name = file_final_name,
    .check_writable = file_check_writable,
    .open_for_reading = file_open_for_reading,
    .read_some = file_read_some,
    .close = file_close,
    .stamp_of = file_stamp_of,
    .create_new = file_create_new,
    .create_temporary = file_create_temporary,
    .lock = file_lock,
    .open_lock_file = file_open_lock_file,
    .pause = file_pause,
    .still_named = file_still_named,
    .open_for_rewriting = file_open_for_rewriting,
    .write_all = file_write_all,
    .set_size = file_set_size,
    .sync = file_sync,
    .start_writeback = file_start_writeback,
    .take_attributes = file_take_attributes,
    .replace = file_replace,
    .sync_directory = file_sync_directory,
    .each_name = file_each_name,
    .display_name = file_display_name,
    .remove = file_remove,
    .clear_leftovers = file_clear_leftovers,
    .make_folder = file_make_folder,
    .link_file = file_link,
    .set_modified = file_set_modified,
    .exchange = file_exchange,
    .running_user = file_running_user,
};
