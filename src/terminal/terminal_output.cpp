/*
 * Sends bytes with plain write calls, repeating until all are out or a write fails.
 */
#include "terminal_output.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

const char modify_other_keys_on[] = "\033[>4;1m";
const char modify_other_keys_off[] = "\033[>4m";

void write_all(int fd, const char* bytes, std::size_t length)
{
    while (length > 0) {
        ssize_t written = write(fd, bytes, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;  // a terminal that is gone takes nothing more
        // A write may be partial: after 4 of 10 bytes, the next pass sends the other 6.
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

void write_all(int fd, const char* text)
{
    write_all(fd, text, std::strlen(text));
}
