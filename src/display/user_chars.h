// The text screen's 256 user-defined characters: loaded from the glyph file over a
// saved copy of the machine's own, put back later, and written into text cells.
#pragma once
#include <cstdint>

// Saves the machine's characters (first call only), then loads glyphs 0..last.
// 0 done, 1 no memory for the copy, -1 file cannot be opened, -2 header not accepted.
int16_t load_user_chars(const char* path);
// Writes the saved copy back and gives it up; nothing when no copy is held.
void restore_user_chars();
// Text byte b shows user-defined character b over two cells from (row, column) on;
// all 2 x length cells get the attribute.
void put_user_chars(int16_t row, int16_t column, uint8_t attribute, const char* text);
