/*
 * Bytes go through the decoder in chunks, each event becomes one key press, and the presses are
 * stored in order until the caller's room is full. Both entry points share that last step, and
 * whatever is unfinished stays in the decoder between calls.
 */
#include "key_reader.h"

#include "gbk.h"

namespace {

key_press press_of(const key_event& event)
{
    key_press press = {};
    if (event.kind == key_character) {
        press.count = static_cast<unsigned char>(gbk_from_unicode(event.character, press.codes));
        press.typed_text = true;
        return press;
    }
    press.typed_text = event.kind == key_gbk_bytes;  // already the bytes the program keeps
    press.count = event.count;
    press.codes[0] = event.codes[0];
    press.codes[1] = event.codes[1];
    return press;
}

int store_presses(const key_event* events, int count, key_press* out, int capacity)
{
    int stored = 0;
    for (int i = 0; i < count && stored < capacity; i++)
        out[stored++] = press_of(events[i]);
    return stored;
}

}  // namespace

int key_presses_from_bytes(key_decoder& decoder, const unsigned char* bytes, std::size_t length,
    key_press* out, int capacity)
{
    // A byte gives at most two events (an unfinished character, then the byte).
    constexpr std::size_t chunk = 64;
    key_event events[2 * chunk];
    int stored = 0;
    for (std::size_t at = 0; at < length; at += chunk) {
        // The last chunk may be short: 150 bytes go in as 64, 64 and 22.
        std::size_t part = length - at < chunk ? length - at : chunk;
        // Bytes are fed even once out is full, so the decoder's state still follows the whole
        // input.
        int count = key_decoder_feed(decoder, bytes + at, part, events, 2 * chunk);
        stored += store_presses(events, count, out + stored, capacity - stored);
    }
    return stored;
}

int key_presses_at_timeout(key_decoder& decoder, key_press* out, int capacity)
{
    key_event events[2];
    int count = key_decoder_timeout(decoder, events, 2);
    return store_presses(events, count, out, capacity);
}
