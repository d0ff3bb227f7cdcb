/*
 * Defines the program's tables and integers, which start at zero, and empties them in two steps:
 * clean() wipes the list's names and drop marks, then hands the row texts to clear_row_texts().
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
    clear_row_texts();
}

void clear_row_texts()
{
    std::memset(name, 0, sizeof name);
    std::memset(thing, 0, sizeof thing);
    std::memset(ps, 0, sizeof ps);
}
