// The rules of C++ stream extraction that both the typed line and the file
// reader follow: which bytes separate values, and what `>> int` stores.
#pragma once

#include <climits>

// Exactly the six whitespace bytes: space, \t \n \v \f \r. No byte from 0x80
// up separates values, so double-byte GBK characters are read whole.
inline bool stream_space(int byte)
{
    return byte == ' ' || (byte >= 0x09 && byte <= 0x0D);
}

inline bool stream_digit(int byte)
{
    return byte >= '0' && byte <= '9';
}

// Adds one decimal digit; the magnitude stops just past the 32-bit range, so
// any number of digits can follow without overflow.
inline long long add_digit(long long magnitude, int byte)
{
    const long long beyond = static_cast<long long>(INT_MAX) + 2;
    magnitude = magnitude * 10 + (byte - '0');
    return magnitude > beyond ? beyond : magnitude;
}

// Stores what `>> int` stores for a sign and magnitude: the number, or the
// nearest 32-bit limit when it is out of range. False in that case, when the
// stream fails.
inline bool store_number(bool negative, long long magnitude, int* value)
{
    long long number = negative ? -magnitude : magnitude;
    if (number > INT_MAX || number < INT_MIN) {
        *value = number > 0 ? INT_MAX : INT_MIN;
        return false;
    }
    *value = static_cast<int>(number);
    return true;
}
