// Terminal bytes to the key codes a Windows console program reads:
// the terminal's escape sequences become the two-code extended keys, text in
// the terminal's character set becomes characters (typed_text.cpp), and
// anything unknown is dropped without taking the keys that follow it.
#include "key_decoder.h"

#include <cstring>

#include "gbk.h"
#include "key_codes.h"
#include "key_decoder_parts.h"

namespace {

// --- the parameters of an escape sequence ------------------------------------
// The numbers between its introducer and its final byte.

constexpr int max_parameters = 4;
constexpr int parameter_limit = 1000000;

// The numbers of a sequence such as "1;5" or "97:65;5": the first number of
// each field; 0 where a field is empty or missing.
struct parameters {
    int values[max_parameters];
    int count;
    bool plain;  // only digits, ';' and ':': no private marker, no intermediate
};

parameters parse_parameters(const unsigned char* bytes, int length)
{
    parameters result = {{0, 0, 0, 0}, 0, true};
    bool in_sub_parameter = false;
    if (length > 0)
        result.count = 1;
    for (int i = 0; i < length; i++) {
        unsigned char byte = bytes[i];
        if (byte == ';') {
            result.count++;
            in_sub_parameter = false;
        } else if (byte == ':') {
            in_sub_parameter = true;
        } else if (byte >= '0' && byte <= '9') {
            int field = result.count - 1;
            if (in_sub_parameter || field >= max_parameters)
                continue;
            int& value = result.values[field];
            if (value < parameter_limit)
                value = value * 10 + (byte - '0');
        } else {
            result.plain = false;
        }
    }
    return result;
}

// --- modifiers ------------------------------------------------------------------

// xterm's modifier parameter is 1 plus these bits.
constexpr int xterm_shift = 1;
constexpr int xterm_alt = 2;
constexpr int xterm_ctrl = 4;
constexpr int xterm_meta = 8;

// The modifier bits in the given field of the parameters; none where it is
// missing.
int modifier_bits(const parameters& p, int field)
{
    int value = p.count > field ? p.values[field] : 0;
    return value > 1 ? value - 1 : 0;
}

// Several held: the one the console goes by, Alt over Ctrl over Shift.
// Meta is the Alt key on terminals that tell them apart.
key_modifier strongest_modifier(int bits)
{
    if ((bits & (xterm_alt | xterm_meta)) != 0)
        return modifier_alt;
    if ((bits & xterm_ctrl) != 0)
        return modifier_ctrl;
    if ((bits & xterm_shift) != 0)
        return modifier_shift;
    return modifier_none;
}

// --- events -------------------------------------------------------------------

void emit(event_sink& sink, const key_event& event)
{
    if (sink.count < sink.capacity)
        sink.out[sink.count++] = event;
}

void emit_code(event_sink& sink, unsigned char code)
{
    emit(sink, key_event{key_codes, 1, {code, 0}, 0});
}

void emit_extended(event_sink& sink, unsigned char prefix, unsigned char code)
{
    emit(sink, key_event{key_codes, 2, {prefix, code}, 0});
}

// A key the console gives no code for with this modifier gives nothing.
void emit_named(event_sink& sink, named_key key, key_modifier modifier)
{
    extended_code code = extended_key_code(key, modifier);
    if (code.code != 0)
        emit_extended(sink, code.prefix, code.code);
}

void emit_function_key(event_sink& sink, int number, key_modifier modifier)  // F1 is 1
{
    emit_named(sink, static_cast<named_key>(named_f1 + number - 1), modifier);
}

// Alt with a letter or a digit gives 0 and a code of its own, as on the
// console; Alt with any other key gives nothing.
void emit_alt_key(event_sink& sink, unsigned char character)
{
    extended_code code = alt_key_code(character);
    if (code.code != 0)
        emit_extended(sink, code.prefix, code.code);
}

// --- escape sequences -----------------------------------------------------------

void emit_arrow_or_edit_key(event_sink& sink, unsigned char final_byte, key_modifier modifier)
{
    switch (final_byte) {
    case 'A':
        emit_named(sink, named_up, modifier);
        break;
    case 'B':
        emit_named(sink, named_down, modifier);
        break;
    case 'C':
        emit_named(sink, named_right, modifier);
        break;
    case 'D':
        emit_named(sink, named_left, modifier);
        break;
    case 'H':
        emit_named(sink, named_home, modifier);
        break;
    case 'F':
        emit_named(sink, named_end, modifier);
        break;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
        emit_function_key(sink, 1 + (final_byte - 'P'), modifier);  // F1-F4
        break;
    default:
        break;
    }
}

bool arrow_or_edit_final(unsigned char final_byte)
{
    switch (final_byte) {
    case 'A':
    case 'B':
    case 'C':
    case 'D':
    case 'H':
    case 'F':
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
        return true;
    default:
        return false;
    }
}

bool private_use(unsigned int code_point)
{
    return code_point >= 0xE000 && code_point <= 0xF8FF;
}

// A key reported with its modifiers (xterm's modifyOtherKeys, CSI u): what
// the console would have given for the same key.
void emit_modified_key(event_sink& sink, unsigned int code, int modifiers)
{
    bool ctrl = (modifiers & xterm_ctrl) != 0;
    if ((modifiers & (xterm_alt | xterm_meta)) != 0) {
        if (code < 0x80)
            emit_alt_key(sink, static_cast<unsigned char>(code));
        return;
    }
    if (code == key_enter) {
        emit_code(sink, ctrl ? key_ctrl_enter : key_enter);
        return;
    }
    bool has_control_code = (code >= 0x40 && code <= 0x5F) || (code >= 'a' && code <= 'z');
    if (ctrl && has_control_code) {
        emit_plain_byte(sink, static_cast<unsigned char>(code & 0x1F));
        return;
    }
    if (code == 9 && (modifiers & 1) != 0) {
        emit_extended(sink, key_back_tab.prefix, key_back_tab.code);
        return;
    }
    if (code < 0x80) {
        emit_plain_byte(sink, static_cast<unsigned char>(code));
        return;
    }
    bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (code <= 0x10FFFF && !surrogate && !private_use(code))  // kitty's own keys are private use
        emit_character(sink, code);
}

// The keys of CSI number ~ (Home and End in both of the forms terminals send).
struct tilde_key {
    int number;
    named_key key;
};

const tilde_key tilde_keys[] = {{1, named_home}, {7, named_home}, {4, named_end}, {8, named_end},
    {2, named_insert}, {3, named_delete}, {5, named_page_up}, {6, named_page_down}, {23, named_f11},
    {24, named_f12}};

void emit_tilde_key(event_sink& sink, const parameters& p)
{
    int key = p.values[0];
    if (key == 27) {  // xterm's modifyOtherKeys: CSI 27 ; modifier ; code ~
        emit_modified_key(sink, static_cast<unsigned int>(p.values[2]), modifier_bits(p, 1));
        return;
    }
    key_modifier modifier = strongest_modifier(modifier_bits(p, 1));
    for (const tilde_key& tilde : tilde_keys) {
        if (tilde.number == key) {
            emit_named(sink, tilde.key, modifier);
            return;
        }
    }
    if (key >= 11 && key <= 15)
        emit_function_key(sink, 1 + key - 11, modifier);  // F1-F5
    else if (key >= 17 && key <= 21)
        emit_function_key(sink, 6 + key - 17, modifier);  // F6-F10
}

// The decoder's pending bytes hold ESC [ and the parameters. Private or
// intermediate forms are replies and reports, not keys.
void decode_csi(const key_decoder& decoder, event_sink& sink, unsigned char final_byte)
{
    parameters p = parse_parameters(decoder.pending + 2, decoder.pending_length - 2);
    if (!p.plain)
        return;  // private or intermediate forms are replies and reports, not keys
    if (arrow_or_edit_final(final_byte))
        emit_arrow_or_edit_key(sink, final_byte, strongest_modifier(modifier_bits(p, 1)));
    else if (final_byte == 'Z')
        emit_extended(sink, key_back_tab.prefix, key_back_tab.code);
    else if (final_byte == '~')
        emit_tilde_key(sink, p);
    else if (final_byte == 'u' && p.count > 0)
        emit_modified_key(sink, static_cast<unsigned int>(p.values[0]), modifier_bits(p, 1));
}

// The linux console's F1-F5: ESC [ [ A to ESC [ [ E.
void decode_linux_function_key(event_sink& sink, unsigned char final_byte)
{
    if (final_byte >= 'A' && final_byte <= 'E')
        emit_function_key(sink, 1 + final_byte - 'A', modifier_none);
}

// SS3: cursor and function keys in application mode, and the numeric keypad
// when the terminal puts it in application mode. Some terminals put the
// modifier in between, as in ESC O 2 P for Shift+F1. The decoder's pending
// bytes hold ESC O and any parameters.
void decode_ss3(const key_decoder& decoder, event_sink& sink, unsigned char final_byte)
{
    parameters p = parse_parameters(decoder.pending + 2, decoder.pending_length - 2);
    if (!p.plain)
        return;
    if (arrow_or_edit_final(final_byte))
        emit_arrow_or_edit_key(sink, final_byte, strongest_modifier(modifier_bits(p, 0)));
    else if (final_byte == 'M')
        emit_code(sink, key_enter);  // keypad Enter
    else if (final_byte >= 'j' && final_byte <= 'y')
        emit_code(sink, static_cast<unsigned char>("*+,-./0123456789"[final_byte - 'j']));
    else if (final_byte == 'X')
        emit_code(sink, '=');
}

// --- the state machine ----------------------------------------------------------

constexpr unsigned char escape = 0x1B;

bool final_byte(unsigned char byte)
{
    return byte >= 0x40 && byte <= 0x7E;
}

bool parameter_or_intermediate(unsigned char byte)
{
    return byte >= 0x20 && byte <= 0x3F;
}

// Esc and one more byte.
void escape_second_byte(key_decoder& decoder, event_sink& sink, unsigned char byte)
{
    if (byte == '[' || byte == 'O') {
        append_pending(decoder, byte);
    } else if (byte == escape) {
        emit_code(sink, 27);  // the first Esc was a key; the second may begin a sequence
    } else if (byte < 0x80) {
        clear_pending(decoder);
        emit_alt_key(sink, byte);
    } else {
        clear_pending(decoder);
        ground_byte(decoder, sink, byte);
    }
}

void sequence_byte(key_decoder& decoder, event_sink& sink, unsigned char byte)
{
    bool csi = decoder.pending[1] == '[';
    if (csi && decoder.pending_length == 3 && decoder.pending[2] == '[') {
        decode_linux_function_key(sink, byte);
        clear_pending(decoder);
    } else if (csi && decoder.pending_length == 2 && byte == '[') {
        append_pending(decoder, byte);
    } else if (final_byte(byte)) {
        if (csi)
            decode_csi(decoder, sink, byte);
        else
            decode_ss3(decoder, sink, byte);
        clear_pending(decoder);
    } else if (decoder.pending_length < key_decoder_pending_max) {
        append_pending(decoder, byte);
    } else {
        clear_pending(decoder);  // too long to be a key: drop the rest of it as it comes
        decoder.swallowing = true;
    }
}

void escape_byte(key_decoder& decoder, event_sink& sink, unsigned char byte)
{
    if (decoder.pending_length == 1) {
        escape_second_byte(decoder, sink, byte);
        return;
    }
    if (!parameter_or_intermediate(byte) && !final_byte(byte)) {
        // No escape sequence holds this byte: the sequence broke off, and the
        // byte is a key of its own (an Esc may begin the next sequence).
        clear_pending(decoder);
        ground_byte(decoder, sink, byte);
        return;
    }
    sequence_byte(decoder, sink, byte);
}

// The rest of an over-long sequence: its parameters, then its final byte.
// Any other byte was never part of it.
bool swallowed(key_decoder& decoder, unsigned char byte)
{
    if (parameter_or_intermediate(byte))
        return true;
    decoder.swallowing = false;
    return final_byte(byte);
}

void decode_byte(key_decoder& decoder, event_sink& sink, unsigned char byte)
{
    if (decoder.swallowing && swallowed(decoder, byte))
        return;
    if (decoder.pending_length == 0)
        ground_byte(decoder, sink, byte);
    else if (decoder.pending[0] == escape)
        escape_byte(decoder, sink, byte);
    else
        text_byte(decoder, sink, byte);
}

// Forgets what is under way; the character set stays.
void clear_state(key_decoder& decoder)
{
    decoder.pending_length = 0;
    decoder.swallowing = false;
    std::memset(&decoder.state, 0, sizeof decoder.state);
}

// --- presses ------------------------------------------------------------------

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

void clear_pending(key_decoder& decoder)
{
    decoder.pending_length = 0;
}

void append_pending(key_decoder& decoder, unsigned char byte)
{
    decoder.pending[decoder.pending_length++] = byte;
}

void ground_byte(key_decoder& decoder, event_sink& sink, unsigned char byte)
{
    if (byte == escape)
        append_pending(decoder, byte);
    else if (byte < 0x80)
        emit_plain_byte(sink, byte);
    else
        text_lead_byte(decoder, sink, byte);
}

void emit_character(event_sink& sink, unsigned int code_point)
{
    emit(sink, key_event{key_character, 0, {0, 0}, code_point});
}

void emit_invalid(event_sink& sink)
{
    emit_code(sink, '?');
}

void emit_gbk(event_sink& sink, unsigned char lead, unsigned char trail)
{
    emit(sink, key_event{key_gbk_bytes, 2, {lead, trail}, 0});
}

void emit_plain_byte(event_sink& sink, unsigned char byte)
{
    switch (byte) {
    case 0x0D:
        emit_code(sink, key_enter);
        break;
    case 0x0A:
        emit_code(sink, key_ctrl_enter);  // Ctrl+J, and Ctrl+Enter where the terminal sends LF
        break;
    case 0x7F:
    case 0x08:
        emit_code(sink, key_backspace);  // Backspace, whichever byte the terminal uses for it
        break;
    case 0x00:
        emit_extended(
            sink, key_ctrl_at.prefix, key_ctrl_at.code);  // an extended key on the console
        break;
    default:
        emit_code(sink, byte);
        break;
    }
}

void key_decoder_reset(key_decoder& decoder, text_encoding encoding)
{
    clear_state(decoder);
    decoder.encoding = encoding;
}

int key_decoder_feed(key_decoder& decoder, const unsigned char* bytes, std::size_t length,
    key_event* out, int out_capacity)
{
    event_sink sink = {out, out_capacity, 0};
    for (std::size_t i = 0; i < length; i++)
        decode_byte(decoder, sink, bytes[i]);
    return sink.count;
}

bool key_decoder_waiting(const key_decoder& decoder)
{
    return decoder.pending_length > 0 || decoder.swallowing;
}

int key_decoder_timeout(key_decoder& decoder, key_event* out, int out_capacity)
{
    event_sink sink = {out, out_capacity, 0};
    if (decoder.pending_length == 1 && decoder.pending[0] == escape)
        emit_code(sink, 27);
    else if (decoder.pending_length > 0 && decoder.pending[0] != escape)
        emit_invalid(sink);  // a character that never finished
    clear_state(decoder);
    return sink.count;
}

int key_presses_from_bytes(key_decoder& decoder, const unsigned char* bytes, std::size_t length,
    key_press* out, int capacity)
{
    // A byte gives at most two events (an unfinished character, then the byte).
    constexpr std::size_t chunk = 64;
    key_event events[2 * chunk];
    int stored = 0;
    for (std::size_t at = 0; at < length; at += chunk) {
        std::size_t part = length - at < chunk ? length - at : chunk;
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
