#include "console_keys.h"

#include "gbk.h"
#include "key_codes.h"

namespace {

// The keys of the shared table, by virtual-key code.
bool named_key_of(WORD virtual_key, named_key& key)
{
    switch (virtual_key) {
    case VK_UP:
        key = named_up;
        return true;
    case VK_DOWN:
        key = named_down;
        return true;
    case VK_LEFT:
        key = named_left;
        return true;
    case VK_RIGHT:
        key = named_right;
        return true;
    case VK_HOME:
        key = named_home;
        return true;
    case VK_END:
        key = named_end;
        return true;
    case VK_PRIOR:
        key = named_page_up;
        return true;
    case VK_NEXT:
        key = named_page_down;
        return true;
    case VK_INSERT:
        key = named_insert;
        return true;
    case VK_DELETE:
        key = named_delete;
        return true;
    case VK_F11:
        key = named_f11;
        return true;
    case VK_F12:
        key = named_f12;
        return true;
    default:
        break;
    }
    if (virtual_key >= VK_F1 && virtual_key <= VK_F10) {
        key = static_cast<named_key>(named_f1 + (virtual_key - VK_F1));
        return true;
    }
    return false;
}

bool navigation_key(named_key key)
{
    return key <= named_delete;
}

// Alt over Ctrl over Shift, as the console reports a key held with several.
// AltGr (right Alt with left Ctrl) types characters and is neither.
key_modifier modifier_of(DWORD state)
{
    bool alt_gr = (state & RIGHT_ALT_PRESSED) && (state & LEFT_CTRL_PRESSED);
    if ((state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) && !alt_gr)
        return modifier_alt;
    if ((state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) && !alt_gr)
        return modifier_ctrl;
    if (state & SHIFT_PRESSED)
        return modifier_shift;
    return modifier_none;
}

bool modifier_or_lock_key(WORD virtual_key)
{
    switch (virtual_key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_LMENU:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
        return true;
    default:
        return false;
    }
}

key_press one_code(unsigned char code)
{
    return key_press{1, {code, 0}, false};
}

key_press two_codes(unsigned char prefix, unsigned char code)
{
    return key_press{2, {prefix, code}, false};
}

// A typed character as its code page 936 bytes; one it cannot hold is "?".
key_press typed_character(wchar_t character)
{
    if (character < 0x80)
        return one_code(static_cast<unsigned char>(character));
    unsigned char bytes[2] = {0, 0};
    int length = gbk_from_unicode(character, bytes);
    return key_press{static_cast<unsigned char>(length), {bytes[0], bytes[1]}, true};
}

// Alt with a letter or a digit gives 0 and the code of the shared table;
// other keys give nothing with Alt. After a letter the console gives the
// key's own scan code where it reports one (it follows the keyboard's
// layout), as _getch does.
bool alt_key_press(const KEY_EVENT_RECORD& record, key_press& press)
{
    WORD key = record.wVirtualKeyCode;
    bool letter = key >= 'A' && key <= 'Z';
    if (!letter && !(key >= '0' && key <= '9'))
        return false;
    extended_code code = alt_key_code(static_cast<unsigned char>(key));
    if (letter && record.wVirtualScanCode != 0)
        code.code = static_cast<unsigned char>(record.wVirtualScanCode);
    press = two_codes(code.prefix, code.code);
    return true;
}

// The press of one key-down, or false when it gives none.
bool press_of_key_down(const KEY_EVENT_RECORD& record, key_press& press)
{
    WORD key = record.wVirtualKeyCode;
    DWORD state = record.dwControlKeyState;
    key_modifier modifier = modifier_of(state);
    wchar_t character = record.uChar.UnicodeChar;
    if (modifier_or_lock_key(key))
        return false;
    named_key named;
    if (named_key_of(key, named)) {
        extended_code code = extended_key_code(named, modifier);
        if (code.code == 0)
            return false;
        // The number pad's navigation keys (NumLock off) are the ones
        // without the enhanced flag; they give 0 where the grey ones give 224.
        if (navigation_key(named) && !(state & ENHANCED_KEY))
            code.prefix = key_prefix_function;
        press = two_codes(code.prefix, code.code);
        return true;
    }
    if (modifier == modifier_alt)
        return alt_key_press(record, press);
    switch (key) {
    case VK_RETURN:
        press = one_code(modifier == modifier_ctrl ? key_ctrl_enter : key_enter);
        return true;
    case VK_ESCAPE:
        press = one_code(key_escape);
        return true;
    case VK_BACK:
        press = one_code(modifier == modifier_ctrl ? 127 : key_backspace);
        return true;
    case VK_TAB:
        if (modifier == modifier_ctrl)
            return false;
        press = modifier == modifier_shift ? two_codes(key_back_tab.prefix, key_back_tab.code)
                                           : one_code(key_tab);
        return true;
    default:
        break;
    }
    if (modifier == modifier_ctrl && key >= 'A' && key <= 'Z') {
        press = one_code(static_cast<unsigned char>(key - 'A' + 1));
        return true;
    }
    if (modifier == modifier_ctrl && key == '2') {
        press = two_codes(key_ctrl_at.prefix, key_ctrl_at.code);
        return true;
    }
    if (character == 0 || (character >= 0xDC00 && character <= 0xDFFF))
        return false;  // no character, or the second half of one beyond the BMP
    if (character >= 0xD800 && character <= 0xDBFF)
        character = L'?';  // code page 936 holds nothing beyond the BMP
    press = typed_character(character);
    return true;
}

}  // namespace

int key_presses_from_record(const KEY_EVENT_RECORD& record, key_press* out, int capacity)
{
    key_press press;
    if (!record.bKeyDown) {
        // Alt held while a character's code is typed on the number pad: the
        // character comes with the release of Alt.
        if (record.wVirtualKeyCode != VK_MENU || record.uChar.UnicodeChar == 0 || capacity < 1)
            return 0;
        out[0] = typed_character(record.uChar.UnicodeChar);
        return 1;
    }
    if (!press_of_key_down(record, press))
        return 0;
    int repeats = record.wRepeatCount > 0 ? record.wRepeatCount : 1;
    int count = 0;
    while (count < repeats && count < capacity)
        out[count++] = press;
    return count;
}
