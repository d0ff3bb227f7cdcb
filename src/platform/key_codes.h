// The key codes the program dispatches on: the codes the Windows console's
// _getch gives, whatever the platform. One table, shared by the program, the
// typed line and both backends' key readers.
#pragma once

// --- one code ----------------------------------------------------------------
constexpr int key_ctrl_c = 3;  // a key that does nothing, never a way out
constexpr int key_ctrl_d = 4;
constexpr int key_backspace = 8;
constexpr int key_tab = 9;
constexpr int key_ctrl_enter = 10;  // also Ctrl+J
constexpr int key_ctrl_l = 12;
constexpr int key_enter = 13;
constexpr int key_ctrl_n = 14;
constexpr int key_ctrl_s = 19;
constexpr int key_ctrl_t = 20;
constexpr int key_escape = 27;
constexpr int key_space = ' ';
constexpr int key_comma = ',';      // the editor's left
constexpr int key_period = '.';     // down
constexpr int key_slash = '/';      // right
constexpr int key_semicolon = ';';  // up; also F1's second code (59)
constexpr int key_help = 'h';

// --- two codes: a prefix, then the key's own code ----------------------------
constexpr int key_prefix_function = 0;    // F1-F10, Alt+keys, number-pad keys
constexpr int key_prefix_extended = 224;  // the grey keys, F11 and F12

enum named_key : unsigned char {
    named_up,
    named_down,
    named_left,
    named_right,
    named_home,
    named_end,
    named_page_up,
    named_page_down,
    named_insert,
    named_delete,
    named_f1,  // named_f1 + 9 is F10
    named_f11 = named_f1 + 10,
    named_f12,
    named_key_count,
};

enum key_modifier : unsigned char {
    modifier_none,
    modifier_shift,
    modifier_ctrl,
    modifier_alt,
    modifier_count,
};

struct extended_code {
    unsigned char prefix;  // key_prefix_function or key_prefix_extended
    unsigned char code;    // 0: the key gives no code with this modifier
};

// The two codes of a named key with at most one modifier held (Shift, Ctrl
// or Alt); a key held with several modifiers gives what the strongest gives
// (Alt over Ctrl over Shift), as the console does.
extended_code extended_key_code(named_key key, key_modifier modifier);

// Alt with a letter (either case) or a digit: 0, then the letter key's scan
// code (the rows of a US keyboard: Q is 16, A 30, Z 44), or 120 to 129 for
// 1 to 9 and 0. Alt with any other character gives no code (0 here).
extended_code alt_key_code(unsigned char character);

// Shift+Tab, and Ctrl+@ (the NUL byte).
constexpr extended_code key_back_tab = {key_prefix_function, 15};
constexpr extended_code key_ctrl_at = {key_prefix_function, 3};
