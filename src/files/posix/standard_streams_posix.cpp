// The standard streams on POSIX: everything in the locale's charset.
#include "standard_streams.h"

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <langinfo.h>
#include <unistd.h>

namespace {

bool c_locale()
{
    // A null locale only asks for the current name and changes nothing.
    const char* name = std::setlocale(LC_CTYPE, nullptr);
    return name == nullptr || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0;
}

stream_charset locale_charset()
{
    if (c_locale())
        return stream_utf8;  // as terminals mostly are
    const char* codeset = nl_langinfo(CODESET);
    if (std::strcmp(codeset, "UTF-8") == 0)
        return stream_utf8;
    if (std::strcmp(codeset, "GBK") == 0)
        return stream_gbk;
    return stream_other;
}

}  // namespace

// Must run before the charset is asked for: a program starts in the "C" locale, for which
// locale_charset answers stream_utf8 whatever the environment says.
void streams_prepare()
{
    std::setlocale(LC_ALL, "");
}

bool stream_write(standard_stream stream, const char* bytes, std::size_t length)
{
    std::FILE* file = stream == standard_output ? stdout : stderr;
    bool written = std::fwrite(bytes, 1, length, file) == length;
    // The flush comes first in the condition so that it is also tried after a short write.
    return std::fflush(file) == 0 && written;
}

stream_charset stream_charset_of(standard_stream)
{
    return locale_charset();
}

void stream_charset_name(standard_stream, char* out, std::size_t size)
{
    std::snprintf(out, size, "%s", c_locale() ? "UTF-8" : nl_langinfo(CODESET));
}

int stream_encode(standard_stream, unsigned int code_point, char* out, std::size_t size)
{
    // Encoded here first, so that a sequence longer than size leaves out untouched and gives 0,
    // never half a character.
    char bytes[MB_LEN_MAX];
    std::mbstate_t state = {};
    std::size_t length = std::wcrtomb(bytes, static_cast<wchar_t>(code_point), &state);
    if (length == static_cast<std::size_t>(-1) || length > size)
        return 0;
    std::memcpy(out, bytes, length);
    return static_cast<int>(length);
}

stream_charset file_name_charset()
{
    return locale_charset();
}

bool file_name_decode(
    const char* text, std::size_t left, unsigned int* code_point, std::size_t* length)
{
    wchar_t wide = 0;
    std::mbstate_t state = {};
    // A broken sequence gives (size_t)-1 and a cut one (size_t)-2, both far above left, so one
    // comparison catches them; the outputs are then left unset.
    std::size_t used = std::mbrtowc(&wide, text, left, &state);
    if (used == 0 || used > left)  // NUL, or a broken or cut sequence
        return false;
    *code_point = static_cast<unsigned int>(wide);
    *length = used;
    return true;
}

bool command_argument(int argc, char** argv, int index, char* out, std::size_t size)
{
    if (index < 0 || index >= argc)
        return false;
    // snprintf returns the length it wanted: an eight-byte argument with size 8 gives 8, so it is
    // refused, though out holds its first seven bytes.
    return std::snprintf(out, size, "%s", argv[index]) < static_cast<int>(size);
}

bool arguments_in_fixed_charset()
{
    return false;
}

bool stream_read_input(char* buffer, std::size_t size, std::size_t* got)
{
    for (;;) {
        ssize_t read_now = read(STDIN_FILENO, buffer, size);
        // End of input is a success with *got at 0; only a read that a signal interrupted is tried
        // again.
        if (read_now >= 0) {
            *got = static_cast<std::size_t>(read_now);
            return true;
        }
        if (errno != EINTR)
            return false;
    }
}

file_outcome enter_folder(const char* name)
{
    if (chdir(name) == 0)
        return file_outcome{file_fine, 0};
    return file_outcome{file_failed, errno};
}
