// The message box the about screen shows: a frame over the middle of the
// screen with a caption, the text's paragraphs and an OK button.
#pragma once

struct screen_grid;

constexpr int message_box_widest_text = 70;  // columns of text inside the frame
constexpr int message_box_narrowest_text = 24;

// Draws the box into the grid and puts the cursor on its button. The box is
// as wide as the caption or the widest paragraph (within the limits above);
// longer paragraphs wrap at character boundaries, and lines that do not fit
// on the screen are left out. Caption and text are GBK; paragraphs end at
// '\n'.
void draw_message_box(screen_grid& grid, const char* caption, const char* text);
