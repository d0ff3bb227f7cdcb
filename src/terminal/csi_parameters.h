// The numeric parameters of an escape sequence, between its introducer and
// its final byte.
#pragma once

constexpr int max_parameters = 4;

// The numbers of a sequence such as "1;5" or "97:65;5": the first number of
// each field; 0 where a field is empty or missing.
struct parameters {
    int values[max_parameters];
    int count;
    bool plain;  // only digits, ';' and ':': no private marker, no intermediate
};

parameters parse_parameters(const unsigned char* bytes, int length);
