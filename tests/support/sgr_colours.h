// The colours of a terminal cell, as SGR sequences (ESC [ ... m) set them.
#pragma once

#include <ostream>
#include <string>

// 0..255, or -1 for the terminal's default colour (-2 for a direct colour,
// which tasknote never uses).
struct cell_colours {
    int foreground = -1;
    int background = -1;
    bool bold = false;
    bool reverse = false;

    bool operator==(const cell_colours& other) const;
    bool operator!=(const cell_colours& other) const { return !(*this == other); }
};
std::string describe(const cell_colours& colours);  // "15 on 0 bold", for messages
std::ostream& operator<<(std::ostream& stream, const cell_colours& colours);

// Applies one SGR sequence: `parameters` is what stands between "ESC [" and
// "m", such as "1;38;5;15".
void apply_sgr(const std::string& parameters, cell_colours& colours);
