/*
 * Fits GBK text into a fixed-size cell, ending it with NUL; a cell of size 0 is left untouched.
 */
#include "put_word.h"

#include <cstring>

#include "gbk.h"

void put_word(char* cell, std::size_t size, const char* word, std::size_t length)
{
    if (size == 0)
        return;
    std::size_t room = size - 1;
    std::size_t kept = length;
    if (length > room) {
        // Cut at the last character boundary that fits, never inside a pair.
        kept = 0;
        // Two pairs into size 4: room is 3, the second pair would reach 4, so 2 bytes are kept.
        while (kept < room) {
            std::size_t step = gbk_lead_byte(static_cast<unsigned char>(word[kept])) ? 2 : 1;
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
