// What the two list fuzzers share: any bytes as "list.txt" in memory, read
// into empty tables with every entry checked as it is shown, and the checks
// of the tables and the directory afterwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern const char fuzzed_list_file[];

// The input as list.txt, nothing else in the directory, nothing read yet;
// then read as the list screen reads it. Reading never writes past a slot or
// a name, and every entry is shown as soon as it is read. `stamps_prove`:
// see memory_stamps_prove().
void read_list_input(const uint8_t* data, std::size_t size, bool stamps_prove = true);

// Empty tables, then list.txt read again as above.
void read_list_again();

// The first 99 names are in slots 1.. (any further counted slots empty).
void check_list_holds(const std::vector<std::string>& names);

void check_only_the_list_is_here();

// The bytes a write of these names gives.
std::string list_form(const std::vector<std::string>& names);
