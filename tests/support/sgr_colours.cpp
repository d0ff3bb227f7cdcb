/*
 * Follows a terminal's colour sequences, keeping the result in a cell_colours that can be compared
 * and printed. apply_sgr changes the colours it is given, so sequences must be applied in the
 * order they were output, each building on the last. Colours are palette numbers, with -1 for the
 * terminal's default and -2 for a true colour.
 */
#include "sgr_colours.h"

#include <sstream>
#include <vector>

bool cell_colours::operator==(const cell_colours& other) const
{
    return foreground == other.foreground && background == other.background && bold == other.bold
        && reverse == other.reverse;
}

std::string describe(const cell_colours& colours)
{
    // Colours appear as their numbers, for example "1 on -1 bold".
    std::ostringstream text;
    text << colours.foreground << " on " << colours.background;
    if (colours.bold)
        text << " bold";
    if (colours.reverse)
        text << " reverse";
    return text.str();
}

std::ostream& operator<<(std::ostream& stream, const cell_colours& colours)
{
    return stream << describe(colours);
}

namespace {

// Moves `at` past the digits and leaves it on the first other character or at the end; with no
// digits there it gives 0.
int read_number(const std::string& text, std::size_t* at)
{
    int value = 0;
    bool any = false;
    while (*at < text.size() && text[*at] >= '0' && text[*at] <= '9') {
        value = value * 10 + (text[*at] - '0');
        (*at)++;
        any = true;
    }
    return any ? value : 0;
}

}  // namespace

void apply_sgr(const std::string& parameters, cell_colours& colours)
{
    // All numbers are split off first, because 38 and 48 take the values after them as arguments.
    // A missing number counts as 0, so "" resets everything and "1;" sets bold and then resets it.
    std::vector<int> values;
    std::size_t at = 0;
    for (;;) {
        values.push_back(read_number(parameters, &at));
        if (at >= parameters.size())
            break;
        at++;  // ';' or ':'
    }
    // Codes act from left to right, and one not listed here changes nothing. The bright ranges
    // follow the eight plain colours: 31 gives 1 and 91 gives 9.
    for (std::size_t i = 0; i < values.size(); i++) {
        int value = values[i];
        if (value == 0)
            colours = cell_colours();
        else if (value == 1)
            colours.bold = true;
        else if (value == 22)
            colours.bold = false;
        else if (value == 7)
            colours.reverse = true;
        else if (value == 27)
            colours.reverse = false;
        else if (value >= 30 && value <= 37)
            colours.foreground = value - 30;
        else if (value >= 40 && value <= 47)
            colours.background = value - 40;
        else if (value >= 90 && value <= 97)
            colours.foreground = value - 90 + 8;
        else if (value >= 100 && value <= 107)
            colours.background = value - 100 + 8;
        else if (value == 39)
            colours.foreground = -1;
        else if (value == 49)
            colours.background = -1;
        else if ((value == 38 || value == 48) && i + 1 < values.size()) {
            int& target = value == 38 ? colours.foreground : colours.background;
            if (values[i + 1] == 5 && i + 2 < values.size()) {
                // "38;5;1" makes the foreground 1; skipping both arguments keeps that 1 from being
                // read as bold.
                target = values[i + 2];
                i += 2;
            } else if (values[i + 1] == 2) {
                target = -2;  // a true colour: not one the program uses
                // Passes over the 2 and the three colour parts; if the sequence is cut short, the
                // loop simply ends.
                i += 4;
            }
        }
    }
}
