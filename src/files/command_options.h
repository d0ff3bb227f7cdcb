// The command line's options as the C library's getopt_long reads them (on
// glibc and on mingw-w64 alike): long options in any order among the other
// arguments, "--name=value" or "--name value", a name shortened while it
// stays unambiguous, short options ("-C DIR", "-CDIR"), and "--" ending the
// options. The arguments are never reordered, so an argument's index is the
// same in every form of the command line (on Windows the UTF-16 one).
#pragma once

#include <cstddef>

// A long option: its name and whether it takes a value.
struct long_option {
    const char* name;
    bool takes_value;
};

enum option_event_kind {
    event_option,           // a known option
    event_operand,          // an argument that is not an option
    event_end,              // no arguments left
    event_unknown,          // an option that is not known, or that is ambiguous
    event_value_not_taken,  // a value given to an option that takes none
    event_value_missing,    // an option that takes a value at the end
};

struct option_event {
    option_event_kind kind;
    int option;              // the long option's index in the table, -1 for a short one
    char letter;             // the short option's letter, 0 for a long one
    int index;               // the argument that holds the option or the operand
    int value_index;         // the option's value: argument value_index from byte
    std::size_t value_from;  // value_from on (0 and 0 when it has none)
};

// Starts a walk over the arguments from argv[1]: `options` (`count` of
// them, at most 63) and the short options `letters` in getopt's form
// ("C:" for -C with a value). Nothing is said on standard error.
void begin_option_walk(const long_option* options, int count, const char* letters);

// The next argument of the walk; after "--" every argument is an operand.
option_event next_option_event(int argc, char** argv);
