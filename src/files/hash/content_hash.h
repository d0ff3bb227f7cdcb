// The change check's hash, XXH3 with 128 bits, over bytes that arrive in
// parts: the same hash however they are cut (why this hash:
// content_hash.cpp).
#pragma once

#include <cstddef>

// The hash's streaming state, held in place, so that it needs no memory of
// its own and copies as a value.
struct content_hash_state {
    alignas(64) unsigned char bytes[576];
};

struct content_digest {
    unsigned long long high;
    unsigned long long low;
};

void content_hash_start(content_hash_state& state);
void content_hash_add(content_hash_state& state, const void* bytes, std::size_t length);
content_digest content_hash_digest(const content_hash_state& state);
