// The modifier parameter of xterm's key sequences (Shift, Alt, Ctrl, Meta
// held with a key) and the one modifier the console goes by.
#pragma once

#include "csi_parameters.h"
#include "key_codes.h"

// xterm's modifier parameter is 1 plus these bits.
constexpr int xterm_shift = 1;
constexpr int xterm_alt = 2;
constexpr int xterm_ctrl = 4;
constexpr int xterm_meta = 8;

// The modifier bits in the given field of the parameters; none where it is
// missing.
int modifier_bits(const parameters& p, int field);

// Several held: the one the console goes by, Alt over Ctrl over Shift.
// Meta is the Alt key on terminals that tell them apart.
key_modifier strongest_modifier(int bits);
