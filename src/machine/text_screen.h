// The user's screens the game borrows: the text screen saved at start-up and put
// back at exit, the hidden graphics page (page 1) likewise, and reverse video
// for whole text rows.
#pragma once
#include <cstdint>

constexpr int saved_text_bytes = 8000; // 4000 bytes of codes, 4000 of attributes
constexpr int saved_plane_bytes = 32000;
constexpr int saved_planes = 4;

struct SavedScreens {
    uint8_t* text_block; // nullptr: nothing saved
    uint8_t console_work[3];
    uint8_t cursor_row, cursor_col;      // the console's cursor, kept with its work area
    uint8_t* plane_blocks[saved_planes]; // page 1's planes; nullptr: not held
    // Blocks the operating system will still hand out; -1 as many as asked for.
    // Lets a run (or a test) have memory run short.
    int16_t blocks_left;
    // The plane was all zero when saved: its block is held but not written, and the
    // restore clears the plane (as the machine's untouched memory at power-on is).
    bool plane_zero[saved_planes];
};

extern SavedScreens saved_screens;

// Gives back every held block; nothing saved, no memory limit.
void saved_screens_reset();

// 0 saved (or already saved), 1 no memory.
int16_t text_screen_save();
// Puts the saved screen back, gives back the block, turns the cursor on; 0.
int16_t text_screen_restore();
// 0 saved (or already saved), 1 no memory (the planes copied so far stay held).
int16_t back_page_save();
// 1 restored, 0 nothing was saved.
int16_t back_page_restore();
// Reverse video on (1) or off (anything else) for the 80 cells of a row 0..24.
void text_row_reverse(int16_t row, int16_t on);
