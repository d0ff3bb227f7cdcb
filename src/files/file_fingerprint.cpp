// A file's fingerprint: its length and the hash of its bytes
// (hash/content_hash.cpp says why two that match may be taken to be the
// same content).
#include "file_reader.h"

file_fingerprint empty_fingerprint()
{
    file_fingerprint print{};
    print.present = true;
    print.hashed = true;
    content_hash_start(print.hash);
    return print;
}

// The hash is of the bytes in order, however they arrive.
void fingerprint_bytes(file_fingerprint& print, const void* bytes, std::size_t length)
{
    print.size += static_cast<long long>(length);
    content_hash_add(print.hash, bytes, length);
}

content_digest fingerprint_digest(const file_fingerprint& print)
{
    return content_hash_digest(print.hash);
}

bool same_content(const file_fingerprint& a, const file_fingerprint& b)
{
    if (!a.present || !b.present)
        return a.present == b.present;
    content_digest of_a = fingerprint_digest(a);
    content_digest of_b = fingerprint_digest(b);
    return a.hashed && b.hashed && a.size == b.size && of_a.high == of_b.high
        && of_a.low == of_b.low;
}
