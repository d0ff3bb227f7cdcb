// The walk over the options through getopt_long, the same code for glibc
// and mingw-w64, whose getopt_long read "-" at the head of the short
// options as "hand out every other argument in its place" (so that nothing
// is reordered) and a ":" after it as "say a missing value apart".
#include "command_options.h"

#include <cstring>
#include <getopt.h>

namespace {

constexpr int most_options = 63;
constexpr int first_long_value = 256;  // above every short option's letter

option table[most_options + 1];
char short_options[64];
bool options_over;  // "--" was read: the rest are operands

option_event event_at(option_event_kind kind, int index)
{
    return option_event{kind, -1, 0, index, 0, 0};
}

// Where getopt's optarg lies: in the option's own argument ("--format=tsv",
// "-Ctasks") or the whole of the next one.
void set_value(option_event& event, int argc, char** argv)
{
    if (optarg == nullptr)
        return;
    const char* own = argv[event.index];
    if (optarg > own && optarg <= own + std::strlen(own)) {
        event.value_index = event.index;
        event.value_from = static_cast<std::size_t>(optarg - own);
    } else if (event.index + 1 < argc) {
        event.value_index = event.index + 1;
    }
}

}  // namespace

void begin_option_walk(const long_option* options, int count, const char* letters)
{
    if (count > most_options)
        count = most_options;
    for (int i = 0; i < count; i++)
        table[i] = option{options[i].name, options[i].takes_value ? required_argument : no_argument,
            nullptr, first_long_value + i};
    table[count] = option{nullptr, 0, nullptr, 0};
    short_options[0] = '-';
    short_options[1] = ':';
    std::strncpy(short_options + 2, letters, sizeof short_options - 3);
    short_options[sizeof short_options - 1] = '\0';
    opterr = 0;
    optind = 0;  // both libraries start afresh
    options_over = false;
}

option_event next_option_event(int argc, char** argv)
{
    int at = optind > 0 ? optind : 1;  // the argument getopt reads next
    if (options_over) {
        if (at >= argc)
            return event_at(event_end, 0);
        optind = at + 1;
        return event_at(event_operand, at);
    }
    int found = getopt_long(argc, argv, short_options, table, nullptr);
    if (found == -1) {
        // The end, or "--", after which getopt reads nothing more.
        options_over = true;
        return next_option_event(argc, argv);
    }
    if (found == 1)
        return event_at(event_operand, at);
    bool long_one = std::strncmp(argv[at], "--", 2) == 0;
    option_event event = event_at(event_option, at);
    if (found == '?' || found == ':') {
        // glibc says '?' for a value an option does not take, mingw-w64 ':'
        // as for a missing one: the option itself tells them apart.
        bool missing = found == ':';
        found = optopt;
        if (found >= first_long_value)
            missing = table[found - first_long_value].has_arg != no_argument;
        else if (long_one)
            found = 0;  // not known, or ambiguous
        if (found == 0 || (!long_one && !missing))
            event.kind = event_unknown;
        else
            event.kind = missing ? event_value_missing : event_value_not_taken;
    }
    if (found >= first_long_value)
        event.option = found - first_long_value;
    else if (!long_one)
        event.letter = static_cast<char>(found);
    if (event.kind == event_option)
        set_value(event, argc, argv);
    return event;
}
