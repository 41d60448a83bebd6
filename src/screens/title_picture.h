// The title picture: the game lends its graphics memory to the picture program
// zelbpic, which draws the picture on page 0 while the palette is black.
#pragma once

// Puts the title picture on graphics page 0 in colours 0 to 7 (planes 0 to 2; plane 3
// stays as it was) and leaves the 16-colour mode on with the palette as it was. Without
// the picture program it prints the memory message, waits up to 60 frames, clears the
// console and leaves the pages as they were, so the title is built on blank pages.
void show_title_picture();

// The message printed when the picture program cannot be started (Shift-JIS).
extern const char title_picture_missing_message[];
