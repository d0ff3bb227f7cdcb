/*
 * Takes xterm's offset of 1 off the parameter, then reduces the bits to one modifier.
 */
#include "xterm_modifiers.h"

int modifier_bits(const parameters& p, int field)
{
    int value = p.count > field ? p.values[field] : 0;
    // 5 gives 4, Ctrl; 0 and 1 give no bits.
    return value > 1 ? value - 1 : 0;
}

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
