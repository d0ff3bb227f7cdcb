// The screen grid painted on the terminal through curses, in the theme's
// colours; platform_show and platform_set_colours are here.
#pragma once

// The colours asked for, on the whole screen at once.
void apply_colours();

// Draws everything afresh at the terminal's size now: after a resize (some
// terminals reflow the text) and after a stop (anything may have been
// written meanwhile).
void repaint_everything();
