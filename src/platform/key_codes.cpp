/*
 * Turns a key press into the prefix and code pair that a Windows console program reads. Named keys
 * are looked up in a table by key and modifier, while Alt with a letter or digit is worked out
 * from the character's place on the keyboard. Both lookups use constant data alone, and both
 * answer code 0 when they have no code for the key.
 */
#include "key_codes.h"

namespace {

// [key][modifier], in the order of named_key and key_modifier.
constexpr unsigned char E = key_prefix_extended;
constexpr unsigned char F = key_prefix_function;

// The prefix can change within a row (Ctrl+Up is E, 141 but Alt+Up is F, 152), so both halves come
// from the cell. Shift gives the plain code from Up to Del.
const extended_code codes[named_key_count][modifier_count] = {
    //  none        shift       ctrl        alt
    {{E, 72}, {E, 72}, {E, 141}, {F, 152}},    // Up
    {{E, 80}, {E, 80}, {E, 145}, {F, 160}},    // Down
    {{E, 75}, {E, 75}, {E, 115}, {F, 155}},    // Left
    {{E, 77}, {E, 77}, {E, 116}, {F, 157}},    // Right
    {{E, 71}, {E, 71}, {E, 119}, {F, 151}},    // Home
    {{E, 79}, {E, 79}, {E, 117}, {F, 159}},    // End
    {{E, 73}, {E, 73}, {E, 132}, {F, 153}},    // PgUp
    {{E, 81}, {E, 81}, {E, 118}, {F, 161}},    // PgDn
    {{E, 82}, {E, 82}, {E, 146}, {F, 162}},    // Ins
    {{E, 83}, {E, 83}, {E, 147}, {F, 163}},    // Del
    {{F, 59}, {F, 84}, {F, 94}, {F, 104}},     // F1
    {{F, 60}, {F, 85}, {F, 95}, {F, 105}},     // F2
    {{F, 61}, {F, 86}, {F, 96}, {F, 106}},     // F3
    {{F, 62}, {F, 87}, {F, 97}, {F, 107}},     // F4
    {{F, 63}, {F, 88}, {F, 98}, {F, 108}},     // F5
    {{F, 64}, {F, 89}, {F, 99}, {F, 109}},     // F6
    {{F, 65}, {F, 90}, {F, 100}, {F, 110}},    // F7
    {{F, 66}, {F, 91}, {F, 101}, {F, 111}},    // F8
    {{F, 67}, {F, 92}, {F, 102}, {F, 112}},    // F9
    {{F, 68}, {F, 93}, {F, 103}, {F, 113}},    // F10
    {{E, 133}, {E, 135}, {E, 137}, {E, 139}},  // F11
    {{E, 134}, {E, 136}, {E, 138}, {E, 140}},  // F12
};

// The letter keys' rows and the scan code each row starts at.
struct letter_row {
    const char* letters;
    unsigned char first_scan_code;
};
// Codes rise by one along a row, so letter order matters: 's' is second from 30, giving 31.
const letter_row letter_rows[] = {{"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}};

}  // namespace

extended_code alt_key_code(unsigned char character)
{
    if (character >= '1' && character <= '9')
        return {key_prefix_function, static_cast<unsigned char>(120 + (character - '1'))};
    // '0' sits after '9' on the keyboard, so it follows 128 rather than preceding 120.
    if (character == '0')
        return {key_prefix_function, 129};
    // Capitals share the small letter's code; the rows hold small letters only.
    unsigned char lower = character >= 'A' && character <= 'Z'
        ? static_cast<unsigned char>(character - 'A' + 'a')
        : character;
    for (const letter_row& row : letter_rows) {
        for (int i = 0; row.letters[i]; i++) {
            if (static_cast<unsigned char>(row.letters[i]) == lower)
                return {key_prefix_function, static_cast<unsigned char>(row.first_scan_code + i)};
        }
    }
    return {key_prefix_function, 0};
}

extended_code extended_key_code(named_key key, key_modifier modifier)
{
    // The counts are also the table's dimensions, so this keeps the index inside it.
    if (key >= named_key_count || modifier >= modifier_count)
        return {key_prefix_function, 0};
    return codes[key][modifier];
}
