// Any terminal bytes, cut into reads at points the input chooses, with the
// Esc delay running out at some of them: every event is a key the program
// knows (one code, or an extended key's two), and the same bytes give the
// same events whether they come in one read or in many. The key reader turns
// them into the same key presses, a typed character into its GBK bytes.
//
// Input: a count c (low 4 bits of the first byte), then c cut points of two
// bytes each (where, and whether the Esc delay runs out there), then the
// terminal bytes.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_checks.h"
#include "gbk.h"
#include "key_codes.h"
#include "key_decoder.h"

namespace {

struct cut {
    size_t at;
    bool timeout;
};

// Every extended key the decoder gives is one of the console's: a named key
// with or without a modifier, Alt with a letter or a digit, Shift+Tab or
// Ctrl+@.
bool extended_key(unsigned char prefix, unsigned char code)
{
    for (int key = 0; key < named_key_count; key++) {
        for (int modifier = 0; modifier < modifier_count; modifier++) {
            extended_code named = extended_key_code(
                static_cast<named_key>(key), static_cast<key_modifier>(modifier));
            if (named.prefix == prefix && named.code == code)
                return true;
        }
    }
    for (int character = 1; character < 0x80; character++) {
        extended_code alt = alt_key_code(static_cast<unsigned char>(character));
        if (alt.code != 0 && alt.prefix == prefix && alt.code == code)
            return true;
    }
    for (extended_code other : {key_back_tab, key_ctrl_at}) {
        if (other.prefix == prefix && other.code == code)
            return true;
    }
    return false;
}

void check_event(const key_event& event)
{
    if (event.kind == key_character) {
        // Plain ASCII comes as codes; surrogates and beyond U+10FFFF are no characters.
        FUZZ_CHECK(event.character >= 0x80 && event.character <= 0x10FFFF);
        FUZZ_CHECK(event.character < 0xD800 || event.character > 0xDFFF);
        return;
    }
    FUZZ_CHECK(event.kind == key_codes);
    FUZZ_CHECK(event.count == 1 || event.count == 2);
    if (event.count == 1)  // NUL comes as an extended key, DEL as Backspace 8
        FUZZ_CHECK(event.codes[0] >= 1 && event.codes[0] <= 0x7E);
    else
        FUZZ_CHECK(extended_key(event.codes[0], event.codes[1]));
}

bool same_events(const std::vector<key_event>& a, const std::vector<key_event>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++) {
        if (a[i].kind != b[i].kind)
            return false;
        if (a[i].kind == key_character
                ? a[i].character != b[i].character
                : a[i].count != b[i].count || std::memcmp(a[i].codes, b[i].codes, a[i].count) != 0)
            return false;
    }
    return true;
}

// Feeds one read, checking that the decoder keeps to out_capacity: it gets
// room for exactly as many events as a read of this length can make, and the
// slot after that must stay untouched.
void feed(
    key_decoder& decoder, const unsigned char* bytes, size_t length, std::vector<key_event>& events)
{
    size_t room = 2 * length + 2;
    std::vector<key_event> out(room + 1);
    std::memset(static_cast<void*>(&out[room]), 0xA5, sizeof(key_event));
    key_event canary = out[room];
    int got = key_decoder_feed(decoder, bytes, length, out.data(), static_cast<int>(room));
    FUZZ_CHECK(got >= 0 && static_cast<size_t>(got) <= room);
    FUZZ_CHECK(std::memcmp(&out[room], &canary, sizeof canary) == 0);
    FUZZ_CHECK(static_cast<size_t>(got) < room);  // nothing was dropped for want of room
    events.insert(events.end(), out.begin(), out.begin() + got);
}

void time_out(key_decoder& decoder, std::vector<key_event>& events)
{
    bool was_waiting = key_decoder_waiting(decoder);
    key_event out[2];
    int got = key_decoder_timeout(decoder, out, 2);
    FUZZ_CHECK(got >= 0 && got <= 1);
    FUZZ_CHECK(was_waiting || got == 0);
    FUZZ_CHECK(!key_decoder_waiting(decoder));
    events.insert(events.end(), out, out + got);
}

// Small out capacities: never written past, and the first events kept.
void check_capacity_kept(
    const unsigned char* bytes, size_t length, const std::vector<key_event>& all)
{
    for (int capacity = 0; capacity <= 2; capacity++) {
        key_decoder decoder;
        key_decoder_reset(decoder);
        key_event out[3];
        std::memset(static_cast<void*>(out), 0xA5, sizeof out);
        key_event canary = out[2];
        int got = key_decoder_feed(decoder, bytes, length, out, capacity);
        FUZZ_CHECK(got >= 0 && got <= capacity);
        FUZZ_CHECK(std::memcmp(&out[2], &canary, sizeof canary) == 0);
        FUZZ_CHECK(same_events(std::vector<key_event>(out, out + got),
            std::vector<key_event>(all.begin(), all.begin() + got)));
    }
}

// What the program reads for one event: the same codes, or the character's
// GBK bytes ("?" when GBK has no such character).
void check_press(const key_event& event, const key_press& press)
{
    if (event.kind == key_codes) {
        FUZZ_CHECK(!press.typed_text && press.count == event.count);
        FUZZ_CHECK(std::memcmp(press.codes, event.codes, event.count) == 0);
        return;
    }
    FUZZ_CHECK(press.typed_text);
    if (press.count == 1) {  // "?", or a character of one byte such as 0x80
        FUZZ_CHECK(press.codes[0] == '?' || gbk_to_unicode(press.codes[0], 0) == event.character);
        return;
    }
    FUZZ_CHECK(press.count == 2);
    FUZZ_CHECK(gbk_lead_byte(press.codes[0]) && gbk_trail_byte(press.codes[1]));
    FUZZ_CHECK(gbk_to_unicode(press.codes[0], press.codes[1]) == event.character);
}

// The key reader over the same bytes in one read, then the delay: a press for
// every event, in order, and none past its capacity.
void check_presses(const unsigned char* bytes, size_t length, const std::vector<key_event>& events)
{
    key_decoder decoder;
    key_decoder_reset(decoder);
    std::vector<key_press> presses(events.size() + 2);
    int capacity = static_cast<int>(events.size()) + 1;
    std::memset(static_cast<void*>(&presses[capacity]), 0xA5, sizeof(key_press));
    key_press canary = presses[capacity];
    int got = key_presses_from_bytes(decoder, bytes, length, presses.data(), capacity);
    FUZZ_CHECK(got >= 0 && got < capacity);
    got += key_presses_at_timeout(decoder, presses.data() + got, capacity - got);
    FUZZ_CHECK(std::memcmp(&presses[capacity], &canary, sizeof canary) == 0);
    FUZZ_CHECK(static_cast<size_t>(got) == events.size());
    for (size_t i = 0; i < events.size(); i++)
        check_press(events[i], presses[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    size_t cut_count = data[0] & 0x0F;
    size_t header = 1 + 2 * cut_count;
    if (size < header)
        return 0;
    const unsigned char* bytes = data + header;
    size_t length = size - header;
    std::vector<cut> cuts;
    for (size_t i = 0; i < cut_count; i++) {
        size_t at = length == 0 ? 0 : data[1 + 2 * i] % (length + 1);
        cuts.push_back(cut{at, (data[2 + 2 * i] & 1) != 0});
    }

    key_decoder decoder;
    key_decoder_reset(decoder);
    std::vector<key_event> whole;
    feed(decoder, bytes, length, whole);
    time_out(decoder, whole);
    for (const key_event& event : whole)
        check_event(event);
    check_presses(bytes, length, whole);

    // The same bytes in several reads, the delay never running out between them.
    key_decoder_reset(decoder);
    std::vector<key_event> split;
    size_t done = 0;
    for (const cut& c : cuts) {
        if (c.at < done)
            continue;
        feed(decoder, bytes + done, c.at - done, split);
        done = c.at;
    }
    feed(decoder, bytes + done, length - done, split);
    time_out(decoder, split);
    FUZZ_CHECK(same_events(whole, split));

    // The delay running out at some of the cuts: other events, still all keys.
    key_decoder_reset(decoder);
    std::vector<key_event> timed;
    done = 0;
    for (const cut& c : cuts) {
        if (c.at < done)
            continue;
        feed(decoder, bytes + done, c.at - done, timed);
        done = c.at;
        if (c.timeout)
            time_out(decoder, timed);
    }
    feed(decoder, bytes + done, length - done, timed);
    time_out(decoder, timed);
    for (const key_event& event : timed)
        check_event(event);

    key_decoder_reset(decoder);
    std::vector<key_event> fed_only;
    feed(decoder, bytes, length, fed_only);
    check_capacity_kept(bytes, length, fed_only);
    return 0;
}
