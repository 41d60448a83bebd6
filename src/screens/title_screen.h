// The title screen, switching between the title and the ranking over the title
// picture until a key, and the chapter select that follows it before every game.
#pragma once
#include <cstdint>

// 1 when the player leaves with ESC or Q, 0 for any other key or a joystick button
// (the start sound plays). Leaves page 0 shown and drawn on, page 1 blank.
int16_t title_screen();
// The starting chapter 1..50 chosen with the keys (or the joystick while it is in
// use) and SPACE or a button; 0 when the player leaves with ESC or Q.
int16_t select_chapter();
// The title texts on the drawing page: the big name, the version, the top line
// and the credits line.
void draw_title();
// The credits line on row 24 of the drawing page: a colour-3 bar, colour-7 letters.
void draw_credits_line();
