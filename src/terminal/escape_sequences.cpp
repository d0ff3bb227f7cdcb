/*
 * Turns a finished escape sequence into key events on the sink. The introducer and parameters are
 * taken from the decoder's pending bytes, the final byte comes as an argument, and together they
 * choose the key. CSI and SS3 sequences share the parameter parser and the table of arrow, Home,
 * End and F1-F4 finals. A sequence that matches no key is dropped without an event.
 */
#include "escape_sequences.h"

#include "csi_parameters.h"
#include "key_codes.h"
#include "xterm_modifiers.h"

namespace {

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
        // The four letters are consecutive: 'R' - 'P' is 2, which gives F3.
        emit_function_key(sink, 1 + (final_byte - 'P'), modifier);  // F1-F4
        break;
    default:
        break;
    }
}

// Must list the same letters as the switch in emit_arrow_or_edit_key: a letter only here would be
// swallowed without an event, one only there would never reach it.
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
    if ((modifiers & xterm_alt) != 0)
        return;  // Alt+key gives the program nothing
    if (code == key_enter) {
        emit_code(sink, ctrl ? key_ctrl_enter : key_enter);
        return;
    }
    bool has_control_code = (code >= 0x40 && code <= 0x5F) || (code >= 'a' && code <= 'z');
    if (ctrl && has_control_code) {
        // Keeping the low five bits maps both cases to one control code: 'a' (0x61) and 'A' (0x41)
        // give 1. Ctrl with a code outside the two ranges, such as a digit, goes on below as the
        // key without Ctrl.
        emit_plain_byte(sink, static_cast<unsigned char>(code & 0x1F));
        return;
    }
    // Shift+Tab gives the same event as CSI Z does in decode_csi.
    if (code == 9 && (modifiers & 1) != 0) {
        emit_extended(sink, key_back_tab.prefix, key_back_tab.code);
        return;
    }
    if (code < 0x80) {
        emit_plain_byte(sink, static_cast<unsigned char>(code));
        return;
    }
    // Surrogates and values above 0x10FFFF are not characters, so they give no event.
    bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (code <= 0x10FFFF && !surrogate && !private_use(code))  // kitty's own keys are private use
        emit_character(sink, code);
}

void emit_tilde_key(event_sink& sink, const parameters& p)
{
    int key = p.values[0];
    key_modifier modifier = strongest_modifier(modifier_bits(p, 1));
    switch (key) {
    case 1:
    case 7:
        emit_named(sink, named_home, modifier);
        return;
    case 4:
    case 8:
        emit_named(sink, named_end, modifier);
        return;
    case 2:
        emit_named(sink, named_insert, modifier);
        return;
    case 3:
        emit_named(sink, named_delete, modifier);
        return;
    case 5:
        emit_named(sink, named_page_up, modifier);
        return;
    case 6:
        emit_named(sink, named_page_down, modifier);
        return;
    case 23:
        emit_named(sink, named_f11, modifier);
        return;
    case 24:
        emit_named(sink, named_f12, modifier);
        return;
    // The key is in the third field here: CSI 27;5;97~ carries modifier 5 (Ctrl) and code 97, and
    // so ends as the byte 1, just as CSI 97;5u does.
    case 27:
        emit_modified_key(sink, static_cast<unsigned int>(p.values[2]), modifier_bits(p, 1));
        return;
    default:
        break;
    }
    // The numbering skips 16, hence two ranges with their own offsets: 15 gives F5 and 17 gives
    // F6.
    if (key >= 11 && key <= 15)
        emit_function_key(sink, 1 + key - 11, modifier);  // F1-F5
    else if (key >= 17 && key <= 21)
        emit_function_key(sink, 6 + key - 17, modifier);  // F6-F10
}

}  // namespace

void decode_csi(const key_decoder& decoder, event_sink& sink, unsigned char final_byte)
{
    // Skips the two introducer bytes. The final byte must not be among the pending ones: the
    // parser would take it for a foreign byte, clear plain, and the key would be lost.
    parameters p = parse_parameters(decoder.pending + 2, decoder.pending_length - 2);
    if (!p.plain)
        return;  // private or intermediate forms are replies and reports, not keys
    // The modifier is the second field, as in CSI 1;5A for Ctrl+Up. A CSI u without parameters has
    // count 0 and is no key.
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

void decode_ss3(const key_decoder& decoder, event_sink& sink, unsigned char final_byte)
{
    parameters p = parse_parameters(decoder.pending + 2, decoder.pending_length - 2);
    if (!p.plain)
        return;
    // The modifier is the first field here, unlike in CSI sequences. The keypad finals 'j' to 'y'
    // index a string of 16 characters: 'p' - 'j' is 6, which gives '0'.
    if (arrow_or_edit_final(final_byte))
        emit_arrow_or_edit_key(sink, final_byte, strongest_modifier(modifier_bits(p, 0)));
    else if (final_byte == 'M')
        emit_code(sink, key_enter);  // keypad Enter
    else if (final_byte >= 'j' && final_byte <= 'y')
        emit_code(sink, static_cast<unsigned char>("*+,-./0123456789"[final_byte - 'j']));
    else if (final_byte == 'X')
        emit_code(sink, '=');
}
