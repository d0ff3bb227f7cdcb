/*
 * Defines the program's tables and integers, which start at zero, and copies words into fixed-size
 * cells, cutting between characters when a word is too long.
 */
#include "state.h"

#include <cstring>

char name[row_slots][name_size];
char thing[row_slots][text_size];
char ps[row_slots][text_size];
int del[row_slots];
int n;
int themer;
char txtname[file_name_size];

char list_name[list_slots][file_name_size];
int lists;
int del_list[list_slots];

int mx;
int my;
int dl;
int again;

void clean()
{
    std::memset(del_list, 0, sizeof del_list);
    std::memset(list_name, 0, sizeof list_name);
    std::memset(name, 0, sizeof name);
    std::memset(thing, 0, sizeof thing);
    std::memset(ps, 0, sizeof ps);
}

// A trail byte can lie in this range too, so the test holds only for a byte reached by stepping
// from the word's start.
static bool leads_double_byte(unsigned char byte)
{
    return byte >= 0x81 && byte <= 0xFE;
}

void put_word(char* cell, std::size_t size, const char* word, std::size_t length)
{
    if (size == 0)
        return;
    std::size_t room = size - 1;
    std::size_t kept = length;
    if (length > room) {
        // Cut at the last character boundary that fits, never inside a pair.
        kept = 0;
        // With size 4 and two double-byte characters, room is 3: the first pair fits, the second
        // would make 4, so 2 bytes are kept.
        while (kept < room) {
            std::size_t step = leads_double_byte(static_cast<unsigned char>(word[kept])) ? 2 : 1;
            if (kept + step > room)
                break;
            kept += step;
        }
    }
    std::memcpy(cell, word, kept);
    cell[kept] = '\0';
}

void put_word(char* cell, std::size_t size, const char* word)
{
    put_word(cell, size, word, std::strlen(word));
}
