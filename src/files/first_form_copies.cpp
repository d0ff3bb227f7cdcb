/*
 * Hashes content fed in pieces into two 64-bit values and prints them in a fixed-length trailer. A
 * print begins with first_form_start() and takes the bytes in order through first_form_add();
 * first_form_trailer() changes nothing, so more can be added after it.
 */
#include "first_form_copies.h"

#include <cstdio>

namespace {

constexpr unsigned long long offset_a = 0xCBF29CE484222325ull;
constexpr unsigned long long offset_b = 0x9E3779B97F4A7C15ull;
constexpr unsigned long long multiplier_a = 0xD6E8FEB86659FD93ull;
constexpr unsigned long long multiplier_b = 0xBF58476D1CE4E5B9ull;

void hash_word(first_form_print& print, unsigned long long word)
{
    print.hash_a = (print.hash_a ^ word) * multiplier_a;
    print.hash_a ^= print.hash_a >> 32;
    // The + 1 lets a zero word change the sum too.
    print.hash_b = (print.hash_b + word + 1) * multiplier_b;
    print.hash_b ^= print.hash_b >> 29;
}

}  // namespace

first_form_print first_form_start()
{
    return first_form_print{0, offset_a, offset_b, 0};
}

// The words are the content's bytes in groups of eight from its first byte,
// the first byte lowest, however the bytes arrive; a group not yet complete
// waits in `pending`.
void first_form_add(first_form_print& print, const void* data, std::size_t length)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    // Read before size grows: after 13 bytes 5 wait, and the next byte goes in at bit 40.
    std::size_t waiting = static_cast<std::size_t>(print.size % 8);
    print.size += static_cast<long long>(length);
    while (waiting > 0 && length > 0) {
        print.pending |= static_cast<unsigned long long>(*bytes++) << (8 * waiting);
        length--;
        if (++waiting == 8) {
            hash_word(print, print.pending);
            print.pending = 0;
            waiting = 0;
        }
    }
    // Here either no input is left or pending is empty, so each word starts on a group boundary.
    for (; length >= 8; bytes += 8, length -= 8) {
        unsigned long long word = 0;
        for (int i = 7; i >= 0; i--)
            word = word << 8 | bytes[i];
        hash_word(print, word);
    }
    for (std::size_t i = 0; i < length; i++)
        print.pending |= static_cast<unsigned long long>(bytes[i]) << (8 * i);
}

void first_form_trailer(const first_form_print& print, char (&out)[first_form_trailer_size + 1])
{
    // The tail goes in unhashed; the length tells apart tails that differ only in zero bytes at
    // their end.
    std::snprintf(out, sizeof out, "\ntasknote copy end %020lld %016llx %016llx %016llx\n",
        print.size, print.hash_a, print.hash_b, print.pending);
}
