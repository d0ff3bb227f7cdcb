/*
 * Both overloads end in one decoder kept between calls, and each call settles what that decoder
 * still holds before the console gets the presses.
 */
#include "typed_input.h"

#include "console.h"
#include "key_decoder.h"

namespace {

key_decoder decoder;

}  // namespace

void feed_typed_bytes(const char* bytes, std::size_t length)
{
    static key_press presses[2 * 65536];
    int count = key_presses_from_bytes(decoder, reinterpret_cast<const unsigned char*>(bytes),
        length, presses, static_cast<int>(sizeof presses / sizeof presses[0]));
    // Bytes cut short here are settled now, not joined to the next call's.
    if (key_decoder_waiting(decoder))
        count += key_presses_at_timeout(decoder, presses + count, 2);
    console_feed_keys(presses, count);
}

void feed_typed_bytes(const std::string& bytes)
{
    feed_typed_bytes(bytes.data(), bytes.size());
}
