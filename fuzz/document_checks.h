// What the two document fuzzers share: any bytes as the document "doc" in
// memory, loaded over the leftovers of an earlier document, and the checks
// of the tables a load leaves and of a save that must not happen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern const char fuzzed_document[];

// The input as the file of the current document, nothing else in the
// directory, nothing read yet; the cursor at the top left. `stamps_prove`:
// see memory_stamps_prove().
void start_with_document(const uint8_t* data, std::size_t size, bool stamps_prove = true);

// Leftovers of an earlier document in every cell, a text and a stray byte
// at its very end: a load must empty every cell, and the header mode must
// leave them.
void fill_with_leftovers();
// Every cell and deletion mark as fill_with_leftovers() left it.
bool leftovers_stay();

// What any load must leave, held or not: the counted rows in slots 1..n,
// every cell terminated within its capacity, everything else empty.
void check_loaded_tables();

// The tables hold the first 99 rows of `cells` (three per row) and nothing
// after them.
void check_tables_hold(const std::vector<std::string>& cells);

void check_only_the_document_is_here();

// A save that must not happen: refused, said in the box, the screen as it
// was, the file as `on_disk` and nothing else in the directory.
void check_save_refused(const std::string& on_disk);
