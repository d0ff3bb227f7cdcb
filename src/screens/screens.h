// The full-screen pages: the table editor, the document list, the theme
// chooser and the help page.
#pragma once

void draw_frame();              // the table's frame and the key labels
void click(int key);            // one editor key: Ctrl+D, N, S, T or , . / ;
void init_list(int read_file);  // the document list screen; 1 reads "list.txt" first
void theme_1();                 // the theme chooser
void help();                    // the help page

// Clears the screen and draws the frame and rows 1..20 from the tables: how
// every prompt or page over the table ends.
void redraw_editor();
