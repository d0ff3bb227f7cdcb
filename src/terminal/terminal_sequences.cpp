// Builds cursor moves and look changes as short byte strings and finds the cheapest by building
// the alternatives and comparing their lengths. A candidate starts empty or as a copy of a prefix,
// and the helpers append to it; a step that fails sets its length to -1, which later text and
// capability steps keep, so a chain can be checked once at its end. For a move, absolute addresses
// compete with pairings of a vertical and a horizontal way. The winner is copied to the caller's
// buffer only if it fits. Between calls only the cache of formatted strings is kept.
#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include "terminal_sequences.h"

#include <curses.h>

#include <cstring>

namespace {

// A move or a look change being put together; longer than this, it is
// never the cheapest (an address takes a dozen bytes at most).
constexpr int longest_sequence = 64;

// The length alone says where the bytes end: several helpers copy without a terminating NUL, so
// bytes must not be read as a C string.
struct sequence {
    char bytes[longest_sequence];
    int length;  // -1: the terminal cannot do it this way
};

sequence empty_sequence()
{
    // The bytes stay uninitialised; only the first length of them ever count.
    sequence made;
    made.length = 0;
    return made;
}

// A null text, one that does not fit, or a sequence that has already failed all end in length -1.
bool add_text(sequence& to, const char* text)
{
    if (to.length < 0)
        return false;
    int added = text
        ? copy_without_padding(text, to.bytes + to.length, longest_sequence - to.length)
        : -1;
    to.length = added < 0 ? -1 : to.length + added;
    return to.length >= 0;
}

// What tiparm made of a string and its numbers, kept: the chooser formats
// the same few dozen moves again and again, and tiparm takes a thousand
// instructions a call. The strings stay as they are while a terminal is in
// use (terminfo's do), so a string is known by where it is.
struct formatted_text {
    // The pointer and both numbers form the key. Text of exactly 16 bytes fills the array with no
    // terminator, so length must be used.
    const char* capability;
    int first, second;
    signed char length;  // without padding
    char bytes[longest_sequence / 4];
};

// One entry per slot, with no probing: a colliding string replaces the earlier one, which costs
// only another formatting. Static storage starts zeroed, so an unused slot has a null capability
// and cannot match, because add_formatted turns null away first.
constexpr int formatted_kept = 2048;
formatted_text formatted_cache[formatted_kept];

unsigned formatted_slot(const char* capability, int first, int second)
{
    auto address = static_cast<unsigned>(reinterpret_cast<std::size_t>(capability));
    // Unsigned arithmetic wraps harmlessly here. Different keys may share a slot, so the caller
    // has to compare the whole key.
    unsigned mixed = (address >> 3) * 2654435761u ^ static_cast<unsigned>(first) * 40503u
        ^ static_cast<unsigned>(second) * 97u;
    return mixed % formatted_kept;
}

// Looks the formatted string up in its slot and calls tiparm only on a miss. A capability without
// a second number gets 0, which is part of the key too.
bool add_formatted(sequence& to, const char* capability, int first, int second = 0)
{
    if (capability == nullptr) {
        to.length = -1;
        return false;
    }
    formatted_text& kept = formatted_cache[formatted_slot(capability, first, second)];
    if (kept.capability != capability || kept.first != first || kept.second != second) {
        const char* text = tiparm(capability, first, second);
        char scratch[longest_sequence];
        int length = text ? copy_without_padding(text, scratch, sizeof scratch) : -1;
        // The slot is still untouched at this point, so its old entry stays valid. A null text
        // also comes this way, and add_text turns it into a failure.
        if (length < 0 || length > static_cast<int>(sizeof kept.bytes))
            return add_text(to, text);  // too long to keep
        kept.capability = capability;
        kept.first = first;
        kept.second = second;
        kept.length = static_cast<signed char>(length);
        std::memcpy(kept.bytes, scratch, static_cast<std::size_t>(length));
    }
    // Stops at 63 bytes, the same limit copy_without_padding sets by keeping room for its NUL, so
    // a cached string and a fresh one are accepted alike.
    if (to.length < 0 || to.length + kept.length >= longest_sequence) {
        to.length = -1;
        return false;
    }
    std::memcpy(to.bytes + to.length, kept.bytes, static_cast<std::size_t>(kept.length));
    to.length += kept.length;
    return true;
}

bool add_repeated(sequence& to, const char* capability, int count)
{
    for (int i = 0; i < count && to.length >= 0; i++)
        add_text(to, capability);
    return to.length >= 0;
}

// On overflow the target is marked as failed rather than cut short, since part of a control string
// must not be sent.
bool add_sequence(sequence& to, const sequence& more)
{
    if (to.length < 0 || more.length < 0 || to.length + more.length > longest_sequence) {
        to.length = -1;
        return false;
    }
    std::memcpy(to.bytes + to.length, more.bytes, static_cast<std::size_t>(more.length));
    to.length += more.length;
    return true;
}

// The shortest of the candidates offered.
struct cheapest {
    sequence best;
    cheapest() { best.length = -1; }
    void offer(const sequence& candidate)
    {
        // Only a strictly shorter candidate replaces the best, so on a tie the one offered first
        // stays.
        if (candidate.length >= 0 && (best.length < 0 || candidate.length < best.length))
            best = candidate;
    }
};

// Repeating a one-step move is the cheapest only over a short distance.
constexpr int most_repeated_steps = 16;

// The ways from one row to another, the column kept.
int vertical_moves(const terminal_strings& strings, int from, int to, sequence (&out)[3])
{
    if (from == to) {
        out[0] = empty_sequence();
        return 1;
    }
    int count = 0;
    int distance = to > from ? to - from : from - to;
    const char* one = to > from ? strings.down_one : strings.up_one;
    const char* many = to > from ? strings.down : strings.up;
    if (one && distance <= most_repeated_steps) {
        // A way that fails does not advance count, so the next one overwrites its slot.
        out[count] = empty_sequence();
        if (add_repeated(out[count], one, distance))
            count++;
    }
    out[count] = empty_sequence();
    if (add_formatted(out[count], many, distance))
        count++;
    out[count] = empty_sequence();
    if (add_formatted(out[count], strings.to_row, to))
        count++;
    return count;
}

// Writing the cells from `from` up to `to` again as they show, while that
// comes to fewer than `beaten` bytes (-1: any number that fits).
bool add_rewrite(sequence& to_sequence, const row_rewrite* rewrite, int from, int to, int beaten)
{
    // The limit covers the whole sequence, prefix included: with a best of 4 bytes, at most 3 are
    // allowed, since a tie would not win anyway.
    int most = beaten < 0 ? longest_sequence : beaten - 1;
    for (int column = from; rewrite && column < to; column++) {
        const char* text = nullptr;
        int length = rewrite->cell(rewrite->row, column, &text);
        // A zero length in the first column means the cursor stands on the right half of a wide
        // character, whose left half lies before the range and would not be written.
        if (length < 0 || (column == from && length == 0) || to_sequence.length + length > most)
            break;
        std::memcpy(to_sequence.bytes + to_sequence.length, text, static_cast<std::size_t>(length));
        to_sequence.length += length;
        if (column + 1 == to)
            return true;
    }
    to_sequence.length = -1;
    return false;
}

// The ways along the target row from one column to another, without going
// back to the start of the row first.
void offer_horizontal_moves(const terminal_strings& strings, int from, int to,
    const row_rewrite* rewrite, const sequence& before, cheapest& choice)
{
    if (from == to) {
        choice.offer(before);
        return;
    }
    int distance = to > from ? to - from : from - to;
    const char* one = to > from ? strings.right_one : strings.left_one;
    const char* many = to > from ? strings.right : strings.left;
    sequence candidate = before;
    if (one && distance <= most_repeated_steps && add_repeated(candidate, one, distance))
        choice.offer(candidate);
    candidate = before;
    if (add_formatted(candidate, many, distance))
        choice.offer(candidate);
    candidate = before;
    // Tried last, so that the best length so far cuts the rewrite off early. Writing cells only
    // moves the cursor right, hence the test.
    if (to > from && add_rewrite(candidate, rewrite, from, to, choice.best.length))
        choice.offer(candidate);
}

// Adds to the direct ways an absolute column and a return to column 0 followed by steps right.
// From column 40 to column 2, the return needs only two steps after it.
void offer_column_moves(const terminal_strings& strings, int from, int to,
    const row_rewrite* rewrite, const sequence& before, cheapest& choice)
{
    offer_horizontal_moves(strings, from, to, rewrite, before, choice);
    sequence candidate = before;
    if (add_formatted(candidate, strings.to_column, to))
        choice.offer(candidate);
    candidate = before;
    if (from != 0 && add_text(candidate, strings.to_line_start))
        offer_horizontal_moves(strings, 0, to, rewrite, candidate, choice);
}

// These ways do not depend on where the cursor is, so they are the only ones left when its place
// is unknown.
void offer_addresses(const terminal_strings& strings, int row, int column, cheapest& choice)
{
    sequence candidate = empty_sequence();
    if (add_formatted(candidate, strings.to_place, row, column))
        choice.offer(candidate);
    candidate = empty_sequence();
    if (row == 0 && column == 0 && add_text(candidate, strings.home))
        choice.offer(candidate);
}

// Swaps bits 0 and 2 and keeps the others: 1 becomes 4, 6 becomes 3, 9 becomes 12. Numbers from 16
// up pass through unchanged.
int colour_for_bgr_strings(int colour)
{
    if (colour >= 16)
        return colour;
    return (colour & 8) | ((colour & 1) << 2) | (colour & 2) | ((colour & 4) >> 2);
}

// The ANSI string is preferred when there is one; if the older kind is missing as well, the
// sequence fails.
bool add_colour(sequence& to, const terminal_strings& strings, int colour, bool background)
{
    const char* ansi = background ? strings.background : strings.foreground;
    if (ansi)
        return add_formatted(to, ansi, colour);
    return add_formatted(to, background ? strings.background_bgr : strings.foreground_bgr,
        colour_for_bgr_strings(colour));
}

bool add_attributes(sequence& to, const terminal_strings& strings, unsigned char attributes)
{
    if (attributes & look_bold)
        add_text(to, strings.bold);
    if (attributes & look_reverse)
        add_text(to, strings.reverse);
    return to.length >= 0;
}

// From `from` to `to` by turning on what is missing: attributes can only be
// added (terminfo has no string that turns one off alone), colours set or
// both put back to the terminal's own.
sequence changed_only(
    const terminal_strings& strings, const terminal_look& from, const terminal_look& to)
{
    sequence made = empty_sequence();
    // An attribute that has to go makes this way impossible, which leaves the choice to
    // reset_first.
    if ((from.attributes & ~to.attributes) != 0) {
        made.length = -1;
        return made;
    }
    add_attributes(made, strings, static_cast<unsigned char>(to.attributes & ~from.attributes));
    int foreground = from.foreground;
    int background = from.background;
    bool back_to_default
        = (to.foreground < 0 && foreground >= 0) || (to.background < 0 && background >= 0);
    // The string drops both colours at once, so the one still wanted must be sent again. From
    // foreground 7 on background 4 to the default foreground on 4, this sends default_colours and
    // then background 4.
    if (back_to_default) {
        add_text(made, strings.default_colours);
        foreground = background = -1;
    }
    if (to.foreground >= 0 && to.foreground != foreground)
        add_colour(made, strings, to.foreground, false);
    if (to.background >= 0 && to.background != background)
        add_colour(made, strings, to.background, true);
    return made;
}

// Needs no knowledge of the present look. The reset must come first, as it would wipe out anything
// set before it; negative colours then need nothing more.
sequence reset_first(const terminal_strings& strings, const terminal_look& to)
{
    sequence made = empty_sequence();
    add_text(made, strings.reset_look);
    add_attributes(made, strings, to.attributes);
    if (to.foreground >= 0)
        add_colour(made, strings, to.foreground, false);
    if (to.background >= 0)
        add_colour(made, strings, to.background, true);
    return made;
}

// Writes nothing on failure and adds no terminator, so the caller must go by the returned length.
int append(const sequence& chosen, char* out, int room)
{
    if (chosen.length < 0 || chosen.length > room)
        return -1;
    std::memcpy(out, chosen.bytes, static_cast<std::size_t>(chosen.length));
    return chosen.length;
}

}  // namespace

// The room includes the terminator: "abc" needs 4 and returns 3. On failure the output is emptied
// if there is any room at all.
int copy_without_padding(const char* text, char* out, int room)
{
    int length = 0;
    for (const char* p = text; *p; p++) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = std::strchr(p, '>');
            if (end) {
                // Stops on the closing '>', which the loop's own increment then skips. An unclosed
                // "$<" is copied as ordinary text.
                p = end;
                continue;
            }
        }
        if (length + 1 >= room) {
            if (room > 0)
                out[0] = '\0';
            return -1;
        }
        out[length++] = *p;
    }
    if (room > 0)
        out[length] = '\0';
    return room > 0 ? length : -1;
}

int append_cheapest_move(const terminal_strings& strings, const cursor_place& from, int row,
    int column, bool writing, const row_rewrite* rewrite, char* out, int room)
{
    // If the cursor is known to be on the target already, with no wrap pending, the empty move is
    // offered below and wins with 0 bytes.
    cheapest choice;
    offer_addresses(strings, row, column, choice);
    if (from.known && from.wrap_pending) {
        if (writing && row == from.row + 1 && column == 0)
            return 0;  // the next character wraps there by itself
        // Only a move that sets the column is sure to end the pending wrap.
        sequence start = empty_sequence();
        if (add_text(start, strings.to_line_start)) {
            sequence vertical[3];
            int count = vertical_moves(strings, from.row, row, vertical);
            for (int i = 0; i < count; i++) {
                sequence candidate = start;
                if (add_sequence(candidate, vertical[i]))
                    offer_horizontal_moves(strings, 0, column, rewrite, candidate, choice);
            }
        }
        // Here the column is set first and the row after it, so the vertical move starts with the
        // wrap already ended.
        sequence to_column = empty_sequence();
        if (add_formatted(to_column, strings.to_column, column)) {
            sequence vertical[3];
            int count = vertical_moves(strings, from.row, row, vertical);
            for (int i = 0; i < count; i++) {
                sequence candidate = to_column;
                if (add_sequence(candidate, vertical[i]))
                    choice.offer(candidate);
            }
        }
    } else if (from.known) {
        sequence vertical[3];
        int count = vertical_moves(strings, from.row, row, vertical);
        for (int i = 0; i < count; i++)
            offer_column_moves(strings, from.column, column, rewrite, vertical[i], choice);
    }
    return append(choice.best, out, room);
}

terminal_look plain_look()
{
    return terminal_look{-1, -1, 0};
}

int append_look_change(const terminal_strings& strings, const terminal_look* from,
    const terminal_look& to, char* out, int room)
{
    if (from && same_look(*from, to))
        return 0;
    cheapest choice;
    // Without a known starting look only the reset can be offered. On equal lengths the partial
    // change wins, being offered first.
    if (from)
        choice.offer(changed_only(strings, *from, to));
    choice.offer(reset_first(strings, to));
    return append(choice.best, out, room);
}
