// Key presses from the terminal: the wait for its bytes, which also acts on
// the signals noted meanwhile, the Esc delay, and the seam's read and sleep.
#include "terminal_input.h"

#include <cerrno>
#include <ctime>
#include <poll.h>
#include <unistd.h>

#include "size_notice.h"
#include "terminal.h"
#include "terminal_signals.h"
#include "web_opener.h"

namespace {

key_decoder decoder;

// Waits up to timeout_ms (-1: no limit) for input and returns the bytes read
// into buffer, or 0 on a timeout or after handling a resize or a stop. Ends
// the process (terminal given back) on an ending signal and when the
// terminal is gone.
int read_bytes(unsigned char* buffer, int capacity, int timeout_ms)
{
    web_opener_reap();
    if (handle_signal_flags())
        return 0;
    struct pollfd waits[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_pipe_read_end(), POLLIN, 0}};
    int ready = poll(waits, 2, timeout_ms);
    if (ready < 0) {
        if (errno != EINTR && errno != EAGAIN)
            end_without_terminal();
        handle_signal_flags();
        return 0;
    }
    if (waits[1].revents != 0) {
        handle_signal_flags();
        return 0;
    }
    if (ready == 0)
        return 0;
    if (waits[0].revents & POLLIN) {
        ssize_t got = read(STDIN_FILENO, buffer, static_cast<std::size_t>(capacity));
        if (got > 0)
            return static_cast<int>(got);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            return 0;
        end_without_terminal();  // end of file, or EIO after a hangup
    }
    if (waits[0].revents & (POLLHUP | POLLERR | POLLNVAL))
        end_without_terminal();
    return 0;
}

// A lone Esc is reported once this much silence has followed it.
constexpr int escape_delay_ms = 50;

// The presses the next input completes; 0 after a timeout, a resize or a
// stop.
int read_presses(key_press* out, int capacity, int timeout_ms)
{
    bool sequence_pending = key_decoder_waiting(decoder);
    // A byte completes at most two presses (an unfinished character, then
    // the byte): read no more than the room for them.
    unsigned char bytes[256];
    int room = capacity / 2 < 256 ? capacity / 2 : 256;
    if (room < 1)
        return 0;
    int wait = sequence_pending && (timeout_ms < 0 || timeout_ms > escape_delay_ms)
        ? escape_delay_ms
        : timeout_ms;
    int length = read_bytes(bytes, room, wait);
    if (length > 0)
        return key_presses_from_bytes(
            decoder, bytes, static_cast<std::size_t>(length), out, capacity);
    if (sequence_pending && wait == escape_delay_ms)
        return key_presses_at_timeout(decoder, out, capacity);
    return 0;
}

long long now_ms()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Only the wake pipe: keys typed meanwhile stay in the terminal.
void rest(int timeout_ms)
{
    handle_signal_flags();
    struct pollfd wake = {wake_pipe_read_end(), POLLIN, 0};
    poll(&wake, 1, timeout_ms);
}

}  // namespace

void reset_key_input(text_encoding encoding)
{
    key_decoder_reset(decoder, encoding);
}

// --- the console's seam -----------------------------------------------------

// The bytes are read and decoded here, and the presses handed on to the
// size notice, which passes them or drops them: a key goes one way.
int platform_read_keys(key_press* out, int capacity)
{
    int count = size_notice_wants_keys() ? read_presses(out, capacity, -1) : 0;
    return size_notice_pass_keys(out, count);
}

void platform_sleep(int milliseconds)
{
    size_notice_sleep sleep = size_notice_begin_sleep(now_ms(), milliseconds);
    while (size_notice_sleep_goes_on(sleep, now_ms())) {
        key_press presses[64];
        if (sleep.reads_keys)
            size_notice_drop_keys(presses, read_presses(presses, 64, sleep.timeout_ms));
        else
            rest(sleep.timeout_ms);
    }
    handle_signal_flags();
    web_opener_reap();
}
