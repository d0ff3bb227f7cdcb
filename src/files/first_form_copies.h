// The check that rollback copies of the first form carry in their trailer:
// the content's length and two 64-bit hashes over its bytes in groups of
// eight. The program writes copies of a later form; it keeps this check
// only so that a copy a save of an earlier version left (killed in the
// middle of a rewrite) is still told whole or torn, and put back.
#pragma once

#include <cstddef>

struct first_form_print {
    long long size;
    unsigned long long hash_a;
    unsigned long long hash_b;
    unsigned long long pending;  // the last size % 8 bytes, not hashed yet
};

// "\ntasknote copy end ", the length (20 digits) and the three values
// (16 hex digits each), each after a space, then "\n".
constexpr std::size_t first_form_trailer_size = 19 + 20 + 3 * (1 + 16) + 1;

first_form_print first_form_start();
void first_form_add(first_form_print& print, const void* bytes, std::size_t length);
void first_form_trailer(const first_form_print& print, char (&out)[first_form_trailer_size + 1]);
