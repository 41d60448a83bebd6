// The status line above the field (score, title, balls in reserve), the chapter
// announcement, and the wiping of big and small text off the play screen.
#pragma once
#include <cstdint>

void draw_status_panel();
void show_score();
void show_balls();
void announce_chapter();
// Restores the background under n + 1 boxes of 32 x 32 (16 x 16) pixels side by
// side from the cell (column, row); nothing when n <= 0.
void erase_text_row(int16_t column, int16_t row, int16_t n);
void erase_small_row(int16_t column, int16_t row, int16_t n);

// The decimal form of value right-aligned in a field of width characters filled
// with "0"; a number too long for the field keeps its last width characters.
// out must hold width + 1 characters.
void format_field(int value, int width, char* out);
